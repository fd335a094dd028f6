/*
 * Locates the format and the samples of a WAV file without loading the samples. readWavLayout
 * checks the RIFF/WAVE start, then hops from chunk header to chunk header until it has met both
 * the format and the data chunk, measuring each claimed size against the bytes left. readFormat
 * decodes the format chunk and refuses values out of range, with extensibleCoding resolving the
 * extensible form. The first fault ends the walk, and the layout may then be partly filled, so it
 * counts only after success.
 */
#include "audio/WavLayout.h"

#include <cstring>
#include <optional>

namespace
{
// Packs the letters with the first in the lowest byte, matching what InputStream::readInt gives
// for the same four bytes: "RIFF" becomes 0x46464952. The casts through unsigned char keep a
// letter above 0x7F from spreading its sign bit.
constexpr juce::uint32 fourCC(const char (&name)[5])
{
    return static_cast<juce::uint32>(static_cast<unsigned char>(name[0]))
           | static_cast<juce::uint32>(static_cast<unsigned char>(name[1])) << 8
           | static_cast<juce::uint32>(static_cast<unsigned char>(name[2])) << 16
           | static_cast<juce::uint32>(static_cast<unsigned char>(name[3])) << 24;
}

// The id comes from the file and may be any four bytes. One unprintable byte turns the whole name
// into hex, so an id of 1 is shown as 0x00000001.
juce::String chunkName(juce::uint32 id)
{
    juce::String name;
    for (int i = 0; i < 4; ++i)
    {
        const auto c = static_cast<char>((id >> (8 * i)) & 0xFF);
        if (c < 0x20 || c > 0x7E)
            return "0x" + juce::String::toHexString(static_cast<int>(id)).paddedLeft('0', 8);
        name << juce::String::charToString(c);
    }
    return "\"" + name + "\"";
}

juce::Result damaged(const juce::String& fault)
{
    return juce::Result::fail("is damaged: " + fault);
}

juce::Result notWav()
{
    return juce::Result::fail("is not a WAV file (RIFF/WAVE with PCM or float samples)");
}

constexpr int pcmTag = 1;
constexpr int floatTag = 3;
constexpr int extensibleTag = 0xFFFE;

// An extensible format names its coding by a GUID: the PCM and float ones end alike, with the
// coding's tag in their first two bytes; ambisonic B-format is PCM by another GUID.
constexpr unsigned char standardGuidTail[14] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 };
constexpr unsigned char ambisonicGuid[16] = { 0x01, 0x00, 0x00, 0x00, 0x21, 0x07, 0xD3, 0x11,
                                              0x86, 0x44, 0xC8, 0xC1, 0xCA, 0x00, 0x00, 0x00 };

// Reads bytes 24 to 39 of the chunk, so the caller must have made sure of 40 bytes. The tag
// returned from a standard GUID can be any coding; readFormat decides whether it is accepted.
std::optional<int> extensibleCoding(const juce::MemoryBlock& format)
{
    const auto* guid = static_cast<const unsigned char*>(format.getData()) + 24;
    if (std::memcmp(guid, ambisonicGuid, sizeof ambisonicGuid) == 0)
        return pcmTag;
    if (std::memcmp(guid + 2, standardGuidTail, sizeof standardGuidTail) == 0)
        return static_cast<int>(juce::ByteOrder::littleEndianShort(guid));
    return std::nullopt;
}

// Needs the 16 bytes that readWavLayout has checked for. The byte rate and block align in bytes 8
// to 13 are ignored: the frame size is derived from channels and bit depth, so the header cannot
// contradict itself there.
juce::Result readFormat(const juce::MemoryBlock& format, WavLayout& layout)
{
    const auto* bytes = static_cast<const char*>(format.getData());
    layout.formatTag = juce::ByteOrder::littleEndianShort(bytes);
    layout.channels = juce::ByteOrder::littleEndianShort(bytes + 2);
    layout.sampleRate = juce::ByteOrder::littleEndianInt(bytes + 4);
    layout.bitsPerSample = juce::ByteOrder::littleEndianShort(bytes + 14);

    if (layout.formatTag == extensibleTag)
    {
        if (format.getSize() < 40)
            return damaged("its extensible format chunk holds " + juce::String(format.getSize())
                           + " bytes, fewer than the 40 it needs");
        // An unknown GUID leaves the extensible tag in place, and the next test then refuses it as
        // format 0xfffe.
        if (const auto coding = extensibleCoding(format))
            layout.formatTag = *coding;
    }
    if (layout.formatTag != pcmTag && layout.formatTag != floatTag)
        return juce::Result::fail("is not a WAV file of PCM or float samples (its samples are coded as format 0x"
                                  + juce::String::toHexString(layout.formatTag).paddedLeft('0', 4) + ")");
    // No channels would make bytesPerFrame zero, and readWavLayout divides by it at its end.
    if (layout.channels == 0)
        return damaged("its header claims no channels");
    if (layout.channels > WavLimits::maxChannels)
        return damaged("its header claims " + juce::String(layout.channels) + " channels (at most "
                       + juce::String(WavLimits::maxChannels) + " are read)");
    if (layout.sampleRate < WavLimits::minSampleRate || layout.sampleRate > WavLimits::maxSampleRate)
        return damaged("its header claims a sample rate of " + juce::String(layout.sampleRate) + " Hz ("
                       + juce::String(WavLimits::minSampleRate) + " to " + juce::String(WavLimits::maxSampleRate)
                       + " Hz are read)");
    // Each accepted depth is a whole number of bytes, so bytesPerFrame is exact: 24-bit stereo
    // gives 2 * 24 / 8 = 6.
    const bool known = layout.formatTag == floatTag ? layout.bitsPerSample == 32
                                                    : (layout.bitsPerSample == 8 || layout.bitsPerSample == 16
                                                       || layout.bitsPerSample == 24 || layout.bitsPerSample == 32);
    if (!known)
        return juce::Result::fail("holds " + juce::String(layout.bitsPerSample) + "-bit "
                                  + (layout.formatTag == floatTag ? "float" : "PCM")
                                  + " samples, which are not read (8, 16, 24 or 32-bit PCM, 32-bit float)");
    return juce::Result::ok();
}
} // namespace

