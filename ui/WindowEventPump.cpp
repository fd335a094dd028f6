// Brings in JUCE's view of the X display (Xlib's headers and the display JUCE opened).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/WindowEventPump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace
{
// As often as an open menu looks at the mouse: a stranded click waits at most this long.
constexpr int checkIntervalMs = 50;
} // namespace

WindowEventPump::WindowEventPump()
{
#if JUCE_LINUX || JUCE_BSD
    startTimer(checkIntervalMs);
#endif
}

WindowEventPump::~WindowEventPump()
{
    stopTimer();
}

void WindowEventPump::timerCallback()
{
#if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    auto* x = juce::X11Symbols::getInstance();
    int waiting = 0;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        // Counts what Xlib already holds; reads nothing from the connection.
        waiting = x->xEventsQueued(display, QueuedAlready);
    }
    // The same handler that runs when the connection has data: it takes every queued event.
    if (waiting > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(x->xConnectionNumber(display));
#endif
}
