#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The content of a message dialog: a centred, word-wrapped message and, when asked for, an OK
// button that ends the enclosing dialog with result 1.
class FLDialogComponent : public juce::Component, public juce::Button::Listener
{
public:
    // The height of a dialog for one line of message; each further line adds a line's height,
    // up to a limit.
    static constexpr int oneLineHeight = 124;
    static int dialogHeightFor(const juce::String& message);

    FLDialogComponent(const juce::String& message, bool withOkButton);
    ~FLDialogComponent() override;

    const juce::String& getMessage() const noexcept { return message; }
    // The OK button, or nullptr when the dialog has none.
    juce::Button* getOkButton() const noexcept { return okButton.get(); }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    juce::String message;
    std::unique_ptr<juce::TextButton> okButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FLDialogComponent)
};
