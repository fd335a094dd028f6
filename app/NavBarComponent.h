#pragma once

#include "device/model/Pedal.h"
#include "device/model/PedalListener.h"
#include "online/ConnectionListener.h"
#include "ui/PictureButton.h"
#include "ui/PictureComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The strip at the top of the main window: the pedal picture, Eject or Reload, the IR page
// button and the logo. Eject disconnects `pedal` and keeps it disconnected until Reload.
// It also runs the new-version check whenever the update server delivers a fresh list.
class NavBarComponent : public juce::Component,
                        public juce::Button::Listener,
                        public ConnectionListener,
                        public PedalListener
{
public:
    static constexpr int barHeight = 98;

    explicit NavBarComponent(Pedal& pedal);
    ~NavBarComponent() override;

    // Shows and hides Eject and Reload for the device state; on the message thread.
    void applyDeviceState(int state);

    PictureComponent& getDeviceImage() noexcept { return deviceImage; }
    PictureButton& getEjectButton() noexcept { return ejectButton; }
    PictureButton& getReloadButton() noexcept { return reloadButton; }
    PictureButton& getIRButton() noexcept { return irButton; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    void deviceStateChanged() override;
    void appVersionListUpdated() override;

private:
    Pedal& device;
    PictureComponent deviceImage;
    PictureButton ejectButton;
    PictureButton reloadButton;
    PictureButton irButton;
    juce::Image background;
    juce::Image logo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NavBarComponent)
};
