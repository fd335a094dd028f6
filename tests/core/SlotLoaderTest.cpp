#include "ir/storage/SlotLoader.h"
#include "support/ScopedTempFolder.h"
#include "support/TestWav.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>
#include <vector>

namespace
{
// The most of a file this test's pedal takes: a short test WAV fits, a long one does not.
constexpr std::size_t maxBytes = 1000;

// What the pedal got: the file it was handed, its bytes then, and the name.
struct Received
{
    juce::File file;
    juce::MemoryBlock bytes;
    std::string name;
};

// The bytes as a vector: JUCE compares two empty blocks by handing memcmp null pointers.
std::vector<char> bytesOf(const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const char*>(block.getData());
    return block.isEmpty() ? std::vector<char>() : std::vector<char>(data, data + block.getSize());
}

// Whether `bytes` are a WAV file whose header claims no more samples than it holds.
bool isWholeWav(const juce::MemoryBlock& bytes)
{
    std::unique_ptr<juce::AudioFormatReader> reader(
        juce::WavAudioFormat().createReaderFor(new juce::MemoryInputStream(bytes, false), true));
    return reader != nullptr
           && 44 + reader->lengthInSamples * reader->numChannels * reader->bitsPerSample / 8
                  <= static_cast<juce::int64>(bytes.getSize());
}

std::string padded(const std::string& name)
{
    return name + std::string(20 - name.size(), ' ');
}

// A loader over a pedal that keeps what it is sent, refusing it with `refusal` when that is set,
// and a slot record in a temporary folder.
struct LoaderUnderTest
{
    LoaderUnderTest() { EXPECT_TRUE(record.load().wasOk()); }

    SlotLoadResult load(const juce::File& file, LongFile longFile, bool checkFile = true)
    {
        const SlotLoader loader(
            [this](uint16_t slot, const juce::File& sent, const std::string& name, std::string& failure) {
                EXPECT_EQ(slot, 61);
                received = Received { sent, {}, name };
                sent.loadFileAsData(received->bytes);
                if (refusal.empty())
                    return true;
                failure = refusal;
                return false;
            },
            maxBytes, &record);
        return loader.load(
            { 61, file, "Cab", { SlotSource::Kind::file, file.getFullPathName() }, longFile, checkFile });
    }

    juce::File file(const char* name) const { return temp.get().getChildFile(name); }
    bool recorded() const { return record.sourceOf(61, padded("Cab")).isKnown(); }

    ScopedTempFolder temp;
    SlotSetStore record { LibraryFolders(temp.get().getChildFile("program")) };
    std::optional<Received> received;
    std::string refusal;
};

enum class Sent
{
    nothing,
    original,
    wholeCopy
};
} // namespace

TEST(SlotLoader, ChecksFitsSendsAndRecordsAsTheRequestSays)
{
    // Faults: a file longer than the pedal takes, one that is no WAV file, one that is gone, one
    // whose header claims more than a minute (it cannot be fitted), a pedal that refuses.
    struct Case
    {
        const char* what;
        const char* file;
        LongFile longFile;
        bool checkFile;
        const char* refusal;
        SlotLoadResult::Outcome outcome;
        Sent sent;
        const char* failure; // a part of it, the file's size for %s
    };
    using Outcome = SlotLoadResult::Outcome;
    const Case cases[] = {
        { "a file that fits", "short.wav", LongFile::refuse, true, "", Outcome::loaded, Sent::original, "" },
        { "a long file refused", "long.wav", LongFile::refuse, true, "", Outcome::tooLong, Sent::nothing,
          "\"long.wav\" has %s bytes, more than the 1000 the pedal takes" },
        { "a long file fitted", "long.wav", LongFile::fit, true, "", Outcome::loaded, Sent::wholeCopy, "" },
        { "a long file sent as is", "long.wav", LongFile::sendAsIs, true, "", Outcome::loaded, Sent::original, "" },
        { "no WAV file", "noise.wav", LongFile::sendAsIs, true, "", Outcome::notWav, Sent::nothing, "Cannot load: " },
        { "no WAV file, unchecked", "noise.wav", LongFile::refuse, false, "", Outcome::loaded, Sent::original, "" },
        { "a long file, unchecked", "long.wav", LongFile::refuse, false, "", Outcome::loaded, Sent::original, "" },
        { "a file that is gone", "gone.wav", LongFile::fit, true, "", Outcome::notFound, Sent::nothing,
          "gone.wav\": no such file" },
        { "a file that cannot be fitted", "endless.wav", LongFile::fit, true, "", Outcome::notFitted, Sent::nothing,
          "longer than a minute" },
        // Slot 61 is the one people see as 62.
        { "refused by the pedal", "short.wav", LongFile::refuse, true, "IR data size is too large", Outcome::notSent,
          Sent::original, "Loading \"short.wav\" into slot 62 failed: IR data size is too large" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LoaderUnderTest t;
        writeTestWav(t.file("short.wav"), 64);
        writeTestWav(t.file("long.wav"), 2000);
        t.file("noise.wav").replaceWithText("not a wave file at all");
        const auto endless = makeTestWav(1000.0, 1, 16, 60001);
        t.file("endless.wav").replaceWithData(endless.data(), endless.size());
        const auto file = t.file(c.file);
        juce::MemoryBlock original;
        file.loadFileAsData(original);
        t.refusal = c.refusal;

        const auto result = t.load(file, c.longFile, c.checkFile);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_TRUE(result.failure.contains(juce::String(c.failure).replace("%s", juce::String(file.getSize()))))
            << result.failure;
        EXPECT_EQ(result.failure.isEmpty(), result.wasLoaded()) << result.failure;
        EXPECT_TRUE(result.recorded.wasOk());
        EXPECT_EQ(t.recorded(), result.wasLoaded()) << "only a slot the pedal took is recorded";
        EXPECT_EQ(t.record.sourceOf(61, padded("Cab")).fitted, result.wasLoaded() && c.sent == Sent::wholeCopy)
            << "the record says whether the pedal got a fitted copy";

        EXPECT_EQ(t.received.has_value(), c.sent != Sent::nothing);
        if (t.received)
        {
            EXPECT_EQ(t.received->name, "Cab");
            EXPECT_EQ(t.received->file == file, c.sent == Sent::original);
            if (c.sent == Sent::original)
            {
                EXPECT_EQ(bytesOf(t.received->bytes), bytesOf(original));
            }
            if (c.sent == Sent::wholeCopy)
            {
                EXPECT_LE(t.received->bytes.getSize(), maxBytes);
                EXPECT_TRUE(isWholeWav(t.received->bytes)) << "a fitted copy is a whole WAV file";
                EXPECT_FALSE(t.received->file.exists()) << "the copy is gone after the load";
            }
        }
        juce::MemoryBlock after;
        file.loadFileAsData(after);
        EXPECT_EQ(bytesOf(after), bytesOf(original)) << "the user's file never changes";
    }
}
