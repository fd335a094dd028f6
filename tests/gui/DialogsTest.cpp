/*
 * Checks the message and progress dialogs both as bare components, drawn into an image and judged
 * by pixel colour, and as launched modal windows. Launched dialogs delete themselves through the
 * message loop, so the tests hold them by SafePointer and pump messages until it turns null. Each
 * test runs with the application's look and feel as the desktop default, which the colour and
 * layout checks rely on. The last test also has a worker thread write the progress value while its
 * dialog goes away.
 */
#include "gui/WidgetTestSupport.h"
#include "support/Watchdog.h"
#include "ui/AppLookAndFeel.h"
#include "ui/LaunchDialog.h"
#include "ui/MessageDialog.h"
#include "ui/ProgressDialog.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
const juce::Colour background { 0xFF1C2026 };
const juce::Colour messageColour { 0xFFD4ECF3 };

class DialogsTest : public ::testing::Test
{
protected:
    void SetUp() override { juce::Desktop::getInstance().setDefaultLookAndFeel(&getAppLookAndFeel()); }
    void TearDown() override
    {
        // Cancelling only starts the end of a dialog; the deletion comes with the pumped messages.
        // It is done before the look and feel is reset, so that dialogs left by a failed test do
        // not carry on into the next one.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        pumpMessages(50);
        juce::Desktop::getInstance().setDefaultLookAndFeel(nullptr);
    }

    static bool pressEscape(juce::Component& window)
    {
        // The key goes straight to the window, so the test does not depend on which window has the
        // keyboard focus.
        return window.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    }

    // Runs the message loop until the dialog has deleted itself, for at most two seconds.
    static bool waitUntilGone(const juce::Component::SafePointer<juce::DialogWindow>& window)
    {
        // The SafePointer turns null when the window is deleted. One that was null from the start
        // also counts as gone, so callers first assert that the launch gave a window.
        for (int i = 0; i < 100 && window != nullptr; ++i)
            pumpMessages(20);
        return window == nullptr;
    }
};

// The area covered by message-coloured pixels above the button row.
juce::Rectangle<int> messageBounds(const juce::Image& picture)
{
    // Rows 0 to 79 end just above the OK button at y 82 in a dialog 124 px high, so its label is
    // not taken for message text. Without a matching pixel the result is an empty rectangle.
    juce::RectangleList<int> found;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (isCloseTo(picture.getPixelAt(x, y), messageColour))
                found.add({ x, y, 1, 1 });
    return found.getBounds();
}
} // namespace

TEST_F(DialogsTest, MessageIsWrappedAndCentredAboveTheOkButton)
{
    const juce::String messages[] = {
        "Invalid IR data.",
        "A message long enough that it cannot stand on one line of a dialog three hundred and fifty px wide.",
    };
    for (const auto& message : messages)
    {
        SCOPED_TRACE(message);
        MessageDialog dialog(message, true);
        dialog.setSize(352, 124);
        ASSERT_NE(dialog.getOkButton(), nullptr);
        EXPECT_EQ(dialog.getOkButton()->getButtonText(), "OK");
        // Centred in 352 px: (352 - 44) / 2 = 154. The lower edge is at 82 + 26 = 108, which
        // leaves 16 px below the button.
        EXPECT_EQ(dialog.getOkButton()->getBounds(), juce::Rectangle<int>(154, 82, 44, 26));

        const auto picture = renderComponent(dialog);
        EXPECT_EQ(picture.getPixelAt(2, 2), background);
        const auto text = messageBounds(picture);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_GE(text.getX(), 8);
        EXPECT_LE(text.getRight(), 344);
        EXPECT_GE(text.getY(), 32);
        // Compares the left gap with the right one: text from x 100 to 250 has gaps of 100 and
        // 102, within the 6 px allowed.
        EXPECT_NEAR(text.getX(), 352 - text.getRight(), 6) << "centred";
    }

    MessageDialog longOne(messages[1], true);
    longOne.setSize(352, 124);
    EXPECT_GT(messageBounds(renderComponent(longOne)).getHeight(), 25) << "wrapped onto more lines";

    MessageDialog withoutButton("Deleting IRs...", false);
    EXPECT_EQ(withoutButton.getOkButton(), nullptr);
    // No child at all means the message is painted by the dialog itself and is not a label on it.
    EXPECT_EQ(withoutButton.getNumChildComponents(), 0);
}

TEST_F(DialogsTest, AMessageDialogGrowsToItsTextAndBreaksLongPathsAboveTheButton)
{
    const juce::String message =
        "The IR library file \"/home/somebody/Documents/Cabvault for VT-60CX+/ImpulseResponses/IRPool.db\" could "
        "not be read (the file ends in the middle of an entry). It was moved to \"/home/somebody/Documents/"
        "Cabvault for VT-60CX+/ImpulseResponses/IRPool-damaged-20261213-0600.db\" and a new library was started.";
    auto window = launchMessageDialog(message, "IR Pool");
    ASSERT_NE(window, nullptr);
    auto* content = dynamic_cast<MessageDialog*>(window->getContentComponent());
    ASSERT_NE(content, nullptr);
    EXPECT_GT(content->getHeight(), 150) << "the old fixed box cut this text";
    // The height depends on the width through the line breaks, so it is asked for again at the
    // width the launched dialog really has.
    EXPECT_EQ(content->getHeight(), content->getFittingHeight(content->getWidth()));

    const auto picture = renderComponent(*content);
    const auto button = content->getOkButton()->getBounds();
    juce::RectangleList<int> text;
    // This dialog has no fixed height, so the whole picture is searched and the button's area left
    // out, instead of the fixed 80 rows of messageBounds. If no text were found, the empty bounds
    // would start at x 0 and fail the left edge check below.
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (!button.contains(x, y) && isCloseTo(picture.getPixelAt(x, y), messageColour))
                text.add({ x, y, 1, 1 });
    EXPECT_LT(text.getBounds().getBottom(), button.getY()) << "text runs under the OK button";
    EXPECT_GE(text.getBounds().getX(), 8);
    EXPECT_LE(text.getBounds().getRight(), content->getWidth() - 8) << "a long path runs past the edge";
    saveScreenshot(*window, "message-dialog-long-paths.png");

    content->getOkButton()->triggerClick();
    EXPECT_TRUE(waitUntilGone(window));
}

