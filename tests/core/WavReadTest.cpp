/*
 * Builds WAV files in memory from chunks whose claimed size can differ from the bytes they hold,
 * and passes them to readWav by way of readBytes. One table lists files to refuse, each with a
 * fragment of the expected reason; the other lists files to accept, with the facts they must
 * yield. Several limits appear in both, on either side of the edge: 65 and 64 channels, 999 and
 * 1000 Hz, 768001 and 768000 Hz, 61 and 60 seconds.
 */
#include "audio/WavFiles.h"
#include "support/RiffWav.h"
#include "support/TestWav.h"

#include <gtest/gtest.h>

// Reading users' WAV files: whatever a header claims, a read refuses a damaged file with its name
// and fault, or reads what the file really holds, without allocating what the header made up.

using namespace RiffWav;

namespace
{
struct Read
{
    bool ok = false;
    juce::String reason;
    WavFacts facts;
    juce::AudioBuffer<float> samples;
};

Read readBytes(const Bytes& bytes)
{
    Read read;
    // The false argument makes the stream read from bytes directly instead of from a copy, so
    // bytes must live as long as the stream. The name is passed separately because a memory stream
    // has none to put in the reason.
    auto stream = std::make_unique<juce::MemoryInputStream>(bytes.data(), bytes.size(), false);
    read.ok = readWav(std::move(stream), "Cab.wav", read.samples, read.facts, read.reason);
    return read;
}

// The body holds `bytes` blanks whatever `claimed` says: sized("bext", 16, 0xFFFFFFF0LL) has 16
// bytes behind a header that claims 4294967280. Such a claim does not fit a signed 32-bit integer,
// hence the 64-bit type.
Chunk sized(const char* id, std::size_t bytes, int64_t claimed = -1)
{
    return { id, Bytes(bytes, 0x20), claimed };
}
} // namespace

TEST(WavRead, DamagedHeadersAreRefusedWithTheFileAndTheFault)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        const char* fault;
    };
    std::vector<Case> cases;
    for (auto& damaged : damagedHeaders())
        cases.push_back({ damaged.name, damaged.bytes, damaged.fault });
    // Some entries rest on arithmetic. The early data chunk claims 1000 bytes but holds 64, so its
    // claim runs over the format chunk behind it, which is then not found. 61000 bytes of 8-bit
    // mono at 1000 Hz last 61 seconds. In the last entry a sample is one byte, so maxWavSamples /
    // 64 + 1 = 524289 frames pass the sample limit, while at 768000 Hz they last only 0.68 seconds
    // and stay under the minute.
    const std::vector<Case> more {
        { "65 channels", file({ format(1, 65, 48000, 16), data(130) }), "claims 65 channels (at most 64 are read)" },
        { "no channels", file({ format(1, 0, 48000, 16), data(64) }), "claims no channels" },
        { "rate 999 Hz", file({ format(1, 1, 999, 16), data(64) }), "sample rate of 999 Hz" },
        { "rate 768001 Hz", file({ format(1, 1, 768001, 16), data(64) }), "sample rate of 768001 Hz" },
        { "12 bits", file({ format(1, 1, 48000, 12), data(64) }), "holds 12-bit PCM samples" },
        { "64-bit float", file({ format(3, 1, 48000, 64), data(64) }), "holds 64-bit float samples" },
        { "16-bit float", file({ format(3, 1, 48000, 16), data(64) }), "holds 16-bit float samples" },
        { "compressed", file({ format(0x55, 1, 48000, 16), data(64) }), "coded as format 0x0055" },
        { "format chunk of 4 GB", file({ { "fmt ", format(1, 1, 48000, 16).body, 0xFFFFFFF0LL }, data(64) }),
          "\"fmt \" chunk claims 4294967280 bytes, more than the" },
        { "metadata of 4 GB before the format",
          file({ sized("bext", 16, 0xFFFFFFF0LL), format(1, 1, 48000, 16), data(64) }), "\"bext\" chunk claims" },
        { "format chunk of 14 bytes", file({ { "fmt ", Bytes(14, 1) }, data(64) }), "format chunk holds 14 bytes" },
        { "short extensible format", file({ { "fmt ", format(0xFFFE, 1, 48000, 16).body }, data(64) }),
          "extensible format chunk holds 16 bytes, fewer than the 40" },
        { "two formats", file({ format(1, 1, 48000, 16), format(1, 2, 48000, 16), data(64) }), "two format chunks" },
        { "no format", file({ data(64) }), "no format chunk" },
        { "no data", file({ format(1, 1, 48000, 16) }), "no data chunk" },
        { "data before a format past the end", file({ data(64, 1000), format(1, 1, 48000, 16) }), "no format chunk" },
        { "1001 empty chunks",
          [] {
              // A usable format and data chunk follow the empty ones, so the chunk count is the
              // one thing to refuse.
              std::vector<Chunk> chunks(1001, sized("JUNK", 0));
              chunks.push_back(format(1, 1, 48000, 16));
              chunks.push_back(data(64));
              return file(chunks);
          }(),
          "more than 1000 chunks" },
        { "text", Bytes { 'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't', ' ', 'h', 'e', 'r', 'e' }, "is not a WAV file" },
        { "empty", {}, "is not a WAV file" },
        { "wrong form", file({ format(1, 1, 48000, 16), data(64) }, "RIFX"), "is not a WAV file" },
        { "a minute and a second", file({ format(1, 1, 1000, 8), data(61000) }), "longer than a minute" },
        { "one frame past the most samples", file({ format(1, 64, 768000, 8), data(64 * (maxWavSamples / 64 + 1)) }),
          "holds 64 channels of 524289 samples: more than an IR" },
    };
    cases.insert(cases.end(), more.begin(), more.end());

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto read = readBytes(c.bytes);
        EXPECT_FALSE(read.ok);
        EXPECT_TRUE(read.reason.startsWith("\"Cab.wav\" ")) << read.reason;
        EXPECT_TRUE(read.reason.contains(c.fault)) << read.reason;
        EXPECT_EQ(read.samples.getNumChannels() * read.samples.getNumSamples(), 0) << "nothing was allocated";
    }
}

