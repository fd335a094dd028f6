#pragma once

#include "audio/LevelMatch.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The level an IR is heard at: brought to the audition's loudness, held down where the clip
// played through it (`rendered`, by renderThroughIR) or the IR itself would pass full scale.
LevelMatch auditionLevel(const juce::AudioBuffer<float>& ir, double irRate, const juce::AudioBuffer<float>& rendered);
