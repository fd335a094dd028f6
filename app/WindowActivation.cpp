#include "app/WindowActivation.h"

#if JUCE_WINDOWS
#include <windows.h>
#endif

void bringWindowForward(juce::Component& window)
{
#if JUCE_WINDOWS
    // Windows refuses toFront from a process that did not get the last input event; these calls
    // are honoured for a window the starting process has just created.
    if (auto* handle = static_cast<HWND>(window.getWindowHandle()))
    {
        SetForegroundWindow(handle);
        SetActiveWindow(handle);
    }
#else
    window.toFront(true);
#endif
}
