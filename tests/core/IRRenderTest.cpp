#include "audio/IRRender.h"
#include "audio/IRLoudness.h"
#include "audio/LevelMatch.h"

#include <gtest/gtest.h>

#include <cmath>

// Playing a clip through an IR offline, and bringing IRs to one loudness.

namespace
{
juce::AudioBuffer<float> noise(int frames, int seed)
{
    juce::Random random(seed);
    juce::AudioBuffer<float> samples(1, frames);
    for (int i = 0; i < frames; ++i)
        samples.setSample(0, i, random.nextFloat() * 2.0f - 1.0f);
    return samples;
}

// A decaying 400 Hz ring of `seconds` at `rate`: the same response at every rate.
juce::AudioBuffer<float> ring(double rate, double seconds)
{
    const auto frames = static_cast<int>(seconds * rate);
    juce::AudioBuffer<float> samples(1, frames);
    for (int i = 0; i < frames; ++i)
    {
        const auto t = i / rate;
        samples.setSample(0, i,
                          static_cast<float>(0.5 * std::exp(-t / 0.01)
                                             * std::sin(2.0 * juce::MathConstants<double>::pi * 400.0 * t + 0.3)));
    }
    return samples;
}

std::vector<double> convolveDirectly(const juce::AudioBuffer<float>& x, const juce::AudioBuffer<float>& h)
{
    std::vector<double> y(static_cast<std::size_t>(x.getNumSamples() + h.getNumSamples() - 1), 0.0);
    for (int i = 0; i < x.getNumSamples(); ++i)
        for (int k = 0; k < h.getNumSamples(); ++k)
            y[static_cast<std::size_t>(i + k)] += static_cast<double>(x.getSample(0, i)) * h.getSample(0, k);
    return y;
}
} // namespace

TEST(IRRender, EqualsTheConvolutionInTime)
{
    // Faults: a block's overlap lost at its edge, the tail cut, a partition of a long IR dropped.
    struct Case
    {
        int irFrames;
        int blockSize;
    };
    // 40,938 frames: a mono 16-bit IR of the 81,920 bytes the pedal takes.
    const Case cases[] = { { 1, 256 }, { 100, 256 }, { 4000, 256 }, { 4000, 100 }, { 40938, 256 } };
    const auto dry = noise(10001, 1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.irFrames) + " frames in blocks of " + juce::String(c.blockSize));
        const auto ir = noise(c.irFrames, 2);
        const auto expected = convolveDirectly(dry, ir);
        const auto rendered = renderThroughIR(dry, 48000.0, ir, 48000.0, c.blockSize);
        ASSERT_EQ(rendered.getNumChannels(), 1);
        ASSERT_EQ(static_cast<std::size_t>(rendered.getNumSamples()), expected.size());
        double peak = 0;
        double worst = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            peak = std::max(peak, std::abs(expected[i]));
            worst = std::max(worst, std::abs(expected[i] - rendered.getSample(0, static_cast<int>(i))));
        }
        EXPECT_LT(juce::Decibels::gainToDecibels(worst / peak, -400.0), -90.0);
    }
}

TEST(IRRender, AnIRAtAnotherRatePlaysAsLoudAsItsLoudnessSays)
{
    // Fault: an IR of another rate played sample for sample (at the wrong pitch and length), or
    // resampled keeping its gain as a filter, which makes a 96 kHz IR play 6 dB too loud.
    const auto dry = noise(48000, 3);
    const auto atClipRate = irLoudnessDb(renderThroughIR(dry, 48000.0, ring(48000.0, 0.1), 48000.0), 48000.0);
    for (const auto rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE(rate);
        const auto ir = ring(rate, 0.1);
        EXPECT_NEAR(irLoudnessDb(ir, rate), irLoudnessDb(ring(48000.0, 0.1), 48000.0), 0.05);
        const auto rendered = renderThroughIR(dry, 48000.0, ir, rate);
        EXPECT_EQ(rendered.getNumSamples(), 48000 + 4800 - 1);
        EXPECT_NEAR(irLoudnessDb(rendered, 48000.0), atClipRate, 0.2);
    }
}

TEST(LevelMatch, ReachesTheTargetUnlessThePeakWouldPassTheCeiling)
{
    // Fault: a quiet IR with a high peak brought up into clipping.
    struct Case
    {
        const char* what;
        double loudnessDb;
        float peak;
        double gainDb;
        double shortfallDb;
    };
    const Case cases[] = {
        { "a loud IR comes down", 6.0, 1.0f, -12.0, 0.0 },
        { "a quiet IR goes up", -16.0, 0.1f, 10.0, 0.0 },
        { "up to just under full scale", -16.0, 0.5f, 20.0 * std::log10(2.0) - 0.1,
          10.0 - 20.0 * std::log10(2.0) + 0.1 },
        { "a peak already over it comes down", -6.0, 2.0f, -20.0 * std::log10(2.0) - 0.1,
          20.0 * std::log10(2.0) + 0.1 },
        { "silence", silentDb, 0.0f, -6.0 - silentDb, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto match = matchLevel(c.loudnessDb, -6.0, c.peak);
        EXPECT_NEAR(juce::Decibels::gainToDecibels(static_cast<double>(match.gain), -1000.0), c.gainDb, 0.001);
        EXPECT_NEAR(match.shortfallDb, c.shortfallDb, 0.001);
        EXPECT_LE(c.peak * match.gain, 1.0f);
    }
}
