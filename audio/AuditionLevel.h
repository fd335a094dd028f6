#pragma once

#include "audio/LevelMatch.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The level an IR of `loudnessDb` (irLoudnessDb) is heard at: brought to the audition's loudness,
// held down where the clip played through it (`rendered`, by renderThroughIR; empty before it is
// rendered) or the IR itself would pass full scale.
LevelMatch auditionLevel(double loudnessDb, const juce::AudioBuffer<float>& ir,
                         const juce::AudioBuffer<float>& rendered);
