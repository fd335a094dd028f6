#include "app/SettingsComponent.h"
#include "foundation/AppSettings.h"
#include "gui/IRTestSupport.h"
#include "ir/AuditionPlayer.h"
#include "ir/IRPageComponent.h"
#include "ir/LibraryTreeItem.h"
#include "support/TestWav.h"
#include "ui/AppLookAndFeel.h"
#include "ui/MessageDialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace std::chrono_literals;

// Listen on the IR page, with audio devices the test makes: none at all, or one output whose
// blocks the test asks for as a sound card would.

namespace
{
// What the test's output does: the callback it was started with, asked for blocks by the test.
struct DrivenOutput
{
    std::atomic<juce::AudioIODeviceCallback*> callback { nullptr };
    static constexpr int blockSize = 256;

    // The largest sample of `blocks` blocks; -1 when not started.
    float play(int blocks)
    {
        auto* started = callback.load();
        if (started == nullptr)
            return -1.0f;
        juce::AudioBuffer<float> out(2, blockSize);
        float peak = 0;
        for (int i = 0; i < blocks; ++i)
        {
            started->audioDeviceIOCallbackWithContext(nullptr, 0, out.getArrayOfWritePointers(), 2, blockSize, {});
            peak = juce::jmax(peak, out.getMagnitude(0, blockSize));
        }
        return peak;
    }
};

class TestOutputDevice : public juce::AudioIODevice
{
public:
    TestOutputDevice(const juce::String& name, std::shared_ptr<DrivenOutput> driven)
        : juce::AudioIODevice(name, "Test"), output(std::move(driven))
    {}
    ~TestOutputDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return { "Left", "Right" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { DrivenOutput::blockSize }; }
    int getDefaultBufferSize() override { return DrivenOutput::blockSize; }
    juce::String open(const juce::BigInteger&, const juce::BigInteger&, double, int) override
    {
        opened = true;
        return {};
    }
    void close() override
    {
        stop();
        opened = false;
    }
    bool isOpen() override { return opened; }
    void start(juce::AudioIODeviceCallback* callback) override
    {
        callback->audioDeviceAboutToStart(this);
        output->callback = callback;
    }
    void stop() override
    {
        if (auto* callback = output->callback.exchange(nullptr))
            callback->audioDeviceStopped();
    }
    bool isPlaying() override { return output->callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return DrivenOutput::blockSize; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return 3; }
    juce::BigInteger getActiveInputChannels() const override { return 0; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    std::shared_ptr<DrivenOutput> output;
    bool opened = false;
};

class TestDeviceType : public juce::AudioIODeviceType
{
public:
    TestDeviceType(juce::StringArray outputNames, std::shared_ptr<DrivenOutput> driven)
        : juce::AudioIODeviceType("Test"), names(std::move(outputNames)), output(std::move(driven))
    {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool wantInputNames) const override
    {
        return wantInputNames ? juce::StringArray() : names;
    }
    int getDefaultDeviceIndex(bool) const override { return 0; }
    int getIndexOfDevice(juce::AudioIODevice* device, bool) const override
    {
        return device != nullptr ? names.indexOf(device->getName()) : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice(const juce::String& outputName, const juce::String&) override
    {
        return names.contains(outputName) ? new TestOutputDevice(outputName, output) : nullptr;
    }

private:
    juce::StringArray names;
    std::shared_ptr<DrivenOutput> output;
};

std::vector<std::unique_ptr<juce::AudioIODeviceType>> outputsNamed(juce::StringArray names,
                                                                   std::shared_ptr<DrivenOutput> driven)
{
    std::vector<std::unique_ptr<juce::AudioIODeviceType>> types;
    types.push_back(std::make_unique<TestDeviceType>(std::move(names), std::move(driven)));
    return types;
}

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
