/*
 * Draws components into images, compares their pixels with some tolerance, and builds mouse events
 * by hand. Two scoped helpers put a language setting or the program's look and feel in force for a
 * test.
 */
#include "gui/WidgetTestSupport.h"

#include "foundation/AppSettings.h"
#include "ui/AppLookAndFeel.h"

#include <gtest/gtest.h>

bool isCloseTo(juce::Colour actual, juce::Colour expected)
{
    // Applies to each channel by itself: an expected 100 accepts 76 to 124.
    constexpr int tolerance = 24;
    const auto near = [](int a, int b) { return std::abs(a - b) <= tolerance; };
    // Decided before the tolerance applies, which would otherwise let a faint pixel of alpha 20
    // pass as transparent.
    if (expected.isTransparent())
        return actual.isTransparent();
    return near(actual.getAlpha(), expected.getAlpha()) && near(actual.getRed(), expected.getRed())
           && near(actual.getGreen(), expected.getGreen()) && near(actual.getBlue(), expected.getBlue());
}

juce::Image renderComponent(juce::Component& component)
{
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}

juce::MouseEvent makeMouseEvent(juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers,
                                int clicks)
{
    // The same time and position serve for the event and for its mouse-down, so it reads as a
    // press in place and not as a drag.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, clicks,
                            false);
}

int countPixels(const juce::Image& picture, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    // The right and bottom edges are exclusive. Points outside the picture read as transparent, so
    // they count only when `colour` is transparent.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (isCloseTo(picture.getPixelAt(x, y), colour))
                ++count;
    return count;
}

ScopedLanguageSetting::ScopedLanguageSetting(const juce::String& code)
{
    if (code.isNotEmpty())
        settings.get().setValue(SettingKeys::language, code);
}

ScopedAppLookAndFeel::ScopedAppLookAndFeel()
{
    // Cached typefaces were resolved through the previous look and feel and would otherwise stay
    // in use under the new one.
    juce::Typeface::clearTypefaceCache();
    juce::Desktop::getInstance().setDefaultLookAndFeel(&getAppLookAndFeel());
}

ScopedAppLookAndFeel::~ScopedAppLookAndFeel()
{
    // Null returns JUCE to its own default. The cache is cleared after that, so that no face
    // chosen by the program's look and feel remains.
    juce::Desktop::getInstance().setDefaultLookAndFeel(nullptr);
    juce::Typeface::clearTypefaceCache();
}
