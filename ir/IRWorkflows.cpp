#include "ir/IRWorkflows.h"

#include "audio/PedalFit.h"
#include "device/commands/PedalFacts.h"
#include "device/commands/PedalNames.h"
#include "device/model/Pedal.h"
#include "foundation/AppSettings.h"
#include "foundation/DiagnosticLog.h"
#include "foundation/Language.h"
#include "foundation/TextFill.h"
#include "ir/BatchNamesDialog.h"
#include "ir/IRCancellableProgress.h"
#include "ir/IRFlowRegistry.h"
#include "ir/IRProgressUpdater.h"
#include "ir/SlotListView.h"
#include "ir/storage/SlotLoader.h"
#include "ui/LaunchDialog.h"
#include "ui/MessageDialog.h"
#include "ui/ProgressDialog.h"

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// The full bar stays visible this long before the dialog closes.
constexpr int fullBarPauseMs = 500;
constexpr int stopCheckMs = 20;

juce::String programTitle()
{
    return juce::translate(applicationName);
}

// What one load or delete flow shares between the message thread and its worker. It listens to
// the device model while the worker runs, so a full pedal storage is known when the flow ends.
struct Flow : public PedalListener
{
    // A cancellable flow shows a Cancel button that raises `cancelled`.
    Flow(SlotListView& slotList, const juce::String& message, int count, double ticksPerItem, int periodMs,
         bool cancellable = false)
        : device(slotList.getDevice()), list(&slotList), slotSets(slotList.getSlotSets()), dialogMessage(message)
    {
        auto progress = std::make_shared<std::atomic<double>>(0.0);
        progressDialog = cancellable
                             ? launchDialog(std::make_unique<IRCancellableProgress>(message, progress, cancelled),
                                            programTitle(), oneLineDialogHeight + IRCancellableProgress::extraHeight)
                             : launchDialog(std::make_unique<ProgressDialog>(message, progress), programTitle(),
                                            oneLineDialogHeight);
        updater = std::make_unique<IRProgressUpdater>(progress, count, ticksPerItem);
        updater->start(periodMs);
        device.addListener(this);
    }

    void storageSpaceResult(bool enough) override
    {
        if (!enough)
            storageFull = true;
    }

    // Shows `text` in the progress dialog instead of the flow's message, from any thread.
    void showInDialog(const juce::String& text) const
    {
        juce::MessageManager::callAsync([dialog = progressDialog, text] {
            if (auto* window = dialog.getComponent())
                if (auto* content = dynamic_cast<MessageDialog*>(window->getContentComponent()))
                    content->setMessage(text);
        });
    }

    Pedal& device;
    const juce::Component::SafePointer<SlotListView> list;
    // Told of every slot loaded, with where its IR came from; none in a list without a library.
    SlotSetStore* const slotSets;
    const juce::String dialogMessage;
    juce::Component::SafePointer<juce::DialogWindow> progressDialog;
    std::unique_ptr<IRProgressUpdater> updater;
    std::atomic<bool> storageFull { false };
    const IRCancellableProgress::SharedFlag cancelled = std::make_shared<std::atomic<bool>>(false);
};

// Shows the message dialog of a failed flow from any thread, titled "Error" unless said otherwise.
void showFailureLater(const juce::String& failure, const juce::String& title = TRANS("Error"))
{
    juce::MessageManager::callAsync([failure, title] { launchMessageDialog(failure, title, oneLineDialogHeight); });
}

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

// Before each IR operation, on the worker thread: while another flow's holds the pedal, the
// progress dialog says this flow waits. False when the flow was stopped or cancelled.
bool waitForPedal(const Flow& flow, const std::atomic<bool>& stop)
{
    if (!flow.device.isIROperationRunning())
        return !stop && !*flow.cancelled;
    flow.showInDialog(TRANS("Waiting for the pedal's current operation to finish..."));
    while (flow.device.isIROperationRunning() && !stop && !*flow.cancelled)
        std::this_thread::sleep_for(std::chrono::milliseconds(stopCheckMs));
    flow.showInDialog(flow.dialogMessage);
    return !stop && !*flow.cancelled;
}

