/*
 * Joins two byte ranges into one stream: a header built in memory by the constructor, then the
 * sample bytes of the source file. `position` counts across both, and read splits a request where
 * they meet.
 */
#include "audio/CheckedWavStream.h"

#include <cstring>

CheckedWavStream::CheckedWavStream(std::unique_ptr<juce::InputStream> file, const WavLayout& layout)
    : source(std::move(file)), dataStart(layout.dataStart), dataBytes(layout.dataBytes)
{
    const auto formatBytes = static_cast<int>(layout.format.getSize());
    // RIFF chunks are padded to an even length, but the size field gives the length without the
    // pad byte.
    const auto pad = formatBytes & 1;
    juce::MemoryOutputStream out(header, false);
    out.write("RIFF", 4);
    // Counts everything after this field: a 16-byte format and 1000 sample bytes give 4 + 8 + 16 +
    // 0 + 8 + 1000 = 1036.
    out.writeInt(static_cast<int>(4 + 8 + formatBytes + pad + 8 + dataBytes));
    out.write("WAVEfmt ", 8);
    out.writeInt(formatBytes);
    out.write(layout.format.getData(), layout.format.getSize());
    if (pad != 0)
        out.writeByte(0);
    out.write("data", 4);
    out.writeInt(static_cast<int>(dataBytes));
}

juce::int64 CheckedWavStream::getTotalLength()
{
    return static_cast<juce::int64>(header.getSize()) + dataBytes;
}

bool CheckedWavStream::isExhausted()
{
    return position >= getTotalLength();
}

juce::int64 CheckedWavStream::getPosition()
{
    return position;
}

bool CheckedWavStream::setPosition(juce::int64 newPosition)
{
    // Positions outside the stream are clamped to its ends, so a seek always succeeds.
    position = juce::jlimit<juce::int64>(0, getTotalLength(), newPosition);
    return true;
}

int CheckedWavStream::read(void* destination, int bytes)
{
    auto* out = static_cast<char*>(destination);
    int done = 0;
    const auto headerBytes = static_cast<juce::int64>(header.getSize());
    if (position < headerBytes && bytes > 0)
    {
        const auto n = static_cast<int>(juce::jmin<juce::int64>(bytes, headerBytes - position));
        std::memcpy(out, static_cast<const char*>(header.getData()) + position, static_cast<size_t>(n));
        position += n;
        done += n;
    }
    // With a 44-byte header, reading 100 bytes at position 40 copies 4 from the header and asks
    // the file for 96, starting at dataStart.
    const auto wanted = static_cast<int>(juce::jmin<juce::int64>(bytes - done, getTotalLength() - position));
    if (wanted > 0 && source->setPosition(dataStart + position - headerBytes))
    {
        // A negative result counts as nothing read, so `position` cannot move backwards.
        const auto got = juce::jmax(0, source->read(out + done, wanted));
        position += got;
        done += got;
    }
    return done;
}
