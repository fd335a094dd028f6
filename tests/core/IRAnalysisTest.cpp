/*
 * Checks IR analysis both ways it is called: from a WAV file on disk, where the facts come from
 * the file, and from a buffer with facts filled in by hand. The helpers build a unit impulse and
 * write it out at 48 kHz. Run through a filter, the same impulse becomes that filter's response,
 * so the expected curve follows from theory. The last test covers files that give no analysis,
 * only a reason.
 */
#include "audio/IRAnalysis.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

// The preview's analysis of synthetic IRs whose response is known.

namespace
{
juce::File writeIR(const juce::File& file, const juce::AudioBuffer<float>& samples)
{
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning a
    // File cannot do.
    EXPECT_TRUE(writeWav(file, samples, 48000.0, 32).wasOk());
    return file;
}

juce::AudioBuffer<float> impulse(int length)
{
    juce::AudioBuffer<float> samples(1, length);
    // A new AudioBuffer holds uninitialised memory; without this the response would not be flat.
    samples.clear();
    samples.setSample(0, 0, 1.0f);
    return samples;
}
} // namespace

TEST(IRAnalysis, AnImpulseIsFlat)
{
    ScopedTempFolder folder;
    const auto file = writeIR(folder.get().getChildFile("impulse.wav"), impulse(2048));
    juce::String reason;
    const auto analysis = analyseIR(file, reason);
    // Fatal, because the lines below dereference the optional.
    ASSERT_TRUE(analysis.has_value()) << reason;

    ASSERT_EQ(analysis->frequencies.size(), 200u);
    EXPECT_NEAR(analysis->frequencies.front(), 20.0, 1e-9);
    EXPECT_NEAR(analysis->frequencies.back(), 20000.0, 1e-6);
    for (const auto db : analysis->magnitudeDb)
        EXPECT_NEAR(db, 0.0, 0.01);

    EXPECT_EQ(analysis->facts.sampleRate, 48000.0);
    EXPECT_EQ(analysis->facts.channels, 1);
    EXPECT_EQ(analysis->facts.bitsPerSample, 32);
    EXPECT_EQ(analysis->facts.lengthInSamples, 2048);
    // 2048 / 48000 s = 42.667 ms.
    EXPECT_NEAR(analysis->facts.lengthMs(), 42.667, 0.001);
    EXPECT_EQ(analysis->facts.fileSize, file.getSize());
    ASSERT_EQ(analysis->peaks.size(), 400u);
    EXPECT_EQ(analysis->peaks.front().high, 1.0f);
    EXPECT_EQ(analysis->peaks.back().high, 0.0f);
}

TEST(IRAnalysis, ALowPassFilterFallsBy3dBAtItsCutOff)
{
    for (const auto cutoff : { 200.0, 1000.0, 5000.0 })
    {
        SCOPED_TRACE(cutoff);
        // Built anew for each cut-off, so no state rings over from the last one. The default Q
        // makes it a Butterworth filter, whose gain at the cut-off is 1/sqrt(2), or -3.0103 dB.
        juce::dsp::IIR::Filter<float> filter(
            juce::dsp::IIR::Coefficients<float>::makeLowPass(48000.0, static_cast<float>(cutoff)));
        auto samples = impulse(16384);
        for (int i = 0; i < samples.getNumSamples(); ++i)
            samples.setSample(0, i, filter.processSample(samples.getSample(0, i)));

        WavFacts facts;
        facts.sampleRate = 48000.0;
        facts.channels = 1;
        const auto analysis = analyseIR(samples, facts, 100, 400);

        // The first frequency where the response has fallen below -3 dB.
        std::size_t i = 0;
        while (i < analysis.magnitudeDb.size() && analysis.magnitudeDb[i] > -3.0103)
            ++i;
        // If the curve never fell that far, i equals the size and the next line would read past
        // the end.
        ASSERT_LT(i, analysis.magnitudeDb.size());
        EXPECT_NEAR(analysis.frequencies[i], cutoff, cutoff * 0.03);
        EXPECT_NEAR(analysis.magnitudeDb.front(), 0.0, 0.1) << "the pass band is flat";
        EXPECT_LT(analysis.magnitudeDb.back(), -20.0) << "the stop band falls";
    }
}

TEST(IRAnalysis, UnreadableFilesSayWhy)
{
    ScopedTempFolder folder;
    const auto text = folder.get().getChildFile("cab.wav");
    text.replaceWithText("not audio");
    for (const auto& [file, why] : { std::pair { text, "is not a WAV file" },
                                     std::pair { folder.get().getChildFile("gone.wav"), "does not exist" } })
    {
        juce::String reason;
        EXPECT_FALSE(analyseIR(file, reason).has_value());
        // Only the telling part of the message is compared, so its other wording may change.
        EXPECT_TRUE(reason.contains(why)) << reason;
    }
}
