#pragma once

#include <juce_core/juce_core.h>

// Where a WAV file keeps its format and its samples, found by walking its chunks within the
// file's real size and checked before anything reads them: a damaged header can claim thousands
// of channels, a rate of billions or chunks of gigabytes, and a reader that believed it would
// allocate them or loop for ever.
struct WavLayout
{
    juce::MemoryBlock format; // the "fmt " chunk's bytes
    int formatTag = 0;        // 1 PCM, 3 float (an extensible file's sub-format)
    int channels = 0;
    int bitsPerSample = 0;
    juce::uint32 sampleRate = 0;
    juce::int64 dataStart = 0; // the first sample byte's position in the file
    juce::int64 dataBytes = 0; // whole frames only, and never past the file's end

    int bytesPerFrame() const { return channels * bitsPerSample / 8; }
    juce::int64 frames() const { return bytesPerFrame() > 0 ? dataBytes / bytesPerFrame() : 0; }
};

// The bounds a WAV file's header is checked against.
namespace WavLimits
{
inline constexpr int maxChannels = 64;
inline constexpr juce::uint32 minSampleRate = 1000;
inline constexpr juce::uint32 maxSampleRate = 768000;
// Real files hold a handful of chunks; the walk of a file made of empty ones stops here.
inline constexpr int maxChunks = 1000;
inline constexpr juce::int64 maxFormatBytes = 1024;
} // namespace WavLimits

// Reads the chunks of the WAV file in `stream` (from its start) into `layout`. Fails with the
// fault, phrased to follow the file's name ("is not a WAV file ...", "is damaged: ..."). A data
// chunk that claims more than the file holds, as a file cut short does, keeps what is there.
juce::Result readWavLayout(juce::InputStream& stream, WavLayout& layout);
