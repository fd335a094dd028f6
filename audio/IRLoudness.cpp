#include "audio/IRLoudness.h"

#include "audio/WavFiles.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double referenceRate = 48000.0;
// The finest spacing of the response's bins: well below the weighting's slowest slope.
constexpr double resolutionHz = 2.0;

// The guitar-range weighting as a power gain: second-order high-pass at 80 Hz, a first-order
// roll-off above 1.5 kHz and a second-order low-pass at 5 kHz.
double weighting(double hz)
{
    const auto square = [](double x) { return x * x; };
    const auto high = square(square(hz / 80.0));
    const auto tilt = square(hz / 1500.0);
    const auto low = square(square(hz / 5000.0));
    return high / (1.0 + high) / (1.0 + tilt) / (1.0 + low);
}

// The weighting's integral over all frequencies (Hz): the weighted energy of the reference
// impulse, times the reference rate squared.
double weightingArea()
{
    static const double area = [] {
        double sum = 0;
        constexpr double step = 0.25;
        for (double hz = step / 2; hz < 200000.0; hz += step)
            sum += weighting(hz) * step;
        return sum;
    }();
    return area;
}
} // namespace

double irLoudnessDb(const juce::AudioBuffer<float>& samples, double sampleRate)
{
    const auto length = samples.getNumSamples();
    if (length == 0 || samples.getNumChannels() == 0 || sampleRate <= 0)
        return silentDb;

    int order = 1;
    while ((1 << order) < length || (1 << order) < sampleRate / resolutionHz)
        ++order;
    const int size = 1 << order;
    // A library's IRs are measured one after another, mostly of one size: the transform's
    // tables and its buffer are made once per size and thread.
    thread_local std::unique_ptr<juce::dsp::FFT> fft;
    thread_local std::vector<float> spectrum;
    if (fft == nullptr || fft->getSize() != size)
        fft = std::make_unique<juce::dsp::FFT>(order);
    spectrum.assign(static_cast<std::size_t>(2 * size), 0.0f);
    juce::FloatVectorOperations::copy(spectrum.data(), mixToMono(samples).getReadPointer(0), length);
    fft->performRealOnlyForwardTransform(spectrum.data(), true);

    // The samples stand for a waveform of 1 / sampleRate seconds a sample, so the continuous
    // spectrum is the transform over the rate; both halves of the spectrum count.
    const auto binHz = sampleRate / size;
    double energy = 0;
    for (int bin = 1; bin < size / 2; ++bin)
    {
        const auto re = static_cast<double>(spectrum[static_cast<std::size_t>(2 * bin)]);
        const auto im = static_cast<double>(spectrum[static_cast<std::size_t>(2 * bin + 1)]);
        energy += (re * re + im * im) * weighting(bin * binHz);
    }
    energy *= binHz * (referenceRate / sampleRate) * (referenceRate / sampleRate) / weightingArea();
    return energy > 0 ? juce::jmax(silentDb, 10.0 * std::log10(energy)) : silentDb;
}
