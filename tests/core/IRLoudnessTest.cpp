#include "audio/IRLoudness.h"
#include "audio/WavFiles.h"
#include "support/ScopedTempFolder.h"
#include "support/TestWav.h"

#include <gtest/gtest.h>

#include <cmath>

// The loudness of an IR: what the file holds around the response leaves it alone, its level
// moves it dB for dB, and only the guitar's range counts.

namespace
{
juce::AudioBuffer<float> testIR(double sampleRate, int channels, int frames)
{
    ScopedTempFolder folder;
    const auto file = folder.get().getChildFile("ir.wav");
    const auto bytes = makeTestWav(sampleRate, channels, 32, frames);
    EXPECT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
    juce::AudioBuffer<float> samples;
    WavFacts facts;
    juce::String reason;
    EXPECT_TRUE(readWav(file, samples, facts, reason)) << reason;
    return samples;
}

juce::AudioBuffer<float> sine(double hz, double sampleRate, int frames, float amplitude)
{
    juce::AudioBuffer<float> samples(1, frames);
    for (int i = 0; i < frames; ++i)
        samples.setSample(
            0, i,
            amplitude * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * hz * i / sampleRate)));
    return samples;
}
} // namespace

TEST(IRLoudness, SilenceLengthAndChannelsLeaveItAlone)
{
    const auto ir = testIR(48000.0, 1, 4000);
    const auto loudness = irLoudnessDb(ir, 48000.0);

    auto padded = ir;
    padded.setSize(1, ir.getNumSamples() + 48000, true, true);
    auto stereo = testIR(48000.0, 2, 4000);
    auto silentRight = stereo;
    silentRight.clear(1, 0, silentRight.getNumSamples());
    struct Case
    {
        const char* what;
        const juce::AudioBuffer<float>& samples;
        double expected;
    };
    const Case cases[] = {
        { "a second of silence after it", padded, loudness },
        { "the same on both channels", stereo, loudness },
        { "one channel silent: the average is half as loud", silentRight, loudness - 20.0 * std::log10(2.0) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(irLoudnessDb(c.samples, 48000.0), c.expected, 0.05);
    }
}

TEST(IRLoudness, LevelMovesItDecibelForDecibel)
{
    const auto ir = testIR(48000.0, 1, 4000);
    for (const auto gainDb : { -12.0, -30.0, 6.0 })
    {
        SCOPED_TRACE(gainDb);
        auto scaled = ir;
        scaled.applyGain(juce::Decibels::decibelsToGain(static_cast<float>(gainDb)));
        EXPECT_NEAR(irLoudnessDb(scaled, 48000.0) - irLoudnessDb(ir, 48000.0), gainDb, 0.05);
    }
}

TEST(IRLoudness, OnlyTheGuitarRangeCounts)
{
    // Fault: a response weighed flat. Tones of one level: one in the guitar's range, one below
    // it and one above it, where a guitar through a cabinet has next to nothing.
    const auto inRange = irLoudnessDb(sine(500.0, 48000.0, 48000, 0.1f), 48000.0);
    EXPECT_GT(inRange - irLoudnessDb(sine(20.0, 48000.0, 48000, 0.1f), 48000.0), 20.0);
    EXPECT_GT(inRange - irLoudnessDb(sine(15000.0, 48000.0, 48000, 0.1f), 48000.0), 30.0);
    // A full-scale sample at 48 kHz is the reference.
    juce::AudioBuffer<float> click(1, 1);
    click.setSample(0, 0, 1.0f);
    EXPECT_NEAR(irLoudnessDb(click, 48000.0), 0.0, 0.05);
    juce::AudioBuffer<float> silence(1, 100);
    silence.clear();
    EXPECT_EQ(irLoudnessDb(silence, 48000.0), silentDb);
}
