/*
 * Tests the loading indicator first on its own and then inside the main content. On its own, its
 * visibility starts and stops the spinning, and painting it into an offscreen image shows at which
 * sizes it draws. The last test connects to a simulated pedal and watches the indicator become a
 * child of the content and leave it again. The device's states reach the content only while the
 * test pumps the message loop, so it waits by pumping.
 */
#include "ShellTestSupport.h"

#include "app/LoadingIndicatorComponent.h"
#include "app/MainContentComponent.h"
#include "ir/IRPageComponent.h"
#include "support/SimulatedDevice.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

namespace
{
int countPaintedPixels(LoadingIndicatorComponent& indicator)
{
    // The image starts fully transparent, so a pixel with alpha above 0 was painted by the
    // indicator. jmax keeps the image at least 1 x 1 for a component without a size.
    juce::Image image(juce::Image::ARGB, juce::jmax(1, indicator.getWidth()), juce::jmax(1, indicator.getHeight()),
                      true);
    juce::Graphics g(image);
    indicator.paintEntireComponent(g, true);
    int painted = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            painted += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
    return painted;
}
} // namespace

TEST(ShellLoadingIndicator, SpinsOnlyWhileVisibleAndResumesWhereItStopped)
{
    LoadingIndicatorComponent indicator;
    indicator.setSize(100, 100);
    EXPECT_FALSE(indicator.isVisible());
    EXPECT_FALSE(indicator.isSpinning());
    EXPECT_FLOAT_EQ(indicator.getAngle(), 0.0f);

    indicator.setVisible(true);
    // Showing it a second time changes nothing and must leave it spinning.
    indicator.setVisible(true);
    EXPECT_TRUE(indicator.isSpinning());
    pumpMessages(200);
    const float afterSpinning = indicator.getAngle();
    EXPECT_GT(afterSpinning, 0.0f);

    indicator.setVisible(false);
    EXPECT_FALSE(indicator.isSpinning());
    pumpMessages(100);
    EXPECT_FLOAT_EQ(indicator.getAngle(), afterSpinning);

    // The angle must pass the one it stopped at. A restart from zero would have only 100 ms to
    // overtake what took 200 ms.
    indicator.setVisible(true);
    pumpMessages(100);
    EXPECT_GT(indicator.getAngle(), afterSpinning);
}

TEST(ShellLoadingIndicator, DrawsADashOnlyWhenWiderThanItsMargin)
{
    struct Case
    {
        int width, height;
        bool drawsSomething;
    };
    // Width decides, not height: 60 x 100 draws and 10 x 100 does not.
    for (const auto& c :
         { Case { 100, 100, true }, Case { 60, 100, true }, Case { 10, 100, false }, Case { 4, 50, false } })
    {
        LoadingIndicatorComponent indicator;
        indicator.setSize(c.width, c.height);
        EXPECT_EQ(countPaintedPixels(indicator) > 0, c.drawsSomething) << c.width << " x " << c.height;
    }
}

TEST(ShellLoadingIndicator, ShownWhileTheDeviceModelConnectsAndGoneOnceItIsConnected)
{
    // The states reach the content through the device model's own notifications, from a real
    // connection to the simulated pedal, slowed so that the spinner can be seen.
    Watchdog watchdog(std::chrono::seconds(60));
    TemporarySettings settings;
    SimulatedDevice simulated;
    // Set before start(), so the connection is slow from its first exchange and the test can catch
    // the spinner between two states.
    simulated.ports.setLatency(150);
    auto content = std::make_unique<MainContentComponent>(simulated.device);
    auto& indicator = content->getLoadingIndicator();
    EXPECT_EQ(indicator.getParentComponent(), nullptr);

    simulated.device.start();
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return indicator.getParentComponent() == content.get(); }, std::chrono::seconds(20)))
        << "no spinner while connecting";
    EXPECT_TRUE(indicator.isVisible());
    ASSERT_TRUE(simulated.waitForState(DeviceState::Connected, std::chrono::seconds(20)));
    ASSERT_TRUE(pumpMessagesUntil([&] { return indicator.getParentComponent() == nullptr; }, std::chrono::seconds(10)))
        << "the spinner stayed after the connection";
    EXPECT_FALSE(indicator.isSpinning());
    auto* page = dynamic_cast<IRPageComponent*>(&content->getPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(pumpMessagesUntil([&] { return page->getSlotList().getNumRows() == 100; }, std::chrono::seconds(10)))
        << "the connected page shows the pedal's slots";
    // Destroys the content while the device it refers to still exists. `indicator` and `page`
    // dangle from here on.
    content = nullptr;
}