juce::Result readWavLayout(juce::InputStream& stream, WavLayout& layout)
{
    layout = {};
    const auto total = stream.getTotalLength();
    // The twelve bytes are the RIFF mark, its size and the WAVE mark.
    if (total < 12 || !stream.setPosition(0))
        return notWav();
    const auto riff = static_cast<juce::uint32>(stream.readInt());
    stream.readInt(); // the RIFF size: the file's real size bounds the walk instead
    if ((riff != fourCC("RIFF") && riff != fourCC("RF64"))
        || static_cast<juce::uint32>(stream.readInt()) != fourCC("WAVE"))
        return notWav();

    std::optional<juce::int64> largeDataBytes; // an RF64 file's data size, from its "ds64" chunk
    bool haveFormat = false, haveData = false;
    juce::int64 position = 12;
    for (int chunk = 0; !(haveFormat && haveData); ++chunk)
    {
        // An empty chunk takes only 8 bytes, so an 8 MB file could hold a million of them.
        if (chunk == WavLimits::maxChunks)
            return damaged("more than " + juce::String(WavLimits::maxChunks) + " chunks come before its samples");
        // Too few bytes for another chunk header end the walk without an error of their own; the
        // tests after the loop name the chunk that was not found.
        if (position + 8 > total || !stream.setPosition(position))
            break;
        const auto id = static_cast<juce::uint32>(stream.readInt());
        // Read as unsigned, since a size of 2 GB or more would otherwise turn negative and pass
        // the test against `left`.
        const auto size = static_cast<juce::uint32>(stream.readInt());
        const auto body = position + 8;
        const auto left = total - body;

        // This case must come before the size test below, which would refuse a file cut short
        // inside its samples.
        if (id == fourCC("data"))
        {
            // In an RF64 file a size of all ones refers to the "ds64" chunk, which counts only if
            // it came earlier in the walk.
            const auto claimed =
                (riff == fourCC("RF64") && size == 0xFFFFFFFF && largeDataBytes) ? *largeDataBytes : juce::int64(size);
            layout.dataStart = body;
            // If the chunk claims 144,000 bytes and 100,000 are left, 100,000 are kept.
            layout.dataBytes = juce::jmin(claimed, left);
            haveData = true;
        }
        else if (size > left)
            return damaged("its " + chunkName(id) + " chunk claims " + juce::String(size) + " bytes, more than the "
                           + juce::String(left) + " left in the file");
        else if (id == fourCC("fmt "))
        {
            if (haveFormat)
                return damaged("it has two format chunks");
            // The lower bound covers the fields readFormat reads unconditionally; the upper one
            // limits the allocation below.
            if (size < 16 || size > WavLimits::maxFormatBytes)
                return damaged("its format chunk holds " + juce::String(size) + " bytes (16 to "
                               + juce::String(WavLimits::maxFormatBytes) + " are read)");
            layout.format.setSize(size);
            if (stream.read(layout.format.getData(), static_cast<int>(size)) != static_cast<int>(size))
                return damaged("its format chunk could not be read");
            if (const auto read = readFormat(layout.format, layout); read.failed())
                return read;
            haveFormat = true;
        }
        else if (id == fourCC("ds64") && riff == fourCC("RF64") && size >= 24)
        {
            stream.readInt64(); // the RF64 size, bounded by the file's real size as the RIFF size is
            largeDataBytes = stream.readInt64();
            // A negative size would win the jmin against `left` and end up in dataBytes.
            if (*largeDataBytes < 0)
                return damaged("its \"ds64\" chunk claims a negative size");
        }
        // Chunks start at even offsets, so an odd body is followed by a pad byte: a 5-byte chunk
        // at 12 puts the next at 12 + 8 + 5 + 1 = 26. The position is reckoned from the header, so
        // it does not matter how much of the body was read.
        position = body + size + (size & 1);
    }
    if (!haveFormat)
        return damaged("it has no format chunk");
    if (!haveData)
        return damaged("it has no data chunk");
    // dataBytes is already limited to the file's real size, so a false claim alone does not lead
    // here.
    if (layout.dataBytes > 0xFFFF0000LL)
        return juce::Result::fail("holds more than 4 GB of samples: not an IR");
    // Drops a partial last frame: 100,000 bytes of mono 24-bit samples become 99,999, or 33,333
    // frames. This waits until after the loop because the data chunk may come before the format
    // that tells the frame size.
    layout.dataBytes -= layout.dataBytes % layout.bytesPerFrame();
    return juce::Result::ok();
}
