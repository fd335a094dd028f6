#include "ShellTestSupport.h"

#include "app/MainContentComponent.h"
#include "ir/SlotListView.h"
#include "support/SimulatedDevice.h"
#include "support/Watchdog.h"
#include "ui/AppLookAndFeel.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace std::chrono_literals;

// What the main window says over the empty slot table at a start and at a Reload, followed
// through real connections to the simulated pedal, which settles for a while before it answers
// and then answers slowly: the pedal is looked for, and called missing only once a search found
// none.
namespace
{
const juce::String looking = "Looking for the pedal...";
const juce::String loading = "Device Found, Loading...";
const juce::String missing = "No Device Found";
const juce::String connected; // no heading over a filled table

// The main window's content on a simulated pedal, in the program's look.
struct WindowUnderTest
{
    explicit WindowUnderTest(bool pluggedIn)
        : simulated(SimulatedDevice::makePedal(), settlingTimings()),
          content(std::make_unique<MainContentComponent>(simulated.device))
    {
        juce::Desktop::getInstance().setDefaultLookAndFeel(&getAppLookAndFeel());
        simulated.ports.setLatency(30);
        if (!pluggedIn)
            simulated.ports.unplug();
    }
    ~WindowUnderTest()
    {
        content = nullptr;
        juce::Desktop::getInstance().setDefaultLookAndFeel(nullptr);
    }

    static DeviceTimings settlingTimings()
    {
        auto timings = fastDeviceTimings();
        timings.connectDelayMs = 400;
        return timings;
    }

    SlotListView& list() { return content->getPage().getSlotList(); }

    // The headings the slot table shows, each run of one noted once, until `done` holds.
    std::vector<juce::String> headingsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
    {
        std::vector<juce::String> seen;
        pumpMessagesUntil(
            [&] {
                const auto heading =
                    SlotListView::statusHeading(simulated.device.getState(), simulated.device.isEjected());
                if (seen.empty() || seen.back() != heading)
                    seen.push_back(heading);
                return done();
            },
            limit);
        return seen;
    }

    bool isConnectedWithRows() { return simulated.device.isConnected() && list().getNumRows() > 0; }

    TemporarySettings settings;
    SimulatedDevice simulated;
    std::unique_ptr<MainContentComponent> content;
};
} // namespace

TEST(StartUpNotice, ThePedalIsLookedForWhileItSettlesAndNeverCalledMissing)
{
    // A pedal there at the start is asked at once; one plugged in while the program runs settles
    // first. Both are looked for, never called missing.
    for (const bool atTheStart : { true, false })
    {
        SCOPED_TRACE(atTheStart ? "there at the start" : "plugged in while the program runs");
        Watchdog watchdog(60s);
        WindowUnderTest window(atTheStart);
        window.simulated.device.start();
        if (!atTheStart)
        {
            ASSERT_TRUE(pumpMessagesUntil([&] { return window.simulated.device.getState() == DeviceState::Idle; }, 5s));
            window.simulated.ports.plug();
        }
        const auto seen = window.headingsUntil([&] { return window.isConnectedWithRows(); }, 20s);
        // Until its ports appear, nothing is plugged in.
        auto expected = std::vector<juce::String> { looking, loading, connected };
        if (!atTheStart)
            expected.insert(expected.begin(), missing);
        EXPECT_EQ(seen, expected);
    }
}

TEST(StartUpNotice, WithoutAPedalTheSearchEndsInNoDeviceFound)
{
    Watchdog watchdog(60s);
    WindowUnderTest window(false);
    window.simulated.device.start();
    const auto seen = window.headingsUntil([] { return false; }, 300ms);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), missing) << "the search has ended without a pedal";
    for (const auto& heading : seen)
        EXPECT_TRUE(heading == looking || heading == missing) << heading;
}

TEST(StartUpNotice, AReloadAfterAnEjectLooksForThePedalAgain)
{
    Watchdog watchdog(60s);
    WindowUnderTest window(true);
    window.simulated.device.start();
    ASSERT_TRUE(pumpMessagesUntil([&] { return window.isConnectedWithRows(); }, 20s));
    runWhilePumping([&] { window.simulated.device.disconnect(); });
    ASSERT_EQ(window.simulated.device.getState(), DeviceState::Closed);
    EXPECT_EQ(SlotListView::statusHeading(DeviceState::Closed, window.simulated.device.isEjected()),
              "The pedal was ejected")
        << "not \"No Device Found\" about a pedal the user has just ejected";
    window.content->repaint();
    pumpMessages(50);
    saveScreenshot(*window.content, "ejected.png");

    window.simulated.device.rearm();
    const auto seen = window.headingsUntil([&] { return window.isConnectedWithRows(); }, 20s);
    EXPECT_EQ(seen, (std::vector<juce::String> { looking, loading, connected }));
}

TEST(StartUpNotice, TheBusySignTurnsWhileThePedalIsLookedFor)
{
    Watchdog watchdog(60s);
    WindowUnderTest window(false);
    auto& content = *window.content;
    auto& indicator = content.getLoadingIndicator();
    window.simulated.device.start();
    // Plugged in while the program runs: it settles, and is looked for meanwhile.
    ASSERT_TRUE(pumpMessagesUntil([&] { return window.simulated.device.getState() == DeviceState::Idle; }, 5s));
    window.simulated.ports.plug();
    ASSERT_TRUE(pumpMessagesUntil([&] { return indicator.getParentComponent() == &content; }, 5s))
        << "no busy sign while the pedal is looked for";
    EXPECT_TRUE(indicator.isSpinning());
    pumpMessages(100);
    saveScreenshot(content, "startup-looking.png");
    EXPECT_EQ(window.simulated.device.getState(), DeviceState::Searching) << "the picture shows the search";
}
