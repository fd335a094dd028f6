#include "ui/LaunchDialog.h"

namespace
{
// The first visible top-level window other than `dialog`: the main window, opened first.
juce::Component* findMainWindow(const juce::Component* dialog)
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = juce::TopLevelWindow::getTopLevelWindow(i);
            window != dialog && window->isShowing() && dynamic_cast<juce::DocumentWindow*>(window) != nullptr
            && dynamic_cast<juce::DialogWindow*>(window) == nullptr)
            return window;
    return nullptr;
}
} // namespace

juce::Component::SafePointer<juce::DialogWindow> launchDialog(std::unique_ptr<juce::Component> content,
                                                              const juce::String& title, int height, int width)
{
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
    if (auto* keys = dynamic_cast<juce::KeyListener*>(window->getContentComponent()))
        window->addKeyListener(keys);
    if (auto* mainWindow = findMainWindow(window))
        window->centreAroundComponent(mainWindow, window->getWidth(), window->getHeight());
    else
        window->centreWithSize(window->getWidth(), window->getHeight());
    window->enterModalState(true, nullptr, true);
    return window;
}
