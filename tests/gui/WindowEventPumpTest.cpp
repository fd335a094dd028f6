#include "ui/WindowEventPump.h"
#include "ShellTestSupport.h"

#include "gui/X11Windows.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <unistd.h>

namespace
{
struct ClickCounter : juce::Component
{
    void mouseDown(const juce::MouseEvent&) override { ++presses; }
    void mouseUp(const juce::MouseEvent&) override { ++releases; }

    int presses = 0;
    int releases = 0;
};

// Pumps messages until `done` or about two seconds have passed.
template <typename Condition>
bool pumpUntil(Condition done)
{
    for (int i = 0; i < 80 && !done(); ++i)
        pumpMessages(25);
    return done();
}
} // namespace

// A click the server sent while the message thread waited on another X reply (as JUCE's timers
// ask for the pointer) lands in Xlib's queue, where the message loop does not look.
TEST(WindowEventPump, AClickReadIntoXlibsQueueByAnotherCallStillReachesTheWindow)
{
    X11Display screen;
    ASSERT_TRUE(screen.isOpen()) << "no X display: run the GUI tests under Xvfb";

    ClickCounter window;
    window.setBounds(100, 100, 200, 150);
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    const auto id = reinterpret_cast<unsigned long>(window.getPeer()->getNativeHandle());
    ASSERT_TRUE(pumpUntil([&] {
        const auto shown = screen.stackOf(getpid());
        return std::find(shown.begin(), shown.end(), id) != shown.end();
    })) << "the window did not show";

    const WindowEventPump pump;
    ASSERT_TRUE(screen.click(id, { 100, 75 }));
    // Asks the server for the pointer, as an open menu does twenty times a second. The press and
    // release were sent before the reply, so Xlib reads them while it waits for it.
    juce::ComponentPeer::getCurrentModifiersRealtime();
    EXPECT_TRUE(pumpUntil([&] { return window.releases == 1; })) << "the click stayed in Xlib's queue";
    EXPECT_EQ(window.presses, 1);
}
