#include "IRTestSupport.h"

#include "app/MainWindow.h"
#include "ir/IRFlowRegistry.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// The application's shutdown deletes the main window; a load running then must end its current
// file whole, start no other and leave no worker behind that uses what the window held.
TEST(QuitDuringFlow, ClosingTheMainWindowEndsTheRunningLoadBetweenFiles)
{
    Watchdog watchdog(60s);
    SlotListUnderTest t;
    UnpluggedPedal unplugged;
    auto window = std::make_unique<MainWindow>("Cabvault for VT-60CX+", unplugged.pedal);
    // Slow enough that the quit lands while the first file is still being written, even when the
    // message thread stalls (sanitizer builds).
    t.simulated.ports.setLatency(100);
    t.dropFiles({ t.wav("First"), t.wav("Second"), t.wav("Third") }, 60);
    ASSERT_TRUE(pumpMessagesUntil([&] { return t.simulated.pedalReceived("Start IR Load") == 1; }, 10s));

    window = nullptr;
    EXPECT_EQ(getIRFlowRegistry().getNumRunning(), 0) << "the window went before the load's worker ended";
    EXPECT_EQ(t.simulated.pedalReceived("Start IR Load"), 1) << "no file after the quit";
    EXPECT_EQ(t.slotName(60), padded("First")) << "the file being written ends whole";
    EXPECT_EQ(t.slotName(61), "");
    pumpMessages(100);
    EXPECT_EQ(countModalComponents(), 0);
}
