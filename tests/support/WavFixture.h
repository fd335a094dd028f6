#pragma once

#include <juce_core/juce_core.h>

// Writes a short mono 16-bit WAV file (see makeTestWav) to `file`, creating its folder, and
// returns the file.
juce::File writeTestWav(const juce::File& file, int numSamples = 64);
