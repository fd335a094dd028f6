/*
 * Puts a progress bar into the message dialog without its OK button. The constructor and then a
 * timer copy the shared atomic value into shownProgress.
 */
#include "ui/FLDialogProgressbar.h"

FLDialogProgressbar::FLDialogProgressbar(const juce::String& message, SharedProgress sharedProgress)
    : FLDialogComponent(message, false), progress(std::move(sharedProgress))
{
    jassert(progress != nullptr);
    // Loaded before the timer starts, so shownProgress is current from the outset.
    shownProgress = progress->load();
    bar.setPercentageDisplay(false);
    addAndMakeVisible(bar);
    startTimer(refreshIntervalMs);
}

FLDialogProgressbar::~FLDialogProgressbar()
{
    stopTimer();
}

void FLDialogProgressbar::resized()
{
    FLDialogComponent::resized();
    bar.setBounds(30, getHeight() - 56, getWidth() - 60, 26);
}

void FLDialogProgressbar::timerCallback()
{
    shownProgress = progress->load();
}
