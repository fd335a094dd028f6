#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The content of a message dialog: a centred, word-wrapped message and, when asked for, an OK
// button below it that ends the enclosing dialog with result 1. A word too wide for a line (a
// long path) is broken, after a folder separator where it can be.
class MessageDialog : public juce::Component, public juce::Button::Listener
{
public:
    MessageDialog(const juce::String& message, bool withOkButton);
    ~MessageDialog() override;

    const juce::String& getMessage() const noexcept { return message; }
    // Shows another message; the dialog keeps its size, so the new one must fit as the first did.
    void setMessage(const juce::String& newMessage);
    // The OK button, or nullptr when the dialog has none.
    juce::Button* getOkButton() const noexcept { return okButton.get(); }

    // The height that shows the whole message above the button at `width`.
    int getFittingHeight(int width) const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    juce::TextLayout layOut(float width) const;

    juce::String message;
    std::unique_ptr<juce::TextButton> okButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MessageDialog)
};

// Shows `message` with an OK button in a dialog (launchDialog) at least `minimumHeight` tall and
// as tall as its text needs, within the screen; returns at once.
juce::Component::SafePointer<juce::DialogWindow>
launchMessageDialog(const juce::String& message, const juce::String& title, int minimumHeight = 124);
