#include "device/commands/Catalogue.h"
#include "device/commands/CommandManager.h"
#include "device/commands/PedalFacts.h"
#include "simulator/PortCommandDelegate.h"
#include "simulator/SimulatedPedalPorts.h"
#include "support/SimulatedDevice.h"
#include "support/TestWav.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <thread>

// The command manager and the device model under sustained use.

namespace
{
using namespace std::chrono_literals;

long residentPages()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident;
}
} // namespace

TEST(CommandManagerStress, TenThousandCommandsFromEightThreads)
{
    // Fault: none; the pedal's reply latency changes at random between 0 and 1 ms while eight
    // threads each run 1,250 commands. Every command completes once and reaches the pedal once.
    Watchdog watchdog(60s);
    SimulatedPedalPorts ports;
    CommandManager manager;
    registerCatalogue(manager, {});
    auto output = ports.openOutput(PedalFacts::usualPortName);
    auto input = ports.openInput(PedalFacts::usualPortName, manager);
    input->start();
    PortCommandDelegate delegate(*output);
    manager.addListener(&delegate);

    constexpr int threads = 8;
    constexpr int perThread = 1250;
    std::atomic<int> completed { 0 };
    std::atomic<int> failed { 0 };
    std::vector<std::thread> callers;
    for (int t = 0; t < threads; ++t)
    {
        callers.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(t));
            for (int i = 0; i < perThread; ++i)
            {
                if (i % 50 == 0)
                    ports.setLatency(static_cast<int>(random() % 2));
                CommandRequest request;
                request.id = CommandId::enterAsyncMode;
                request.timeoutMs = 5000;
                request.noCoalesce = true; // each request is one exchange to count
                try
                {
                    manager.execute(request);
                    ++completed;
                }
                catch (const std::exception&)
                {
                    ++failed;
                }
            }
        });
    }
    for (auto& caller : callers)
        caller.join();

    EXPECT_EQ(completed, threads * perThread);
    EXPECT_EQ(failed, 0);
    int received = 0;
    ports.withPedal([&](SimulatedPedal& pedal) { received = pedal.timesReceived("Enter Async mode"); });
    EXPECT_EQ(received, threads * perThread) << "none lost, none sent twice";
    EXPECT_TRUE(manager.isQueueEmpty());
    manager.removeListener(&delegate);
}

TEST(CommandManagerStress, FiveHundredLoadsKeepMemoryFlat)
{
    // Fault: none, zero latency. Resident memory after 500 loads stays within 5% of what it was
    // after the first 50.
    Watchdog watchdog(90s);
    SimulatedDevice sim;
    ASSERT_TRUE(sim.connect());
    const auto wav = makeTestWav(48000, 1, 16, 300);
    const auto file = sim.pushedFiles.get().getChildFile("load.wav");
    file.replaceWithData(wav.data(), wav.size());

    long afterWarmUp = 0;
    const auto failures = runWhilePumping([&] {
        int failed = 0;
        for (int i = 0; i < 500; ++i)
        {
            if (i == 50)
                afterWarmUp = residentPages();
            if (!sim.device.loadIR(static_cast<uint16_t>(60 + i % 10), file, "Load " + std::to_string(i)))
                ++failed;
        }
        return failed;
    });
    EXPECT_EQ(failures, 0);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers hold freed memory back for their checks, so resident memory grows anyway;
    // LeakSanitizer reports what these loads leak instead.
    static_cast<void>(afterWarmUp);
#else
    const long afterAll = residentPages();
    EXPECT_LE(afterAll, afterWarmUp + afterWarmUp / 20)
        << "resident pages after 50 loads " << afterWarmUp << ", after 500 " << afterAll;
#endif
}
