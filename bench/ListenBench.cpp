// Hearing IRs: measuring the loudness of a library's IRs, and playing a clip through one.
//
// BM_IRLoudness: reading one mono 16-bit 48 kHz IR of the pedal's 81,920 bytes and measuring
// its loudness; "ten_thousand_s" is the time for a library of 10,000 such IRs, one after another.
// BM_RenderThroughIR: ten seconds of a 48 kHz clip through such an IR in blocks of 256 samples,
// as a player would; "percent_of_real_time" is the CPU time over the clip's length (one core).
#include "audio/IRLoudness.h"
#include "audio/IRRender.h"
#include "audio/PedalFit.h"
#include "audio/WavFiles.h"
#include "device/commands/PedalFacts.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>

namespace
{
constexpr double rate = 48000.0;
// About the 16-bit samples of an 81,920-byte file after its header.
constexpr int irFrames = static_cast<int>((PedalFacts::maxIRFileBytes - 44) / 2);

juce::AudioBuffer<float> decayingNoise(int frames, double decaySeconds, int seed)
{
    juce::Random random(seed);
    juce::AudioBuffer<float> samples(1, frames);
    for (int i = 0; i < frames; ++i)
        samples.setSample(
            0, i, static_cast<float>(0.5 * std::exp(-i / (decaySeconds * rate))) * (random.nextFloat() * 2.0f - 1.0f));
    return samples;
}

double processSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_IRLoudness(benchmark::State& state)
{
    // A longer IR fitted to the pedal's size, as a library's IR would be loaded.
    const juce::TemporaryFile longer(".wav");
    const juce::TemporaryFile file(".wav");
    if (writeWav(longer.getFile(), decayingNoise(2 * irFrames, 0.1, 1), rate, 16).failed()
        || fitToPedal(longer.getFile(), file.getFile(), PedalFacts::maxIRFileBytes).failed())
    {
        state.SkipWithError("cannot write the IR");
        return;
    }
    state.counters["file_bytes"] = static_cast<double>(file.getFile().getSize());
    for (auto _ : state)
    {
        juce::AudioBuffer<float> samples;
        WavFacts facts;
        juce::String reason;
        readWav(file.getFile(), samples, facts, reason);
        benchmark::DoNotOptimize(irLoudnessDb(samples, facts.sampleRate));
    }
    state.counters["ten_thousand_s"] = benchmark::Counter(static_cast<double>(state.iterations()) / 10000.0,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RenderThroughIR(benchmark::State& state)
{
    const auto dry = decayingNoise(static_cast<int>(10 * rate), 1e9, 2);
    const auto ir = decayingNoise(irFrames, 0.1, 3);
    double cpu = 0;
    for (auto _ : state)
    {
        const auto start = processSeconds();
        benchmark::DoNotOptimize(renderThroughIR(dry, rate, ir, rate, 256));
        cpu += processSeconds() - start;
    }
    state.counters["percent_of_real_time"] = 100.0 * cpu / (10.0 * static_cast<double>(state.iterations()));
}
} // namespace

BENCHMARK(BM_IRLoudness)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderThroughIR)->Iterations(5)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_MAIN();
