#include "ShellTestSupport.h"
#include "WidgetTestSupport.h"

#include "app/ListenSettings.h"
#include "gui/RunningApp.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

// Whole-program runs of the real executable on the simulated pedal. Their states are told
// apart by what the window shows: the slot rows while connected, and the button in the bar.
namespace
{
// The poll (2 s), the pause the pedal is given before it is asked who it is (5 s), the slot
// table, and room for a slow machine.
constexpr auto connectLimit = 30s;
const auto ejectOrReload = RunningApp::ejectOrReloadArea.getCentre();
const juce::String preferencesTitle = "Preferences ";

// Waits for the connection; what the window shows otherwise is kept for a look.
bool connects(RunningApp& app)
{
    if (app.waitForConnection(connectLimit))
        return true;
    saveArtefactImage(app.windowPicture(), "app-not-connected.png");
    return false;
}

class AppSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_GE(countViewableWindows(AppProcess::windowTitle, getpid()), 0)
            << "no X display: run the GUI tests under Xvfb";
    }

    ScopedTempFolder home;
};
} // namespace

TEST_F(AppSession, ConnectsListsTheSlotsEjectsStaysDisconnectedAndReloads)
{
    RunningApp app(home.get());
    ASSERT_TRUE(app.waitForWindow(60s)) << "the main window did not show";
    ASSERT_TRUE(connects(app)) << "the pedal's slots did not appear";
    saveArtefactImage(app.windowPicture(), "app-connected.png");

    ASSERT_TRUE(app.clickContent(ejectOrReload));
    juce::Image ejected;
    ASSERT_TRUE(pollUntil(
        [&] {
            ejected = app.content();
            return !showsSlotRows(ejected)
                   && !samePixels(ejected, app.connectedPicture(), RunningApp::ejectOrReloadArea);
        },
        10s))
        << "Eject did not empty the slot list and turn into Reload";
    saveArtefactImage(app.windowPicture(), "app-disconnected.png");

    // Several polls later the pedal, still plugged in, stays disconnected.
    std::this_thread::sleep_for(7s);
    EXPECT_TRUE(samePixels(app.content(), ejected, ejected.getBounds()));

    ASSERT_TRUE(app.clickContent(ejectOrReload));
    EXPECT_TRUE(connects(app)) << "Reload did not connect again";
    EXPECT_EQ(app.quit(), 0);
}

TEST_F(AppSession, ThePedalGoingAwayClosesAnOpenDialogAndAQuitOverADialogEndsTheProgram)
{
    RunningApp app(home.get());
    ASSERT_TRUE(app.waitForWindow(60s));
    ASSERT_TRUE(connects(app));

    ASSERT_TRUE(app.openPreferences(preferencesTitle));
    ASSERT_TRUE(app.waitForDialog(preferencesTitle, true)) << "Ctrl+, did not open the preferences";
    ASSERT_TRUE(app.unpluggedMarker.create());
    EXPECT_TRUE(app.waitForDialog(preferencesTitle, false)) << "the dialog stayed open without the pedal";

    // Plugged in again, the pedal comes back by itself.
    ASSERT_TRUE(app.unpluggedMarker.deleteFile());
    ASSERT_TRUE(connects(app));
    ASSERT_TRUE(app.openPreferences(preferencesTitle));
    ASSERT_TRUE(app.waitForDialog(preferencesTitle, true));
    EXPECT_EQ(app.quit(), 0) << "no clean end with a dialog open";
}

TEST_F(AppSession, TheLanguageChosenInThePreferencesTakesEffectAfterARestart)
{
    {
        RunningApp app(home.get());
        ASSERT_TRUE(app.waitForWindow(60s));
        ASSERT_TRUE(app.openPreferences(preferencesTitle));
        ASSERT_TRUE(app.waitForDialog(preferencesTitle, true));
        // The Japanese choice of the preferences dialog, with its Listen section.
        ASSERT_TRUE(app.clickInDialog(preferencesTitle, { 535, 385 + ListenSettings::height }, { 210, 261 }));
        EXPECT_TRUE(app.waitForDialog("Language", true)) << "no word that the change needs a restart";
        EXPECT_EQ(app.quit(), 0);
        EXPECT_EQ(app.settings().getValue("language"), "en") << "this run stayed in English";
    }

    RunningApp app(home.get());
    ASSERT_TRUE(app.waitForWindow(60s));
    ASSERT_TRUE(connects(app));
    saveArtefactImage(app.windowPicture(), "app-japanese.png");
    EXPECT_TRUE(app.openPreferences(juce::CharPointer_UTF8("\xe7\x92\xb0\xe5\xa2\x83\xe8\xa8\xad\xe5\xae\x9a")))
        << "the preferences' title is not in Japanese";
    EXPECT_EQ(app.quit(), 0);
    EXPECT_EQ(app.settings().getValue("language"), "ja");
}

