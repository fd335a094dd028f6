/*
 * Drives IR loads and deletes from the slot list down to a simulated pedal and checks three things
 * against each other: the dialogs shown, the names the pedal's slots end up with, and how many
 * messages of a kind the pedal got. A load starts with files dropped on a row, a delete with the
 * row menu. The work then runs on a flow thread while the test pumps messages, so a check of the
 * outcome has to follow a wait for a dialog or for the end of the flow. User settings and the flow
 * registry are global, and tests that change them depend on the order in which they are set and
 * put back.
 */
#include "ir/IRWorkflows.h"
#include "audio/WavFiles.h"
#include "device/commands/PedalFacts.h"
#include "device/model/Pedal.h"
#include "foundation/AppSettings.h"
#include "foundation/BackgroundPriority.h"
#include "foundation/DiagnosticLog.h"
#include "gui/IRTestSupport.h"
#include "gui/ShellTestSupport.h"
#include "ir/IRCancellableProgress.h"
#include "ir/IRFlowRegistry.h"
#include "ir/IRProgressUpdater.h"
#include "support/TestWav.h"
#include "support/Watchdog.h"
#include "ui/EditableCell.h"
#include "ui/LaunchDialog.h"
#include "ui/MessageDialog.h"
#include "ui/ProgressDialog.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <future>
#include <optional>

using namespace std::chrono_literals;

