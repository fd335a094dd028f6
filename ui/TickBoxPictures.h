#pragma once

#include <juce_graphics/juce_graphics.h>

// The 32 x 32 tick-box pictures of toggle buttons, for on and for off.
juce::Image getTickBoxPicture(bool ticked);
