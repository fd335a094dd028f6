/*
 * Turns a loudness difference into a linear gain, capped by the peak.
 */
#include "audio/LevelMatch.h"

#include <juce_audio_basics/juce_audio_basics.h>

LevelMatch matchLevel(double loudnessDb, double targetDb, float peak)
{
    const auto wantedDb = targetDb - loudnessDb;
    // A peak of 0.5 is about -6.02 dB, leaving 5.92 dB of gain.
    const auto allowedDb =
        peak > 0 ? ceilingDb - juce::Decibels::gainToDecibels(static_cast<double>(peak), -400.0) : wantedDb;
    const auto gainDb = juce::jmin(wantedDb, allowedDb);
    return { static_cast<float>(juce::Decibels::decibelsToGain(gainDb, -400.0)), wantedDb - gainDb };
}
