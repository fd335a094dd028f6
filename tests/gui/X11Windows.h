#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

// The X display named by DISPLAY, seen from a test: finds the windows another process shows,
// takes their pictures and drives them with synthesized input (the XTest extension), as a
// person at the screen would. Xlib and libXtst are loaded at run time, as JUCE loads Xlib.
class X11Display
{
public:
    X11Display();
    ~X11Display();

    // False without a display (or without Xlib).
    bool isOpen() const;
    // The viewable windows that the process `pid` created with the title `title` (JUCE marks
    // each window with its process id).
    std::vector<unsigned long> findWindows(const std::string& title, pid_t pid);
    // The window's width and height; zero if it cannot be read.
    juce::Point<int> sizeOf(unsigned long window);
    // What the window shows now; an invalid image if it cannot be read.
    juce::Image grab(unsigned long window);
    // Moves the pointer to `at` in window coordinates, where synthesized input then goes.
    bool movePointer(unsigned long window, juce::Point<int> at);
    // Moves the pointer to `at` (window coordinates) and clicks the left button there.
    bool click(unsigned long window, juce::Point<int> at);
    // Presses and releases the key named `keyName` ("comma", "Escape"...) over the window,
    // with Control held if `withControl`.
    bool pressKey(unsigned long window, const char* keyName, bool withControl);
    // The viewable top-level windows of the process `pid`, from the bottom of the stack to its top.
    std::vector<unsigned long> stackOf(pid_t pid);
    // Asks the window to close (WM_DELETE_WINDOW), as a window manager's close button does.
    // JUCE takes that message only if the protocol's names existed when it started: on a bare
    // Xvfb without a window manager, call announceCloseProtocol() before starting the program
    // (false if it could not: no display) and keep this display open, or start Xvfb with -noreset.
    bool requestClose(unsigned long window);
    bool announceCloseProtocol();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// Counts the viewable windows of the process `pid` titled `title`; -1 when no display can be
// opened.
int countViewableWindows(const std::string& title, pid_t pid);
