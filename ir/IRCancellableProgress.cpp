/*
 * Adds a Cancel button to the progress dialog; the button and Escape both end in cancel, which
 * sets the flag shared with the worker.
 */
#include "ir/IRCancellableProgress.h"

IRCancellableProgress::IRCancellableProgress(const juce::String& message, SharedProgress progress,
                                             SharedFlag cancelFlag)
    : ProgressDialog(message, std::move(progress)), cancelled(std::move(cancelFlag)), cancelButton(TRANS("Cancel"))
{
    jassert(cancelled != nullptr);
    cancelButton.addListener(this);
    addAndMakeVisible(cancelButton);
}

void IRCancellableProgress::resized()
{
    ProgressDialog::resized();
    // Has to follow the base layout, whose bounds for the bar it replaces; the bar ends 24 pixels
    // above the button.
    progressBar().setBounds(30, getHeight() - extraHeight - 56, getWidth() - 60, 26);
    cancelButton.setBounds((getWidth() - 80) / 2, getHeight() - 42, 80, 26);
}

void IRCancellableProgress::buttonClicked(juce::Button* button)
{
    if (button != &cancelButton)
        return ProgressDialog::buttonClicked(button);
    cancel();
}

void IRCancellableProgress::escapePressed()
{
    cancel();
}

void IRCancellableProgress::cancel()
{
    // The dialog stays until the worker has finished the file it is sending.
    *cancelled = true;
    // Shows that the request was taken; a later Escape merely sets the flag again.
    cancelButton.setEnabled(false);
}
