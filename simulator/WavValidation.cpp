/*
 * Walks the chunks of a WAV file in memory and settles the verdict at the data chunk. The fmt
 * chunk met on the way fills the result, from which the frame size is then computed. A refusal is
 * built afresh, so it carries a verdict and a reason but leaves the format fields at their
 * defaults. What follows the data chunk is not looked at.
 */
#include "simulator/WavValidation.h"

#include <juce_core/juce_core.h>

#include <cstring>

namespace
{
constexpr uint16_t formatPcm = 1;
constexpr uint16_t formatFloat = 3;
constexpr uint16_t formatExtensible = 0xFFFE;
constexpr std::size_t chunkHeaderSize = 8;
constexpr std::size_t plainFmtSize = 16;
constexpr std::size_t extensibleFmtSize = 40;
constexpr std::size_t subFormatOffset = 24;

WavCheck refuse(WavVerdict verdict, std::string reason)
{
    WavCheck check;
    check.verdict = verdict;
    check.reason = std::move(reason);
    return check;
}

// Reads four bytes unchecked; the callers make sure that they exist.
bool hasId(const uint8_t* at, const char* id)
{
    return std::memcmp(at, id, 4) == 0;
}

uint16_t read16(const uint8_t* at)
{
    return juce::ByteOrder::littleEndianShort(at);
}
uint32_t read32(const uint8_t* at)
{
    return juce::ByteOrder::littleEndianInt(at);
}

// Fills the format fields of `check`; returns the reason for a refusal, or empty.
std::string readFormat(const uint8_t* fmt, std::size_t size, WavCheck& check)
{
    if (size < plainFmtSize)
        return "fmt chunk has " + std::to_string(size) + " bytes, needs 16";

    auto format = read16(fmt);
    if (format == formatExtensible)
    {
        if (size < extensibleFmtSize)
            return "extensible fmt chunk has " + std::to_string(size) + " bytes, needs 40";
        // The sub-format is a GUID whose first two bytes hold the plain format code, so the checks
        // below serve both forms.
        format = read16(fmt + subFormatOffset);
    }

    check.channels = read16(fmt + 2);
    check.sampleRate = static_cast<int>(read32(fmt + 4));
    const auto blockAlign = read16(fmt + 12);
    check.bitsPerSample = read16(fmt + 14);
    check.isFloat = format == formatFloat;

    if (format != formatPcm && format != formatFloat)
        return "sample format " + std::to_string(format) + " is neither PCM nor float";
    if (check.isFloat ? check.bitsPerSample != 32
                      : check.bitsPerSample != 16 && check.bitsPerSample != 24 && check.bitsPerSample != 32)
        return std::to_string(check.bitsPerSample) + "-bit samples are not supported";
    if (check.channels != 1 && check.channels != 2)
        return std::to_string(check.channels) + " channels are not supported";
    if (check.sampleRate != 44100 && check.sampleRate != 48000)
        return "sample rate " + std::to_string(check.sampleRate) + " is not supported";
    // Bytes in one frame: two channels of 24 bits give 6. The division is exact, as only 16, 24
    // and 32 bits get this far.
    if (blockAlign != check.channels * check.bitsPerSample / 8)
        return "block align " + std::to_string(blockAlign) + " does not match the format";
    return {};
}
} // namespace

WavCheck checkImpulseResponseWav(const uint8_t* data, std::size_t size)
{
    // The size field at byte 4 is not compared with `size`, because the bytes may be just the
    // start of a longer file.
    if (size < 12 || !hasId(data, "RIFF") || !hasId(data + 8, "WAVE"))
        return refuse(WavVerdict::invalidFormat, "not a RIFF/WAVE file");

    WavCheck check;
    bool haveFormat = false;
    std::size_t pos = 12;

    while (pos + chunkHeaderSize <= size)
    {
        const uint8_t* header = data + pos;
        const std::size_t chunkSize = read32(header + 4);
        const std::size_t body = pos + chunkHeaderSize;
        // Cannot wrap below zero, since the loop condition has made sure that the header fits.
        const std::size_t available = size - body;

        if (hasId(header, "data"))
        {
            // Also protects the division below: once a format is accepted, a frame has 2 to 8
            // bytes, never 0.
            if (!haveFormat)
                return refuse(WavVerdict::invalidFormat, "data chunk before the fmt chunk");
            // Judged by the declared size, however few bytes are present. Exactly the limit still
            // passes.
            if (chunkSize > maxDeclaredDataBytes)
                return refuse(WavVerdict::tooLarge, "data chunk declares " + std::to_string(chunkSize)
                                                        + " bytes, the limit is "
                                                        + std::to_string(maxDeclaredDataBytes));

            const std::size_t frameSize = static_cast<std::size_t>(check.channels * check.bitsPerSample / 8);
            // A 16-bit stereo file that declares 400,000 bytes, of which 81,876 are present, gives
            // 81,876 / 4 = 20,469 frames.
            check.framesPresent = std::min(chunkSize, available) / frameSize;
            if (check.framesPresent == 0)
                return refuse(WavVerdict::invalidFormat, "data chunk holds no complete sample frame");
            check.verdict = WavVerdict::usable;
            return check;
        }

        // Only the data chunk may be cut short. For the fmt chunk this check also ensures that
        // readFormat() finds all the bytes it is told of.
        if (chunkSize > available)
            return refuse(WavVerdict::invalidFormat,
                          "chunk at byte " + std::to_string(pos) + " runs past the end of the file");

        if (hasId(header, "fmt "))
        {
            if (auto reason = readFormat(data + body, chunkSize, check); !reason.empty())
                return refuse(WavVerdict::invalidFormat, std::move(reason));
            haveFormat = true;
        }

        // RIFF pads chunks to an even length, so a body of 5 bytes takes 6. Should the pad byte be
        // absent at the end, `pos` lands one past `size` and the loop ends.
        pos = body + chunkSize + (chunkSize & 1);
    }

    return refuse(WavVerdict::invalidFormat, haveFormat ? "no data chunk" : "no fmt chunk");
}
