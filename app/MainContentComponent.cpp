/*
 * Joins the navigation bar and the IR page to the device, the server connection and the
 * application commands. Menu items and shortcuts reach perform(), which opens dialogs or quits.
 * Device notifications go the other way: deviceStateChanged() queues a call to the message thread,
 * where applyDeviceState() updates the loading indicator, the open dialogs and the commands'
 * status. The constructor registers with the services only after the page exists, and the
 * destructor first ends running flows, then unregisters, then stops the device and the server.
 */
#include "app/MainContentComponent.h"

#include "app/AboutComponent.h"
#include "app/AppCommands.h"
#include "app/CabvaultApplication.h"
#include "app/SettingsComponent.h"
#include "device/model/DeviceState.h"
#include "device/model/Pedal.h"
#include "foundation/AppSettings.h"
#include "foundation/Language.h"
#include "ir/IRFlowRegistry.h"
#include "ir/SlotSetDialogs.h"
#include "online/ServerConnection.h"
#include "ui/LaunchDialog.h"
#include "ui/MessageDialog.h"

namespace
{
constexpr int indicatorSize = 100;
constexpr const char* commandCategory = "General";
// Made by the build and installed beside the program.
constexpr const char* builtInClipName = "DryGuitar.wav";

// The busy sign turns while the pedal is looked for and while it connects.
bool showsLoadingIndicator(int state)
{
    return state == DeviceState::Searching || state == DeviceState::Connecting;
}

// Quits at once, even over open dialogs, unlike the close button.
void quitAtOnce()
{
    // Only a CabvaultApplication has the quit sequence that closes the pedal; with any other
    // application object, or none, the message loop is simply ended.
    if (auto* app = dynamic_cast<CabvaultApplication*>(juce::JUCEApplicationBase::getInstance()))
        app->closeDown();
    else
        juce::JUCEApplicationBase::quit();
}
} // namespace

MainContentComponent::MainContentComponent(Pedal& pedal)
    : device(pedal),
      audition(juce::File(juce::String(getInstallFolder())).getChildFile(builtInClipName)),
      navBar(pedal),
      page(std::make_unique<IRPageComponent>(pedal))
{
    page->listenThrough(audition);
    addAndMakeVisible(navBar);
    addAndMakeVisible(*page);
    // Triggers resized(), which lays out the bar and the page, so both must exist by now.
    setSize(defaultWidth, defaultHeight);

    // Registering calls getCommandInfo() for each command, and that reads the page's slot list;
    // the page must therefore be made first.
    getCommandManager().registerAllCommandsForTarget(this);

    auto& server = getServerConnection();
    // Added before start(), so that nothing reported while the connection starts is missed. The
    // application likewise starts the pedal only after this constructor has run.
    server.addListener(this);
    server.start();
    device.addListener(this);
}

MainContentComponent::~MainContentComponent()
{
    // Running loads and deletes end their current file and stop before the next one; their
    // workers use the slot list, its dialogs and the device model, which go next.
    auto& flows = getIRFlowRegistry();
    flows.cancelBetweenFiles();
    flows.waitForAll();
    // Unregistering waits for notifications still running, so none can reach this object once its
    // members start to go. It also keeps the states reported by stop() away from here.
    device.removeListener(this);
    auto& server = getServerConnection();
    server.removeListener(this);
    device.stop();
    server.stop();
}

void MainContentComponent::paint(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(16.0f));
    g.drawText("Fretlume 3", getLocalBounds(), juce::Justification::centred, true);
}

void MainContentComponent::resized()
{
    navBar.setBounds(0, 0, getWidth(), NavBarComponent::barHeight);
    page->setBounds(0, NavBarComponent::barHeight, getWidth(), getHeight() - NavBarComponent::barHeight);
}

juce::ApplicationCommandTarget* MainContentComponent::getNextCommandTarget()
{
    // Passes commands this component does not handle on to the nearest parent that is a command
    // target.
    return findFirstTargetParentComponent();
}

void MainContentComponent::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    commands.addArray({ AppCommands::showVersion, AppCommands::showPreferences, AppCommands::saveSlotSet,
                        AppCommands::loadSlotSet, AppCommands::quit });
}

