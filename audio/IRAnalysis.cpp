/*
 * Reduces an IR to what a plot needs: the lowest and highest sample for each column, and the level
 * at logarithmically spaced frequencies. The overload for files only reads the WAV and passes
 * samples and facts to the other one.
 */
#include "audio/IRAnalysis.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
constexpr int minFftOrder = 12;
constexpr int maxFftOrder = 16;

std::vector<IRAnalysis::Peak> peaksOf(const juce::AudioBuffer<float>& samples, int columns)
{
    std::vector<IRAnalysis::Peak> peaks;
    const auto length = samples.getNumSamples();
    if (length == 0 || columns <= 0)
        return peaks;
    peaks.resize(static_cast<std::size_t>(columns));
    for (int column = 0; column < columns; ++column)
    {
        // The product is taken in 64 bits so that it cannot overflow. Ten samples in 4 columns
        // give the ranges 0-2, 2-5, 5-7 and 7-10, without gaps. With more columns than samples,
        // the end is pushed to start + 1, so neighbouring columns repeat a sample.
        const auto start = static_cast<int>(static_cast<juce::int64>(length) * column / columns);
        const auto end =
            juce::jmax(start + 1, static_cast<int>(static_cast<juce::int64>(length) * (column + 1) / columns));
        auto& peak = peaks[static_cast<std::size_t>(column)];
        for (int ch = 0; ch < samples.getNumChannels(); ++ch)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax(samples.getReadPointer(ch, start),
                                                                          juce::jmin(end, length) - start);
            peak.low = juce::jmin(peak.low, range.getStart());
            peak.high = juce::jmax(peak.high, range.getEnd());
        }
    }
    return peaks;
}
} // namespace

IRAnalysis analyseIR(const juce::AudioBuffer<float>& samples, const WavFacts& facts, int peakColumns,
                     int responsePoints)
{
    IRAnalysis analysis;
    analysis.facts = facts;
    analysis.peaks = peaksOf(samples, peakColumns);

    const auto length = samples.getNumSamples();
    // Picks the smallest power of two that holds the IR, between 4096 and 65536: 5000 samples use
    // 8192. Of a longer IR only the first 65536 samples are analysed.
    int order = minFftOrder;
    while (order < maxFftOrder && (1 << order) < length)
        ++order;
    const int size = 1 << order;
    // JUCE's frequency-only transform works in place and needs room for twice its size.
    std::vector<float> spectrum(static_cast<std::size_t>(2 * size), 0.0f);
    const auto used = juce::jmin(length, size);
    // The channels are averaged into one; without channels the gain is 0, which avoids dividing by
    // zero.
    const auto gain = samples.getNumChannels() > 0 ? 1.0f / static_cast<float>(samples.getNumChannels()) : 0.0f;
    for (int ch = 0; ch < samples.getNumChannels(); ++ch)
        juce::FloatVectorOperations::addWithMultiply(spectrum.data(), samples.getReadPointer(ch), gain, used);
    juce::dsp::FFT(order).performFrequencyOnlyForwardTransform(spectrum.data(), true);

    const auto nyquist = facts.sampleRate / 2.0;
    const auto ratio = IRAnalysis::highestHz / IRAnalysis::lowestHz;
    for (int i = 0; i < responsePoints; ++i)
    {
        // Neighbouring points differ by a constant factor, from lowestHz to highestHz. The jmax
        // keeps a single point from dividing by zero.
        const auto hz =
            IRAnalysis::lowestHz * std::pow(ratio, static_cast<double>(i) / juce::jmax(1, responsePoints - 1));
        // Frequencies only rise, so the rest can be skipped; the result may then hold fewer than
        // responsePoints entries.
        if (hz > nyquist)
            break;
        // Linear interpolation between the two nearest bins.
        const auto bin = hz * size / facts.sampleRate;
        // At 48000 Hz and size 4096, 1000 Hz falls on bin 85.33: bin 85 counts for two thirds and
        // bin 86 for one third.
        const auto below = static_cast<std::size_t>(bin);
        // The bins end at size / 2, so at the Nyquist frequency both neighbours are that last bin.
        const auto above = juce::jmin(below + 1, static_cast<std::size_t>(size / 2));
        const auto t = bin - static_cast<double>(below);
        const auto magnitude = (1.0 - t) * spectrum[below] + t * spectrum[above];
        analysis.frequencies.push_back(hz);
        // Silence is reported as -120 dB instead of minus infinity.
        analysis.magnitudeDb.push_back(juce::Decibels::gainToDecibels(magnitude, -120.0));
    }
    return analysis;
}

std::optional<IRAnalysis> analyseIR(const juce::File& file, juce::String& reason, int peakColumns, int responsePoints)
{
    juce::AudioBuffer<float> samples;
    WavFacts facts;
    if (!readWav(file, samples, facts, reason))
        return std::nullopt;
    return analyseIR(samples, facts, peakColumns, responsePoints);
}
