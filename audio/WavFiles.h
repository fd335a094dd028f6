#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <optional>

// Reading and writing WAV files through JUCE's WAV format, for fitting, converting and
// previewing IRs.

// What a WAV file holds, as its header tells.
struct WavFacts
{
    double sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    bool isFloat = false;
    juce::int64 lengthInSamples = 0;
    juce::int64 fileSize = 0;

    double lengthMs() const { return sampleRate > 0 ? 1000.0 * static_cast<double>(lengthInSamples) / sampleRate : 0; }
};

// The most samples (frames times channels) a WAV file is read into: a minute of 8 channels at
// 48 kHz is 23 million.
inline constexpr juce::int64 maxWavSamples = 32 * 1024 * 1024;

// A reader of `file` as a WAV file, or null with the reason ("... is not a WAV file", "is
// damaged: ...", "cannot be opened", ...) in `reason`. The header is checked against the file's
// real size before the reader trusts any of it (see WavLayout.h).
std::unique_ptr<juce::AudioFormatReader> openWav(const juce::File& file, juce::String& reason);
// The same for a WAV file in `stream`, called `name` in the reason.
std::unique_ptr<juce::AudioFormatReader> openWav(std::unique_ptr<juce::InputStream> stream, const juce::String& name,
                                                 juce::String& reason);

std::optional<WavFacts> readWavFacts(const juce::File& file, juce::String& reason);

// The samples and facts of a whole WAV file; false with the reason when it cannot be read, or
// holds more than a minute or more than maxWavSamples.
bool readWav(const juce::File& file, juce::AudioBuffer<float>& samples, WavFacts& facts, juce::String& reason);
bool readWav(std::unique_ptr<juce::InputStream> stream, const juce::String& name, juce::AudioBuffer<float>& samples,
             WavFacts& facts, juce::String& reason);

// Writes `samples` as a new WAV file of that rate and bit depth (32 bits are written as float),
// through a temporary file so a failed write leaves nothing half written at `file`.
juce::Result writeWav(const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate,
                      int bitsPerSample);

// Keeps the first `frames` samples of every channel and fades the last `fadeFrames` of them
// linearly to silence, so a cut IR ends without a click.
void trimWithFadeOut(juce::AudioBuffer<float>& samples, int frames, int fadeFrames);

// The average of the channels, so a file with the same signal on both sides keeps its level.
juce::AudioBuffer<float> mixToMono(const juce::AudioBuffer<float>& samples);
