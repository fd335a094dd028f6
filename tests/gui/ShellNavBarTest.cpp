/*
 * Tests the navigation bar's buttons and the loading of the pedal's picture. The bar gets its
 * device states by hand from a pedal model that is never started, so each step of ejecting,
 * reloading and unplugging can be checked by itself. What the buttons show depends on the states
 * and clicks before, so the order of the steps in those tests is part of what they check. The
 * picture tests use two temporary folders, one as the installation and one as the server
 * connection's cache, and look at which of them supplies the picture.
 */
#include "ShellTestSupport.h"

#include "app/NavBarComponent.h"
#include "app/PedalPicture.h"
#include "device/model/DeviceState.h"
#include "online/ServerConnection.h"

#include <gtest/gtest.h>

namespace
{
// Whether Reload is enabled is not part of this; the tests check that separately around its click.
struct Shown
{
    bool eject, ejectEnabled, reload;
};

Shown buttonsOf(NavBarComponent& bar)
{
    return { bar.getEjectButton().isVisible(), bar.getEjectButton().isEnabled(), bar.getReloadButton().isVisible() };
}

// EXPECT rather than ASSERT, so one wrong button does not hide the others. The situation text
// tells which step failed, as one test calls this many times.
void expectButtons(NavBarComponent& bar, Shown expected, const char* situation)
{
    const auto shown = buttonsOf(bar);
    EXPECT_EQ(shown.eject, expected.eject) << situation << ": Eject visible";
    EXPECT_EQ(shown.ejectEnabled, expected.ejectEnabled) << situation << ": Eject enabled";
    EXPECT_EQ(shown.reload, expected.reload) << situation << ": Reload visible";
}

// Encodes a plain image in memory, so a test knows the size that the loaded picture must have
// without needing a file from the resources.
juce::MemoryBlock pngBytes(int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    image.clear(image.getBounds(), juce::Colours::orange);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}
} // namespace

TEST(ShellNavBar, PlacesItsButtonsAtHalfTheirArtworkSize)
{
    TemporarySettings settings;
    UnpluggedPedal unplugged;
    NavBarComponent bar(unplugged.pedal);
    bar.setSize(1280, NavBarComponent::barHeight);

    EXPECT_EQ(bar.getIRButton().getBounds(), juce::Rectangle<int>(604, 24, 72, 72));
    EXPECT_TRUE(bar.getIRButton().isVisible());
    EXPECT_TRUE(bar.getIRButton().getToggleState());
    const auto eject = bar.getEjectButton().getBounds();
    EXPECT_EQ(eject.getPosition(), juce::Point<int>(292, 46));
    EXPECT_EQ(eject.getWidth() * 2, bar.getEjectButton().getCurrentPicture().getWidth());
    // Eject and Reload share one place, which works because the bar shows at most one of them at a
    // time.
    EXPECT_EQ(bar.getReloadButton().getBounds(), eject);
    EXPECT_EQ(bar.getEjectButton().getButtonText(), "Eject");
    EXPECT_EQ(bar.getReloadButton().getButtonText(), "Reload");
    // Before any state arrives Eject is hidden though still enabled; the first state sets both.
    expectButtons(bar, { false, true, false }, "just built");

    // triggerClick() only posts the click, so the button has not reacted until the messages are
    // pumped.
    bar.getIRButton().triggerClick();
    pumpMessages();
    EXPECT_TRUE(bar.getIRButton().getToggleState()) << "the page button stays on";
}

