#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A title-bar button: a coloured shape, and another shape while toggled on.
class TitleBarButton : public juce::Button
{
public:
    TitleBarButton(const juce::String& name, juce::Colour colour, juce::Path normalShape, juce::Path toggledShape);

    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Colour colour;
    juce::Path normalShape;
    juce::Path toggledShape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TitleBarButton)
};
