#pragma once

#include "ui/ProgressDialog.h"

#include <atomic>
#include <memory>

// A progress dialog with a Cancel button for a flow over several files. Cancel, or Escape, only
// raises the shared flag: the worker looks at it between files, so a transfer in progress always
// ends whole.
class IRCancellableProgress : public ProgressDialog
{
public:
    using SharedFlag = std::shared_ptr<std::atomic<bool>>;

    // The dialog is taller than a plain progress dialog by the button's row.
    static constexpr int extraHeight = 36;

    IRCancellableProgress(const juce::String& message, SharedProgress progress, SharedFlag cancelled);

    juce::Button& getCancelButton() noexcept { return cancelButton; }

    void resized() override;
    void buttonClicked(juce::Button* button) override;

protected:
    void escapePressed() override;

private:
    void cancel();

    SharedFlag cancelled;
    juce::TextButton cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(IRCancellableProgress)
};