void MainContentComponent::getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    if (commandID == AppCommands::showVersion)
    {
        result.setInfo(TRANS("Version"), "Shows version box", commandCategory, 0);
    }
    else if (commandID == AppCommands::showPreferences)
    {
        result.setInfo(TRANS("Preferences "), "Shows the settings window", commandCategory, 0);
        result.addDefaultKeypress(',', juce::ModifierKeys::commandModifier);
    }
    else if (commandID == AppCommands::saveSlotSet || commandID == AppCommands::loadSlotSet)
    {
        const bool save = commandID == AppCommands::saveSlotSet;
        result.setInfo(save ? TRANS("Save slot set...") : TRANS("Load slot set..."),
                       save ? "Saves the pedal's user slots as a slot set" : "Loads a saved slot set into the pedal",
                       commandCategory, 0);
        // Slot sets are about the pedal's slots: only while its slot table is shown.
        result.setActive(page->getSlotList().getNumRows() > 0);
    }
    else if (commandID == AppCommands::quit)
    {
        result.setInfo(TRANS("Quit"), "Quits the program", commandCategory, 0);
        // Ctrl+Q, and Cmd+Q on macOS.
        result.addDefaultKeypress('q', juce::ModifierKeys::commandModifier);
    }
}

bool MainContentComponent::perform(const InvocationInfo& info)
{
    if (info.commandID == AppCommands::showVersion)
        showVersionDialog(device);
    else if (info.commandID == AppCommands::showPreferences)
        showPreferencesDialog(device, &audition);
    else if (info.commandID == AppCommands::saveSlotSet)
        showSaveSlotSetDialog(page->getSlotList());
    else if (info.commandID == AppCommands::loadSlotSet)
        showSlotSetsDialog(page->getSlotList());
    else if (info.commandID == AppCommands::quit)
        quitAtOnce();
    else
        return false;
    return true;
}

void MainContentComponent::applyDeviceState(int state)
{
    // Hiding the indicator is what stops its timer; removing it from its parent alone would not.
    // Searching followed by Connecting skips this, so the dash keeps running between the two.
    if (loadingIndicator.isVisible() && !showsLoadingIndicator(state))
    {
        loadingIndicator.setVisible(false);
        removeChildComponent(&loadingIndicator);
    }

    switch (state)
    {
    case DeviceState::Searching:
    case DeviceState::Connecting:
    {
        // At 1280 by 700 this gives x = (1280 - 720) / 4 = 140 and y = 350 - 50 = 300, which
        // centres the 100-pixel sign vertically. At widths of 720 or less x is 0.
        const auto width = static_cast<float>(getWidth());
        const auto x = static_cast<int>((width - juce::jmin(width, 720.0f)) * 0.25f);
        const auto y = static_cast<int>(static_cast<float>(getHeight()) * 0.5f - 50.0f);
        loadingIndicator.setBounds(x, y, indicatorSize, indicatorSize);
        addAndMakeVisible(loadingIndicator);
        // Raises the sign above the page without taking the keyboard focus.
        loadingIndicator.toFront(false);
        break;
    }
    case DeviceState::Connected:
        // Makes the command manager ask getCommandInfo() again, where the slot set commands are
        // active only while the slot list has rows.
        getCommandManager().commandStatusChanged();
        break;
    case DeviceState::Closed:
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        getCommandManager().commandStatusChanged();
        break;
    default:
        break;
    }
}

void MainContentComponent::showMessageDialog(const juce::String& title, const juce::String& message, int height)
{
    // Captures copies, because the call may run after the caller has returned. It does not capture
    // this component, so it still works if the component has gone by then.
    auto show = [title, message, height] {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        launchMessageDialog(message, title, height);
    };
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        show();
    else
        juce::MessageManager::callAsync(show);
}

// Device notifications arrive on their own threads. They hand the work to the message thread
// without waiting: unregistering waits for running notifications, and it runs there.
void MainContentComponent::deviceStateChanged()
{
    // The state is read when the call runs, not when it is queued, so after several quick changes
    // each call applies the newest state. The pointer is null if the component was deleted in the
    // meantime.
    juce::MessageManager::callAsync([content = juce::Component::SafePointer<MainContentComponent>(this)] {
        if (content != nullptr)
            content->applyDeviceState(content->device.getState());
    });
}

void MainContentComponent::storageSpaceResult(bool enough)
{
    // Needs no hand-over of its own, since showMessageDialog() moves to the message thread when
    // necessary.
    if (!enough)
        showMessageDialog(TRANS("Error"),
                          TRANS("The effect storage space on the device is full. Please delete effects from the "
                                "device to make more space available."),
                          124);
}

void MainContentComponent::queryLanguage(std::string& code)
{
    code = interfaceLanguage();
}
