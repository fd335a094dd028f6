/*
 * Extends the message dialog with a bar and a timer. The bar reads a plain double, which the timer
 * refreshes from the atomic, so other threads never touch what the bar reads.
 */
#include "ui/ProgressDialog.h"

ProgressDialog::ProgressDialog(const juce::String& message, SharedProgress sharedProgress)
    : MessageDialog(message, false), progress(std::move(sharedProgress))
{
    jassert(progress != nullptr);
    shownProgress = progress->load();
    bar.setPercentageDisplay(false);
    addAndMakeVisible(bar);
    startTimer(refreshIntervalMs);
}

ProgressDialog::~ProgressDialog()
{
    stopTimer();
}

void ProgressDialog::resized()
{
    MessageDialog::resized();
    bar.setBounds(30, getHeight() - 56, getWidth() - 60, 26);
}

bool ProgressDialog::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    // Other keys are reported as unused and can go on to other handlers.
    if (key != juce::KeyPress::escapeKey)
        return false;
    escapePressed();
    return true;
}

void ProgressDialog::timerCallback()
{
    shownProgress = progress->load();
}