namespace
{
// Waits for a message dialog with that text, or with that first line and more below it, and
// returns it.
MessageDialog* waitForMessage(const juce::String& message)
{
    // Stays null when the 10 seconds run out; the result of the pumping is dropped, so callers
    // have to check the pointer before they use it.
    MessageDialog* found = nullptr;
    pumpMessagesUntil(
        [&] {
            // Looks through the whole modal stack, index 0 being the topmost, because another
            // dialog may lie above the message. The added "\n" in the comparison keeps a longer
            // sentence with the same beginning from matching.
            for (int i = 0; i < countModalComponents() && found == nullptr; ++i)
                if (auto* dialog = findDialogContent<MessageDialog>(i);
                    dialog != nullptr
                    && (dialog->getMessage() == message || dialog->getMessage().startsWith(message + "\n")))
                    found = dialog;
            return found != nullptr;
        },
        10s);
    return found;
}

// Switches off the check of files before a load, for the plain behaviour, while it lives.
// Make it after the SlotListUnderTest, whose settings store it writes to.
struct ScopedPlainLoads
{
    // An instance declared after the fixture is destroyed before it, so the value is taken out
    // again while the fixture's settings are still in place.
    ScopedPlainLoads() { getAppProperties().getUserSettings()->setValue(SettingKeys::checkIRsBeforeLoad, false); }
    ~ScopedPlainLoads() { getAppProperties().getUserSettings()->removeValue(SettingKeys::checkIRsBeforeLoad); }
};

void selectRows(SlotListView& list, const std::vector<int>& rows)
{
    // The last argument of selectRow keeps the rows selected so far; with its default of true only
    // the last row of the list would remain selected.
    list.deselectAllRows();
    for (const int row : rows)
        list.selectRow(row, false, false);
}

// Starts the deletion from the row menu and answers the question with the button of that text.
juce::String deleteAnswering(SlotListView& list, const juce::String& button)
{
    // The question is expected to be open as soon as the menu item returns, so nothing is pumped
    // here. The click is only queued: callers have to pump messages before the answer takes
    // effect.
    list.performRowMenuItem(SlotListView::deleteMenuItem);
    auto* alert = findAlertWindow();
    if (alert == nullptr)
        return "(no question)";
    // The text is copied before the click, which leads to the window being closed. The fallback
    // text above makes a comparison fail readably instead of following a null pointer.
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
    // With 3 items each one owns a third of the bar. The first item's ticks may carry the value up
    // to 1/3 and no further until the index moves on.
    IRProgressUpdater updater(progress, 3, IRProgressUpdater::loadTicksPerItem);
    for (int tick = 0; tick < 7; ++tick)
        updater.tick();
    EXPECT_NEAR(*progress, 1.0 / 3.0, 1e-9) << "about a third after 7 ticks of the first load";
    for (int tick = 0; tick < 5; ++tick)
        updater.tick();
    EXPECT_NEAR(*progress, 1.0 / 3.0, 1e-9) << "waits at the end of the item's share";
    // The index counts from 0, so 2 is the last item and its share ends at 3/3 = 1.0. The 100
    // ticks are far more than the share needs, which leaves the ceiling as the only thing that
    // holds the value below full.
    updater.setIndex(2);
    for (int tick = 0; tick < 100; ++tick)
        updater.tick();
    EXPECT_DOUBLE_EQ(*progress, IRProgressUpdater::ceilingWhileRunning) << "never full while work remains";
    updater.finish();
    // A tick that arrives after finish() must not pull the value back under the ceiling.
    updater.tick();
    EXPECT_DOUBLE_EQ(*progress, IRProgressUpdater::finishedProgress);
}

TEST(IRWorkflows, ASecondFileThatIsNoIRKeepsTheFirstLoadAndStops)
{
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    ScopedPlainLoads plain; // the pedal itself refuses the broken file
    // Files take consecutive slots from the row they are dropped on: "Good" goes to 60, "Broken"
    // to 61 and "Never" to 62.
    t.dropFiles({ t.wav("Good"), t.brokenWav("Broken"), t.wav("Never") }, 60);
    auto* error = waitForMessage("Invalid IR data.");
    ASSERT_NE(error, nullptr);
    // The first line is the general message; what follows the line break is the reason for this
    // file, and the same text is looked up in the log.
    const auto reason = error->getMessage().fromFirstOccurrenceOf("\n", false, false);
    EXPECT_TRUE(reason.contains("Broken")) << "the reason names the file: " << reason;
    EXPECT_TRUE(getDiagnosticLogFile().loadFileAsString().contains(reason)) << "the log keeps the reason";
    EXPECT_EQ(findDialogContent<ProgressDialog>(), nullptr) << "the progress dialog closed";
    EXPECT_EQ(t.slotName(60), padded("Good"));
    EXPECT_EQ(t.slotName(61), "");
    EXPECT_EQ(t.slotName(62), "");
    // One start for "Good" and one for "Broken", which the pedal refuses only after its load has
    // begun.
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

    // Rows count from 0 but the texts count from 1 with three digits, so row 50 is named 051 and
    // row 55 is named 056.
    EXPECT_EQ(deleteAnswering(t.list, "Cancel"),
              "Cabvault for VT-60CX+. Are you sure you want to delete 051 My First Cab, 056 Old Name?");
    // Gives a delete that was started in spite of Cancel the time to open a dialog or reach the
    // pedal; without it the next two checks could pass too early.
    pumpMessages(100);
    EXPECT_EQ(countModalComponents(), 0);
    EXPECT_EQ(t.simulated.pedalReceived("IR Delete"), 0);
    EXPECT_EQ(t.slotName(50), padded("My First Cab"));

    // Cancel leaves the selection as it was, so the same three rows are used again without
    // selecting them.
    deleteAnswering(t.list, "OK");
    ASSERT_TRUE(pumpMessagesUntil([] { return findDialogContent<ProgressDialog>() != nullptr; }, 5s));
    EXPECT_EQ(findDialogContent<ProgressDialog>()->getMessage(), "Deleting IRs...");
    ASSERT_TRUE(t.waitForFlowEnd());
    EXPECT_EQ(t.slotName(50), "");
    EXPECT_EQ(t.slotName(55), "");
    // Three rows were selected but only two messages went out, which shows that the empty slot 51
    // was left out and not merely deleted without effect.
    EXPECT_EQ(t.simulated.pedalReceived("IR Delete"), 2);
    EXPECT_EQ(t.list.getCellText(SlotListView::nameColumn, 55), "");
}

TEST(IRWorkflows, DeleteQuestionFollowsTheInterfaceLanguage)
{
    // The language code decides the order of the words: for "en" the names come last, before a
    // question mark, and for "ja" they come first.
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

TEST(IRWorkflows, ADeleteGoesOnPastRefusedSlotsAndReportsThemAllInOneMessage)
{
    // Fault: the pedal refuses to delete a protected slot (status 10).
    struct Case
    {
        std::vector<int> rows;
        const char* message;
        int deletes;                                   // "IR Delete" messages the pedal got
        std::vector<std::pair<int, const char*>> kept; // refused slots, with the IR they keep
        std::vector<int> emptied;                      // slots after the refused ones
    };
    // Slots 0 and 1 refuse, slot 50 does not. In the second case the pedal gets 3 messages
    // although the first two fail, and both refusals end up in one text as "001, 002". A single
    // refused slot takes the singular wording.
    const Case cases[] = {
        { { 0 }, "The IR in slot 001 could not be deleted.", 1, { { 0, "Factory Green" } }, {} },
        { { 0, 1, 50 }, "The IRs in slots 001, 002 could not be deleted.", 3, { { 1, "Factory Blue" } }, { 50 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        Watchdog watchdog(60s);
        SlotListUnderTest t;
        selectRows(t.list, c.rows);
        deleteAnswering(t.list, "OK");
        auto* error = waitForMessage(c.message);
        ASSERT_NE(error, nullptr);
        // Counts all open dialogs, so it fails both when each refused slot gets its own message
        // and when the progress dialog is still there.
        EXPECT_EQ(countModalComponents(), 1) << "one message";
        EXPECT_EQ(t.simulated.pedalReceived("IR Delete"), c.deletes);
        for (const auto& [slot, name] : c.kept)
        {
            EXPECT_EQ(t.slotName(slot), padded(name));
            // The pedal and the list are checked separately: a refused slot must keep its IR, and
            // the list must not show it as emptied.
            EXPECT_EQ(t.list.getCellText(SlotListView::nameColumn, slot), padded(name).c_str());
        }
        for (const int slot : c.emptied)
            EXPECT_EQ(t.slotName(slot), "") << "the slot after the refused ones was deleted";
        error->getOkButton()->triggerClick();
        EXPECT_TRUE(t.waitForFlowEnd());
    }
}

TEST(IRWorkflows, PedalVanishingDuringALoadClosesTheProgressAndLeavesTheListUsable)
{
    // Fault: the pedal vanishes at message 7 of the first load (among its chunks).
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    // The files are made once because the same drop is repeated after the pedal is back.
    const juce::Array<juce::File> files { t.wav("One"), t.wav("Two"), t.wav("Three") };
    t.simulated.ports.disconnectAt(7);
    t.dropFiles(files, 60);
    auto* error = waitForMessage("Invalid IR data.");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(findDialogContent<ProgressDialog>(), nullptr);
    EXPECT_EQ(t.list.getNumRows(), 0) << "the rows went with the pedal";
    error->getOkButton()->triggerClick();
    ASSERT_TRUE(t.waitForFlowEnd());

    t.simulated.ports.plug();
    ASSERT_TRUE(t.simulated.waitForState(DeviceState::Connected));
    // Being connected is not enough, since the rows are filled in separately. Row 60 has to exist
    // before files can be dropped on it.
    ASSERT_TRUE(pumpMessagesUntil([&] { return t.list.getNumRows() == 100; }, 10s));
    t.dropFiles(files, 60);
    ASSERT_TRUE(t.waitForFlowEnd());
    // The files are sent in order and a failed one ends the load, so the third name in slot 62
    // implies that the two before it went through.
    EXPECT_EQ(t.slotName(62), padded("Three"));
}

TEST(IRWorkflows, AFullStorageMessageStaysAndIsNotReplacedByInvalidData)
{
    // Fault: the pedal's storage cannot take the first chunk (result -4). A stand-in for the main
    // window shows the storage message, as the program does.
    struct StorageMessage : PedalListener
    {
        void storageSpaceResult(bool enough) override
        {
            // The dialog is opened through callAsync so that it is created on the message thread,
            // whichever thread reports the result.
            if (!enough)
                juce::MessageManager::callAsync(
                    [] { launchDialog(std::make_unique<MessageDialog>("storage full", true), "Error", 124); });
        }
    } storageMessage;

    Watchdog watchdog(60s);
    SlotListUnderTest t;
    // Leaves room for 10 more bytes than are in use now, which is less than one chunk, so the very
    // first write of the load is refused.
    t.simulated.ports.withPedal([](SimulatedPedal& pedal) { pedal.setStorageLimit(pedal.getStorageUsed() + 10); });
    // The listener is declared before the fixture and therefore outlives the device that calls it,
    // even if an assertion leaves the test before removeListener.
    t.simulated.device.addListener(&storageMessage);
    t.dropFiles({ t.wav("TooBig"), t.wav("Next") }, 60);
    // One dialog may stay open here, the storage message; waiting for none would run into the time
    // limit.
    ASSERT_TRUE(t.waitForFlowEnd(1));
    // A second message about invalid data could still arrive after the flow has ended. The extra
    // pumping lets it show up, and then the count below would be 2.
    pumpMessages(300);
    t.simulated.device.removeListener(&storageMessage);

    ASSERT_EQ(countModalComponents(), 1);
    ASSERT_NE(findDialogContent<MessageDialog>(), nullptr);
    EXPECT_EQ(findDialogContent<MessageDialog>()->getMessage(), "storage full");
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
    // The stop has to come while the first file is under way. Seeing exactly one start proves that
    // the load has begun and that the second file has not.
    ASSERT_TRUE(pumpMessagesUntil([&] { return t.simulated.pedalReceived("Start IR Load") == 1; }, 10s));

    // As the application's shutdown does: the message thread waits without pumping.
    getIRFlowRegistry().cancelBetweenFiles();
    // Nothing is pumped during this wait, so a flow that needed the message thread to finish its
    // file would block here until the 20 seconds are over.
    EXPECT_TRUE(getIRFlowRegistry().waitForAll(20000));
    EXPECT_EQ(t.simulated.pedalReceived("Start IR Load"), 1) << "no file after the stop";
    EXPECT_EQ(t.slotName(60), padded("First")) << "the running load ends whole";
    // The dialog can close only now, when messages are delivered again. Unlike Cancel in the
    // progress dialog, a stop for quitting is not followed by a count of the loaded files.
    pumpMessages(100);
    EXPECT_EQ(countModalComponents(), 0) << "the progress dialog closes, no message follows";
}

TEST(IRWorkflows, ClosingTheProgressDialogEarlyLetsTheLoadFinishAndRefreshTheList)
{
    // As quitting or another message closing every dialog does, while the first of two loads runs.
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    t.simulated.ports.setLatency(10);
    t.dropFiles({ t.wav("Early"), t.wav("Late") }, 60);
    ASSERT_TRUE(pumpMessagesUntil([&] { return t.simulated.pedalReceived("Start IR Load") == 1; }, 10s));
    // This only takes the dialogs away. It is not a request to stop, so the second file is still
    // sent, in contrast to the Cancel button.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    pumpMessages(50);
    EXPECT_EQ(countModalComponents(), 0);

    // With the dialog gone, the number of running flows is what keeps this wait from returning at
    // once.
    ASSERT_TRUE(t.waitForFlowEnd());
    EXPECT_EQ(t.slotName(61), padded("Late"));
    // The list must be refreshed at the end of the flow itself and not depend on the progress
    // dialog still being there to close.
    EXPECT_EQ(t.list.getCellText(SlotListView::nameColumn, 61), padded("Late").c_str());
}

TEST(IRWorkflows, CancelOrEscapeStopsALoadAfterTheFileBeingSentAndTellsHowManyWereLoaded)
{
    struct Case
    {
        const char* how;
        std::function<void(juce::DialogWindow&, IRCancellableProgress&)> cancel;
    };
    // Both ways of cancelling go through the same checks, so the key and the button have to behave
    // alike.
    const std::vector<Case> cases {
        { "the Cancel button",
          [](juce::DialogWindow&, IRCancellableProgress& p) { p.getCancelButton().triggerClick(); } },
        { "Escape, as the window's peer delivers it",
          [](juce::DialogWindow& window, IRCancellableProgress&) {
              // The assertion returns from this lambda only, not from the test, and it compiles
              // only because the lambda returns nothing.
              ASSERT_NE(window.getPeer(), nullptr);
              EXPECT_TRUE(window.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey)));
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        Watchdog watchdog(60s);
        SlotListUnderTest t;
        t.simulated.ports.setLatency(10);
        t.dropFiles({ t.wav("One"), t.wav("Two"), t.wav("Three") }, 60);
        ASSERT_TRUE(pumpMessagesUntil([&] { return t.simulated.pedalReceived("Start IR Load") == 1; }, 10s));
        auto* progress = findDialogContent<IRCancellableProgress>();
        ASSERT_NE(progress, nullptr) << "a load of several files can be cancelled";
        auto* window = progress->findParentComponentOfClass<juce::DialogWindow>();
        ASSERT_NE(window, nullptr);
        c.cancel(*window, *progress);
        pumpMessages(20);
        // Compares the pointer, not just the type: the same dialog has to stay until the file in
        // progress is done. Its disabled button shows that the request was taken and cannot be
        // made twice.
        ASSERT_EQ(findDialogContent<IRCancellableProgress>(), progress) << "the progress stays while the file goes";
        EXPECT_FALSE(progress->getCancelButton().isEnabled());

        ASSERT_NE(waitForMessage("1 of 3 IRs loaded."), nullptr);
        // The message with the count is still open and is allowed for. It is closed at the end of
        // the round so that the next case starts without dialogs.
        ASSERT_TRUE(t.waitForFlowEnd(1));
        EXPECT_EQ(t.simulated.pedalReceived("Start IR Load"), 1) << "no file after Cancel";
        EXPECT_EQ(t.slotName(60), padded("One")) << "the file being sent arrives whole";
        EXPECT_EQ(t.slotName(61), "");
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    }
}

TEST(IRWorkflows, EscapeOnAProgressWithoutCancelChangesNothing)
{
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    t.simulated.ports.setLatency(10);
    t.dropFiles({ t.wav("Only") }, 60);
    ASSERT_TRUE(pumpMessagesUntil([&] { return t.simulated.pedalReceived("Start IR Load") == 1; }, 10s));
    auto* progress = findDialogContent<ProgressDialog>();
    ASSERT_NE(progress, nullptr);
    auto* window = progress->findParentComponentOfClass<juce::DialogWindow>();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->getPeer(), nullptr);
    // The key goes through the window's peer, the route a real key press takes, so the dialog
    // window's own handling of Escape is part of the test.
    window->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    pumpMessages(20);
    EXPECT_NE(findDialogContent<ProgressDialog>(), nullptr) << "the progress does not hide while the load goes on";

    ASSERT_TRUE(t.waitForFlowEnd());
    EXPECT_EQ(t.slotName(60), padded("Only"));
}

TEST(IRWorkflows, FlowsRunBelowThePriorityOfTheWindow)
{
    // A registry of its own keeps this test apart from the global one that the slot list uses.
    IRFlowRegistry flows;
    // Written on the flow's thread and read here, hence atomic.
    std::atomic<bool> inBackground { false };
    ASSERT_TRUE(flows.start([&](const IRFlowRegistry::StopFlag&) { inBackground = isCallingThreadInBackground(); }));
    ASSERT_TRUE(flows.waitForAll(10000));
    EXPECT_TRUE(inBackground);
    // The lowered priority belongs to the flow's thread; the thread that started the flow must
    // keep its own.
    EXPECT_FALSE(isCallingThreadInBackground());
}

TEST(IRWorkflows, AFlowWaitingForAnotherIROperationSaysSoAndThenRuns)
{
    // Another flow (here a load on a thread of the test) holds the pedal when a delete starts.
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    t.simulated.ports.setLatency(10);
    const auto big = writeTestWav(t.files.get().getChildFile("Big.wav"), 20000);
    // Calls the device directly, so the flow registry does not count this load. If an assertion
    // returns early, the future is destroyed before the file and the fixture, and its destructor
    // waits for the thread that uses both.
    auto loading = std::async(std::launch::async, [&] { return t.simulated.device.loadIR(60, big, "Big"); });
    // The delete may start only once the load has the pedal; a first write having arrived proves
    // that. Started earlier, the delete could win and would never have to wait.
    ASSERT_TRUE(pumpMessagesUntil([&] { return t.simulated.pedalReceived("FFS write") >= 1; }, 10s));

    selectRows(t.list, { 55 });
    deleteAnswering(t.list, "OK");
    const auto waiting = "Waiting for the pedal's current operation to finish...";
    EXPECT_TRUE(pumpMessagesUntil(
        [&] {
            auto* progress = findDialogContent<ProgressDialog>();
            return progress != nullptr && progress->getMessage() == waiting;
        },
        5s));
    EXPECT_EQ(t.simulated.pedalReceived("IR Delete"), 0) << "the delete waits for the load";

    EXPECT_TRUE(pumpMessagesUntil(
        [&] {
            auto* progress = findDialogContent<ProgressDialog>();
            // A missing dialog counts as well, because a delete of one slot can be over between
            // two looks at it.
            return progress == nullptr || progress->getMessage() == "Deleting IRs...";
        },
        20s))
        << "the flow's own message is back once its turn comes";
    EXPECT_TRUE(loading.get());
    ASSERT_TRUE(t.waitForFlowEnd());
    EXPECT_EQ(t.slotName(60), padded("Big"));
    EXPECT_EQ(t.slotName(55), "");

    const juce::LocalisedStrings japanese(getTranslationFile(), false);
    // translate() returns its argument when there is no entry for it, so a different text proves
    // that the translation file has one.
    EXPECT_NE(japanese.translate(waiting), waiting);
}

TEST(IRWorkflows, ASingleFileLoadHasNoCancelAndTheCancelNoticeIsTranslated)
{
    SlotListUnderTest t;
    // The dialog is looked for right after the drop, without pumping, while the load cannot yet
    // have closed it.
    t.dropFiles({ t.wav("Only") }, 60);
    EXPECT_EQ(findDialogContent<IRCancellableProgress>(), nullptr);
    EXPECT_NE(findDialogContent<ProgressDialog>(), nullptr);
    ASSERT_TRUE(t.waitForFlowEnd());
    EXPECT_EQ(t.slotName(60), padded("Only"));

    const juce::LocalisedStrings japanese(getTranslationFile(), false);
    // The Japanese text puts the total, %2, before the number loaded, %1. The numbers therefore
    // have to be filled in by placeholder and not by their order in the text.
    EXPECT_EQ(japanese.translate("%1 of %2 IRs loaded."), juce::String::fromUTF8("%2個中%1個のIRを読み込みました。"));
}

namespace
{
// The WAV file the pedal got for `slot`: its size and whether its header claims no more samples
// than it holds.
struct ReceivedWav
{
    std::size_t size = 0;
    bool whole = false;
};

ReceivedWav receivedWav(SlotListUnderTest& t, int slot)
{
    const auto bytes =
        t.simulated.pedal<std::vector<uint8_t>>([slot](SimulatedPedal& p) { return p.getSlot(slot).wav; });
    // The stream reads straight from `bytes` without a copy, so `bytes` has to outlive the reader.
    // Data that is no WAV file, an empty slot included, gives a null reader and counts as not
    // whole.
    std::unique_ptr<juce::AudioFormatReader> reader(
        juce::WavAudioFormat().createReaderFor(new juce::MemoryInputStream(bytes.data(), bytes.size(), false), true));
    // 44 bytes of header plus the samples the header claims. 50,000 samples of 16-bit mono need 44
    // + 100,000 = 100,044 bytes; cut at 81,920 bytes the file is not whole.
    const bool whole = reader != nullptr
                       && 44 + reader->lengthInSamples * reader->numChannels * reader->bitsPerSample / 8
                              <= static_cast<juce::int64>(bytes.size());
    return { bytes.size(), whole };
}

juce::File longWav(SlotListUnderTest& t, const juce::String& name)
{
    // 100,044 bytes of 16-bit mono: longer than the pedal takes.
    return writeTestWav(t.files.get().getChildFile(name + ".wav"), 50000);
}
} // namespace

TEST(IRWorkflows, ALongFileIsFittedSentAsItIsOrNotLoadedAsTheUserAnswers)
{
    struct Case
    {
        const char* answer; // none: with the check switched off no question is asked
        bool loaded;
        bool whole;
    };
    // Only "Fit" gives a file that is loaded and whole. With the check switched off the result is
    // the same as for "Send as is", only without a question.
    for (const auto& c : { Case { "Fit", true, true }, Case { "Send as is", true, false },
                           Case { "Cancel", false, false }, Case { nullptr, true, false } })
    {
        SCOPED_TRACE(c.answer != nullptr ? c.answer : "check switched off");
        Watchdog watchdog(60s);
        SlotListUnderTest t;
        // Optional because it is wanted in one case only and still has to be made after the
        // fixture and destroyed before it.
        std::optional<ScopedPlainLoads> plain;
        if (c.answer == nullptr)
            plain.emplace();
        const auto file = longWav(t, "Long");
        const auto original = file.loadFileAsString();
        t.dropFiles({ file }, 60);
        // The question appears only after messages have been handled, so looking for it at once
        // would find nothing, and the case without a question would pass for the wrong reason.
        pumpMessages(50);
        auto* alert = findAlertWindow();
        if (c.answer == nullptr)
            EXPECT_EQ(alert, nullptr) << "no question";
        else
        {
            ASSERT_NE(alert, nullptr) << "a long file is asked about";
            EXPECT_TRUE(alert->getDescription().contains("Long.wav"));
            alert->triggerButtonClick(c.answer);
        }
        ASSERT_TRUE(t.waitForFlowEnd());

        EXPECT_EQ(t.slotName(60), c.loaded ? padded("Long") : "");
        if (c.loaded)
        {
            const auto got = receivedWav(t, 60);
            // Holds for a cut file as well as for a fitted one, so only `whole` tells the two
            // apart.
            EXPECT_LE(got.size, PedalFacts::maxIRFileBytes);
            EXPECT_EQ(got.whole, c.whole) << "a fitted copy is a whole WAV file; a file sent as is arrives cut "
                                             "(the plain behaviour sends the first 81,920 bytes)";
        }
        EXPECT_EQ(file.loadFileAsString(), original) << "the user's file never changes";
    }
}

TEST(IRWorkflows, AFileThatIsNoWavIsSkippedWithAWarningAndTheOthersLoadIntoTheirOwnSlots)
{
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    t.dropFiles({ t.brokenWav("Garbage"), t.wav("Good") }, 60);
    pumpMessages(50);
    auto* alert = findAlertWindow();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->getDescription().contains(". Garbage.wav is skipped: \""));
    EXPECT_TRUE(
        alert->getDescription().endsWith("Garbage.wav\" is not a WAV file (RIFF/WAVE with PCM or float samples)"))
        << alert->getDescription();
    answerQuestion("Load the others");
    ASSERT_TRUE(t.waitForFlowEnd());

    EXPECT_EQ(t.simulated.pedalReceived("Start IR Load"), 1) << "the pedal never gets the garbage";
    EXPECT_EQ(t.slotName(60), "");
    // Slots are given out before the bad file is dropped from the load: "Good" stays in 61 and
    // does not move up into the free slot 60.
    EXPECT_EQ(t.slotName(61), padded("Good"));
}

TEST(IRWorkflows, ANameThePedalCannotShowArrivesAsAStandInAndItsNameEditorOpens)
{
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    t.list.setSize(600, 800);
    // "Ünïcödé" folds to plain letters; "日本語" has nothing the pedal can show.
    const auto accented = t.wav(juce::CharPointer_UTF8("\xc3\x9c"
                                                       "n"
                                                       "\xc3\xaf"
                                                       "c"
                                                       "\xc3\xb6"
                                                       "d"
                                                       "\xc3\xa9"));
    const auto japanese = t.wav(juce::CharPointer_UTF8("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"));
    t.dropFiles({ accented, japanese }, 60);
    // The name editor, open at the end, is modal while it edits.
    ASSERT_TRUE(t.waitForFlowEnd(1));
    EXPECT_EQ(t.slotName(60), padded("Unicode"));
    EXPECT_EQ(t.slotName(61), padded("IR 062")) << "a stand-in, not blanks";

    auto* cell = dynamic_cast<EditableCell*>(t.list.getCellComponent(SlotListView::nameColumn, 61));
    ASSERT_NE(cell, nullptr);
    auto* editor = cell->getCurrentTextEditor();
    ASSERT_NE(editor, nullptr) << "the name editor did not open";
    EXPECT_EQ(editor->getText(), "IR 062");
    // All 6 characters of "IR 062" are selected. The blanks that pad the name on the pedal do not
    // appear in the editor.
    EXPECT_EQ(editor->getHighlightedRegion().getLength(), 6) << "prefilled and selected, ready to be typed over";
    EXPECT_TRUE(t.list.isRowSelected(61));

    // The text is set without a change notification; the return key is what ends the editing and
    // sends the name to the pedal.
    editor->setText("Tokyo Cab", false);
    editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(pumpMessagesUntil([&] { return t.slotName(61) == padded("Tokyo Cab"); }, 10s));
    ASSERT_TRUE(t.waitForFlowEnd());
}

TEST(IRWorkflows, ALoadOntoSlotsHoldingIRsNamesThemAndAsksFirst)
{
    // Slot 051 holds "User 50"; 052 is empty. Cancel sends nothing, Replace loads, and with the
    // Preferences choice off nothing is asked.
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    const juce::Array<juce::File> files { t.wav("New A"), t.wav("New B") };
    t.dropFiles(files, 50);
    pumpMessages(50);
    auto* question = findAlertWindow();
    ASSERT_NE(question, nullptr);
    // The name is read from the pedal and trimmed of its padding. Slot 052 is empty and therefore
    // missing from the list, although the second file goes there.
    EXPECT_TRUE(question->getDescription().endsWith(". These slots hold IRs that the load replaces:\n051 "
                                                    + juce::String(t.slotName(50)).trim() + "\n\nReplace them?"))
        << question->getDescription();
    answerQuestion("Cancel");
    ASSERT_TRUE(t.waitForFlowEnd());
    EXPECT_EQ(t.simulated.pedalReceived("Start IR Load"), 0);

    // Nothing has changed on the pedal since Cancel, so the same drop has to ask the same question
    // again.
    t.dropFiles(files, 50);
    pumpMessages(50);
    ASSERT_NE(findAlertWindow(), nullptr);
    answerQuestion("Replace");
    ASSERT_TRUE(t.waitForFlowEnd());
    EXPECT_EQ(t.slotName(50), padded("New A"));
    EXPECT_EQ(t.slotName(51), padded("New B"));

    getAppProperties().getUserSettings()->setValue(SettingKeys::askBeforeReplacing, false);
    t.dropFiles({ t.wav("Newer") }, 50);
    // Slot 50 is occupied again, by "New A". Should a question open all the same, no dialog being
    // allowed here, the wait would time out and fail.
    ASSERT_TRUE(t.waitForFlowEnd());
    EXPECT_EQ(t.slotName(50), padded("Newer"));
}

TEST(IRWorkflows, ADropOfMoreIRsThanSlotsLeftSaysHowManyFitAndAsks)
{
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    const juce::Array<juce::File> files { t.wav("A"), t.wav("B"), t.wav("C") };
    // Cancel comes first, so the count of 0 covers the refused drop and the 2 afterwards comes
    // from the second drop alone.
    for (const bool load : { false, true })
    {
        // Of 100 slots, from row 98 on only 98 and 99 are left: 100 - 98 = 2. The text counts from
        // 1 and says 099.
        t.dropFiles(files, 98);
        pumpMessages(50);
        auto* question = findAlertWindow();
        ASSERT_NE(question, nullptr);
        EXPECT_TRUE(
            question->getDescription().endsWith(". 3 IRs were dropped, but from slot 099 on only 2 fit. Load the "
                                                "first 2?"))
            << question->getDescription();
        answerQuestion(load ? "Load" : "Cancel");
        ASSERT_TRUE(t.waitForFlowEnd());
        EXPECT_EQ(t.simulated.pedalReceived("Start IR Load"), load ? 2 : 0);
    }
    EXPECT_EQ(t.slotName(98), padded("A"));
    EXPECT_EQ(t.slotName(99), padded("B"));
}

TEST(IRWorkflows, QuittingOverTheSkipNoticeStartsNoLoad)
{
    // Fault: quitting cancels the open notice, and a cancelled notice counted as OK; a notice
    // answered after quitting began must not start a load either.
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    for (const bool answered : { false, true })
    {
        t.dropFiles({ t.brokenWav("Garbage"), t.wav("Good") }, 60);
        pumpMessages(50);
        ASSERT_NE(findAlertWindow(), nullptr);
        if (answered)
        {
            // The refusal is switched on while the notice is already open, so the answer arrives
            // when new flows are no longer accepted.
            getIRFlowRegistry().refuseNewFlows(true);
            answerQuestion("Load the others");
        }
        else
        {
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        }
        pumpMessages(50);
        // Comes after the pumping, because the answer has to be handled while flows are still
        // refused. The registry is global, and left like this it would refuse the loads of later
        // tests too.
        getIRFlowRegistry().refuseNewFlows(false);
        ASSERT_TRUE(t.waitForFlowEnd());
        EXPECT_EQ(t.simulated.pedalReceived("Start IR Load"), 0);
    }
}

TEST(IRWorkflows, WithLevelsMatchedALoadEndsNamingTheIRItsPeakHoldsBack)
{
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    getAppProperties().getUserSettings()->setValue(SettingKeys::matchLevels, true);
    // A step from +0.9 to -0.9: its energy lies above a guitar's range, far below its peak.
    juce::AudioBuffer<float> step(1, 480);
    // A new buffer's samples are not initialised; without clearing it the 478 samples after the
    // step would be arbitrary.
    step.clear();
    step.setSample(0, 0, 0.9f);
    step.setSample(0, 1, -0.9f);
    const auto file = t.files.get().getChildFile("Step.wav");
    ASSERT_TRUE(writeWav(file, step, 48000.0, 24).wasOk());
    t.dropFiles({ file }, 60);
    MessageDialog* notice = nullptr;
    // The level in the middle of the message is computed from the file, so its beginning and its
    // end are matched separately instead of calling waitForMessage with the full text.
    pumpMessagesUntil(
        [&] {
            for (int i = 0; i < countModalComponents() && notice == nullptr; ++i)
                if (auto* dialog = findDialogContent<MessageDialog>(i);
                    dialog != nullptr && dialog->getMessage().startsWith("\"Step\" plays "))
                    notice = dialog;
            return notice != nullptr;
        },
        10s);
    // Taken out before the first assertion that can leave the test, so that a failure does not
    // leave the setting behind.
    getAppProperties().getUserSettings()->removeValue(SettingKeys::matchLevels);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->getMessage().endsWith(" dB quieter than the others: its peak allows no more."))
        << notice->getMessage();
    // The notice only informs: the IR is loaded even though its level could not be raised to
    // match.
    EXPECT_EQ(t.slotName(60), padded("Step"));
    notice->getOkButton()->triggerClick();
    EXPECT_TRUE(t.waitForFlowEnd());
}