TEST(ShellNavBar, FollowsTheDeviceStateThroughEjectAndUnplugging)
{
    TemporarySettings settings;
    UnpluggedPedal unplugged;
    NavBarComponent bar(unplugged.pedal);

    // Eject by the user, then Reload.
    bar.applyDeviceState(DeviceState::Connecting);
    expectButtons(bar, { false, false, false }, "connecting");
    bar.applyDeviceState(DeviceState::Connected);
    expectButtons(bar, { true, true, false }, "connected");

    // The click alone turns Eject off, before any new state arrives, so it cannot be pressed
    // twice. Reload is made ready for its turn but is not shown before Closed.
    bar.getEjectButton().triggerClick();
    pumpMessages();
    EXPECT_FALSE(bar.getEjectButton().isEnabled());
    EXPECT_TRUE(bar.getReloadButton().isEnabled());
    EXPECT_FALSE(bar.getReloadButton().getToggleState());

    bar.applyDeviceState(DeviceState::Closed);
    expectButtons(bar, { false, false, true }, "closed after Eject");
    bar.getReloadButton().triggerClick();
    pumpMessages();
    // Reload is disabled by its own click in the same way, and the states that follow hide it.
    EXPECT_FALSE(bar.getReloadButton().isEnabled());
    bar.applyDeviceState(DeviceState::Searching);
    expectButtons(bar, { false, false, false }, "looking for the pedal after Reload");
    bar.applyDeviceState(DeviceState::Connecting);
    expectButtons(bar, { false, false, false }, "connecting after Reload");
    bar.applyDeviceState(DeviceState::Connected);
    expectButtons(bar, { true, true, false }, "connected again");

    // The pedal unplugged: Eject goes at once, Reload comes at the next state that is no
    // connection attempt.
    bar.applyDeviceState(DeviceState::Closing);
    // Closing hides Eject although the connection is not gone yet; Reload must wait, so for this
    // step neither button is shown.
    expectButtons(bar, { false, false, false }, "closing after unplugging");
    bar.applyDeviceState(DeviceState::Closed);
    expectButtons(bar, { false, false, true }, "closed after unplugging");
    bar.applyDeviceState(DeviceState::Idle);
    // Idle takes Reload away again: of the states tried here, only Closed shows it.
    expectButtons(bar, { false, false, false }, "idle");
}

TEST(ShellPedalPicture, CopiesTheInstalledPictureIntoTheCacheOnce)
{
    ScopedTempFolder data, install;
    ServerOptions options;
    // The cache lives in its own temporary folder, so nothing left by an earlier run can supply a
    // picture.
    options.dataFolder = data.get();
    ServerConnection cache(options);

    EXPECT_EQ(getPedalPictureName(), "VT60CX_Plus.png");
    EXPECT_FALSE(loadPedalPicture(cache, install.get().getFullPathName().toStdString()).isValid())
        << "no picture anywhere";

    const auto installed = install.get().getChildFile(getPedalPictureName());
    // The picture is encoded twice, once for the data and once for its size. Both temporaries last
    // until the call has returned, and the same image gives the same number of bytes.
    ASSERT_TRUE(installed.replaceWithData(pngBytes(40, 20).getData(), pngBytes(40, 20).getSize()));
    const auto first = loadPedalPicture(cache, install.get().getFullPathName().toStdString());
    EXPECT_EQ(first.getWidth(), 40);
    EXPECT_TRUE(cache.getCacheFile(getPedalPictureName()).existsAsFile());

    // With the installed file gone, a picture 40 wide can only come from the cache.
    ASSERT_TRUE(installed.deleteFile());
    EXPECT_EQ(loadPedalPicture(cache, install.get().getFullPathName().toStdString()).getWidth(), 40)
        << "later starts read the cache";
}

TEST(ShellPedalPicture, ClearsThePictureForUndecodableOrEmptyFiles)
{
    ScopedTempFolder data, install;
    ServerOptions options;
    options.dataFolder = data.get();
    ServerConnection cache(options);
    const auto folder = install.get().getFullPathName().toStdString();

    // An empty installed file is not copied, so nothing is shown.
    ASSERT_TRUE(install.get().getChildFile(getPedalPictureName()).create());
    EXPECT_FALSE(loadPedalPicture(cache, folder).isValid());
    // An empty file in the cache would stand in the way of a good picture installed later, as the
    // cache is used without the installed file.
    EXPECT_FALSE(cache.getCacheFile(getPedalPictureName()).existsAsFile());

    // Writes the bad file straight into the cache: a cached file that cannot be decoded must give
    // an invalid image.
    ASSERT_TRUE(cache.writeCacheFile(getPedalPictureName(), [](juce::OutputStream& out) { out << "not a picture"; }));
    EXPECT_FALSE(loadPedalPicture(cache, folder).isValid());
}
