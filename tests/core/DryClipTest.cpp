#include "audio/WavFiles.h"

#include <gtest/gtest.h>

// The dry clip the build synthesises for hearing IRs (built with the application only).

#ifdef CABVAULT_DRY_CLIP
TEST(DryClip, IsAFewSecondsOfGuitarThatNeverFallsSilent)
{
    // Faults: a string that never sounds (silence), one that grows until it clips, the wrong
    // rate or channel count.
    juce::AudioBuffer<float> samples;
    WavFacts facts;
    juce::String reason;
    ASSERT_TRUE(readWav(juce::File(CABVAULT_DRY_CLIP), samples, facts, reason)) << reason;
    EXPECT_EQ(facts.sampleRate, 48000.0);
    EXPECT_EQ(facts.channels, 1);
    EXPECT_GE(facts.lengthMs(), 3000.0);
    EXPECT_LE(facts.lengthMs(), 10000.0);
    EXPECT_NEAR(juce::Decibels::gainToDecibels(samples.getMagnitude(0, samples.getNumSamples())), -12.0f, 0.1f);
    // Every tenth of a second but the last rings, chords and muted notes alike.
    const int window = 4800;
    for (int start = 0; start + 2 * window <= samples.getNumSamples(); start += window)
    {
        SCOPED_TRACE(start);
        EXPECT_GT(juce::Decibels::gainToDecibels(samples.getRMSLevel(0, start, window)), -45.0f);
    }
}
#endif
