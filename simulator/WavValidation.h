#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The simulated pedal's check of an uploaded "SOURCE.WAV" before it turns it into an IR.
//
// What the pedal accepts (its own limits, chosen to resemble a small IR loader):
// - a RIFF/WAVE file, little-endian, with a "fmt " chunk before its "data" chunk; other chunks
//   (JUNK, LIST, bext, ...) are skipped;
// - integer PCM of 16, 24 or 32 bits, or 32-bit IEEE float, given plainly or as
//   WAVE_FORMAT_EXTENSIBLE with a PCM or float sub-format;
// - one or two channels, 44,100 or 48,000 samples per second, a block align that matches;
// - at least one whole sample frame present. The computer sends at most the first 80 KiB of a
//   file, so a data chunk that runs past the end of the received bytes is cut to the frames
//   present and still usable;
// - a data chunk that declares more than `maxDeclaredDataBytes` is refused as too large: the
//   pedal will not hold an IR cut from a long recording (about 5.5 s of 48 kHz stereo 16-bit).
enum class WavVerdict
{
    usable,
    invalidFormat,
    tooLarge
};

struct WavCheck
{
    WavVerdict verdict = WavVerdict::invalidFormat;
    std::string reason; // why it was refused; empty when usable
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    bool isFloat = false;
    std::size_t framesPresent = 0; // whole frames inside the received bytes
};

inline constexpr std::size_t maxDeclaredDataBytes = 1024 * 1024;

WavCheck checkImpulseResponseWav(const uint8_t* data, std::size_t size);