// The end of every worker run, on the worker thread. Only the flow's own progress dialog is
// closed: a message the main window shows meanwhile (a full storage) stays, and is not replaced
// by the flow's own failure message. `title` heads the message: an error unless said otherwise.
// `thenOnList` runs on the message thread after the list was rebuilt.
void finishWorker(Flow& flow, const juce::String& failure, const std::atomic<bool>& stop,
                  const juce::String& title = TRANS("Error"), std::function<void(SlotListView&)> thenOnList = {})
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
    const bool posted =
        juce::MessageManager::callAsync([list = flow.list, device = &flow.device, refreshed, thenOnList] {
            if (list != nullptr && device->getState() == DeviceState::Connected)
            {
                list->refreshFromDevice();
                if (thenOnList)
                    thenOnList(*list);
            }
            refreshed->signal();
        });
    // The message thread may be waiting for this flow to end (quitting): never wait for it then.
    while (posted && !refreshed->wait(stopCheckMs))
        if (stop)
            return;

    if (failure.isNotEmpty() && !flow.storageFull)
        showFailureLater(failure, title);
}

// One file of a load, and whether its name stands in for one the pedal cannot show.
struct LoadItem
{
    SlotLoadRequest request;
    bool standIn = false;
};

// The name a load gives its slot: a name the pedal cannot show (a Japanese one) would arrive as
// blanks, so the slot gets a stand-in that the user is then asked to change.
LoadItem makeLoadItem(const juce::File& file, const std::string& name, int slot, SlotSource source)
{
    LoadItem item { { slot, file, name, std::move(source) }, isNameUnshowable(name) };
    if (item.standIn)
    {
        const auto showable = showableName(name);
        item.request.pedalName = showable.empty() ? "IR " + SlotListView::slotNumberText(slot).toStdString() : showable;
    }
    return item;
}

// `notice` is shown at the end of a load that neither failed nor was cancelled.
void startLoad(SlotListView& list, std::vector<LoadItem> items, const juce::String& notice)
{
    if (!getIRFlowRegistry().acceptsNewFlows())
        return;
    if (items.empty())
    {
        if (notice.isNotEmpty())
            launchMessageDialog(notice, programTitle(), oneLineDialogHeight);
        return;
    }
    // Every file of one load is matched, or none.
    const bool matchLevels = getAppProperties().getUserSettings()->getBoolValue(SettingKeys::matchLevels, false);
    for (auto& item : items)
        item.request.matchLevel = matchLevels;
    auto flow =
        std::make_shared<Flow>(list, TRANS("Loading IRs..."), static_cast<int>(items.size()),
                               IRProgressUpdater::loadTicksPerItem, IRProgressUpdater::loadPeriodMs, items.size() > 1);
    getIRFlowRegistry().start([flow, items = std::move(items), notice](const IRFlowRegistry::StopFlag& stop) {
        auto& device = flow->device;
        const SlotLoader loader([&device](uint16_t slot, const juce::File& file, const std::string& name,
                                          std::string& reason) { return device.loadIR(slot, file, name, reason); },
                                PedalFacts::maxIRFileBytes, flow->slotSets);
        juce::String failure;
        juce::StringArray shortfalls;
        std::function<void(SlotListView&)> askForName;
        std::size_t i = 0;
        // Cancel is looked at only here, between files (and while waiting for the pedal): a file being
        // sent always arrives whole.
        for (; i < items.size() && waitForPedal(*flow, *stop); ++i)
        {
            flow->updater->setIndex(static_cast<int>(i));
            const auto& request = items[i].request;
            const auto loaded = loader.load(request);
            if (!loaded.wasLoaded())
            {
                diagnosticLog("%s", loaded.failure.toRawUTF8());
                // The user hears the reason too, not only the log.
                failure = TRANS("Invalid IR data.") + "\n" + loaded.failure;
                break;
            }
            if (loaded.recorded.failed())
                diagnosticLog("%s", loaded.recorded.getErrorMessage().toRawUTF8());
            if (const auto shortfall = makeShortfallNotice(trimmedIRName(request.pedalName), loaded.shortfallDb);
                shortfall.isNotEmpty())
                shortfalls.add(shortfall);
            // The first slot that got a stand-in name opens its name editor, prefilled, at the end.
            if (!askForName && items[i].standIn)
                askForName = [slot = request.slot, standIn = request.pedalName](SlotListView& list) {
                    list.editName(slot, juce::String::fromUTF8(standIn.c_str()));
                };
        }
        // What a level match could not reach is said after the load's own notice.
        const auto withShortfalls = [&shortfalls](const juce::String& text) {
            auto paragraphs = juce::StringArray(text, shortfalls.joinIntoString("\n"));
            paragraphs.removeEmptyStrings();
            return paragraphs.joinIntoString("\n\n");
        };
        if (failure.isEmpty() && i < items.size() && *flow->cancelled)
            return finishWorker(
                *flow, withShortfalls(makeLoadCancelledNotice(static_cast<int>(i), static_cast<int>(items.size()))),
                *stop, programTitle(), askForName);
        if (failure.isEmpty() && (notice.isNotEmpty() || !shortfalls.isEmpty()))
            return finishWorker(*flow, withShortfalls(notice), *stop, programTitle(), askForName);
        finishWorker(*flow, failure, *stop, TRANS("Error"), askForName);
    });
    list.deselectAllRows();
    list.resetDragState();
}

