#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class AuditionPlayer;

// The Listen part of Preferences: the audio output Listen plays on ("None found" when there is
// none), and the clip IRs are heard with, the built-in one or a WAV file the user picks. Each
// choice is saved and heard at once; a file that is no WAV file is refused with a message and the
// clip stays as it was.
class ListenSettings : public juce::Component
{
public:
    // Looks for outputs afresh (one may have been plugged in since the start).
    explicit ListenSettings(AuditionPlayer& player);
    ~ListenSettings() override;

    juce::ComboBox& getOutputBox() noexcept { return outputBox; }
    juce::ComboBox& getClipBox() noexcept { return clipBox; }
    juce::Button& getPickButton() noexcept { return pickButton; }

    // What picking `file` in the file chooser does.
    void pickClip(const juce::File& file);

    void resized() override;

    static constexpr int height = 110;

private:
    void fillOutputBox();
    void fillClipBox();

    AuditionPlayer& player;
    juce::Label heading;
    juce::Label outputText;
    juce::ComboBox outputBox;
    juce::Label clipText;
    juce::ComboBox clipBox;
    juce::TextButton pickButton;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ListenSettings)
};
