// Whole runs of the program on the simulated pedal, offline (no update host answers), each with
// a fresh home folder: the time from starting the executable to its main window showing, the
// time until the pedal's slot table shows, and beyond the window (a pedal there at the start is
// asked at once, without the pause a pedal just plugged in gets), and the resident memory then, with a library of
// 1,000 entries; and the time to the main window and the resident memory with a library of
// 10,000 entries. Needs an X display (run under xvfb-run).
#include "gui/IgnoreX11Errors.h"
#include "gui/RunningApp.h"
#include "ir/storage/LibraryDatabase.h"
#include "support/SampleLibrary.h"
#include "support/ScopedTempFolder.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <optional>
#include <thread>

using namespace std::chrono_literals;

namespace
{
using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double>(end - start).count();
}

// The resident set of the process in MB, from /proc.
double residentMegabytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

void BM_StartToMainWindow(benchmark::State& state)
{
    for (auto _ : state)
    {
        const ScopedTempFolder home;
        const auto start = Clock::now();
        RunningApp app(home.get());
        if (!app.waitForWindow(30s))
        {
            state.SkipWithError("the main window did not show (no X display?)");
            break;
        }
        state.SetIterationTime(secondsBetween(start, Clock::now()));
        app.quit();
    }
}

// Writes a library of `groups` groups of 99 entries and `loose` more into a fresh home folder.
bool writeLibrary(const juce::File& home, int groups, int loose)
{
    const auto irLibrary = home.getChildFile("Documents/Cabvault for VT-60CX+/ImpulseResponses");
    return irLibrary.createDirectory().wasOk()
           && writeLibraryDatabase(makeSampleLibrary(groups, 99, loose), irLibrary.getChildFile("IRPool.db")).wasOk();
}

// Starts the program once per iteration on a fresh home holding a library of `groups` groups of
// 99 entries and `loose` more. `measure` gives the iteration's time in seconds, or nothing after
// it skipped the run with the reason; the largest resident memory seen goes to "resident_MB".
template <typename Measure>
void runOnLibrary(benchmark::State& state, int groups, int loose, Measure measure)
{
    double resident = 0.0;
    for (auto _ : state)
    {
        const ScopedTempFolder home;
        if (!writeLibrary(home.get(), groups, loose))
        {
            state.SkipWithError("cannot write the library");
            break;
        }
        const auto start = Clock::now();
        RunningApp app(home.get());
        const auto seconds = measure(app, start);
        if (!seconds)
            break;
        state.SetIterationTime(*seconds);
        resident = std::max(resident, residentMegabytes(app.getPid()));
        app.quit();
    }
    state.counters["resident_MB"] = resident;
}

void BM_StartToMainWindowWith10000Entries(benchmark::State& state)
{
    runOnLibrary(state, 100, 100, [&](RunningApp& app, Clock::time_point start) -> std::optional<double> {
        if (!app.waitForWindow(30s))
        {
            state.SkipWithError("the main window did not show (no X display?)");
            return std::nullopt;
        }
        const auto seconds = secondsBetween(start, Clock::now());
        std::this_thread::sleep_for(1s); // settled: the library is read before the window shows
        return seconds;
    });
}

void BM_StartToSlotTableShown(benchmark::State& state)
{
    double beyondWindowMs = 0.0;
    runOnLibrary(state, 10, 9, [&](RunningApp& app, Clock::time_point start) -> std::optional<double> {
        if (!app.waitForWindow(30s))
        {
            state.SkipWithError("the main window did not show");
            return std::nullopt;
        }
        const auto windowShown = Clock::now();
        if (!app.waitForConnection(60s))
        {
            state.SkipWithError("the slot table did not show");
            return std::nullopt;
        }
        beyondWindowMs = std::max(beyondWindowMs, 1000.0 * secondsBetween(windowShown, app.connectionSeenAt()));
        return secondsBetween(start, app.connectionSeenAt());
    });
    state.counters["worst_beyond_window_ms"] = beyondWindowMs;
}
} // namespace

BENCHMARK(BM_StartToMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartToMainWindowWith10000Entries)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartToSlotTableShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // Windows come and go while they are looked for: their errors must not end the run.
    ignoreX11ErrorsAsTheApplicationDoes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
