#pragma once

#include "audio/WavFiles.h"

#include <optional>
#include <vector>

// What the preview of an IR shows: the file's facts, its waveform as peaks and its magnitude
// response in dB over a logarithmic frequency axis from 20 Hz to 20 kHz.
struct IRAnalysis
{
    struct Peak
    {
        float low = 0;
        float high = 0;
    };

    WavFacts facts;
    std::vector<Peak> peaks;         // one per column, over all channels
    std::vector<double> frequencies; // Hz, logarithmically spaced, ascending
    std::vector<double> magnitudeDb; // one per frequency

    static constexpr double lowestHz = 20.0;
    static constexpr double highestHz = 20000.0;
};

// Reads and analyses a WAV file; the reason when it cannot be read. The response is that of the
// channels' average, from an FFT of at least 4,096 and at most 65,536 points (longer IRs are
// cut); frequencies above half the sample rate are left out.
std::optional<IRAnalysis> analyseIR(const juce::File& file, juce::String& reason, int peakColumns = 400,
                                    int responsePoints = 200);

// The same for samples already in memory.
IRAnalysis analyseIR(const juce::AudioBuffer<float>& samples, const WavFacts& facts, int peakColumns,
                     int responsePoints);
