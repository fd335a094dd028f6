// Preparing one pedal file chunk costs a pack7 of the block and a CRC over it. Measured on the
// largest file the pedal takes (81,920 bytes) and set against a plain memcpy of the same block in
// the same run, so the figure says how far from memory speed the preparation is.

#include "device/transport/Crc32.h"
#include "device/transport/SevenBitCodec.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>

namespace
{
constexpr std::size_t blockSize = 81920;

std::vector<uint8_t> randomBlock()
{
    std::vector<uint8_t> block(blockSize);
    std::mt19937 random(42);
    for (auto& b : block)
        b = static_cast<uint8_t>(random());
    return block;
}

void Pack7ThenCrc(benchmark::State& state)
{
    const auto block = randomBlock();
    std::vector<uint8_t> packed;
    packed.reserve(packedSize(blockSize));
    for (auto _ : state)
    {
        packed.clear();
        pack7(block.data(), block.size(), packed);
        const auto crc = crc32WithoutFinalInversion(block.data(), block.size());
        benchmark::DoNotOptimize(packed.data());
        benchmark::DoNotOptimize(crc);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(blockSize));
}

void Memcpy(benchmark::State& state)
{
    const auto block = randomBlock();
    std::vector<uint8_t> copy(blockSize);
    for (auto _ : state)
    {
        std::memcpy(copy.data(), block.data(), blockSize);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(blockSize));
}

BENCHMARK(Pack7ThenCrc);
BENCHMARK(Memcpy);

// Prints the usual table, then the throughput of each benchmark in MB/s and their ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && run.counters.count("bytes_per_second") != 0)
                bytesPerSecond[run.benchmark_name()] = run.counters.at("bytes_per_second");
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto packed = bytesPerSecond.find("Pack7ThenCrc");
        const auto copied = bytesPerSecond.find("Memcpy");
        if (packed == bytesPerSecond.end() || copied == bytesPerSecond.end())
            return;
        std::printf("\npack7 + CRC over %zu bytes: %.0f MB/s (goal >= 1000 MB/s)\n", blockSize, packed->second / 1e6);
        std::printf("memcpy of the same block:     %.0f MB/s\n", copied->second / 1e6);
        std::printf("pack7 + CRC / memcpy:         %.3f\n", packed->second / copied->second);
    }

private:
    std::map<std::string, double> bytesPerSecond;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
