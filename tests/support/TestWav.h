#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// A WAV file made in memory with JUCE's WAV writer: an impulse followed by a decaying tone, so
// the samples are not all zero. `bitsPerSample` 32 gives float samples (JUCE's choice).
std::vector<uint8_t> makeTestWav(double sampleRate, int channels, int bitsPerSample, int frames);

// Writes a short mono 16-bit WAV file (see makeTestWav) to `file`, creating its folder, and
// returns the file.
juce::File writeTestWav(const juce::File& file, int numSamples = 64);

// The first channel of `samples` as a mono 16-bit 48 kHz WAV file with the 44-byte header many
// programs write: JUCE's writer puts 104 bytes first.
std::vector<uint8_t> makeShortHeaderWav(const juce::AudioBuffer<float>& samples);

// `frames` frames of a decaying 200 Hz tone peaking near 0.3, far from silent.
juce::AudioBuffer<float> makeDecayingTone(int frames);
