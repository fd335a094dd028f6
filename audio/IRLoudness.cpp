#include "audio/IRLoudness.h"

#include "audio/WavFiles.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <mutex>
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

// The transform of real samples of one size and rate, as one of complex samples half as long,
// with the weighting of each of its bins.
struct WeightedTransform
{
    WeightedTransform(int order, double sampleRate)
        : size(1 << order),
          sampleRate(sampleRate),
          fft(order - 1),
          packed(static_cast<std::size_t>(size / 2)),
          spectrum(packed.size()),
          twiddles(packed.size()),
          weights(packed.size())
    {
        const auto binHz = sampleRate / size;
        for (std::size_t bin = 0; bin < packed.size(); ++bin)
        {
            twiddles[bin] = std::polar(
                1.0f, static_cast<float>(-2.0 * juce::MathConstants<double>::pi * static_cast<double>(bin) / size));
            weights[bin] = weighting(static_cast<double>(bin) * binHz);
        }
    }

    // The weighted sum of the power of bins 1 to size / 2 - 1 of `samples` padded with zeros.
    double weightedEnergy(const float* samples, int length)
    {
        // Even samples as the real parts, odd ones as the imaginary parts: complex numbers are
        // laid out as pairs of floats.
        std::fill(packed.begin(), packed.end(), std::complex<float>());
        std::copy(samples, samples + length, reinterpret_cast<float*>(packed.data()));
        fft.perform(packed.data(), spectrum.data(), false);
        const auto half = spectrum.size();
        double energy = 0;
        for (std::size_t bin = 1; bin < half; ++bin)
        {
            const auto z = spectrum[bin];
            const auto mirror = std::conj(spectrum[half - bin]);
            const auto even = 0.5f * (z + mirror);
            const auto odd = std::complex<float>(0.0f, -0.5f) * (z - mirror);
            energy += std::norm(std::complex<double>(even + twiddles[bin] * odd)) * weights[bin];
        }
        return energy;
    }

    const int size;
    const double sampleRate;
    juce::dsp::FFT fft;
    std::vector<std::complex<float>> packed;
    std::vector<std::complex<float>> spectrum;
    std::vector<std::complex<float>> twiddles;
    std::vector<double> weights;
};
// A library's IRs are measured one after another, mostly of one size and rate: transforms are
// kept for reuse, one per thread measuring at a time. A pool rather than thread_local storage,
// whose destructors free already released memory at thread exit on MinGW.
class TransformPool
{
public:
    std::unique_ptr<WeightedTransform> take(int order, double sampleRate)
    {
        {
            const std::scoped_lock lock(mutex);
            const auto match = std::find_if(kept.begin(), kept.end(), [&](const auto& transform) {
                return transform->size == 1 << order && transform->sampleRate == sampleRate;
            });
            if (match != kept.end())
            {
                auto transform = std::move(*match);
                kept.erase(match);
                return transform;
            }
        }
        return std::make_unique<WeightedTransform>(order, sampleRate);
    }

    void give(std::unique_ptr<WeightedTransform> transform)
    {
        const std::scoped_lock lock(mutex);
        if (kept.size() == maxKept)
            kept.erase(kept.begin());
        kept.push_back(std::move(transform));
    }

private:
    static constexpr std::size_t maxKept = 8;
    std::mutex mutex;
    std::vector<std::unique_ptr<WeightedTransform>> kept;
};

TransformPool& transformPool()
{
    static TransformPool pool;
    return pool;
}
} // namespace

double irLoudnessDb(const juce::AudioBuffer<float>& samples, double sampleRate)
{
    const auto length = samples.getNumSamples();
    if (length == 0 || samples.getNumChannels() == 0 || sampleRate <= 0)
        return silentDb;

    int order = 2;
    while ((1 << order) < length || (1 << order) < sampleRate / resolutionHz)
        ++order;
    auto transform = transformPool().take(order, sampleRate);
    // The samples stand for a waveform of 1 / sampleRate seconds a sample, so the continuous
    // spectrum is the transform over the rate; both halves of the spectrum count.
    auto energy = transform->weightedEnergy(mixToMono(samples).getReadPointer(0), length);
    energy *=
        sampleRate / transform->size * (referenceRate / sampleRate) * (referenceRate / sampleRate) / weightingArea();
    transformPool().give(std::move(transform));
    return energy > 0 ? juce::jmax(silentDb, 10.0 * std::log10(energy)) : silentDb;
}