// What runs after the checks of a load: the load itself, or a question before it.
using LoadStage = void (*)(SlotListView&, std::vector<LoadItem>, const juce::String&);

// Before a load of several files, on the message thread: names the pedal would cut or hold twice
// are shown, and the user chooses them or cancels.
void chooseNamesAndStartLoad(SlotListView& list, std::vector<LoadItem> items, const juce::String& notice)
{
    std::vector<BatchNameRow> rows;
    for (const auto& item : items)
        rows.push_back({ item.request.slot, item.request.file.getFileName(), item.request.pedalName });
    chooseBatchNames(std::move(rows), [target = juce::Component::SafePointer<SlotListView>(&list), items,
                                       notice](std::vector<std::string> names) mutable {
        if (target == nullptr)
            return;
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i].request.pedalName = names.at(i);
        startLoad(*target, std::move(items), notice);
    });
}

// The slots among `items` that hold an IR now, as the list shows them ("051 Studio 4x12").
juce::StringArray describeReplacedSlots(const SlotListView& list, const std::vector<LoadItem>& items)
{
    juce::StringArray replaced;
    for (const auto& item : items)
    {
        const auto slot = static_cast<std::size_t>(item.request.slot);
        if (slot < list.getRows().size() && !trimmedIRName(list.getRows()[slot].name).isEmpty())
            replaced.add(SlotListView::slotNumberText(item.request.slot) + " "
                         + trimmedIRName(list.getRows()[slot].name));
    }
    return replaced;
}

// Before `load`: unless the user chose not to be asked, a load onto slots that hold IRs names
// them and asks first.
void confirmReplaceThenLoad(SlotListView& list, std::vector<LoadItem> items, const juce::String& notice, LoadStage load)
{
    const auto replaced = describeReplacedSlots(list, items);
    if (replaced.isEmpty()
        || !getAppProperties().getUserSettings()->getBoolValue(SettingKeys::askBeforeReplacing, true))
        return load(list, std::move(items), notice);
    juce::AlertWindow::showOkCancelBox(
        juce::MessageBoxIconType::QuestionIcon, programTitle(), makeReplaceQuestion(replaced), TRANS("Replace"),
        TRANS("Cancel"), nullptr,
        juce::ModalCallbackFunction::create(
            [target = juce::Component::SafePointer<SlotListView>(&list), items, notice, load](int result) mutable {
                if (result == 1 && target != nullptr)
                    load(*target, std::move(items), notice);
            }));
}

