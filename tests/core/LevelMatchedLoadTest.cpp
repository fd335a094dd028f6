#include "audio/IRLoudness.h"
#include "audio/LevelMatch.h"
#include "audio/WavFiles.h"
#include "ir/storage/SlotLoader.h"
#include "support/SimulatedDevice.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <cmath>

// Loads with level matching, end to end: what the simulated pedal stores is measured.

namespace
{
using namespace std::chrono_literals;

// A mono 24-bit 48 kHz IR scaled to `loudnessDb`: a decaying 200 Hz tone, whose energy is spread
// over many samples (its peak far below full scale), or a step from +peak to -peak, whose energy
// lies above the guitar's range (its loudness far below its peak).
juce::File writeIR(const juce::File& file, bool step, double loudnessDb, float peak = 0.9f)
{
    juce::AudioBuffer<float> samples(1, 2400);
    samples.clear();
    if (step)
    {
        samples.setSample(0, 0, peak);
        samples.setSample(0, 1, -peak);
    }
    else
    {
        for (int i = 0; i < samples.getNumSamples(); ++i)
            samples.setSample(
                0, i,
                static_cast<float>(std::exp(-i / 400.0)
                                   * std::sin(2 * juce::MathConstants<double>::pi * 200.0 * i / 48000.0)));
        samples.applyGain(
            static_cast<float>(juce::Decibels::decibelsToGain(loudnessDb - irLoudnessDb(samples, 48000.0), -400.0)));
    }
    EXPECT_TRUE(writeWav(file, samples, 48000.0, 24).wasOk());
    return file;
}

struct Stored
{
    double loudnessDb = silentDb;
    float peak = 0;
};

Stored storedByPedal(SimulatedDevice& sim)
{
    const auto bytes = sim.pedal<std::vector<uint8_t>>([](SimulatedPedal& p) { return p.getFiles().at("SOURCE.WAV"); });
    const auto file = sim.pushedFiles.get().getChildFile("stored.wav");
    file.replaceWithData(bytes.data(), bytes.size());
    juce::AudioBuffer<float> samples;
    WavFacts facts;
    juce::String reason;
    EXPECT_TRUE(readWav(file, samples, facts, reason)) << reason;
    return { irLoudnessDb(samples, facts.sampleRate), samples.getMagnitude(0, samples.getNumSamples()) };
}

SlotLoadResult load(SimulatedDevice& sim, int slot, const juce::File& file, bool match)
{
    const SlotLoader loader([&](uint16_t to, const juce::File& sent, const std::string& name,
                                std::string& failure) { return sim.device.loadIR(to, sent, name, failure); },
                            81920, nullptr);
    SlotLoadRequest request { slot, file, "Cab", {} };
    request.matchLevel = match;
    return runWhilePumping([&] { return loader.load(request); });
}
} // namespace

TEST(LevelMatchedLoad, SlotsOfDifferentLevelsPlayEquallyLoudAndAPeakThatHoldsOneBackIsTold)
{
    Watchdog watchdog(60s);
    SimulatedDevice sim;
    ASSERT_TRUE(sim.connect());
    const auto folder = sim.pushedFiles.get();
    const auto loud = writeIR(folder.getChildFile("loud.wav"), false, 0.0);
    const auto quiet = writeIR(folder.getChildFile("quiet.wav"), false, -12.0);

    ASSERT_TRUE(load(sim, 60, loud, true).wasLoaded());
    const auto first = storedByPedal(sim);
    const auto quietLoad = load(sim, 61, quiet, true);
    ASSERT_TRUE(quietLoad.wasLoaded());
    const auto second = storedByPedal(sim);
    EXPECT_NEAR(first.loudnessDb, second.loudnessDb, 0.1);
    EXPECT_NEAR(second.loudnessDb, auditionLoudnessDb, 0.1);
    EXPECT_EQ(quietLoad.shortfallDb, 0.0);

    // Without matching the file goes as it is: matching left the user's file alone.
    ASSERT_TRUE(load(sim, 62, quiet, false).wasLoaded());
    EXPECT_NEAR(storedByPedal(sim).loudnessDb, -12.0, 0.1);

    // Fault: an IR whose peak allows no more than it has.
    const auto step = writeIR(folder.getChildFile("step.wav"), true, 0.0);
    const auto reach = load(sim, 63, step, true);
    ASSERT_TRUE(reach.wasLoaded());
    const auto held = storedByPedal(sim);
    EXPECT_LE(held.peak, juce::Decibels::decibelsToGain(ceilingDb) + 1e-4f);
    EXPECT_NEAR(reach.shortfallDb, auditionLoudnessDb - held.loudnessDb, 0.1);
    EXPECT_GT(reach.shortfallDb, 1.0);
    EXPECT_EQ(makeShortfallNotice("Cab", 2.14),
              "\"Cab\" plays 2.1 dB quieter than the others: its peak allows no more.");
    EXPECT_EQ(makeShortfallNotice("Cab", 0.4), "") << "within half a decibel the slots count as equally loud";
}
