/*
 * Checks that the window stays alive and quits properly while the pedal is slow, silent or in the
 * middle of a load. Each test drives a slot list connected to a simulated pedal, starts a rename
 * or a load, and pumps the message loop while the work runs elsewhere. A timer on the message
 * thread measures how long that thread was held up. The quit tests run a QuitSequence until it
 * calls back, then look at the simulated pedal and at the registry of running flows for anything
 * left behind.
 */
#include "IRTestSupport.h"

#include "app/QuitSequence.h"
#include "ir/IRFlowRegistry.h"
#include "support/TestWav.h"
#include "support/Watchdog.h"
#include "ui/MessageDialog.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace std::chrono_literals;

// A pedal that stops answering while connected must never freeze the window: a rename and a
// quit each leave the message thread free, seen by a timer on it that must keep firing.
namespace
{
// Fires every 10 ms on the message thread and keeps the longest gap between two firings.
class StallMeter : private juce::Timer
{
public:
    // Create it on the message thread just before the work to be measured; it sees nothing unless
    // the message loop runs.
    StallMeter() { startTimer(10); }
    ~StallMeter() override { stopTimer(); }

    double longestGapMs() const { return longest; }

private:
    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        // The first firing has no predecessor and only sets the start. Firings at 1000, 1010 and
        // 1450 ms give gaps of 10 and 440, so the longest is 440. A gap counts once the firing
        // that ends it has arrived.
        if (last > 0.0)
            longest = std::max(longest, now - last);
        last = now;
    }

    double last = 0.0;
    double longest = 0.0;
};

// Far above a timer's jitter on a busy machine, far below a wait for the pedal (seconds).
constexpr double stallLimitMs = 400.0;

void report(const char* what, double stallMs)
{
    std::cout << "[ stall    ] " << what << ": longest message thread gap " << stallMs << " ms\n";
}

// Reads the name from the list's own rows, which can differ from what the cell shows while a
// rename is pending.
std::string rowName(SlotListUnderTest& t, int row)
{
    return t.list.getRows()[static_cast<std::size_t>(row)].name;
}

// What the name cell of `row` shows, whether it takes an edit and whether it is marked busy. The
// list must be visible: a hidden list leaves its cells as they were.
struct ShownCell
{
    juce::String text;
    bool editable = false;
    bool busy = false;
};

ShownCell shownCell(SlotListUnderTest& t, int row)
{
    t.pointOnRow(row);
    const auto* cell = dynamic_cast<juce::Label*>(t.list.getCellComponent(SlotListView::nameColumn, row));
    // The empty result has no text, so expectShown() reports a missing cell as a difference
    // instead of crashing.
    if (cell == nullptr)
        return {};
    return { cell->getText(), cell->isEditableOnDoubleClick(), t.list.isRenamePending(row) };
}

void expectShown(SlotListUnderTest& t, int row, const ShownCell& expected, const char* when)
{
    const auto shown = shownCell(t, row);
    EXPECT_EQ(shown.text, expected.text) << when;
    EXPECT_EQ(shown.editable, expected.editable) << when;
    EXPECT_EQ(shown.busy, expected.busy) << when;
}
} // namespace

