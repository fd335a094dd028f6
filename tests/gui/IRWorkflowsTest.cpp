#include "gui/IRTestSupport.h"
#include "ir/IRFlowRegistry.h"
#include "ir/IRProgressUpdater.h"
#include "ir/IRWorkflows.h"
#include "support/Watchdog.h"
#include "ui/FLDialogComponent.h"
#include "ui/FLDialogProgressbar.h"
#include "ui/LaunchDialog.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{
// Waits for a message dialog with that text and returns it.
FLDialogComponent* waitForMessage(const juce::String& message)
{
    FLDialogComponent* found = nullptr;
    pumpMessagesUntil(
        [&] {
            for (int i = 0; i < countModalComponents() && found == nullptr; ++i)
                if (auto* dialog = findDialogContent<FLDialogComponent>(i); dialog != nullptr && dialog->getMessage() == message)
                    found = dialog;
            return found != nullptr;
        },
        10s);
    return found;
}

void selectRows(IRListComponent& list, std::initializer_list<int> rows)
{
    list.deselectAllRows();
    for (const int row : rows)
        list.selectRow(row, false, false);
}

// Starts the deletion from the row menu and answers the question with the button of that text.
juce::String deleteAnswering(IRListComponent& list, const juce::String& button)
{
    list.performRowMenuItem(IRListComponent::deleteMenuItem);
    auto* alert = findAlertWindow();
    if (alert == nullptr)
        return "(no question)";
    const auto question = alert->getDescription();
    EXPECT_EQ(alert->getName(), "Cabvault for VT-60CX+");
    EXPECT_EQ(alert->getNumButtons(), 2);
    alert->triggerButtonClick(button);
    return question;
}
} // namespace

TEST(IRWorkflows, ProgressCreepsToTheEndOfTheCurrentItemAndIsFullOnlyWhenFinished)
{
    auto progress = std::make_shared<std::atomic<double>>(0.0);
    IRProgressUpdater updater(progress, 3, IRProgressUpdater::loadTicksPerItem);
    for (int tick = 0; tick < 7; ++tick)
        updater.tick();
    EXPECT_NEAR(*progress, 1.0 / 3.0, 1e-9) << "about a third after 7 ticks of the first load";
    for (int tick = 0; tick < 5; ++tick)
        updater.tick();
    EXPECT_NEAR(*progress, 1.0 / 3.0, 1e-9) << "waits at the end of the item's share";
    updater.setIndex(2);
    for (int tick = 0; tick < 100; ++tick)
        updater.tick();
    EXPECT_DOUBLE_EQ(*progress, IRProgressUpdater::ceilingWhileRunning) << "never full while work remains";
    updater.finish();
    updater.tick();
    EXPECT_DOUBLE_EQ(*progress, IRProgressUpdater::finishedProgress);
}

TEST(IRWorkflows, ASecondFileThatIsNoIRKeepsTheFirstLoadAndStops)
{
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    t.dropFiles({ t.wav("Good"), t.brokenWav("Broken"), t.wav("Never") }, 60);
    auto* error = waitForMessage("Invalid IR data.");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(findDialogContent<FLDialogProgressbar>(), nullptr) << "the progress dialog closed";
    EXPECT_EQ(t.slotName(60), padded("Good"));
    EXPECT_EQ(t.slotName(61), "");
    EXPECT_EQ(t.slotName(62), "");
    EXPECT_EQ(t.simulated.pedalReceived("Start IR Load"), 2) << "the third file is never sent";
    error->getOkButton()->triggerClick();
    EXPECT_TRUE(t.waitForFlowEnd());
}

TEST(IRWorkflows, DeletingSelectedSlotsAsksFirstAndCancelChangesNothing)
{
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    // Row 51 is empty: it is neither named in the question nor deleted.
    selectRows(t.list, { 50, 51, 55 });

    EXPECT_EQ(deleteAnswering(t.list, "Cancel"), "Cabvault for VT-60CX+. Are you sure you want to delete My First Cab, Old Name?");
    pumpMessages(100);
    EXPECT_EQ(countModalComponents(), 0);
    EXPECT_EQ(t.simulated.pedalReceived("IR Delete"), 0);
    EXPECT_EQ(t.slotName(50), padded("My First Cab"));

    deleteAnswering(t.list, "OK");
    ASSERT_TRUE(pumpMessagesUntil([] { return findDialogContent<FLDialogProgressbar>() != nullptr; }, 5s));
    EXPECT_EQ(findDialogContent<FLDialogProgressbar>()->getMessage(), "Deleting IRs...");
    ASSERT_TRUE(t.waitForFlowEnd());
    EXPECT_EQ(t.slotName(50), "");
    EXPECT_EQ(t.slotName(55), "");
    EXPECT_EQ(t.simulated.pedalReceived("IR Delete"), 2);
    EXPECT_EQ(t.list.getCellText(IRListComponent::nameColumn, 55), "");
}

TEST(IRWorkflows, DeleteQuestionFollowsTheInterfaceLanguage)
{
    const struct
    {
        const char* language;
        const char* expected;
    } cases[] = {
        { "en", "Are you sure you want to delete Clean, Crunch?" },
        { "ja", "Clean, Crunch Are you sure you want to delete" }, // the translated question follows the names
    };
    for (const auto& c : cases)
        EXPECT_EQ(makeDeleteQuestion({ "Clean", "Crunch" }, c.language), c.expected) << c.language;
}

