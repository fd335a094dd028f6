#include "ir/IRWorkflows.h"

#include "app/settings/AppSettings.h"
#include "device/model/FL.h"
#include "device/transport/DiagnosticLog.h"
#include "ir/IRFlowRegistry.h"
#include "ir/IRListComponent.h"
#include "ir/IRProgressUpdater.h"
#include "ui/FLDialogComponent.h"
#include "ui/FLDialogProgressbar.h"
#include "ui/LaunchDialog.h"

#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr int dialogHeight = 124;
// The full bar stays visible this long before the dialog closes.
constexpr int fullBarPauseMs = 500;
constexpr int stopCheckMs = 20;

juce::String programTitle()
{
    return juce::translate(applicationName);
}

// What one load or delete flow shares between the message thread and its worker. It listens to
// the device model while the worker runs, so a full pedal storage is known when the flow ends.
struct Flow : public FretlumeDeviceDelegate
{
    Flow(IRListComponent& slotList, const juce::String& message, int count, double ticksPerItem, int periodMs)
        : device(slotList.getDevice()), list(&slotList)
    {
        auto progress = std::make_shared<std::atomic<double>>(0.0);
        progressDialog = launchDialog(std::make_unique<FLDialogProgressbar>(message, progress), programTitle(),
                                      dialogHeight);
        updater = std::make_unique<IRProgressUpdater>(progress, count, ticksPerItem);
        updater->start(periodMs);
        device.addListener(this);
    }

    void storageSpaceResult(bool enough) override
    {
        if (!enough)
            storageFull = true;
    }

    FL& device;
    const juce::Component::SafePointer<IRListComponent> list;
    juce::Component::SafePointer<juce::DialogWindow> progressDialog;
    std::unique_ptr<IRProgressUpdater> updater;
    std::atomic<bool> storageFull { false };
};

// Sleeps up to `milliseconds`; false when a stop was asked for.
bool pauseUnlessStopped(int milliseconds, const std::atomic<bool>& stop)
{
    for (int waited = 0; waited < milliseconds; waited += stopCheckMs)
    {
        if (stop)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(stopCheckMs));
    }
    return !stop;
}

// The end of every worker run, on the worker thread. Only the flow's own progress dialog is
// closed: a message the main window shows meanwhile (a full storage) stays, and is not replaced
// by the flow's own failure message.
void finishWorker(Flow& flow, const juce::String& failure, const std::atomic<bool>& stop)
{
    flow.updater->finish();
    const bool goOn = pauseUnlessStopped(fullBarPauseMs, stop);
    // Waits for a storage notice still being delivered.
    flow.device.removeListener(&flow);

    juce::MessageManager::callAsync([dialog = flow.progressDialog] {
        if (auto* window = dialog.getComponent())
            window->exitModalState(0);
    });
    if (!goOn)
        return;

    auto refreshed = std::make_shared<juce::WaitableEvent>();
    const bool posted = juce::MessageManager::callAsync([list = flow.list, device = &flow.device, refreshed] {
        if (list != nullptr && device->getState() == DeviceState::Connected)
            list->refreshFromDevice();
        refreshed->signal();
    });
    // The message thread may be waiting for this flow to end (quitting): never wait for it then.
    while (posted && !refreshed->wait(stopCheckMs))
        if (stop)
            return;

    if (failure.isNotEmpty() && !flow.storageFull)
        juce::MessageManager::callAsync([failure] {
            launchDialog(std::make_unique<FLDialogComponent>(failure, true), TRANS("Error"), dialogHeight);
        });
}

struct LoadItem
{
    juce::File file;
    std::string name;
};

