/*
 * Checks that WAV files are judged and cut to the pedal's size limit without breaking the format
 * or touching the source. checkForPedal gives a verdict on a file, fitToPedal turns a file into a
 * shorter copy, and writeFittedWav writes samples already in memory and reports how many frames it
 * dropped. The results are read back from disk by the app's own reader and, for the fitted copies,
 * by the simulator's checker as well, so a header that disagrees with the data is noticed.
 */
#include "audio/PedalFit.h"
#include "audio/WavFiles.h"
#include "device/commands/PedalFacts.h"
#include "device/model/Pedal.h"
#include "simulator/WavValidation.h"
#include "support/ScopedTempFolder.h"
#include "support/TestWav.h"

#include <gtest/gtest.h>

// Fitting files too long for the pedal into a valid WAV of at most 81,920 bytes.

TEST(PedalFit, LongFilesBecomeValidWavsOfTheSameFormat)
{
    struct Case
    {
        double rate;
        int channels;
        int bits;
    };
    const std::vector<Case> cases { { 48000, 1, 16 }, { 44100, 2, 24 }, { 48000, 2, 32 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.rate) + " Hz, " + juce::String(c.channels) + " channels, " + juce::String(c.bits)
                     + " bits");
        ScopedTempFolder folder;
        const auto frameBytes = c.channels * c.bits / 8;
        // The frame count follows from the frame size, so the formats all give files of about
        // 200,000 bytes. For 16-bit mono a frame is 2 bytes: 199,896 / 2 = 99,948 frames; for
        // 24-bit stereo it is 6 bytes: 33,316 frames.
        const auto original = makeTestWav(c.rate, c.channels, c.bits, (200000 - 104) / frameBytes);
        ASSERT_NEAR(static_cast<double>(original.size()), 200000.0, 200.0);
        const auto source = folder.get().getChildFile("long.wav");
        ASSERT_TRUE(source.replaceWithData(original.data(), original.size()));
        const auto fitted = folder.get().getChildFile("fitted.wav");

        const auto result = fitToPedal(source, fitted, PedalFacts::maxIRFileBytes);
        ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();

        EXPECT_LE(fitted.getSize(), static_cast<juce::int64>(PedalFacts::maxIRFileBytes));
        // Less than two frames of room may stay unused. For 24-bit stereo that means more than
        // 81,920 - 12 = 81,908 bytes.
        EXPECT_GT(fitted.getSize(), static_cast<juce::int64>(PedalFacts::maxIRFileBytes) - 2 * frameBytes)
            << "as much as fits";
        juce::String reason;
        const auto facts = readWavFacts(fitted, reason);
        ASSERT_TRUE(facts.has_value()) << reason;
        EXPECT_EQ(facts->sampleRate, c.rate);
        EXPECT_EQ(facts->channels, c.channels);
        EXPECT_EQ(facts->bitsPerSample, c.bits);

        juce::MemoryBlock bytes;
        ASSERT_TRUE(fitted.loadFileAsData(bytes));
        // A second parser, separate from readWavFacts, counts the frames really present; comparing
        // the two catches a header that promises more or fewer samples than the file holds.
        const auto check = checkImpulseResponseWav(static_cast<const uint8_t*>(bytes.getData()), bytes.getSize());
        EXPECT_EQ(check.verdict, WavVerdict::usable) << check.reason;
        EXPECT_EQ(static_cast<juce::int64>(check.framesPresent), facts->lengthInSamples)
            << "the header's length matches the samples present";

        juce::AudioBuffer<float> before, after;
        WavFacts ignored;
        ASSERT_TRUE(readWav(source, before, ignored, reason));
        ASSERT_TRUE(readWav(fitted, after, ignored, reason));
        for (int ch = 0; ch < c.channels; ++ch)
        {
            // Sample 10 lies far ahead of the fade at the end. The tolerance is about three steps
            // of 16-bit audio (1/32768 is roughly 0.00003), so rounding on rewriting passes and a
            // change of gain does not.
            EXPECT_NEAR(after.getSample(ch, 10), before.getSample(ch, 10), 1.0e-4) << "the start is kept";
            // Exactly zero, not nearly: a copy cut off at a non-zero value would end with a click.
            EXPECT_EQ(after.getSample(ch, after.getNumSamples() - 1), 0.0f) << "it fades out to silence";
        }

        juce::MemoryBlock unchanged;
        ASSERT_TRUE(source.loadFileAsData(unchanged));
        EXPECT_TRUE(unchanged.matches(original.data(), original.size())) << "the user's file is never changed";
    }
}

TEST(PedalFit, FilesThatAreNotWavsAreRefused)
{
    // Fault: the file is text, or empty, or missing.
    ScopedTempFolder folder;
    const auto text = folder.get().getChildFile("notes.wav");
    // The text begins with RIFF, so looking at the first four bytes alone would not be enough to
    // refuse it.
    text.replaceWithText("RIFF? no, just some notes about a cabinet");
    const auto empty = folder.get().getChildFile("empty.wav");
    empty.create();
    for (const auto& source : { text, empty, folder.get().getChildFile("gone.wav") })
    {
        SCOPED_TRACE(source.getFileName());
        // The target is the same path in all rounds; since no round may create it, a file left by
        // one would also fail the next.
        const auto fitted = folder.get().getChildFile("fitted.wav");
        const auto result = fitToPedal(source, fitted, PedalFacts::maxIRFileBytes);
        EXPECT_TRUE(result.failed());
        EXPECT_TRUE(result.getErrorMessage().contains(source.getFileName())) << result.getErrorMessage();
        EXPECT_FALSE(fitted.exists()) << "nothing is written";
    }
}

