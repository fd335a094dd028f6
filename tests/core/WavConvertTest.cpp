/*
 * Runs convertWav on files written to a temporary folder and reads the output back with readWav. A
 * sine gives results that can be worked out by hand: frame count, RMS level and period. Refused
 * requests are recognised by their error message and by the absence of an output file. The last
 * test compares irLoudnessDb before and after a change of rate alone.
 */
#include "audio/WavConvert.h"
#include "audio/IRLoudness.h"
#include "audio/WavFiles.h"
#include "support/ScopedTempFolder.h"
#include "support/TestWav.h"

#include <gtest/gtest.h>

#include <cmath>

// Converting a stereo 96 kHz file: mixed down, resampled, cut, with the level kept.

namespace
{
// Half a second of a 1 kHz sine at 96 kHz, 24 bits: amplitude 0.5 on the left and
// `rightAmplitude` on the right.
juce::File writeStereoSine(const juce::File& file, float rightAmplitude)
{
    juce::AudioBuffer<float> samples(2, 48000);
    for (int i = 0; i < samples.getNumSamples(); ++i)
    {
        // 96 samples make a period, so sample 24 is the crest: sin(pi / 2) = 1, stored as 0.5 on
        // the left.
        const auto s = static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * 1000.0 * i / 96000.0));
        samples.setSample(0, i, 0.5f * s);
        samples.setSample(1, i, rightAmplitude * s);
    }
    // EXPECT, because GoogleTest's ASSERT macros return without a value and so do not compile in a
    // function that has a result.
    EXPECT_TRUE(writeWav(file, samples, 96000.0, 24).wasOk());
    return file;
}

// Skips the first and last quarter, where resampling edges and the fade of a cut could lower the
// level. Of 4800 frames it measures 1200 to 3599, which is 50 whole periods of 48 samples.
float rmsOfMiddle(const juce::AudioBuffer<float>& samples)
{
    const auto quarter = samples.getNumSamples() / 4;
    return samples.getRMSLevel(0, quarter, 2 * quarter);
}
} // namespace

TEST(WavConvert, StereoAt96kHzBecomesMonoAtTheChosenRate)
{
    struct Case
    {
        const char* what;
        float rightAmplitude;
        std::optional<double> lengthMs;
        int expectedFrames;
        float expectedRms; // of the middle half
    };
    const auto sineRms = 0.5f / std::sqrt(2.0f);
    // Halving the rate turns 48000 frames into 24000, and 100 ms at 48 kHz is 4800. The sine's RMS
    // is 0.5 / sqrt(2), about 0.354; mixing with a silent side averages 0.5 and 0 to an amplitude
    // of 0.25, so about 0.177.
    const std::vector<Case> cases {
        { "the same signal on both sides keeps its level", 0.5f, std::nullopt, 24000, sineRms },
        { "a silent right side halves it", 0.0f, std::nullopt, 24000, sineRms / 2 },
        { "cut to 100 ms", 0.5f, 100.0, 4800, sineRms },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScopedTempFolder folder;
        const auto source = writeStereoSine(folder.get().getChildFile("stereo96.wav"), c.rightAmplitude);
        const auto before = source.loadFileAsString();
        const auto converted = folder.get().getChildFile("mono48.wav");
        ConvertOptions options;
        options.mono = true;
        options.sampleRate = 48000.0;
        options.maxLengthMs = c.lengthMs;

        const auto result = convertWav(source, converted, options);
        ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();

        juce::AudioBuffer<float> samples;
        WavFacts facts;
        juce::String reason;
        ASSERT_TRUE(readWav(converted, samples, facts, reason)) << reason;
        EXPECT_EQ(facts.channels, 1);
        EXPECT_EQ(facts.sampleRate, 48000.0);
        // No option here sets a depth, so the output is expected to keep the source's 24 bits.
        EXPECT_EQ(facts.bitsPerSample, 24);
        EXPECT_EQ(facts.lengthInSamples, c.expectedFrames);
        EXPECT_NEAR(rmsOfMiddle(samples), c.expectedRms, c.expectedRms * 0.01f);
        // 1 kHz at 48 kHz: 48 samples a period, so a sample matches the one a period later.
        const auto mid = samples.getNumSamples() / 2;
        EXPECT_NEAR(samples.getSample(0, mid), samples.getSample(0, mid + 48), 0.01f) << "the pitch is kept";
        if (c.lengthMs)
        {
            EXPECT_EQ(samples.getSample(0, samples.getNumSamples() - 1), 0.0f) << "a cut fades out";
        }
        EXPECT_EQ(source.loadFileAsString(), before) << "the original is never changed";
    }
}

TEST(WavConvert, BadRequestsAndFilesAreRefused)
{
    ScopedTempFolder folder;
    const auto source = writeStereoSine(folder.get().getChildFile("stereo96.wav"), 0.5f);
    const auto text = folder.get().getChildFile("text.wav");
    // The name ends in .wav, so the refusal has to come from the content.
    text.replaceWithText("just text");
    const auto destination = folder.get().getChildFile("out.wav");

    ConvertOptions oddRate;
    oddRate.sampleRate = 22050.0;
    ConvertOptions noLength;
    noLength.maxLengthMs = 0.0;
    const std::vector<std::tuple<juce::File, ConvertOptions, const char*>> cases {
        { source, oddRate, "not one of 44,100, 48,000 or 96,000" },
        { source, noLength, "the length must be above zero" },
        { text, ConvertOptions {}, "is not a WAV file" },
    };
    for (const auto& [file, options, message] : cases)
    {
        SCOPED_TRACE(message);
        const auto result = convertWav(file, destination, options);
        // A juce::Result that is ok has an empty message, so a conversion that wrongly succeeds
        // fails here too.
        EXPECT_TRUE(result.getErrorMessage().contains(message)) << result.getErrorMessage();
        EXPECT_FALSE(destination.exists());
    }
}

TEST(WavConvert, ResamplingKeepsTheLoudness)
{
    // Fault: a loudness that counts samples rather than time, which moves with the rate.
    ScopedTempFolder folder;
    const auto source = folder.get().getChildFile("ir48.wav");
    const auto bytes = makeTestWav(48000.0, 1, 24, 4000);
    ASSERT_TRUE(source.replaceWithData(bytes.data(), bytes.size()));
    const auto loudnessOf = [](const juce::File& file) {
        juce::AudioBuffer<float> samples;
        WavFacts facts;
        juce::String reason;
        EXPECT_TRUE(readWav(file, samples, facts, reason)) << reason;
        return irLoudnessDb(samples, facts.sampleRate);
    };
    const auto original = loudnessOf(source);
    for (const auto rate : convertibleRates)
    {
        SCOPED_TRACE(rate);
        const auto converted = folder.get().getChildFile("converted.wav");
        ConvertOptions options;
        options.sampleRate = rate;
        ASSERT_TRUE(convertWav(source, converted, options).wasOk());
        // Summing squares without regard to time would double the sum from 48 to 96 kHz and move
        // the result by about 3 dB, far outside this 0.05.
        EXPECT_NEAR(loudnessOf(converted), original, 0.05);
    }
}
