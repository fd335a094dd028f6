/*
 * Tests the main window as a whole: its layout, menu, commands, dialogs and reactions to the
 * device's state. All tests share one window, one settings object and one pedal that is never
 * started, so a test that resizes the content, changes a setting or opens a dialog has to leave
 * things as it found them; TearDown takes care of the dialogs. Device states are handed straight
 * to the content instead of coming from the pedal. Work that is posted to the message thread shows
 * its result only after pumpMessages().
 */
#include "ShellTestSupport.h"

#include "app/AppCommands.h"
#include "app/MainContentComponent.h"
#include "app/MainWindow.h"
#include "app/SettingsComponent.h"
#include "device/model/DeviceState.h"
#include "foundation/AppSettings.h"
#include "support/Watchdog.h"
#include "ui/MessageDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

// One window for the whole suite: the window starts the process-wide server connection, which
// starts once per process.
class ShellMainWindow : public ::testing::Test
{
protected:
    // The order matters: the temporary settings and the installed picture must be in place before
    // the window is built, and the window keeps using the pedal it is given. TearDownTestSuite()
    // deletes in the reverse order for the same reason.
    static void SetUpTestSuite()
    {
        settings = new TemporarySettings();
        installPedalPicture();
        unplugged = new UnpluggedPedal();
        window = new MainWindow("Cabvault for VT-60CX+", unplugged->pedal);
    }

    static void TearDownTestSuite()
    {
        delete window;
        window = nullptr;
        delete unplugged;
        unplugged = nullptr;
        delete settings;
        settings = nullptr;
    }

    // Closing modal components is finished by the message loop, so the pump lets the dialogs go
    // before the next test counts them.
    void TearDown() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        pumpMessages();
    }

    // As the installation does, so the bar shows the pedal.
    static void installPedalPicture()
    {
        const auto source = juce::File(CABVAULT_SOURCE_DIR).getChildFile("resources/VT60CX_Plus.png");
        const auto installed = juce::File(getInstallFolder()).getChildFile(source.getFileName());
        // A picture that is already installed is left as it is.
        if (!installed.existsAsFile())
        {
            // A failed ASSERT leaves only this function; the suite's setup goes on and builds the
            // window without the picture.
            ASSERT_TRUE(source.copyFileTo(installed));
        }
    }

    static MainContentComponent& content() { return window->getContent(); }

    // Index 0 is the frontmost modal component. The result is null when nothing is modal, and also
    // when the front component is no DialogWindow, so callers check it before using it.
    static juce::DialogWindow* frontDialog()
    {
        auto* manager = juce::ModalComponentManager::getInstance();
        return manager->getNumModalComponents() > 0 ? dynamic_cast<juce::DialogWindow*>(manager->getModalComponent(0))
                                                    : nullptr;
    }

    // Static because googletest builds a new fixture object for each test, while these three must
    // last for the whole suite.
    static inline TemporarySettings* settings = nullptr;
    static inline UnpluggedPedal* unplugged = nullptr;
    static inline MainWindow* window = nullptr;
};

TEST_F(ShellMainWindow, OpensWithTheContentAtFullSizeBelowItsMenu)
{
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getName(), "Cabvault for VT-60CX+");
    EXPECT_EQ(content().getWidth(), 1280);
    EXPECT_EQ(content().getHeight(), 700);
    // The bar and the page share the content's height without a gap: 98 + 602 = 700.
    EXPECT_EQ(content().getNavBar().getBounds(), juce::Rectangle<int>(0, 0, 1280, 98));
    EXPECT_EQ(content().getPage().getBounds(), juce::Rectangle<int>(0, 98, 1280, 602));
    EXPECT_FALSE(content().getLoadingIndicator().isVisible());

    // These limits apply to the window's own size, not to that of the content inside it.
    auto* constrainer = window->getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_EQ(constrainer->getMinimumWidth(), 1140);
    EXPECT_EQ(constrainer->getMinimumHeight(), 640);
    saveScreenshot(*window, "shell-main-window.png");
}