TEST(SilentPedal, ARenameReturnsAtOnceMarksItsRowBusyAndKeepsTheNewNameOnlyWhenThePedalTookIt)
{
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    t.list.setVisible(true);
    // Late enough that the pending state can be checked before the answer comes, yet the rename
    // still succeeds.
    t.simulated.ports.setLatency(300);
    StallMeter meter;

    const auto start = juce::Time::getMillisecondCounterHiRes();
    t.list.setCellText(SlotListView::nameColumn, 55, "New Name");
    // Timed separately because the call runs before the message loop is pumped, when the meter may
    // not have fired yet and would miss the wait.
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - start, 100.0) << "the rename waited for the pedal";
    EXPECT_EQ(rowName(t, 55), padded("Old Name")) << "taken for the pedal's before it answered";
    // The cell already shows the typed text, without padding, and takes no further edit, while the
    // row itself keeps the old name until the pedal answers.
    expectShown(t, 55, { "New Name", false, true }, "while the pedal has not answered");
    saveScreenshot(t.list, "slot-rename-pending.png");

    ASSERT_TRUE(pumpMessagesUntil([&] { return !t.list.isRenamePending(55); }, 20s));
    EXPECT_EQ(rowName(t, 55), padded("New Name"));
    // The text is now the padded form of the name, and the cell can be edited again.
    expectShown(t, 55, { padded("New Name"), true, false }, "once the pedal took it");
    EXPECT_EQ(t.slotName(55), padded("New Name"));
    ASSERT_TRUE(t.waitForFlowEnd());
    EXPECT_EQ(countModalComponents(), 0) << "a rename that worked tells nothing";
    report("rename, pedal 300 ms late", meter.longestGapMs());
    EXPECT_LT(meter.longestGapMs(), stallLimitMs);
}

TEST(SilentPedal, ARenameThePedalNeverAnswersLeavesTheMessageThreadFreeAndIsShownAsAFailure)
{
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    t.list.setVisible(true);
    // Silenced only after the list was set up, so the pedal stops answering in the middle of a
    // connection.
    t.simulated.ports.setSilent(true);
    StallMeter meter;

    t.list.setCellText(SlotListView::nameColumn, 55, "New Name");
    // The pedal gets 30 s for "Analyze IR"; a second of it is enough to see the window live.
    pumpMessages(1000);
    // The flow is still waiting for its answer, which shows that the second just pumped really was
    // spent with a rename under way.
    EXPECT_EQ(getIRFlowRegistry().getNumRunning(), 1);
    EXPECT_EQ(rowName(t, 55), padded("Old Name"));
    expectShown(t, 55, { "New Name", false, true }, "while the pedal is silent");
    report("rename, silent pedal", meter.longestGapMs());
    EXPECT_LT(meter.longestGapMs(), stallLimitMs);

    // What the end of the pedal's time does, without waiting for it.
    t.simulated.device.getCommandManager().cancelCurrent();
    ASSERT_TRUE(pumpMessagesUntil([] { return findDialogContent<MessageDialog>() != nullptr; }, 10s))
        << "the failed rename was not told";
    ASSERT_TRUE(t.waitForFlowEnd(1));
    auto* failure = findDialogContent<MessageDialog>();
    ASSERT_NE(failure, nullptr);
    // Rows count from 0 and slots from 1, written with three digits: row 55 is slot 056.
    EXPECT_EQ(failure->getMessage(), "The IR in slot 056 could not be renamed.");
    EXPECT_EQ(rowName(t, 55), padded("Old Name"));
    // The typed name is dropped and the old one returns, open for another edit.
    expectShown(t, 55, { padded("Old Name"), true, false }, "after the pedal's time ran out");
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    pumpMessages();
}

