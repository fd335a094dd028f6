/*
 * Builds WAV files in memory. format, extensibleFormat and data each make one chunk, file joins
 * chunks behind a RIFF header, and damagedHeaders combines them into ready-made bad files. The
 * values are not checked against each other, so a header may contradict the samples behind it.
 */
#include "RiffWav.h"

namespace RiffWav
{
namespace
{
// Writes the low byte first and drops everything above 16 bits.
void put16(Bytes& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(Bytes& out, uint32_t value)
{
    // The low half goes first: 48000, or 0xBB80, is written as 80 BB 00 00.
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

Bytes formatBody(int tag, int channels, uint32_t sampleRate, int bitsPerSample)
{
    Bytes body;
    // This is the size of one frame in bytes: 2 channels of 16 bits give 4.
    const auto blockAlign = static_cast<uint32_t>(channels * bitsPerSample / 8);
    put16(body, static_cast<uint32_t>(tag));
    put16(body, static_cast<uint32_t>(channels));
    put32(body, sampleRate);
    put32(body, sampleRate * blockAlign);
    put16(body, blockAlign);
    put16(body, static_cast<uint32_t>(bitsPerSample));
    return body;
}
} // namespace

Chunk format(int tag, int channels, uint32_t sampleRate, int bitsPerSample)
{
    return { "fmt ", formatBody(tag, channels, sampleRate, bitsPerSample) };
}

Chunk extensibleFormat(int coding, int channels, uint32_t sampleRate, int bitsPerSample)
{
    // The tag 0xFFFE marks the format as extensible; the real coding goes into the sub-format
    // below.
    auto body = formatBody(0xFFFE, channels, sampleRate, bitsPerSample);
    // The 22 bytes are 2 for the valid bits, 4 for the speaker mask and 16 for the GUID.
    put16(body, 22);                                   // the extension's size
    put16(body, static_cast<uint32_t>(bitsPerSample)); // valid bits
    put32(body, channels == 1 ? 0x4 : 0x3);            // speaker mask: centre, or left and right
    put16(body, static_cast<uint32_t>(coding));        // the sub-format GUID: its tag, then the fixed tail
    for (const uint8_t b : { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 })
        body.push_back(b);
    return { "fmt ", body };
}

Chunk data(std::size_t bytes, int64_t claimed)
{
    Bytes body(bytes);
    // The pattern is the same in every run and wraps at 256: byte 7 is 259 - 256 = 3.
    for (std::size_t i = 0; i < bytes; ++i)
        body[i] = static_cast<uint8_t>(i * 37);
    return { "data", body, claimed };
}

Bytes file(const std::vector<Chunk>& chunks, const char* riff)
{
    Bytes content { 'W', 'A', 'V', 'E' };
    for (const auto& chunk : chunks)
    {
        content.insert(content.end(), chunk.id.begin(), chunk.id.end());
        // Only the size field follows the claim, even a claim of 0; the whole body is written
        // regardless.
        put32(content, static_cast<uint32_t>(chunk.claimed >= 0 ? chunk.claimed : chunk.body.size()));
        content.insert(content.end(), chunk.body.begin(), chunk.body.end());
        // The padding byte is not part of the chunk's own size, but it does count in the RIFF
        // size.
        if (chunk.body.size() % 2 != 0)
            content.push_back(0);
    }
    Bytes out(riff, riff + 4);
    // The size leaves out the first 8 bytes. A 16-byte format and 64 bytes of data give 4 + 24 +
    // 72 = 100, in a file of 108 bytes.
    put32(out, static_cast<uint32_t>(content.size()));
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

std::vector<Damaged> damagedHeaders()
{
    // With 1000 channels a frame takes 2000 bytes, more than the 64 present. With 1441 channels it
    // takes 5764, so the 11264 bytes hold one whole frame.
    return {
        { "1000 channels.wav", file({ format(1, 1000, 48000, 16), data(64) }), "claims 1000 channels" },
        { "rate 2147483647.wav", file({ format(1, 1, 2147483647u, 16), data(64) }),
          "claims a sample rate of 2147483647 Hz" },
        { "1441 channels.wav", file({ format(1, 1441, 48000, 32), data(11 * 1024) }), "claims 1441 channels" },
    };
}
} // namespace RiffWav
