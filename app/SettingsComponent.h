#pragma once

#include "app/ListenSettings.h"
#include "ui/PictureButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

class AuditionPlayer;
class Pedal;

// The content of the Preferences dialog: the new-version notice switch, whether a load asks before
// it replaces IRs in the pedal, whether loads match the IRs' levels, the language of the user
// interface, the pedal's MIDI port where the system does not give it its usual name and, given a
// player, what Listen plays on and with. Every choice is saved at once; the language takes effect
// at the next start, the port at once (`pedal` looks for it from then on).
class SettingsComponent : public juce::Component, public juce::Button::Listener
{
public:
    explicit SettingsComponent(Pedal& pedal, AuditionPlayer* audition = nullptr);
    ~SettingsComponent() override;

    juce::Button& getNotifyBox() noexcept { return notifyBox; }
    juce::Button& getAskBeforeReplacingBox() noexcept { return askReplaceBox; }
    juce::Button& getMatchLevelsBox() noexcept { return matchLevelsBox; }
    juce::ToggleButton& getEnglishButton() noexcept { return englishButton; }
    juce::ToggleButton& getJapaneseButton() noexcept { return japaneseButton; }
    const juce::Label& getOptionsHeading() const noexcept { return optionsHeading; }
    const juce::Label& getNotifyText() const noexcept { return notifyText; }
    const juce::Label& getLanguageHeading() const noexcept { return languageHeading; }
    juce::ComboBox& getPortBox() noexcept { return portBox; }
    // Null without a player.
    ListenSettings* getListenSettings() noexcept { return listenSettings.get(); }
    // Of the dialog: taller with the Listen part.
    int getFittingHeight() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    void chooseLanguage(const juce::String& code);
    void fillPortBox();

    Pedal& device;
    juce::Label optionsHeading;
    PictureButton notifyBox;
    juce::Label notifyText;
    PictureButton askReplaceBox;
    juce::Label askReplaceText;
    PictureButton matchLevelsBox;
    juce::Label matchLevelsText;
    juce::Label languageHeading;
    juce::ToggleButton englishButton;
    juce::ToggleButton japaneseButton;
    juce::Label portHeading;
    juce::ComboBox portBox;
    std::unique_ptr<ListenSettings> listenSettings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SettingsComponent)
};

// Opens Preferences for `pedal` (and Listen's `audition`, if given) as a modal dialog that owns
// its content; returns at once.
void showPreferencesDialog(Pedal& pedal, AuditionPlayer* audition = nullptr);