void startLoad(IRListComponent& list, std::vector<LoadItem> items, int firstSlot)
{
    if (items.empty())
        return;
    auto flow = std::make_shared<Flow>(list, TRANS("Importing IRs..."), static_cast<int>(items.size()),
                                       IRProgressUpdater::loadTicksPerItem, IRProgressUpdater::loadPeriodMs);
    getIRFlowRegistry().start([flow, items = std::move(items), firstSlot](const IRFlowRegistry::StopFlag& stop) {
        juce::String failure;
        for (std::size_t i = 0; i < items.size() && !*stop; ++i)
        {
            flow->updater->setIndex(static_cast<int>(i));
            const auto slot = static_cast<uint16_t>(firstSlot + static_cast<int>(i));
            std::string reason;
            if (!flow->device.loadIR(slot, items[i].file, items[i].name, reason))
            {
                diagnosticLog("Loading %s into slot %d failed: %s", items[i].file.getFullPathName().toRawUTF8(),
                              static_cast<int>(slot), reason.c_str());
                failure = TRANS("Invalid IR data.");
                break;
            }
        }
        finishWorker(*flow, failure, *stop);
    });
    list.deselectAllRows();
    list.resetDragState();
}

void startDelete(IRListComponent& list, std::vector<int> slots)
{
    auto flow = std::make_shared<Flow>(list, TRANS("Deleting IRs..."), static_cast<int>(slots.size()),
                                       IRProgressUpdater::deleteTicksPerItem, IRProgressUpdater::deletePeriodMs);
    getIRFlowRegistry().start([flow, slots = std::move(slots)](const IRFlowRegistry::StopFlag& stop) {
        juce::String failure;
        for (std::size_t i = 0; i < slots.size() && !*stop; ++i)
        {
            flow->updater->setIndex(static_cast<int>(i));
            std::string reason;
            if (!flow->device.deleteIR(static_cast<uint16_t>(slots[i]), reason))
            {
                // A failed delete is told, with the slot, instead of passing for done.
                failure = TRANS("The IR in slot %s could not be deleted.")
                              .replace("%s", IRListComponent::slotNumberText(slots[i]));
                break;
            }
        }
        finishWorker(*flow, failure, *stop);
    });
    list.deselectAllRows();
}
} // namespace

void loadFilesIntoSlots(IRListComponent& list, const juce::Array<juce::File>& files, int firstSlot)
{
    std::vector<LoadItem> items;
    for (const auto& file : files)
        items.push_back({ file, file.getFileNameWithoutExtension().toStdString() });
    startLoad(list, std::move(items), firstSlot);
}

void loadLibraryEntriesIntoSlots(IRListComponent& list, const juce::Array<juce::File>& files,
                                 const juce::StringArray& names, int firstSlot)
{
    jassert(files.size() == names.size());
    std::vector<LoadItem> items;
    for (int i = 0; i < juce::jmin(files.size(), names.size()); ++i)
        items.push_back({ files[i], names[i].toStdString() });
    startLoad(list, std::move(items), firstSlot);
}

juce::String makeDeleteQuestion(const juce::StringArray& names, const juce::String& language)
{
    const auto question = TRANS("Are you sure you want to delete");
    const auto joined = names.joinIntoString(", ");
    return language == "en" ? question + " " + joined + "?" : joined + " " + question;
}

void deleteSelectedSlots(IRListComponent& list)
{
    std::vector<int> slots;
    juce::StringArray names;
    const auto selected = list.getSelectedRows();
    for (int i = 0; i < selected.size(); ++i)
    {
        const int row = selected[i];
        if (row < 0 || row >= static_cast<int>(list.getRows().size()) || list.getRows()[static_cast<std::size_t>(row)].name.empty())
            continue;
        slots.push_back(row);
        names.add(juce::String::fromUTF8(list.getRows()[static_cast<std::size_t>(row)].name.c_str()).trimEnd());
    }
    if (slots.empty())
        return;

    const auto language = getAppProperties().getUserSettings()->getValue(SettingKeys::language);
    // Asked without a nested modal loop; Cancel, Escape and a lost pedal end the flow here.
    juce::AlertWindow::showOkCancelBox(
        juce::MessageBoxIconType::NoIcon, programTitle(), makeDeleteQuestion(names, language), {}, {}, nullptr,
        juce::ModalCallbackFunction::create(
            [target = juce::Component::SafePointer<IRListComponent>(&list), slots](int result) {
                if (result == 1 && target != nullptr)
                    startDelete(*target, slots);
            }));
}
