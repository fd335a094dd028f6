/*
 * Keeps the buttons of the top strip in step with the pedal. A click changes the buttons at once
 * and hands the work to the device; the device's notifications come back through
 * deviceStateChanged, which posts applyDeviceState to the message thread. Eject's enabled flag
 * links the two paths: the click clears it, and applyDeviceState reads it to decide on Reload
 * before setting it anew.
 */
#include "app/NavBarComponent.h"

#include "app/PedalPicture.h"
#include "device/model/DeviceState.h"
#include "foundation/AppSettings.h"
#include "online/ServerConnection.h"
#include "online/ui/NewVersionNotice.h"
#include "ui/ArtworkImages.h"

namespace
{
// Pictures are drawn at twice their on-screen size.
constexpr float artworkScale = 0.5f;

// Takes the size from the picture the button shows now, so the artwork must be set before this
// call.
void placeAtHalfSize(PictureButton& button, int x, int y)
{
    const auto picture = button.getCurrentPicture();
    button.setBounds(x, y, picture.getWidth() / 2, picture.getHeight() / 2);
}
} // namespace

NavBarComponent::NavBarComponent(Pedal& pedal)
    : device(pedal),
      ejectButton(TRANS("Eject")),
      reloadButton(TRANS("Reload")),
      irButton(TRANS("IR")),
      background(loadArtwork("NavBackground_png")),
      logo(loadArtwork("Logo_png"))
{
    deviceImage.setBounds(32, 8, 255, 87);
    addAndMakeVisible(deviceImage);

    // Both buttons get the same place. They start hidden, and applyDeviceState then shows at most
    // one of them.
    for (auto [button, artwork] : { std::pair { &ejectButton, "Eject" }, std::pair { &reloadButton, "Reload" } })
    {
        setButtonArtwork(*button, artwork);
        button->setButtonText(button->getName());
        placeAtHalfSize(*button, 292, 46);
        // A click flips the toggle state by itself, which is why buttonClicked and
        // applyDeviceState set it back by hand.
        button->setClickingTogglesState(true);
        addChildComponent(button);
        button->addListener(this);
    }

    setButtonArtwork(irButton, "IRPage");
    irButton.setButtonText(irButton.getName());
    irButton.setToggleState(true, juce::dontSendNotification);
    addAndMakeVisible(irButton);
    irButton.addListener(this);

    getServerConnection().addListener(this);
    device.addListener(this);

    deviceImage.setImage(loadPedalPicture(getServerConnection(), getInstallFolder()));
}

NavBarComponent::~NavBarComponent()
{
    // A call already posted by deviceStateChanged may still run after this; its SafePointer is
    // null by then.
    getServerConnection().removeListener(this);
    device.removeListener(this);
    ejectButton.removeListener(this);
    reloadButton.removeListener(this);
    irButton.removeListener(this);
}

void NavBarComponent::resized()
{
    irButton.setBounds(getWidth() / 2 - 36, 24, 72, 72);
}

void NavBarComponent::paint(juce::Graphics& g)
{
    // From here on coordinates count half pixels of the bar. With a bar 800 wide and a logo 300
    // wide, x is 1600 - 300 - 40 = 1260, so the logo covers 630 to 780 on screen and leaves 20 at
    // the right.
    g.addTransform(juce::AffineTransform::scale(artworkScale));
    g.setTiledImageFill(background, 0, 0, 1.0f);
    g.fillAll();
    if (logo.isValid())
        g.drawImageTransformed(
            logo, juce::AffineTransform::translation(
                      static_cast<float>(static_cast<int>(2.0 * getWidth() - logo.getWidth() - 40)), 60.0f));
}

void NavBarComponent::buttonClicked(juce::Button* button)
{
    if (button == &ejectButton)
    {
        // With Eject disabled, the next state that is not connected can bring up Reload.
        ejectButton.setEnabled(false);
        reloadButton.setEnabled(true);
        reloadButton.setToggleState(false, juce::dontSendNotification);
        // The exit commands take a while; the bar shows the result through the state changes.
        device.startDisconnect();
    }
    else if (button == &reloadButton)
    {
        // Stays disabled until a click on Eject enables it again.
        reloadButton.setEnabled(false);
        // Only clears the hold flag and the error list under a short lock: safe to run here.
        device.rearm();
    }
}

void NavBarComponent::applyDeviceState(int state)
{
    const bool connected = state == DeviceState::Connected;
    // Must be read before Eject's flag is overwritten below, as it still holds what the click or
    // the previous call left.
    const bool showReload = !connected && !ejectButton.isEnabled();
    reloadButton.setVisible(showReload);
    if (state == DeviceState::Idle || state == DeviceState::Searching || state == DeviceState::Connecting)
        reloadButton.setVisible(false);

    ejectButton.setToggleState(false, juce::dontSendNotification);
    ejectButton.setEnabled(connected);
    ejectButton.setVisible(connected);
    deviceImage.setVisible(true);
}

void NavBarComponent::deviceStateChanged()
{
    // Never wait for the message thread here: unregistering waits for running notifications.
    juce::MessageManager::callAsync([bar = juce::Component::SafePointer<NavBarComponent>(this)] {
        if (bar != nullptr)
            bar->applyDeviceState(bar->device.getState());
    });
}

void NavBarComponent::appVersionListUpdated()
{
    checkForNewAppVersion();
}