TEST(IRWorkflows, AFailedDeleteIsReported)
{
    // Fault: the pedal refuses to delete a protected slot (status 10).
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    selectRows(t.list, { 0 });
    deleteAnswering(t.list, "OK");
    auto* error = waitForMessage("The IR in slot 001 could not be deleted.");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(t.slotName(0), padded("Factory Green"));
    EXPECT_EQ(t.list.getCellText(IRListComponent::nameColumn, 0), padded("Factory Green").c_str());
    error->getOkButton()->triggerClick();
    EXPECT_TRUE(t.waitForFlowEnd());
}

TEST(IRWorkflows, PedalVanishingDuringALoadClosesTheProgressAndLeavesTheListUsable)
{
    // Fault: the pedal vanishes at message 7 of the first load (among its chunks).
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    const juce::Array<juce::File> files { t.wav("One"), t.wav("Two"), t.wav("Three") };
    t.simulated.ports.disconnectAt(7);
    t.dropFiles(files, 60);
    auto* error = waitForMessage("Invalid IR data.");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(findDialogContent<FLDialogProgressbar>(), nullptr);
    EXPECT_EQ(t.list.getNumRows(), 0) << "the rows went with the pedal";
    error->getOkButton()->triggerClick();
    ASSERT_TRUE(t.waitForFlowEnd());

    t.simulated.ports.plug();
    ASSERT_TRUE(t.simulated.waitForState(DeviceState::Connected));
    ASSERT_TRUE(pumpMessagesUntil([&] { return t.list.getNumRows() == 100; }, 10s));
    t.dropFiles(files, 60);
    ASSERT_TRUE(t.waitForFlowEnd());
    EXPECT_EQ(t.slotName(62), padded("Three"));
}

TEST(IRWorkflows, AFullStorageMessageStaysAndIsNotReplacedByInvalidData)
{
    // Fault: the pedal's storage cannot take the first chunk (result -4). A stand-in for the main
    // window shows the storage message, as the program does.
    struct StorageMessage : FretlumeDeviceDelegate
    {
        void storageSpaceResult(bool enough) override
        {
            if (!enough)
                juce::MessageManager::callAsync([] {
                    launchDialog(std::make_unique<FLDialogComponent>("storage full", true), "Error", 124);
                });
        }
    } storageMessage;

    Watchdog watchdog(60s);
    SlotListUnderTest t;
    t.simulated.ports.withPedal([](SimulatedPedal& pedal) { pedal.setStorageLimit(pedal.getStorageUsed() + 10); });
    t.simulated.device.addListener(&storageMessage);
    t.dropFiles({ t.wav("TooBig"), t.wav("Next") }, 60);
    ASSERT_TRUE(t.waitForFlowEnd(1));
    pumpMessages(300);
    t.simulated.device.removeListener(&storageMessage);

    ASSERT_EQ(countModalComponents(), 1);
    ASSERT_NE(findDialogContent<FLDialogComponent>(), nullptr);
    EXPECT_EQ(findDialogContent<FLDialogComponent>()->getMessage(), "storage full");
    EXPECT_EQ(t.slotName(60), "");
    EXPECT_EQ(t.simulated.pedalReceived("Start IR Load"), 1);
}

TEST(IRWorkflows, QuittingStopsARunningLoadBetweenFilesWithoutWaitingForTheWindow)
{
    // Slow replies keep the first of three loads running while the application quits.
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    t.simulated.ports.setLatency(20);
    t.dropFiles({ t.wav("First"), t.wav("Second"), t.wav("Third") }, 60);
    ASSERT_TRUE(pumpMessagesUntil([&] { return t.simulated.pedalReceived("Start IR Load") == 1; }, 10s));

    // As the application's shutdown does: the message thread waits without pumping.
    getIRFlowRegistry().cancelBetweenFiles();
    EXPECT_TRUE(getIRFlowRegistry().waitForAll(20000));
    EXPECT_EQ(t.simulated.pedalReceived("Start IR Load"), 1) << "no file after the stop";
    EXPECT_EQ(t.slotName(60), padded("First")) << "the running load ends whole";
    pumpMessages(100);
    EXPECT_EQ(countModalComponents(), 0) << "the progress dialog closes, no message follows";
}

TEST(IRWorkflows, ClosingTheProgressDialogEarlyLetsTheLoadFinishAndRefreshTheList)
{
    // As Escape or another message closing every dialog does, while the first of two loads runs.
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    t.simulated.ports.setLatency(10);
    t.dropFiles({ t.wav("Early"), t.wav("Late") }, 60);
    ASSERT_TRUE(pumpMessagesUntil([&] { return t.simulated.pedalReceived("Start IR Load") == 1; }, 10s));
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    pumpMessages(50);
    EXPECT_EQ(countModalComponents(), 0);

    ASSERT_TRUE(t.waitForFlowEnd());
    EXPECT_EQ(t.slotName(61), padded("Late"));
    EXPECT_EQ(t.list.getCellText(IRListComponent::nameColumn, 61), padded("Late").c_str());
}
