#include "audio/IRAudition.h"
#include "audio/IRRender.h"
#include "support/CountedAllocations.h"

#include <gtest/gtest.h>

#include <cmath>

// The player's side of hearing IRs, driven as an audio device would drive it (there is no sound
// card here): what it plays, and that switching IRs neither allocates nor jumps.

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

juce::AudioBuffer<float> constant(int frames, float value)
{
    juce::AudioBuffer<float> samples(1, frames);
    samples.clear();
    juce::FloatVectorOperations::fill(samples.getWritePointer(0), value, frames);
    return samples;
}

juce::AudioBuffer<float> noise(int frames, int seed)
{
    juce::Random random(seed);
    juce::AudioBuffer<float> samples(1, frames);
    for (int i = 0; i < frames; ++i)
        samples.setSample(0, i, static_cast<float>(std::exp(-i / 200.0)) * (random.nextFloat() * 2.0f - 1.0f));
    return samples;
}

// Plays `blocks` blocks of the length of `buffer` into it and appends its left side to
// `played`, checking that the right side is the same.
void play(IRAudition& audition, int blocks, juce::AudioBuffer<float>& buffer, std::vector<float>& played)
{
    const auto frames = buffer.getNumSamples();
    for (int b = 0; b < blocks; ++b)
    {
        buffer.clear();
        audition.getNextAudioBlock(juce::AudioSourceChannelInfo(buffer));
        for (int i = 0; i < frames; ++i)
        {
            played.push_back(buffer.getSample(0, i));
            ASSERT_EQ(buffer.getSample(1, i), buffer.getSample(0, i));
        }
    }
}
} // namespace

TEST(IRAudition, PlaysTheLoopedClipThroughTheIR)
{
    // Faults: the loop's seam lost or doubled, a device block longer than the one prepared for
    // cut short.
    const auto dry = noise(1000, 1);
    const auto ir = noise(300, 2);
    IRAudition audition(dry, rate);
    audition.selectIR(ir, rate, 0.5f);
    audition.prepareToPlay(blockSize, rate);
    std::vector<float> played;
    juce::AudioBuffer<float> expectedBlock(2, blockSize);
    juce::AudioBuffer<float> longerBlock(2, 600);
    play(audition, 4, expectedBlock, played);
    play(audition, 2, longerBlock, played);

    juce::AudioBuffer<float> looped(1, 3000);
    for (int i = 0; i < looped.getNumSamples(); ++i)
        looped.setSample(0, i, 0.5f * dry.getSample(0, i % 1000));
    const auto expected = renderThroughIR(looped, rate, ir, rate);
    float worst = 0;
    for (std::size_t i = 0; i < 2000; ++i)
        worst = std::max(worst, std::abs(played[i] - expected.getSample(0, static_cast<int>(i))));
    EXPECT_LT(worst, 1e-4f * expected.getMagnitude(0, 2000));
}

TEST(IRAudition, AClipOfAnotherRatePlaysAtItsPitchOnTheDevice)
{
    // Fault: a 44.1 kHz clip played sample for sample on a 48 kHz device, 9 % sharp.
    juce::AudioBuffer<float> sine(1, 44100);
    for (int i = 0; i < sine.getNumSamples(); ++i)
        sine.setSample(
            0, i, 0.5f * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * 1000.0 * i / 44100.0)));
    juce::AudioBuffer<float> pass(1, 1);
    pass.setSample(0, 0, 1.0f);
    IRAudition audition(sine, 44100.0);
    audition.selectIR(pass, rate, 1.0f);
    audition.prepareToPlay(blockSize, rate);
    std::vector<float> played;
    juce::AudioBuffer<float> buffer(2, blockSize);
    play(audition, 20, buffer, played);
    // 1 kHz at 48 kHz: a sample matches the one 48 later.
    float worst = 0;
    float peak = 0;
    for (std::size_t i = 1000; i < 4000; ++i)
    {
        worst = std::max(worst, std::abs(played[i] - played[i + 48]));
        peak = std::max(peak, std::abs(played[i]));
    }
    EXPECT_LT(worst, 0.01f);
    EXPECT_NEAR(peak, 0.5f, 0.01f);
}

TEST(IRAudition, SwitchingIRsNeitherAllocatesNorJumps)
{
    // Faults: an IR prepared on the device's thread, or switched without a crossfade. The clip
    // is a steady level; one IR passes it, the next turns it upside down, so the only steps are
    // the fades'.
    juce::AudioBuffer<float> pass(1, 1);
    pass.setSample(0, 0, 1.0f);
    auto invert = pass;
    invert.applyGain(-1.0f);
    const auto longIR = noise(40938, 3);

    IRAudition audition(constant(4800, 0.5f), rate);
    audition.prepareToPlay(blockSize, rate);
    std::vector<float> played;
    played.reserve(20 * blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    const auto playCounted = [&](int blocks) {
        const CountedAllocations allocations;
        play(audition, blocks, buffer, played);
        EXPECT_EQ(allocations.count(), 0u) << "on the device's thread";
    };

    playCounted(2);
    audition.selectIR(pass, rate, 1.0f);
    playCounted(3);
    audition.selectIR(invert, rate, 1.0f);
    playCounted(3);
    // An IR replaced before the player took it is never heard.
    audition.selectIR(longIR, rate, 1.0f);
    audition.selectIR(pass, rate, 1.0f);
    playCounted(3);
    ASSERT_EQ(played.size(), static_cast<std::size_t>(11 * blockSize));
    if (!CountedAllocations::countsMalloc())
        GTEST_LOG_(INFO) << "only operator new was counted here";

    const auto at = [&](int block, int i) { return played[static_cast<std::size_t>(block * blockSize + i)]; };
    EXPECT_EQ(at(1, blockSize - 1), 0.0f) << "silent until an IR is chosen";
    EXPECT_EQ(at(3, 0), 0.5f) << "the first IR after its fade-in";
    EXPECT_EQ(at(6, 0), -0.5f) << "the second";
    EXPECT_EQ(at(9, 0), 0.5f) << "the last one chosen";
    // Each fade spans a block: from 0 to 0.5 and from 0.5 to -0.5 in steps of a block's share.
    float largestStep = 0;
    for (std::size_t i = 1; i < played.size(); ++i)
        largestStep = std::max(largestStep, std::abs(played[i] - played[i - 1]));
    EXPECT_LE(largestStep, 1.0f / blockSize);
    EXPECT_GT(largestStep, 0.0f);
}
