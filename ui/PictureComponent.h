#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A picture with a tooltip. When the tint colour is set on it or on its look and feel, the
// picture's alpha is filled with that colour.
class PictureComponent : public juce::Component, public juce::SettableTooltipClient
{
public:
    // Outside JUCE's own ids (0x1000000 - 0x100ffff), so no look and feel of JUCE's tints pictures.
    enum ColourIds
    {
        tintColourId = 0x2000100,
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