TEST(PedalFit, FilesAreCheckedBeforeALoad)
{
    ScopedTempFolder folder;
    const auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
        const auto file = folder.get().getChildFile(name);
        // A non-fatal check, because the fatal ones return without a value and this lambda returns
        // the file.
        EXPECT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
        return file;
    };
    const auto text = std::string("a text file named like a WAV file");
    // The limit is on the whole file, header included. "long.wav" has 50,000 samples of 2 bytes,
    // so its 100,000 data bytes exceed 81,920 whatever the header takes; "exact.wav" has 40,908
    // samples, 81,816 bytes, which leaves 104 for the rest.
    const std::vector<std::tuple<juce::File, PedalFileVerdict, const char*>> cases {
        { write("short.wav", makeTestWav(48000, 1, 16, 1000)), PedalFileVerdict::fits, "" },
        { write("exact.wav", makeTestWav(48000, 1, 16, (81920 - 104) / 2)), PedalFileVerdict::fits, "" },
        { write("long.wav", makeTestWav(48000, 1, 16, 50000)), PedalFileVerdict::tooLong, "" },
        { write("text.wav", { text.begin(), text.end() }), PedalFileVerdict::notWav, "text.wav\" is not a WAV file" },
        { folder.get().getChildFile("gone.wav"), PedalFileVerdict::notWav, "gone.wav\" does not exist" },
    };
    for (const auto& [file, verdict, reason] : cases)
    {
        SCOPED_TRACE(file.getFileName());
        juce::String why;
        EXPECT_EQ(checkForPedal(file, PedalFacts::maxIRFileBytes, why), verdict);
        EXPECT_TRUE(why.contains(reason)) << why;
    }
}

TEST(PedalFit, CopiesFitWithTheHeaderTheWriterReallyWrites)
{
    // Fault: a copy sized for a header other than the one written (the writer chooses an
    // extensible format for more than two channels, pads odd data to an even length). Every
    // format the writer takes, with as many frames as fit, one more, and many more.
    ScopedTempFolder folder;
    // One path is rewritten throughout, so the size checks also need a write to replace the
    // earlier contents instead of adding to them.
    const auto copy = folder.get().getChildFile("copy.wav");
    for (const int channels : { 1, 2, 6 })
        for (const int bits : { 8, 16, 24, 32 })
        {
            const WavFacts facts { 44100, channels, bits };
            const auto frameBytes = static_cast<std::size_t>(channels * bits / 8);
            juce::AudioBuffer<float> probe(channels, 1);
            probe.clear();
            int cut = 0;
            ASSERT_TRUE(writeFittedWav(copy, probe, facts, PedalFacts::maxIRFileBytes, cut).wasOk());
            // Measures the header from a one-frame file instead of assuming its size. An odd frame
            // brings one pad byte, which is taken off too: 24-bit mono is 3 bytes of data plus 1
            // of padding.
            const auto header = static_cast<std::size_t>(copy.getSize()) - frameBytes - (frameBytes & 1);
            // Rounds down to whole frames. The limit and the header are both even, so when the
            // data size comes out odd there is still a byte left for the padding.
            const auto fit = static_cast<int>((PedalFacts::maxIRFileBytes - header) / frameBytes);
            for (const int frames : { fit, fit + 1, 3 * fit })
            {
                SCOPED_TRACE(juce::String(channels) + " channels, " + juce::String(bits) + " bits, "
                             + juce::String(frames) + " frames");
                juce::AudioBuffer<float> samples(channels, frames);
                samples.clear();
                samples.setSample(0, 0, 0.5f);
                const auto written = writeFittedWav(copy, samples, facts, PedalFacts::maxIRFileBytes, cut);
                ASSERT_TRUE(written.wasOk()) << written.getErrorMessage();
                EXPECT_LE(copy.getSize(), static_cast<juce::int64>(PedalFacts::maxIRFileBytes));
                // Counts dropped frames, not bytes: 0 for the first length, 1 for the second and
                // twice the fitting length for the third.
                EXPECT_EQ(cut, frames - fit);
                juce::String reason;
                const auto read = readWavFacts(copy, reason);
                ASSERT_TRUE(read.has_value()) << reason;
                EXPECT_EQ(read->lengthInSamples, fit);
                EXPECT_EQ(read->channels, channels);
            }
        }

    // Fault: a limit below one frame after the header.
    int cut = 0;
    juce::AudioBuffer<float> samples(1, 100);
    // A limit too small for any audio is an error with the limit in its text, not a valid file
    // without samples.
    const auto tooSmall = writeFittedWav(copy, samples, { 48000, 1, 16 }, 105, cut);
    EXPECT_EQ(tooSmall.getErrorMessage(), "not one sample frame fits in 105 bytes");
}