// Before a load, on the message thread: files that are not WAV files are skipped with a warning,
// and for files longer than the pedal takes the user chooses to send fitted copies, to send them
// as they are, or to cancel. Each file keeps the slot it was dropped on. `load` follows.
void checkAndStartLoad(SlotListView& list, std::vector<LoadItem> items, const juce::String& notice = {},
                       LoadStage load = startLoad)
{
    if (!getAppProperties().getUserSettings()->getBoolValue(SettingKeys::checkIRsBeforeLoad, true))
    {
        for (auto& item : items)
            item.request.checkFile = false;
        return confirmReplaceThenLoad(list, std::move(items), notice, load);
    }

    juce::StringArray skipped, tooLong;
    std::vector<LoadItem> kept;
    for (auto& item : items)
    {
        const auto& file = item.request.file;
        juce::String reason;
        const auto verdict = checkForPedal(file, PedalFacts::maxIRFileBytes, reason);
        if (verdict == PedalFileVerdict::notWav)
        {
            diagnosticLog("Not loading %s: %s", file.getFullPathName().toRawUTF8(), reason.toRawUTF8());
            skipped.add(fillIn(TRANS("%1 is skipped: %2"), { file.getFileName(), reason }));
            continue;
        }
        if (verdict == PedalFileVerdict::tooLong && item.request.longFile == LongFile::refuse)
            tooLong.add(file.getFileName());
        kept.push_back(std::move(item));
    }

    const auto target = juce::Component::SafePointer<SlotListView>(&list);
    const auto warning = skipped.joinIntoString("\n");
    if (tooLong.isEmpty())
    {
        if (warning.isEmpty())
            return confirmReplaceThenLoad(list, std::move(kept), notice, load);
        if (kept.empty())
            return juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, programTitle(),
                                                          warning);
        // Asked without a nested modal loop. Only OK goes on: a notice dismissed, or cancelled by
        // quitting, loads nothing.
        juce::AlertWindow::showOkCancelBox(
            juce::MessageBoxIconType::WarningIcon, programTitle(), warning, TRANS("Load the others"), TRANS("Cancel"),
            nullptr, juce::ModalCallbackFunction::create([target, kept, notice, load](int result) mutable {
                if (result == 1 && target != nullptr)
                    confirmReplaceThenLoad(*target, std::move(kept), notice, load);
            }));
        return;
    }

    auto question = makeFitQuestion(tooLong);
    if (warning.isNotEmpty())
        question = warning + "\n\n" + question;
    juce::AlertWindow::showYesNoCancelBox(
        juce::MessageBoxIconType::QuestionIcon, programTitle(), question, TRANS("Fit"), TRANS("Send as is"),
        TRANS("Cancel"), nullptr, juce::ModalCallbackFunction::create([target, kept, notice, load](int result) mutable {
            if (result == 0 || target == nullptr)
                return;
            for (auto& item : kept)
                if (item.request.longFile == LongFile::refuse)
                    item.request.longFile = result == 1 ? LongFile::fit : LongFile::sendAsIs;
            confirmReplaceThenLoad(*target, std::move(kept), notice, load);
        }));
}

// The first step of a load of dropped files: more files than there are slots from the first one
// on asks whether to load those that fit; the names the pedal will hold are chosen last.
void checkCountAndStartLoad(SlotListView& list, std::vector<LoadItem> items)
{
    const int firstSlot = items.empty() ? 0 : items.front().request.slot;
    const int fitting = juce::jmax(0, list.getNumRows() - firstSlot);
    const int dropped = static_cast<int>(items.size());
    if (dropped <= fitting)
        return checkAndStartLoad(list, std::move(items), {}, chooseNamesAndStartLoad);
    items.resize(static_cast<std::size_t>(fitting));
    juce::AlertWindow::showOkCancelBox(
        juce::MessageBoxIconType::QuestionIcon, programTitle(), makeTooManyQuestion(dropped, fitting, firstSlot),
        TRANS("Load"), TRANS("Cancel"), nullptr,
        juce::ModalCallbackFunction::create(
            [target = juce::Component::SafePointer<SlotListView>(&list), items](int result) mutable {
                if (result == 1 && target != nullptr)
                    checkAndStartLoad(*target, std::move(items), {}, chooseNamesAndStartLoad);
            }));
}

