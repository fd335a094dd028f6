#include "ShellTestSupport.h"

#include "app/LoadingIndicatorComponent.h"

#include <gtest/gtest.h>

namespace
{
int countPaintedPixels(LoadingIndicatorComponent& indicator)
{
    juce::Image image(juce::Image::ARGB, juce::jmax(1, indicator.getWidth()), juce::jmax(1, indicator.getHeight()), true);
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
    indicator.setVisible(true);
    EXPECT_TRUE(indicator.isSpinning());
    pumpMessages(200);
    const float afterSpinning = indicator.getAngle();
    EXPECT_GT(afterSpinning, 0.0f);

    indicator.setVisible(false);
    EXPECT_FALSE(indicator.isSpinning());
    pumpMessages(100);
    EXPECT_FLOAT_EQ(indicator.getAngle(), afterSpinning);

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
    for (const auto& c : { Case { 100, 100, true }, Case { 60, 100, true }, Case { 10, 100, false }, Case { 4, 50, false } })
    {
        LoadingIndicatorComponent indicator;
        indicator.setSize(c.width, c.height);
        EXPECT_EQ(countPaintedPixels(indicator) > 0, c.drawsSomething) << c.width << " x " << c.height;
    }
}