TEST_F(AppSession, ADamagedLibraryIsToldInANoticeOnTopOfTheWindowWithItsTextInside)
{
    const auto database = home.get().getChildFile("Documents/Cabvault for VT-60CX+/ImpulseResponses/IRPool.db");
    ASSERT_TRUE(database.getParentDirectory().createDirectory());
    ASSERT_TRUE(database.replaceWithText("not a library"));

    RunningApp app(home.get());
    ASSERT_TRUE(app.waitForWindow(60s)) << "the main window did not show";
    ASSERT_TRUE(app.waitForDialog("IR Pool", true)) << "no notice";
    auto& display = app.getDisplay();
    const auto notices = display.findWindows("IR Pool", app.getPid());
    ASSERT_EQ(notices.size(), 1u);
    const auto notice = notices.front();
    ASSERT_TRUE(pollUntil([&] { return !app.windowStack().empty() && app.windowStack().back() == notice; }, 10s))
        << "the notice is not the topmost window";

    // The text (light blue on the dark dialog) stays inside the dialog and above its OK button,
    // which sits 16 px above the bottom edge and is 26 px high. The window's frame (its outer
    // 3 px, lighter when it has the focus) is not looked at; text cut at the content's edge
    // would touch the band within 6 px of it.
    const juce::Colour textColour { 0xFFD4ECF3 };
    juce::Image picture;
    juce::Rectangle<int> text;
    ASSERT_TRUE(pollUntil(
        [&] {
            picture = display.grab(notice);
            if (!picture.isValid())
                return false;
            const juce::Rectangle<int> button { picture.getWidth() / 2 - 30, picture.getHeight() - 16 - 26, 60, 26 };
            juce::RectangleList<int> found;
            for (int y = 3; y < picture.getHeight() - 3; ++y)
                for (int x = 3; x < picture.getWidth() - 3; ++x)
                    if (!button.contains(x, y) && isCloseTo(picture.getPixelAt(x, y), textColour))
                        found.add({ x, y, 1, 1 });
            text = found.getBounds();
            return !text.isEmpty();
        },
        10s))
        << "no text drawn";
    saveArtefactImage(picture, "app-damaged-library-notice.png");
    EXPECT_LT(text.getBottom(), picture.getHeight() - 16 - 26) << "the text runs under the OK button";
    EXPECT_GE(text.getX(), 6);
    EXPECT_LE(text.getRight(), picture.getWidth() - 6) << "the text runs past the edge";
    EXPECT_EQ(app.quit(), 0);
}

TEST_F(AppSession, WithASilentPedalTheMenusQuitCtrlQAndTheCloseButtonEndTheProgramWithinThreeSeconds)
{
    // Kept open for the whole test: an X server that loses its last client forgets the names.
    X11Display protocolNames;
    ASSERT_TRUE(protocolNames.announceCloseProtocol()) << "the close request's names could not be announced";
    for (const juce::String way : { "menu", "Ctrl+Q", "close button" })
    {
        SCOPED_TRACE(way);
        RunningApp app(home.get());
        ASSERT_TRUE(app.waitForWindow(60s)) << "the main window did not show";
        ASSERT_TRUE(connects(app)) << "the pedal's slots did not appear";
        ASSERT_TRUE(app.silentMarker.create().wasOk());
        // The simulated cable looks at the marker every 100 ms.
        std::this_thread::sleep_for(500ms);

        const auto asked = std::chrono::steady_clock::now();
        ASSERT_TRUE(way == "menu"     ? app.chooseQuitFromTheMenu()
                    : way == "Ctrl+Q" ? app.pressQuitKeys()
                                      : app.pressCloseButton());
        const auto exitCode = app.waitForExit(30s);
        const auto took = std::chrono::steady_clock::now() - asked;
        std::cout << "[ quit     ] " << way << ", silent pedal: exited after "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms\n";
        EXPECT_EQ(exitCode, 0);
        EXPECT_LT(took, 3s);
        app.silentMarker.deleteFile();
    }
}
