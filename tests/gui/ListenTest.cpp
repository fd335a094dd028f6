#include "app/SettingsComponent.h"
#include "audio/IRLoudness.h"
#include "audio/IRRender.h"
#include "audio/LevelMatch.h"
#include "audio/WavFiles.h"
#include "foundation/AppSettings.h"
#include "gui/IRTestSupport.h"
#include "gui/TestAudioOutput.h"
#include "ir/AuditionPlayer.h"
#include "ir/IRPageComponent.h"
#include "ir/LibraryTreeItem.h"
#include "support/TestWav.h"
#include "ui/AppLookAndFeel.h"
#include "ui/MessageDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace std::chrono_literals;

// Listen on the IR page, with audio devices the test makes: none at all, or one output whose
// blocks the test asks for as a sound card would.

namespace
{
// A page with two library entries, Listen on `player`.
struct ListenPage
{
    explicit ListenPage(AuditionPlayer& player)
    {
        page.setSize(1280, 640);
        page.listenThrough(player);
        for (const auto* name : { "Greenback 4x12", "Blue 2x12" })
            library.importFiles(
                juce::StringArray {
                    writeTestWav(folder.get().getChildFile("sources").getChildFile(juce::String(name) + ".wav"), 2400)
                        .getFullPathName() },
                -1);
    }

    juce::File entryFile(int index)
    {
        auto* item = dynamic_cast<LibraryTreeItem*>(library.getTreeView().getRootItem()->getSubItem(index));
        return page.getIRLibrary().getFileOf(item->getNode());
    }

    ScopedLanguageSetting language { "en" };
    ScopedTempFolder folder;
    SimulatedDevice simulated;
    IRPageComponent page { simulated.device, LibraryFolders(folder.get().getChildFile("program")) };
    LibraryView& library = page.getLibrary();
};

const juce::KeyPress space(juce::KeyPress::spaceKey);
} // namespace

// Without an output both Listen buttons are shown greyed with the reason as their tooltip, and
// Space plays nothing.
TEST(Listen, WithoutAnOutputIsDisabledAndSaysWhy)
{
    AuditionPlayer player({}, outputsNamed({}, std::make_shared<DrivenOutput>()));
    ListenPage t(player);
    for (auto* button : { &t.library.getListenButton(), &t.page.getSlotList().getListenButton() })
    {
        EXPECT_TRUE(button->isVisible());
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->getTooltip(), "No audio output was found: Listen needs one.");
    }
    t.library.getTreeView().getRootItem()->getSubItem(0)->setSelected(true, true);
    EXPECT_FALSE(t.library.keyPressed(space));
    EXPECT_FALSE(player.isPlaying());
    // In the program's look, the tree laid out.
    juce::Desktop::getInstance().setDefaultLookAndFeel(&getAppLookAndFeel());
    pumpMessages(50);
    saveScreenshot(t.library, "ListenWithoutOutput.png");
    juce::Desktop::getInstance().setDefaultLookAndFeel(nullptr);
}

