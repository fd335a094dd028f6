/*
 * Sets up the top-level window around MainContentComponent and acts as the model of its own menu
 * bar. The menu is built from the command manager, so names, shortcuts and enabled states come
 * from the content's getCommandInfo(), and a chosen item ends in its perform(). The command
 * manager is shared by menu, keys and content, so the destructor detaches all three before
 * deleting it.
 */
#include "app/MainWindow.h"

#include "app/AppCommands.h"
#include "app/MainContentComponent.h"
#include "app/WindowActivation.h"
#include "ui/AppLookAndFeel.h"

MainWindow::MainWindow(const juce::String& title, Pedal& pedal)
    : juce::DocumentWindow(title, juce::Colour(0xFFD3D3D3), juce::DocumentWindow::allButtons, true)
{
    // Filled before setMenuBar(), which asks this object for the names. The translation must
    // already be installed.
    menuBarNames.add(TRANS("MENU"));

    auto& lookAndFeel = getAppLookAndFeel();
    lookAndFeel.setUsingNativeAlertWindows(false);
    juce::Desktop::getInstance().setDefaultLookAndFeel(&lookAndFeel);

    setUsingNativeTitleBar(true);
    // The menu bar goes in before the content, so the window grows by its height and the
    // content keeps its full size.
    setApplicationCommandManagerToWatch(&getCommandManager());
    setMenuBar(this);
    // The window takes its size from the content, and centreWithSize() below keeps that size.
    setContentOwned(new MainContentComponent(pedal), true);

    setResizable(true, true);
    setResizeLimits(minimumWidth, minimumHeight, 32768, 32768);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);

    bringWindowForward(*this);
    addKeyListener(getCommandManager().getKeyMappings());
}

MainWindow::~MainWindow()
{
    // The key mappings belong to the command manager, so they are detached while it still exists.
    removeKeyListener(getCommandManager().getKeyMappings());
    setMenuBar(nullptr);
    clearContentComponent();
    setApplicationCommandManagerToWatch(nullptr);
    deleteCommandManager();
}

MainContentComponent& MainWindow::getContent() const
{
    auto* content = dynamic_cast<MainContentComponent*>(getContentComponent());
    jassert(content != nullptr);
    return *content;
}

void MainWindow::closeButtonPressed()
{
    // Takes the route that cancels open dialogs before it closes down, unlike the Quit command.
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

juce::StringArray MainWindow::getMenuBarNames()
{
    return menuBarNames;
}

juce::PopupMenu MainWindow::getMenuForIndex(int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;
    if (topLevelMenuIndex == 0)
    {
        menu.addCommandItem(&getCommandManager(), AppCommands::showPreferences);
        menu.addCommandItem(&getCommandManager(), AppCommands::showVersion);
        menu.addSeparator();
        menu.addCommandItem(&getCommandManager(), AppCommands::saveSlotSet);
        menu.addCommandItem(&getCommandManager(), AppCommands::loadSlotSet);
        menu.addSeparator();
        menu.addCommandItem(&getCommandManager(), AppCommands::quit);
    }
    return menu;
}
