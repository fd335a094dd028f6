#include "audio/AuditionSource.h"
#include "audio/IRRender.h"

#include <gtest/gtest.h>

// The audition behind Listen, driven as a device would drive it: a new clip plays through the IR
// chosen before it, and an IR of no samples plays silence rather than the IR before it.

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

juce::AudioBuffer<float> constant(int frames, float value)
{
    juce::AudioBuffer<float> samples(1, frames);
    juce::FloatVectorOperations::fill(samples.getWritePointer(0), value, frames);
    return samples;
}

// The left side of `blocks` blocks.
std::vector<float> play(AuditionSource& source, int blocks)
{
    std::vector<float> played;
    juce::AudioBuffer<float> buffer(2, blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        source.getNextAudioBlock(juce::AudioSourceChannelInfo(buffer));
        played.insert(played.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + blockSize);
    }
    return played;
}
} // namespace

TEST(AuditionSource, ANewClipPlaysThroughTheIRChosenBefore)
{
    // Faults: the IR lost with the old clip (silence), the old clip kept playing.
    AuditionSource source;
    source.prepareToPlay(blockSize, rate);
    juce::AudioBuffer<float> ir(1, 1);
    ir.setSample(0, 0, 1.0f);
    source.selectIR(ir, rate, 0.5f);
    source.useClip(constant(1000, 0.2f), rate);
    EXPECT_NEAR(play(source, 4).back(), 0.1f, 1e-4f);

    source.useClip(constant(1000, -0.4f), rate);
    EXPECT_NEAR(play(source, 4).back(), -0.2f, 1e-4f);
}

TEST(AuditionSource, AnIRWithoutSamplesPlaysSilence)
{
    // Fault: the IR before kept playing, as the audition does when handed nothing to switch to.
    AuditionSource source;
    source.useClip(constant(1000, 0.2f), rate);
    source.prepareToPlay(blockSize, rate);
    source.selectIR(constant(64, 0.1f), rate, 1.0f);
    ASSERT_GT(std::abs(play(source, 4).back()), 0.1f);

    source.selectIR({}, 0, 1.0f);
    source.freeReleased();
    const auto played = play(source, 4);
    EXPECT_NEAR(played.back(), 0.0f, 1e-6f);
}