// Space in either list starts and stops playing; the IR heard follows the selection, read off
// the message thread while it keeps answering, and what plays is the clip through it.
TEST(Listen, SpaceTogglesPlayingAndTheSoundFollowsTheSelection)
{
    ScopedTempFolder clipFolder;
    const auto clip = writeTestWav(clipFolder.get().getChildFile("Clip.wav"), 48000);
    auto output = std::make_shared<DrivenOutput>();
    AuditionPlayer player(clip, outputsNamed({ "Speakers" }, output));
    ListenPage t(player);
    auto& button = t.library.getListenButton();
    EXPECT_TRUE(button.isEnabled());

    auto* tree = &t.library.getTreeView();
    tree->getRootItem()->getSubItem(0)->setSelected(true, true);
    ASSERT_TRUE(t.library.keyPressed(space));
    EXPECT_TRUE(player.isPlaying());
    EXPECT_TRUE(button.getToggleState());
    pumpMessages(50); // the other list's button hears of it
    EXPECT_TRUE(t.page.getSlotList().getListenButton().getToggleState());
    ASSERT_TRUE(pumpMessagesUntil([&] { return player.getHeardFile() == t.entryFile(0); }, 5s));
    EXPECT_GT(output->play(8), 0.01f);

    // The arrow key moves the selection, and the next IR is heard.
    ASSERT_TRUE(tree->keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_TRUE(pumpMessagesUntil([&] { return player.getHeardFile() == t.entryFile(1); }, 5s));
    EXPECT_GT(output->play(8), 0.01f);

    // The picture: Listen on, the entry heard previewed with its loudness, the pedal connected.
    ASSERT_TRUE(t.simulated.connect());
    EXPECT_TRUE(pumpMessagesUntil([&] { return t.page.getPreview().getFactsText().endsWith(" dB"); }, 10s));
    juce::Desktop::getInstance().setDefaultLookAndFeel(&getAppLookAndFeel());
    pumpMessages(100);
    saveScreenshot(t.page, "ListenPlaying.png");
    juce::Desktop::getInstance().setDefaultLookAndFeel(nullptr);

    // Nothing selected: silence once the crossfade is through.
    tree->clearSelectedItems();
    ASSERT_TRUE(pumpMessagesUntil([&] { return player.getHeardFile() == juce::File(); }, 5s));
    output->play(8);
    EXPECT_LT(output->play(4), 1.0e-6f);

    ASSERT_TRUE(t.page.getSlotList().keyPressed(space));
    EXPECT_FALSE(player.isPlaying());
    pumpMessages(50);
    EXPECT_FALSE(button.getToggleState());
    EXPECT_EQ(output->play(1), -1.0f) << "the device still plays";
}

// An IR heard at once at the level its own peak allows is brought down, once the clip has been
// played through it, where the clip through it would pass full scale.
TEST(Listen, AClipThatWouldPassFullScaleThroughTheIRIsHeardBelowIt)
{
    ScopedTempFolder files;
    const auto tone = [](int frames, double decay, float amplitude) {
        juce::AudioBuffer<float> samples(1, frames);
        for (int i = 0; i < frames; ++i)
            samples.setSample(
                0, i,
                amplitude
                    * static_cast<float>(std::exp(-i / decay)
                                         * std::sin(2 * juce::MathConstants<double>::pi * 200.0 * i / 48000.0)));
        return samples;
    };
    // A steady 200 Hz tone through an IR ringing at 200 Hz: the clip through it peaks far above
    // the IR's own samples.
    const auto clipFile = files.get().getChildFile("Tone.wav");
    ASSERT_TRUE(writeWav(clipFile, tone(48000, 1.0e12, 0.9f), 48000.0, 24).wasOk());
    const auto ringing = tone(9600, 2000.0, 0.5f);
    const auto irFile = files.get().getChildFile("Ringing.wav");
    ASSERT_TRUE(writeWav(irFile, ringing, 48000.0, 24).wasOk());
    const auto ownPeakGain = matchLevel(irLoudnessDb(ringing, 48000.0), auditionLoudnessDb, 0.5f).gain;
    const auto rendered = renderThroughIR(tone(48000, 1.0e12, 0.9f), 48000.0, ringing, 48000.0);
    ASSERT_GT(rendered.getMagnitude(0, rendered.getNumSamples()) * ownPeakGain, 1.5f) << "the case shows nothing";

    auto output = std::make_shared<DrivenOutput>();
    AuditionPlayer player(clipFile, outputsNamed({ "Speakers" }, output));
    ListenPage t(player);
    t.library.importFiles({ irFile.getFullPathName() }, -1);
    auto* tree = &t.library.getTreeView();
    ASSERT_EQ(tree->getRootItem()->getNumSubItems(), 3);
    tree->getRootItem()->getSubItem(2)->setSelected(true, true);
    ASSERT_TRUE(t.library.keyPressed(space));
    ASSERT_TRUE(pumpMessagesUntil([&] { return player.getHeardFile() == t.entryFile(2); }, 5s));
    // The render takes a fraction of the clip's length; then the crossfade.
    pumpMessages(1000);
    output->play(16);
    const auto peak = output->play(400);
    EXPECT_LT(peak, 1.0f);
    EXPECT_GT(peak, 0.9f) << "held down no further than the ceiling asks";
    ASSERT_TRUE(t.library.keyPressed(space));
}

// Preferences list the outputs found ("None found" without any) and save the one chosen; a
// picked clip that is no WAV file is refused with a message, and the clip stays as it was.
TEST(Listen, PreferencesChooseTheOutputAndTheClip)
{
    ScopedLanguageSetting language("en");
    UnpluggedPedal unplugged;
    {
        AuditionPlayer none({}, outputsNamed({}, std::make_shared<DrivenOutput>()));
        SettingsComponent preferences(unplugged.pedal, &none);
        auto& outputs = preferences.getListenSettings()->getOutputBox();
        EXPECT_EQ(outputs.getText(), "None found");
        EXPECT_FALSE(outputs.isEnabled());
    }

    ScopedTempFolder files;
    AuditionPlayer player(files.get().getChildFile("Built-in.wav"),
                          outputsNamed({ "Speakers", "Headphones" }, std::make_shared<DrivenOutput>()));
    SettingsComponent preferences(unplugged.pedal, &player);
    preferences.setSize(535, preferences.getFittingHeight());
    auto& listen = *preferences.getListenSettings();
    EXPECT_EQ(listen.getOutputBox().getText(), "Speakers");
    listen.getOutputBox().setSelectedItemIndex(1, juce::sendNotificationSync);
    EXPECT_EQ(AuditionPlayer::getChosenOutput(), "Headphones");
    EXPECT_EQ(listen.getClipBox().getText(), "Built-in clip");
    saveScreenshot(preferences, "ListenPreferences.png");

    const auto notWav = files.get().getChildFile("Notes.wav");
    ASSERT_TRUE(notWav.replaceWithText("not audio"));
    listen.pickClip(notWav);
    auto* message = findDialogContent<MessageDialog>();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->getMessage().startsWith("Listen cannot play \"Notes.wav\": ")) << message->getMessage();
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    pumpMessages(50);
    EXPECT_TRUE(player.playsBuiltInClip());
    EXPECT_EQ(listen.getClipBox().getText(), "Built-in clip");

    const auto clip = writeTestWav(files.get().getChildFile("Strum.wav"), 4800);
    listen.pickClip(clip);
    EXPECT_EQ(player.getClip(), clip);
    EXPECT_EQ(listen.getClipBox().getText(), "Strum.wav");
    listen.getClipBox().setSelectedId(1, juce::sendNotificationSync);
    EXPECT_TRUE(player.playsBuiltInClip());
    EXPECT_EQ(player.getClip(), files.get().getChildFile("Built-in.wav"));
}