TEST_F(ShellMainWindow, MenuListsPreferencesVersionSlotSetsAndQuit)
{
    EXPECT_EQ(window->getMenuBarNames(), juce::StringArray("MENU"));

    struct Item
    {
        juce::String text;
        int id;
        juce::CommandID command;
        bool enabled;
    };
    // Separators are left out, so the indices below count only entries that can be chosen. An
    // entry added through the command manager has its command's ID as item ID; an entry without a
    // manager is recorded with command 0 and would fail the comparisons.
    std::vector<Item> items;
    const auto menu = window->getMenuForIndex(0, "MENU");
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (!it.getItem().isSeparator)
            items.push_back({ it.getItem().text, it.getItem().itemID,
                              it.getItem().commandManager != nullptr ? it.getItem().itemID : 0,
                              it.getItem().isEnabled });
    // An ASSERT, because the lines below index up to items[4].
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].text, "Preferences ");
    EXPECT_EQ(items[0].command, AppCommands::showPreferences);
    EXPECT_EQ(items[1].text, "Version");
    EXPECT_EQ(items[1].command, AppCommands::showVersion);
    // The slot sets are about the pedal's slots: greyed out while none is connected.
    EXPECT_EQ(items[2].text, "Save slot set...");
    EXPECT_EQ(items[2].command, AppCommands::saveSlotSet);
    EXPECT_FALSE(items[2].enabled);
    EXPECT_EQ(items[3].text, "Load slot set...");
    EXPECT_EQ(items[3].command, AppCommands::loadSlotSet);
    EXPECT_FALSE(items[3].enabled);
    EXPECT_EQ(items[4].text, "Quit");
    EXPECT_EQ(items[4].command, AppCommands::quit);
    // commandModifier is Command on macOS and Ctrl elsewhere, so one check covers each platform's
    // keys.
    EXPECT_TRUE(getCommandManager()
                    .getKeyMappings()
                    ->getKeyPressesAssignedToCommand(AppCommands::quit)
                    .contains(juce::KeyPress('q', juce::ModifierKeys::commandModifier, 0)))
        << "the platform's usual quit keys";

    // The menu bar has one menu, at index 0; asking for index 1 must give an empty menu.
    int count = 0;
    const auto otherMenu = window->getMenuForIndex(1, {}); // the iterator only refers to the menu
    for (juce::PopupMenu::MenuItemIterator it(otherMenu); it.next();)
        ++count;
    EXPECT_EQ(count, 0);

    const auto keys =
        getCommandManager().getKeyMappings()->getKeyPressesAssignedToCommand(AppCommands::showPreferences);
    EXPECT_TRUE(keys.contains(juce::KeyPress(',', juce::ModifierKeys::commandModifier, 0)));
}

TEST_F(ShellMainWindow, CommandsOpenTheirDialogsByKeyAndByMenu)
{
    // The command manager finds its target through the active window, as it does for the menu.
    window->toFront(true);
    // Goes through the key mappings as a real key press would, with the window as the component
    // the key came from. The result is true only if a command took the key.
    ASSERT_TRUE(getCommandManager().getKeyMappings()->keyPressed(
        juce::KeyPress(',', juce::ModifierKeys::commandModifier, 0), window));
    pumpMessages();
    ASSERT_NE(frontDialog(), nullptr);
    EXPECT_NE(dynamic_cast<SettingsComponent*>(frontDialog()->getContentComponent()), nullptr);
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    pumpMessages();

    window->toFront(true);
    // With false the command runs before the call returns, so the result tells whether a target
    // was found.
    ASSERT_TRUE(getCommandManager().invokeDirectly(AppCommands::showVersion, false));
    pumpMessages();
    ASSERT_NE(frontDialog(), nullptr);
    EXPECT_EQ(frontDialog()->getName(), "Version");
    saveScreenshot(*frontDialog(), "shell-version.png");
}

