#pragma once

#include <juce_events/juce_events.h>

// Hands the window system's waiting input to the application while it lives. On X11, any Xlib
// call that waits for the server on the message thread (JUCE asks for the pointer and the mouse
// buttons from its timers, an open menu twenty times a second) reads the events already sent into
// Xlib's own queue. The message loop waits on the connection, not on that queue, so those events
// would sit there until the next one arrived: a click on a menu item, or the window's close
// button, would do nothing until the mouse moved. Elsewhere it does nothing.
class WindowEventPump : private juce::Timer
{
public:
    WindowEventPump();
    ~WindowEventPump() override;

private:
    void timerCallback() override;
};