TEST_F(DialogsTest, LaunchedDialogIsModalHasNoCloseButtonAndEndsThroughOk)
{
    auto window = launchDialog(std::make_unique<MessageDialog>("Invalid IR data.", true), "Error", 124);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isCurrentlyModal()) << "modal, yet the launch returned at once";
    EXPECT_EQ(window->getName(), "Error");
    EXPECT_EQ(window->getCloseButton(), nullptr) << "cannot be closed from its title bar";
    EXPECT_EQ(window->getMinimiseButton(), nullptr);
    EXPECT_EQ(window->getTitleBarHeight(), 24);
    EXPECT_FALSE(window->isResizable());
    EXPECT_FALSE(window->isUsingNativeTitleBar());
    EXPECT_EQ(window->getBackgroundColour(), background);

    auto* content = dynamic_cast<MessageDialog*>(window->getContentComponent());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->getBounds().getWidth(), 352);
    EXPECT_EQ(content->getBounds().getHeight(), 124);
    saveScreenshot(*window, "message-dialog.png");

    content->getOkButton()->triggerClick();
    EXPECT_TRUE(waitUntilGone(window));
}

TEST_F(DialogsTest, EscapeAndDismissingAllModalComponentsEndTheDialog)
{
    // Launched without an OK button, so Escape has to work through the window itself.
    auto byEscape = launchDialog(std::make_unique<MessageDialog>("Escape", false), "Title", 124);
    ASSERT_NE(byEscape, nullptr);
    EXPECT_TRUE(pressEscape(*byEscape));
    EXPECT_TRUE(waitUntilGone(byEscape));

    // Two dialogs are open at once, so that dismissing has to end the lower one as well as the
    // topmost.
    auto first = launchDialog(std::make_unique<MessageDialog>("One", true), "Title", 124);
    auto second = launchDialog(std::make_unique<ProgressDialog>("Two"), "Title", 124);
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    EXPECT_TRUE(waitUntilGone(first));
    EXPECT_TRUE(waitUntilGone(second));
}

TEST_F(DialogsTest, ProgressDialogShowsTheSharedValueAndOutlivesNoWriter)
{
    const Watchdog watchdog(std::chrono::seconds(20));

    auto dialog = std::make_unique<ProgressDialog>("Loading IRs...");
    // The plain pointer and the shared value are taken before the move empties `dialog`. The
    // pointer may be used only while the window exists; the shared value lives on independently.
    auto* progressDialog = dialog.get();
    auto progress = dialog->getSharedProgress();
    auto window = launchDialog(std::move(dialog), "Cabvault for VT-60CX+", 124);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(progressDialog->getOkButton(), nullptr);
    const auto barBounds = progressDialog->getProgressBar().getBounds();
    EXPECT_EQ(barBounds, juce::Rectangle<int>(30, 68, 292, 26));

    // The value is written on another thread, and joining at once makes sure it is stored before
    // the wait. Four refresh intervals leave the dialog ample time to pick it up.
    std::thread([progress] { progress->store(0.25); }).join();
    pumpMessages(4 * ProgressDialog::refreshIntervalMs);
    EXPECT_DOUBLE_EQ(progressDialog->getShownProgress(), 0.25);

    // The bar itself glides to a new value over a few hundred milliseconds.
    pumpMessages(600);
    const auto picture = renderComponent(*progressDialog);
    // A quarter of the 292 px bar is 73 px, so the fill ends near x 103. The samples at x 60 and x
    // 250 lie well to either side of it.
    const int barY = barBounds.getCentreY();
    EXPECT_NE(picture.getPixelAt(barBounds.getX() + 30, barY), juce::Colour(0xFF282F39)) << "filled part";
    EXPECT_EQ(picture.getPixelAt(barBounds.getX() + 220, barY), juce::Colour(0xFF282F39)) << "empty part";
    saveScreenshot(*window, "progress-dialog.png");

    // The dialog may go (Escape, the pedal lost) while a worker still writes the value.
    std::atomic<bool> stop { false };
    std::thread worker([progress, &stop] {
        // The value climbs in steps of 0.01 and starts again from 0, so writing goes on until
        // `stop` is set.
        for (double value = 0.0; !stop; value = value < 0.99 ? value + 0.01 : 0.0)
            progress->store(value);
    });
    pressEscape(*window);
    EXPECT_TRUE(waitUntilGone(window));
    // Messages are pumped on with the writer still running, so a refresh left behind by the
    // deleted dialog would get its chance to run here.
    pumpMessages(4 * ProgressDialog::refreshIntervalMs);
    // Has to come before the join, which would otherwise wait forever on the worker's loop.
    stop = true;
    worker.join();
    // The worker's copy of the pointer is gone after the join, so a count of 1 leaves just the
    // local one. Counting earlier would include the worker.
    EXPECT_EQ(progress.use_count(), 1) << "the dialog let go of the shared value";
}
