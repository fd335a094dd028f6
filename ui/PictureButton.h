#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A picture button with an optional caption. Every picture may be missing: a missing state
// picture falls back to the normal one, and a button without pictures draws only its caption.
class PictureButton : public juce::ImageButton
{
public:
    enum ColourIds
    {
        captionColourId = 0x1005010,
        captionOverColourId = 0x1005011,
        captionDownColourId = 0x1005012,
        captionDisabledColourId = 0x1005013,
    };

    explicit PictureButton(const juce::String& name = {});

    void setImages(const juce::Image& normal, const juce::Image& over, const juce::Image& down,
                   const juce::Image& disabled);

    void setScalesImage(bool shouldScale);
    void setKeepsProportions(bool shouldKeepProportions);
    void setShowsCaption(bool shouldShowCaption);
    void setCaptionFont(const juce::Font& font);

    // The picture the button shows in its present state.
    juce::Image getCurrentPicture() const;

    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

private:
    enum class State
    {
        normal,
        over,
        down,
        disabled
    };
    State getState(bool highlighted, bool down) const;
    juce::Image pictureFor(State state) const;
    int captionColourIdFor(State state) const;

    juce::Image normalPicture;
    juce::Image overPicture;
    juce::Image downPicture;
    juce::Image disabledPicture;
    bool scalesImage = true;
    bool keepsProportions = true;
    bool showsCaption = false;
    juce::Font captionFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PictureButton)
};
