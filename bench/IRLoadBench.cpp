// Loading an 81,920-byte IR into a slot of the simulated pedal through the whole device model
// (command manager, file transfer handler, simulated ports).
//
// BM_LoadIR/2: the pedal answers each message after 2 ms. Every exchange of a load (start,
// unlink, open, 108 chunks with their continues, close, analyse, flush) waits for its reply,
// so a load can take no less than exchanges x 2 ms: "floor_ms" is that bound, counted from the
// messages the pedal received in this run, and "ratio_to_floor" is the measured time over it.
// BM_LoadIR/0: the pedal answers at once; loads per second and process CPU time per load.
#include "device/commands/PedalFacts.h"
#include "device/model/Pedal.h"
#include "simulator/SimulatedPedalPorts.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>

namespace
{
constexpr std::size_t fileBytes = PedalFacts::maxIRFileBytes;

// A mono 16-bit 48 kHz WAV of exactly 81,920 bytes holding a decaying click.
std::vector<uint8_t> makeWav()
{
    juce::MemoryOutputStream out;
    const auto dataBytes = static_cast<uint32_t>(fileBytes - 44);
    out.write("RIFF", 4);
    out.writeInt(static_cast<int>(fileBytes - 8));
    out.write("WAVEfmt ", 8);
    out.writeInt(16);
    out.writeShort(1);   // PCM
    out.writeShort(1);   // mono
    out.writeInt(48000); // sample rate
    out.writeInt(96000); // bytes per second
    out.writeShort(2);   // block align
    out.writeShort(16);  // bits per sample
    out.write("data", 4);
    out.writeInt(static_cast<int>(dataBytes));
    for (uint32_t i = 0; i < dataBytes / 2; ++i)
        out.writeShort(
            static_cast<short>(i == 0 ? 32767 : (20000 * static_cast<int>(i % 50)) / static_cast<int>(i + 1)));
    const auto* bytes = static_cast<const uint8_t*>(out.getData());
    return { bytes, bytes + out.getDataSize() };
}

bool waitUntilConnected(Pedal& device)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!device.isConnected())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    }
    return true;
}

void BM_LoadIR(benchmark::State& state)
{
    const int latencyMs = static_cast<int>(state.range(0));
    const juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    const auto wavFile = folder.getFile().getChildFile("bench.wav");
    const auto wav = makeWav();
    wavFile.replaceWithData(wav.data(), wav.size());

    SimulatedPedalPorts ports(SimulatedPedal(100, 50));
    DeviceTimings timings;
    timings.pollIntervalMs = 20;
    timings.connectDelayMs = 0;
    timings.closeSettleMs = 5;
    timings.queueCheckMs = 5;
    Pedal device(ports, timings, folder.getFile());
    device.getMidiManager().setPortNames({ PedalFacts::usualPortName });
    device.start();
    if (!waitUntilConnected(device))
    {
        state.SkipWithError("the simulated pedal did not connect");
        return;
    }
    ports.setLatency(latencyMs);

    const int messagesBefore = ports.messagesReceived();
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto started = std::chrono::steady_clock::now();
        std::string failure;
        if (!device.loadIR(60, wavFile, "Bench", failure))
        {
            state.SkipWithError(failure.c_str());
            break;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }

    const auto loads = static_cast<double>(state.iterations());
    const double exchanges = (ports.messagesReceived() - messagesBefore) / loads;
    state.counters["exchanges"] = exchanges;
    state.counters["loads_per_s"] = loads / seconds;
    if (latencyMs > 0)
    {
        const double floorMs = exchanges * latencyMs;
        state.counters["floor_ms"] = floorMs;
        state.counters["ratio_to_floor"] = (seconds * 1000.0 / loads) / floorMs;
    }
}
} // namespace

BENCHMARK(BM_LoadIR)->Arg(2)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_LoadIR)->Arg(0)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

int main(int argc, char** argv)
{
    juce::MessageManager::getInstance();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    juce::MessageManager::deleteInstance();
    juce::DeletedAtShutdown::deleteAll();
    return 0;
}