TEST_F(ShellMainWindow, ShowsTheSpinnerOnlyWhileLookingForThePedalAndConnecting)
{
    auto& indicator = content().getLoadingIndicator();
    content().applyDeviceState(DeviceState::Searching);
    EXPECT_EQ(indicator.getParentComponent(), &content());
    EXPECT_TRUE(indicator.isSpinning());
    content().applyDeviceState(DeviceState::Connecting);
    EXPECT_EQ(indicator.getParentComponent(), &content());
    EXPECT_TRUE(indicator.isSpinning());
    // The spinner sits midway down the content, which is 700 high: 300 above it, 100 for itself
    // and 300 below.
    EXPECT_EQ(indicator.getBounds(), juce::Rectangle<int>(140, 300, 100, 100));
    saveScreenshot(*window, "shell-main-window-connecting.png");

    content().applyDeviceState(DeviceState::Failed);
    EXPECT_EQ(indicator.getParentComponent(), nullptr);
    EXPECT_FALSE(indicator.isSpinning());

    // Sizes the content directly, which the window's minimum width does not prevent. The indicator
    // is placed for the new width when it is shown again.
    content().setSize(700, 700);
    content().applyDeviceState(DeviceState::Connecting);
    EXPECT_EQ(indicator.getX(), 0) << "narrow content: at the left edge";
    content().applyDeviceState(DeviceState::Closed);
    EXPECT_EQ(indicator.getParentComponent(), nullptr);
    // Back to full size, because the other tests use the same window.
    content().setSize(1280, 700);
}

TEST_F(ShellMainWindow, LosingThePedalClosesOpenDialogs)
{
    showPreferencesDialog(unplugged->pedal);
    pumpMessages();
    ASSERT_EQ(countModalComponents(), 1);
    // Connected comes first to show that not every state change closes dialogs; only then does
    // Closed have to.
    content().applyDeviceState(DeviceState::Connected);
    pumpMessages();
    EXPECT_EQ(countModalComponents(), 1) << "a connection leaves dialogs open";
    content().applyDeviceState(DeviceState::Closed);
    pumpMessages();
    EXPECT_EQ(countModalComponents(), 0);
}

TEST_F(ShellMainWindow, FullStorageReplacesAnOpenDialogWithTheError)
{
    Watchdog watchdog(std::chrono::seconds(10));
    showPreferencesDialog(unplugged->pedal);
    pumpMessages();
    ASSERT_EQ(countModalComponents(), 1);

    // Reported on a device thread, like every device notification.
    std::thread([] { content().storageSpaceResult(false); }).join();
    pumpMessages(100);
    // Still one dialog, as before the report, so the count alone proves nothing; the name and
    // content checked below show that the preferences gave way to the error.
    ASSERT_EQ(countModalComponents(), 1);
    auto* dialog = frontDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "Error");
    auto* message = dynamic_cast<MessageDialog*>(dialog->getContentComponent());
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->getMessage().startsWith("The effect storage space on the device is full. Please delete"));
    EXPECT_EQ(message->getWidth(), 352);
    // The height follows the text but has a floor: a fitting height of 90 gives 124, one of 200
    // gives 200.
    EXPECT_EQ(message->getHeight(), std::max(124, message->getFittingHeight(352)))
        << "at least 124, as tall as its text";
    saveScreenshot(*dialog, "shell-storage-full.png");

    std::thread([] { content().storageSpaceResult(true); }).join();
    pumpMessages();
    EXPECT_EQ(frontDialog(), dialog) << "enough space: nothing happens";
}

TEST_F(ShellMainWindow, AnswersTheLanguageOfThisRun)
{
    std::string code = "en";
    // Starts without a stored language, so the first query has nothing to answer with and must
    // leave the caller's "en" untouched.
    settings->get().removeValue("language");
    content().queryLanguage(code);
    EXPECT_EQ(code, "en") << "no language settled: the built-in English texts";
    settings->get().setValue("language", "ja");
    content().queryLanguage(code);
    EXPECT_EQ(code, "ja");
    // The settings are shared by the suite, so the language is taken out again.
    settings->get().removeValue("language");
}
