#pragma once

#include "audio/WavConvert.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The content of the "Convert IR" dialog: mix down to mono, a new sample rate, and a length in ms
// (the file is trimmed with a fade-out; empty keeps the length). Convert hands the options to
// `onConvert` and closes the dialog; Cancel closes it and changes nothing.
class IRConvertComponent : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr int dialogHeight = 190;

    explicit IRConvertComponent(std::function<void(const ConvertOptions&)> onConvert);
    ~IRConvertComponent() override;

    // The options as the controls set them now.
    ConvertOptions getOptions() const;

    juce::ToggleButton& getMonoButton() noexcept { return monoButton; }
    juce::ComboBox& getRateBox() noexcept { return rateBox; }
    juce::TextEditor& getLengthEditor() noexcept { return lengthEditor; }
    juce::Button& getConvertButton() noexcept { return convertButton; }
    juce::Button& getCancelButton() noexcept { return cancelButton; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    std::function<void(const ConvertOptions&)> onConvert;
    juce::ToggleButton monoButton;
    juce::Label rateLabel;
    juce::ComboBox rateBox;
    juce::Label lengthLabel;
    juce::TextEditor lengthEditor;
    juce::TextButton convertButton;
    juce::TextButton cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(IRConvertComponent)
};
