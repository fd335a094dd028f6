#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A picture with a tooltip. When the tint colour is set on it, the picture's alpha is filled with
// that colour.
class PictureComponent : public juce::Component, public juce::SettableTooltipClient
{
public:
    enum ColourIds
    {
        tintColourId = 0x1004000,
    };

    PictureComponent() = default;

    void setImage(const juce::Image& newImage);
    void setImagePlacement(juce::RectanglePlacement newPlacement);

    void paint(juce::Graphics& g) override;
    void colourChanged() override;

private:
    juce::Image image;
    juce::RectanglePlacement placement { juce::RectanglePlacement::centred };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PictureComponent)
};
