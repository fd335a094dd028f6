#include "app/CabvaultApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>

// A quit stops JUCE's message loop for good, so each case runs in a child process of its own
// (a death test re-started from the test executable) and reports through its exit code.

namespace
{
enum QuitResult
{
    quitAsExpected = 0,
    dialogStillOpen = 10,
    quitTooEarly = 11,
    quitTooLate = 12,
};

// Asks the application to quit while `openDialogs` modal components are up, one after another
// (each appearing when the previous one is cancelled), and measures when the loop stops.
[[noreturn]] void quitWithDialogs(int openDialogs)
{
    CabvaultApplication app;

    std::vector<std::unique_ptr<juce::Component>> dialogs;
    for (int i = 0; i < openDialogs; ++i)
        dialogs.push_back(std::make_unique<juce::Component>());

    int next = 0;
    std::function<void()> openNext = [&] {
        if (next == openDialogs)
            return;
        auto& dialog = *dialogs[static_cast<std::size_t>(next++)];
        // A dialog that was cancelled makes room for the next one, as a failing flow might.
        dialog.enterModalState(false, juce::ModalCallbackFunction::create([&](int) { openNext(); }));
    };
    openNext();

    const auto start = juce::Time::getMillisecondCounterHiRes();
    app.systemRequestedQuit();
    juce::MessageManager::getInstance()->runDispatchLoop(); // returns once the application quits
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

    for (const auto& dialog : dialogs)
        if (dialog->isCurrentlyModal())
            std::_Exit(dialogStillOpen);
    // One retry of 200 ms for every dialog that was open when a quit was asked for.
    const double expected = 200.0 * openDialogs;
    if (elapsed < expected - 20.0)
        std::_Exit(quitTooEarly);
    if (elapsed > expected + 1500.0)
        std::_Exit(quitTooLate);
    std::_Exit(quitAsExpected);
}
} // namespace

TEST(QuitSequence, QuitsAtOnceOrAfterOneRetryPerOpenDialog)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int openDialogs : { 0, 1, 2 })
    {
        SCOPED_TRACE(openDialogs);
        EXPECT_EXIT(quitWithDialogs(openDialogs), ::testing::ExitedWithCode(quitAsExpected), "");
    }
}