TEST(WavRead, SoundFilesAtTheLimitsAndOddLayoutsAreRead)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        int channels;
        double rate;
        int frames;
    };
    // Frames are the data bytes divided by channels times bytes per sample: 60 bytes of 24-bit
    // stereo give 60 / (2 * 3) = 10. Where the claim exceeds the content, the bytes present
    // decide: 20 under a claim of 4000000 still give 10 frames of 16-bit mono.
    const std::vector<Case> cases {
        { "64 channels", file({ format(1, 64, 48000, 16), data(64 * 2 * 3) }), 64, 48000, 3 },
        { "1000 Hz", file({ format(1, 1, 1000, 16), data(20) }), 1, 1000, 10 },
        { "768000 Hz", file({ format(1, 2, 768000, 24), data(60) }), 2, 768000, 10 },
        { "a minute", file({ format(1, 1, 1000, 8), data(60000) }), 1, 1000, 60000 },
        { "the most samples", file({ format(1, 64, 768000, 8), data(maxWavSamples) }), 64, 768000,
          static_cast<int>(maxWavSamples / 64) },
        { "extensible float", file({ extensibleFormat(3, 2, 44100, 32), data(80) }), 2, 44100, 10 },
        { "extensible PCM", file({ extensibleFormat(1, 1, 96000, 24), data(30) }), 1, 96000, 10 },
        { "metadata around, odd sizes padded",
          file({ sized("LIST", 7), format(1, 1, 48000, 16), sized("bext", 3), data(20), sized("iXML", 5) }), 1, 48000,
          10 },
        { "samples before the format", file({ data(20), format(1, 1, 48000, 16) }), 1, 48000, 10 },
        { "cut short: the data chunk claims more", file({ format(1, 1, 48000, 16), data(20, 4000000) }), 1, 48000, 10 },
        { "streamed: the data chunk claims 4 GB", file({ format(1, 2, 48000, 16), data(40, 0xFFFFFFFFLL) }), 2, 48000,
          10 },
        { "RF64", file({ sized("ds64", 28), format(1, 1, 48000, 16), data(20) }, "RF64"), 1, 48000, 10 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto read = readBytes(c.bytes);
        ASSERT_TRUE(read.ok) << read.reason;
        EXPECT_EQ(read.facts.channels, c.channels);
        EXPECT_EQ(read.facts.sampleRate, c.rate);
        EXPECT_EQ(read.facts.lengthInSamples, c.frames);
        EXPECT_EQ(read.samples.getNumSamples(), c.frames);
    }

    // The samples themselves come through the checked stream as JUCE writes them.
    const auto written = makeTestWav(44100, 2, 24, 5000);
    const auto read = readBytes(written);
    ASSERT_TRUE(read.ok) << read.reason;
    EXPECT_EQ(read.facts.lengthInSamples, 5000);
    // Full scale in 24 bits can come back as 8388607 / 8388608, two float steps below 1.0;
    // EXPECT_FLOAT_EQ accepts up to four.
    EXPECT_FLOAT_EQ(read.samples.getSample(1, 0), 1.0f);
    // At sample 100 the expected value is 0.5 * exp(-0.05) * sin(5), about -0.456. A 24-bit step
    // is about 1.2e-7, so the tolerance covers some eight steps of rounding.
    EXPECT_NEAR(read.samples.getSample(0, 100), 0.5f * std::exp(-100 / 2000.0f) * std::sin(5.0f), 1e-6f);
}