TEST(SilentPedal, AQuitWithARenameUnderWayEndsWithinThreeSecondsAndLeavesTheMessageThreadFree)
{
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    t.simulated.ports.setSilent(true);
    t.list.setCellText(SlotListView::nameColumn, 55, "New Name");
    // Waits until a command is really under way; a quit before that would not meet the silent
    // pedal in the middle of an exchange.
    ASSERT_TRUE(pumpMessagesUntil([&] { return t.simulated.device.getCommandManager().getCurrent() != nullptr; }, 10s));

    // Started only now, so the setup and the rename do not count towards the quit's longest gap.
    StallMeter meter;
    bool done = false;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    {
        // The registry is shared by the whole process and would go on refusing flows in later
        // tests. The guard is declared before the QuitSequence, so it runs after that is
        // destroyed, and also when the ASSERT below leaves the test early.
        const juce::ScopeGuard acceptFlowsAgain { [] { getIRFlowRegistry().refuseNewFlows(false); } };
        QuitSequence quit(t.simulated.device, getIRFlowRegistry(), [&] { done = true; });
        // Waits far longer than the 3 seconds allowed, so a slow quit is still measured and
        // reported with its real time.
        ASSERT_TRUE(pumpMessagesUntil([&] { return done; }, 20s));
    }
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    std::cout << "[ quit     ] silent pedal: closed after " << elapsed << " ms\n";
    report("quit, silent pedal", meter.longestGapMs());
    EXPECT_LT(elapsed, 3000.0);
    EXPECT_LT(meter.longestGapMs(), stallLimitMs);
    EXPECT_EQ(t.simulated.device.getState(), DeviceState::Closed);
    EXPECT_EQ(getIRFlowRegistry().getNumRunning(), 0) << "a flow outlived the quit";
    pumpMessages();
    // A rename stopped by the quit ends quietly, unlike one whose command was cancelled while the
    // window stays open.
    EXPECT_EQ(countModalComponents(), 0) << "a flow stopped by the quit told of a failure";
}

TEST(SilentPedal, AQuitWithAPedalThatAnswersStillSendsTheExitCommands)
{
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    bool done = false;
    {
        const juce::ScopeGuard acceptFlowsAgain { [] { getIRFlowRegistry().refuseNewFlows(false); } };
        QuitSequence quit(t.simulated.device, getIRFlowRegistry(), [&] { done = true; });
        ASSERT_TRUE(pumpMessagesUntil([&] { return done; }, 20s));
    }
    // Each exit command must arrive exactly once, so repeating one is as wrong as leaving it out.
    EXPECT_EQ(t.simulated.pedalReceived("Exit Async mode"), 1);
    EXPECT_EQ(t.simulated.pedalReceived("Exit Sync mode"), 1);
    // Asks the simulated pedal itself, as receiving the commands does not yet prove that it left
    // both modes.
    EXPECT_FALSE(t.simulated.pedal<bool>([](SimulatedPedal& p) { return p.isAsyncMode() || p.isSyncMode(); }));
}

TEST(QuitDuringALoad, LeavesNoFileOpenOnThePedal)
{
    // Fault: quitting while a load writes its file stopped the pedal without closing the file.
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    // A small delay for each exchange keeps the load going long enough for the quit to fall into
    // it.
    t.simulated.ports.setLatency(3);
    juce::Array<juce::File> files;
    for (const auto* name : { "A", "B", "C" })
        files.add(writeTestWav(t.files.get().getChildFile(juce::String(name) + ".wav"), 30000));
    t.dropFiles(files, 60);
    // Three writes show that the load has got as far as sending file data, so the quit interrupts
    // it at the point where a file can be open.
    ASSERT_TRUE(pumpMessagesUntil([&] { return t.simulated.pedalReceived("FFS write") >= 3; }, 10s));

    bool done = false;
    {
        const juce::ScopeGuard acceptFlowsAgain { [] { getIRFlowRegistry().refuseNewFlows(false); } };
        QuitSequence quit(t.simulated.device, getIRFlowRegistry(), [&] { done = true; });
        ASSERT_TRUE(pumpMessagesUntil([&] { return done; }, 20s));
    }
    EXPECT_FALSE(t.simulated.pedal<bool>([](SimulatedPedal& p) { return p.hasOpenFile(); }));
    // Comparing the counts also catches a file that was opened and never closed earlier in the
    // load, which the check for a file open now could miss.
    EXPECT_EQ(t.simulated.pedalReceived("FFS close"), t.simulated.pedalReceived("FFS open"));
    // Three files were dropped, so fewer than three starts means the quit did not wait for the
    // whole load.
    EXPECT_LT(t.simulated.pedalReceived("Start IR Load"), 3) << "the load stopped between its files";
    EXPECT_EQ(getIRFlowRegistry().getNumRunning(), 0);
}
