#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Brings a freshly opened top-level window to the foreground and gives it the focus.
void bringWindowForward(juce::Component& window);
