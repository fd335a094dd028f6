#include "device/commands/Catalogue.h"
#include "device/commands/CommandManager.h"
#include "device/commands/PedalFacts.h"
#include "simulator/PortCommandDelegate.h"
#include "simulator/SimulatedPedalPorts.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>

// Round trips with the simulated pedal at zero latency: "Enter Async mode" and its status reply,
// once as raw bytes through the port interface, once through the command manager.

namespace
{
class ReplyCounter : public juce::MidiInputCallback
{
public:
    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage&) override
    {
        {
            const std::lock_guard lock(mutex);
            ++count;
        }
        arrived.notify_one();
    }

    void waitFor(uint64_t target)
    {
        std::unique_lock lock(mutex);
        arrived.wait(lock, [&] { return count >= target; });
    }

private:
    std::mutex mutex;
    std::condition_variable arrived;
    uint64_t count = 0;
};

// The pedal's ports with `callback` on the input, started; stopped again at the end.
struct Ports
{
    explicit Ports(juce::MidiInputCallback& callback)
        : output(ports.openOutput(PedalFacts::usualPortName)),
          input(ports.openInput(PedalFacts::usualPortName, callback))
    {
        input->start();
    }
    ~Ports() { input->stop(); }

    SimulatedPedalPorts ports;
    std::unique_ptr<MidiOutputPort> output;
    std::unique_ptr<MidiInputPort> input;
};

const juce::MidiMessage enterAsyncMode = [] {
    const uint8_t bytes[] = { 0xF0, 0x52, 0x00, 0x6E, 0x52, 0xF7 };
    return juce::MidiMessage(bytes, sizeof(bytes));
}();

void rawEcho(benchmark::State& state)
{
    ReplyCounter replies;
    Ports ports(replies);
    uint64_t sent = 0;
    for (auto _ : state)
    {
        ports.output->sendMessageNow(enterAsyncMode);
        replies.waitFor(++sent);
    }
    state.counters["round_trips_per_s"] = benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kIsRate);
}

struct ManagerRig
{
    ManagerRig() : ports(manager), delegate(*ports.output)
    {
        registerCatalogue(manager, {});
        manager.addListener(&delegate);
    }
    ~ManagerRig()
    {
        ports.input->stop();
        manager.removeListener(&delegate);
    }

    CommandManager manager;
    Ports ports;
    PortCommandDelegate delegate;
};

CommandRequest enterAsyncRequest()
{
    CommandRequest request;
    request.id = CommandId::enterAsyncMode;
    request.noCoalesce = true;
    return request;
}

// A caller that waits for every command before it asks for the next.
void managerExecute(benchmark::State& state)
{
    ManagerRig rig;
    uint64_t done = 0;
    for (auto _ : state)
    {
        rig.manager.execute(enterAsyncRequest());
        ++done;
    }
    state.counters["round_trips_per_s"] = benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
}

// Callers that queue without waiting: the worker runs the commands back to back.
void managerQueued(benchmark::State& state)
{
    constexpr int batch = 200;
    ManagerRig rig;
    uint64_t done = 0;
    for (auto _ : state)
    {
        CommandRequest last;
        for (int i = 0; i < batch; ++i)
        {
            last = enterAsyncRequest();
            rig.manager.enqueue(last);
        }
        last.completion->getFuture().wait();
        done += batch;
    }
    state.counters["round_trips_per_s"] = benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK(rawEcho)->UseRealTime()->MinTime(1.0);
BENCHMARK(managerExecute)->UseRealTime()->MinTime(1.0);
BENCHMARK(managerQueued)->UseRealTime()->MinTime(1.0);
BENCHMARK_MAIN();