void startDelete(SlotListView& list, std::vector<int> slots)
{
    if (!getIRFlowRegistry().acceptsNewFlows())
        return;
    auto flow = std::make_shared<Flow>(list, TRANS("Deleting IRs..."), static_cast<int>(slots.size()),
                                       IRProgressUpdater::deleteTicksPerItem, IRProgressUpdater::deletePeriodMs);
    getIRFlowRegistry().start([flow, slots = std::move(slots)](const IRFlowRegistry::StopFlag& stop) {
        // A slot the pedal refuses (a protected one) does not stop the others; every refusal is
        // told, with its slot, in one message instead of passing for done.
        juce::StringArray failed;
        for (std::size_t i = 0; i < slots.size() && waitForPedal(*flow, *stop); ++i)
        {
            flow->updater->setIndex(static_cast<int>(i));
            std::string reason;
            if (!flow->device.deleteIR(static_cast<uint16_t>(slots[i]), reason))
            {
                diagnosticLog("Deleting the IR in slot %d failed: %s", slots[i], reason.c_str());
                failed.add(SlotListView::slotNumberText(slots[i]));
            }
        }
        finishWorker(*flow, makeDeleteFailure(failed), *stop);
    });
    list.deselectAllRows();
}
} // namespace

void loadFilesIntoSlots(SlotListView& list, const juce::Array<juce::File>& files, int firstSlot)
{
    std::vector<LoadItem> items;
    for (int i = 0; i < files.size(); ++i)
        items.push_back(makeLoadItem(files[i], files[i].getFileNameWithoutExtension().toStdString(), firstSlot + i,
                                     { SlotSource::Kind::file, files[i].getFullPathName() }));
    checkCountAndStartLoad(list, std::move(items));
}

void loadLibraryEntriesIntoSlots(SlotListView& list, const juce::Array<juce::File>& files,
                                 const juce::StringArray& names, int firstSlot)
{
    jassert(files.size() == names.size());
    std::vector<LoadItem> items;
    for (int i = 0; i < juce::jmin(files.size(), names.size()); ++i)
        items.push_back(makeLoadItem(files[i], names[i].toStdString(), firstSlot + i,
                                     { SlotSource::Kind::library, files[i].getFileName() }));
    checkCountAndStartLoad(list, std::move(items));
}

void renameSlot(SlotListView& list, int slot, const juce::String& name)
{
    auto& device = list.getDevice();
    // The pedal may take seconds to answer, or never: the row shows the rename is under way.
    list.beginRename(slot, name);
    getIRFlowRegistry().start([&device, target = juce::Component::SafePointer<SlotListView>(&list), slot,
                               slotSets = list.getSlotSets(),
                               name = name.toStdString()](const IRFlowRegistry::StopFlag& stop) {
        std::string reason;
        const bool renamed = device.renameIR(static_cast<uint16_t>(slot), name, reason);
        // The IR, and where it came from, stay; only its name changed.
        if (renamed && slotSets != nullptr)
            if (const auto noted = slotSets->noteRenamed(slot, name); noted.failed())
                diagnosticLog("%s", noted.getErrorMessage().toRawUTF8());
        if (*stop)
            return;
        // The row shows what the pedal holds now: the new name, or the old one after a refusal.
        juce::MessageManager::callAsync([target, &device, slot] {
            if (target == nullptr)
                return;
            target->endRename(slot);
            if (device.getState() == DeviceState::Connected)
                target->refreshFromDevice();
        });
        if (renamed)
            return;
        diagnosticLog("Renaming slot %d to \"%s\" failed: %s", slot, name.c_str(), reason.c_str());
        showFailureLater(
            fillIn(TRANS("The IR in slot %1 could not be renamed."), { SlotListView::slotNumberText(slot) }));
    });
}

void loadSlotSet(SlotListView& list, const SlotSet& set)
{
    const auto* slotSets = list.getSlotSets();
    if (slotSets == nullptr)
        return;
    const auto plan = slotSets->planLoad(set, list.getFirstUserSlot(), static_cast<int>(list.getRows().size()));
    if (plan.notUserSlot)
    {
        launchMessageDialog(fillIn(TRANS("Slot %1 of the set \"%2\" is not a user slot of the pedal. "
                                         "Nothing was loaded."),
                                   { SlotListView::slotNumberText(*plan.notUserSlot), set.name }),
                            TRANS("Error"), oneLineDialogHeight);
        return;
    }
    std::vector<LoadItem> items;
    for (const auto& item : plan.items)
    {
        items.push_back(makeLoadItem(item.file, item.pedalName, item.slot, item.source));
        // What was fitted when the set was saved is fitted again, without asking.
        if (item.source.fitted)
            items.back().request.longFile = LongFile::fit;
    }
    checkAndStartLoad(list, std::move(items), makeLeftAloneNotice(plan.leftAlone));
}

