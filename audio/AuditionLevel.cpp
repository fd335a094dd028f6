/*
 * Bounds the audition's gain by the larger peak of rendered clip and IR; an empty clip counts as
 * 0.
 */
#include "audio/AuditionLevel.h"

LevelMatch auditionLevel(double loudnessDb, const juce::AudioBuffer<float>& ir,
                         const juce::AudioBuffer<float>& rendered)
{
    const auto peak =
        juce::jmax(rendered.getMagnitude(0, rendered.getNumSamples()), ir.getMagnitude(0, ir.getNumSamples()));
    return matchLevel(loudnessDb, auditionLoudnessDb, peak);
}
