#include "audio/AuditionLevel.h"

#include "audio/IRLoudness.h"

LevelMatch auditionLevel(const juce::AudioBuffer<float>& ir, double irRate, const juce::AudioBuffer<float>& rendered)
{
    const auto peak =
        juce::jmax(rendered.getMagnitude(0, rendered.getNumSamples()), ir.getMagnitude(0, ir.getNumSamples()));
    return matchLevel(irLoudnessDb(ir, irRate), auditionLoudnessDb, peak);
}
