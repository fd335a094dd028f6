#pragma once

#include "ui/MessageDialog.h"

#include <atomic>
#include <memory>

// A message with a progress bar and no button. Whoever drives the bar, on any thread, writes the
// shared progress value; the dialog copies it into its bar on its own timer. The value outlives
// the dialog, so a worker may go on writing after the dialog has been closed (quitting).
//
// launchDialog hands the dialog the keys of its window first: Escape never hides a progress that
// goes on. A plain progress dialog has nothing to stop and ignores it.
class ProgressDialog : public MessageDialog, public juce::KeyListener, private juce::Timer
{
public:
    using SharedProgress = std::shared_ptr<std::atomic<double>>;

    static constexpr int refreshIntervalMs = 40;

    explicit ProgressDialog(const juce::String& message,
                            SharedProgress progress = std::make_shared<std::atomic<double>>(0.0));
    ~ProgressDialog() override;

    // The value (0 to 1) the bar follows.
    SharedProgress getSharedProgress() const { return progress; }
    // The value the bar shows now.
    double getShownProgress() const noexcept { return shownProgress; }
    const juce::ProgressBar& getProgressBar() const noexcept { return bar; }

    void resized() override;
    using MessageDialog::keyPressed;
    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;

protected:
    // For a subclass that lays the bar out around controls of its own.
    juce::ProgressBar& progressBar() noexcept { return bar; }
    // What Escape does: nothing, unless the dialog can stop what it shows.
    virtual void escapePressed() {}

private:
    void timerCallback() override;

    SharedProgress progress;
    double shownProgress = 0.0; // read by the bar, written only on the message thread
    juce::ProgressBar bar { shownProgress };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ProgressDialog)
};
