#pragma once

#include "app/LoadingIndicatorComponent.h"
#include "app/NavBarComponent.h"
#include "device/model/Pedal.h"
#include "device/model/PedalListener.h"
#include "ir/AuditionPlayer.h"
#include "ir/IRPageComponent.h"
#include "online/ConnectionListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The main window's content: the navigation bar over the IR page, both following `pedal`. It
// holds the application commands, starts the server connection, shows the loading indicator
// while the pedal is looked for and connects, closes open dialogs when the pedal goes and
// reports a full pedal storage. It stops the pedal when it goes.
class MainContentComponent : public juce::Component,
                             public juce::ApplicationCommandTarget,
                             public PedalListener,
                             public ConnectionListener
{
public:
    static constexpr int defaultWidth = 1280;
    static constexpr int defaultHeight = 700;

    explicit MainContentComponent(Pedal& pedal);
    ~MainContentComponent() override;

    // The reaction to a device state, on the message thread.
    void applyDeviceState(int state);
    // Closes every open dialog, then shows a message with an OK button. Any thread.
    void showMessageDialog(const juce::String& title, const juce::String& message, int height);

    NavBarComponent& getNavBar() noexcept { return navBar; }
    IRPageComponent& getPage() noexcept { return *page; }
    AuditionPlayer& getAudition() noexcept { return audition; }
    LoadingIndicatorComponent& getLoadingIndicator() noexcept { return loadingIndicator; }

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform(const InvocationInfo& info) override;

    void deviceStateChanged() override;
    void storageSpaceResult(bool enough) override;
    void queryLanguage(std::string& code) override;

private:
    Pedal& device;
    // Before the page, whose Listen buttons use it.
    AuditionPlayer audition;
    NavBarComponent navBar;
    // The page under the bar.
    std::unique_ptr<IRPageComponent> page;
    LoadingIndicatorComponent loadingIndicator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainContentComponent)
};
