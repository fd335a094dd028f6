#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// JUCE draws what the components of a window ask to repaint, on Windows, only when the display
// signals its vertical blank. A display that gives no such signal (a virtual machine or remote
// session without a graphics adapter, Wine on a virtual X display) would show every window as it
// first was, forever. Where that can happen, the returned object has Windows redraw the
// program's windows about 20 times a second while no blank has come for half a second;
// elsewhere it is null.
std::unique_ptr<juce::Timer> startRedrawWithoutVBlank();