juce::String makeLeftAloneNotice(const std::vector<SlotSetLoad::LeftAlone>& leftAlone)
{
    if (leftAlone.empty())
        return {};
    juce::StringArray lines;
    for (const auto& slot : leftAlone)
        lines.add(SlotListView::slotNumberText(slot.slot) + " " + trimmedIRName(slot.pedalName) + ": "
                  + (slot.unknown ? TRANS("where its IR came from is not known") : TRANS("its IR is gone")));
    return TRANS("These slots were left alone:") + "\n" + lines.joinIntoString("\n");
}

juce::String makeLoadCancelledNotice(int loaded, int total)
{
    return fillIn(TRANS("%1 of %2 IRs loaded."), { juce::String(loaded), juce::String(total) });
}

juce::String makeFitQuestion(const juce::StringArray& fileNames)
{
    return fillIn(TRANS("These files are longer than the pedal takes, and only their beginning would arrive: %1. "
                        "Send copies fitted to the pedal instead? Your files are not changed."),
                  { fileNames.joinIntoString(", ") });
}

juce::String makeReplaceQuestion(const juce::StringArray& replacedSlots)
{
    // A set can replace dozens: the list stays short enough for the dialog.
    constexpr int maxListed = 12;
    auto listed = replacedSlots;
    if (listed.size() > maxListed)
    {
        listed.removeRange(maxListed, listed.size());
        listed.add(fillIn(TRANS("and %1 more"), { juce::String(replacedSlots.size() - maxListed) }));
    }
    return TRANS("These slots hold IRs that the load replaces:") + "\n" + listed.joinIntoString("\n") + "\n\n"
           + TRANS("Replace them?");
}

juce::String makeTooManyQuestion(int dropped, int fitting, int firstSlot)
{
    return fillIn(TRANS("%1 IRs were dropped, but from slot %3 on only %2 fit. Load the first %2?"),
                  { juce::String(dropped), juce::String(fitting), SlotListView::slotNumberText(firstSlot) });
}

juce::String makeDeleteFailure(const juce::StringArray& failedSlots)
{
    if (failedSlots.isEmpty())
        return {};
    if (failedSlots.size() == 1)
        return fillIn(TRANS("The IR in slot %1 could not be deleted."), { failedSlots[0] });
    return fillIn(TRANS("The IRs in slots %1 could not be deleted."), { failedSlots.joinIntoString(", ") });
}

juce::String makeDeleteQuestion(const juce::StringArray& names, const juce::String& language)
{
    const auto question = TRANS("Are you sure you want to delete");
    const auto joined = names.joinIntoString(", ");
    return language == "en" ? question + " " + joined + "?" : joined + " " + question;
}

void deleteSelectedSlots(SlotListView& list)
{
    std::vector<int> slots;
    juce::StringArray names;
    const auto selected = list.getSelectedRows();
    for (int i = 0; i < selected.size(); ++i)
    {
        const int row = selected[i];
        if (row < 0 || row >= static_cast<int>(list.getRows().size())
            || list.getRows()[static_cast<std::size_t>(row)].name.empty())
            continue;
        slots.push_back(row);
        // By slot number too: two slots may hold IRs of one name.
        names.add(SlotListView::slotNumberText(row) + " "
                  + trimmedIRName(list.getRows()[static_cast<std::size_t>(row)].name));
    }
    if (slots.empty())
        return;

    // Asked without a nested modal loop; Cancel, Escape and a lost pedal end the flow here.
    juce::AlertWindow::showOkCancelBox(
        juce::MessageBoxIconType::NoIcon, programTitle(), makeDeleteQuestion(names, interfaceLanguage()), {}, {},
        nullptr,
        juce::ModalCallbackFunction::create(
            [target = juce::Component::SafePointer<SlotListView>(&list), slots](int result) {
                if (result == 1 && target != nullptr)
                    startDelete(*target, slots);
            }));
}
