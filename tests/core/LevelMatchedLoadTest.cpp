#include "audio/IRLoudness.h"
#include "audio/LevelMatch.h"
#include "audio/WavFiles.h"
#include "ir/storage/SlotLoader.h"
#include "simulator/WavValidation.h"
#include "support/SimulatedDevice.h"
#include "support/TestWav.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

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

SlotLoadResult load(SimulatedDevice& sim, int slot, const juce::File& file, bool match,
                    LongFile longFile = LongFile::refuse)
{
    const SlotLoader loader([&](uint16_t to, const juce::File& sent, const std::string& name,
                                std::string& failure) { return sim.device.loadIR(to, sent, name, failure); },
                            81920, nullptr);
    SlotLoadRequest request { slot, file, "Cab", {} };
    request.matchLevel = match;
    request.longFile = longFile;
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

TEST(LevelMatchedLoad, MatchedCopiesFitThePedalWithTheHeaderTheyAreWrittenWith)
{
    // Fault: a file that fits by its own size (its header 44 bytes) whose matched copy, written
    // with a 104-byte header, is up to 60 bytes longer than the pedal takes: only its beginning
    // arrived, the header claiming more. Sizes on each side of 81,920 - 60 and of 81,920 itself.
    Watchdog watchdog(120s);
    SimulatedDevice sim;
    ASSERT_TRUE(sim.connect());
    const auto folder = sim.pushedFiles.get();
    constexpr int framesThatFit = (81920 - 104) / 2; // in a copy JUCE writes
    struct Case
    {
        int fileBytes;
        LongFile longFile;
        int matchCut; // frames the level match cut for its copy to fit
    };
    const Case cases[] = {
        { 81920 - 62, LongFile::refuse, 0 }, // its copy 2 bytes short of the limit
        { 81920 - 60, LongFile::refuse, 0 }, // its copy exactly at it
        { 81920 - 58, LongFile::refuse, 1 }, // its copy a frame over
        { 81920, LongFile::refuse, 30 },     // the longest file that fits: its copy 60 bytes over
        { 81922, LongFile::fit, 0 },         // one frame too long: fitted first, then matched
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fileBytes);
        const int frames = (c.fileBytes - 44) / 2;
        const auto file = folder.getChildFile("ir" + juce::String(c.fileBytes) + ".wav");
        const auto wav = makeShortHeaderWav(makeDecayingTone(frames));
        ASSERT_TRUE(file.replaceWithData(wav.data(), wav.size()));
        ASSERT_EQ(file.getSize(), c.fileBytes);
        const auto loaded = load(sim, 61, file, true, c.longFile);
        ASSERT_TRUE(loaded.wasLoaded()) << loaded.failure;
        EXPECT_DOUBLE_EQ(loaded.matchedCopyCutMs, 1000.0 * c.matchCut / 48000.0) << "the load says what was cut";

        const auto bytes =
            sim.pedal<std::vector<uint8_t>>([](SimulatedPedal& p) { return p.getFiles().at("SOURCE.WAV"); });
        EXPECT_LE(bytes.size(), 81920u);
        const auto check = checkImpulseResponseWav(bytes.data(), bytes.size());
        EXPECT_EQ(check.verdict, WavVerdict::usable) << check.reason;
        const auto kept = juce::jmin(frames, framesThatFit);
        EXPECT_EQ(check.framesPresent, static_cast<std::size_t>(kept));
        const auto stored = sim.pushedFiles.get().getChildFile("stored.wav");
        stored.replaceWithData(bytes.data(), bytes.size());
        juce::String reason;
        const auto facts = readWavFacts(stored, reason);
        ASSERT_TRUE(facts.has_value()) << reason;
        EXPECT_EQ(facts->lengthInSamples, kept) << "the header claims what arrived";
        EXPECT_NEAR(storedByPedal(sim).loudnessDb, auditionLoudnessDb, 0.1);
    }
}

#if !JUCE_WINDOWS
TEST(LevelMatchedLoad, ACopyThatCannotBeWrittenFailsTheLoad)
{
    // Fault: the folder for temporary files cannot be written (full, gone): the unmatched file
    // went to the pedal instead, without a word.
    Watchdog watchdog(60s);
    SimulatedDevice sim;
    ASSERT_TRUE(sim.connect());
    const auto quiet = writeIR(sim.pushedFiles.get().getChildFile("quiet.wav"), false, -12.0);
    const auto before = sim.pedalSlotName(61);

    const auto missing = sim.pushedFiles.get().getChildFile("no such folder");
    const juce::String previous = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", missing.getFullPathName().toRawUTF8(), 1);
    const auto loaded = load(sim, 61, quiet, true);
    if (previous.isEmpty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", previous.toRawUTF8(), 1);

    EXPECT_FALSE(loaded.wasLoaded());
    EXPECT_TRUE(loaded.failure.startsWith("Cannot load \"quiet.wav\" brought to the common loudness: Cannot write \""
                                          + missing.getFullPathName()))
        << loaded.failure;
    EXPECT_EQ(sim.pedalSlotName(61), before) << "nothing was sent";
    EXPECT_EQ(sim.pedalReceived("SOURCE.WAV"), 0);
}
#endif
