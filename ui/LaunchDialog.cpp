#include "ui/LaunchDialog.h"

juce::Component::SafePointer<juce::DialogWindow> launchDialog(std::unique_ptr<juce::Component> content,
                                                              const juce::String& title, int height)
{
    content->setSize(352, height);

    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned(content.release());
    options.dialogTitle = title;
    options.dialogBackgroundColour = juce::Colour(0xFF1C2026);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;

    auto* window = options.launchAsync();
    window->setTitleBarHeight(24);
    window->setTitleBarButtonsRequired(0, false);
    return window;
}
