#include "ui/LaunchDialog.h"

juce::Component::SafePointer<juce::DialogWindow> launchDialog(std::unique_ptr<juce::Component> content,
                                                              const juce::String& title, int height)
{
    constexpr int width = 352;
    content->setSize(width, height);

    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned(content.release());
    options.dialogTitle = title;
    options.dialogBackgroundColour = juce::Colour(0xFF1C2026);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;

    // What launchAsync does, with the title bar settled first: changing the title-bar buttons
    // rebuilds the native window, which would dismiss a window that is already modal.
    auto* window = options.create();
    window->setTitleBarButtonsRequired(0, false);
    window->setTitleBarHeight(24);
    window->setContentComponentSize(width, height);
    window->centreWithSize(window->getWidth(), window->getHeight());
    window->enterModalState(true, nullptr, true);
    return window;
}
