#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Converting an IR for the pedal: mixed down to mono, resampled, cut short with a fade-out.
struct ConvertOptions
{
    bool mono = false;
    std::optional<double> sampleRate; // 44,100, 48,000 or 96,000
    std::optional<double> maxLengthMs;
};

inline constexpr double convertibleRates[] = { 44100.0, 48000.0, 96000.0 };

// Writes the converted `source` to `destination` as a new WAV file of the source's bit depth.
// `source` is only read; a failure names the file and the reason.
juce::Result convertWav(const juce::File& source, const juce::File& destination, const ConvertOptions& options);
