#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Pedal;

// The content of the Version dialog: the program's version, the pedal model, the firmware
// version known when the dialog opened (empty without a pedal), where the diagnostic log is kept
// and the copyright line.
class AboutComponent : public juce::Component
{
public:
    AboutComponent(const juce::String& applicationVersion, const juce::String& firmwareVersion);

    const juce::Label& getVersionLabel() const noexcept { return versionLabel; }
    const juce::Label& getModelLabel() const noexcept { return modelLabel; }
    const juce::Label& getFirmwareLabel() const noexcept { return firmwareLabel; }
    const juce::Label& getNoticeLabel() const noexcept { return noticeLabel; }
    const juce::Label& getLogLabel() const noexcept { return logLabel; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::Label versionLabel;
    juce::Label modelLabel;
    juce::Label firmwareLabel;
    juce::Label noticeLabel;
    juce::Label logLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AboutComponent)
};

// Opens Version, with the firmware version `pedal` knows now, as a modal dialog that owns its
// content; returns at once.
void showVersionDialog(const Pedal& pedal);
