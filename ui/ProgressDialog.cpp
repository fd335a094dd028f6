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

void ProgressDialog::timerCallback()
{
    shownProgress = progress->load();
}
