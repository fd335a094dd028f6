#pragma once

#include <cstdint>
#include <string>
#include <vector>

// WAV files put together chunk by chunk, for headers no writer makes: a chunk may claim another
// size than it holds, a format may claim any channels, rate or bits.
namespace RiffWav
{
using Bytes = std::vector<uint8_t>;

struct Chunk
{
    std::string id;       // four characters
    Bytes body;           // what follows the chunk's header
    int64_t claimed = -1; // the size its header claims; -1: the body's size
};

Chunk format(int tag, int channels, uint32_t sampleRate, int bitsPerSample);
// An extensible format whose sub-format is PCM (1) or float (3).
Chunk extensibleFormat(int coding, int channels, uint32_t sampleRate, int bitsPerSample);
Chunk data(std::size_t bytes, int64_t claimed = -1);

// "RIFF" (or "RF64"), its size, "WAVE", then the chunks in order, each padded to an even size.
Bytes file(const std::vector<Chunk>& chunks, const char* riff = "RIFF");

// The three damaged headers that once aborted or hung every reader: 1,000 channels and a rate of
// 2^31-1 (108 bytes each), and 1,441 channels of 32 bits with 11 KB of samples.
struct Damaged
{
    const char* name;
    Bytes bytes;
    const char* fault; // what a reader's message says of it
};
std::vector<Damaged> damagedHeaders();
} // namespace RiffWav
