#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

inline constexpr double silentDb = -200.0;

// How loud an IR makes a guitar: the energy of its response weighted by a fixed guitar-range
// spectrum, in dB. The weighting is flat from 80 Hz, falls 6 dB an octave above 1.5 kHz and is
// gone above 5 kHz. It is taken over the whole IR in physical frequency, so trailing silence,
// the file's length and its sample rate leave it alone: a file resampled as the conversion does
// it (keeping the samples' level) reads the same. 0 dB is a single full-scale sample at 48 kHz.
// The channels are averaged first; silence reads as `silentDb`.
double irLoudnessDb(const juce::AudioBuffer<float>& samples, double sampleRate);
