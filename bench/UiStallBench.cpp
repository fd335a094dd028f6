// How long the message thread keeps the user waiting while the program does big jobs: a thread
// of the meter posts a message every millisecond, and each figure is the longest time one of them
// waited from its posting to its run on the message thread (goal: under 16 ms, one frame). Timed
// from the posting, a late poster (a busy machine deschedules any thread) does not count as the
// message thread's stall, as the lateness of a JUCE timer, which a timer thread posts, would; and
// the loop waits for events as the program's does (EventWaitingLoop). The
// jobs use the real components and flows, on the simulated pedal: a load of 10 IRs at 2 ms pedal
// latency, an import of a folder of 1,000 WAV files, a search typed key by key in a library of
// 10,000 entries (then cleared) and one whose first key every entry matches, a slot set of 40
// slots loaded back, and the loudness of a library of 10,000 entries measured in the background
// (also timed whole). Needs an X display (run under xvfb-run).
#include "device/commands/PedalFacts.h"
#include "device/model/Pedal.h"
#include "foundation/AppSettings.h"
#include "gui/EventWaitingLoop.h"
#include "gui/IgnoreX11Errors.h"
#include "ir/IRFlowRegistry.h"
#include "ir/IRPageComponent.h"
#include "ir/IRWorkflows.h"
#include "ir/LibraryView.h"
#include "ir/SlotListView.h"
#include "ir/storage/LibraryDatabase.h"
#include "ir/storage/LibraryLoudnessMeter.h"
#include "ir/storage/LibraryNodes.h"
#include "simulator/SimulatedPedalPorts.h"
#include "support/SampleLibrary.h"
#include "support/ScopedTempFolder.h"
#include "support/SimulatedDevice.h"
#include "support/TemporarySettings.h"
#include "support/TestWav.h"
#include "ui/AppLookAndFeel.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>

namespace
{
// CPU time the calling thread has used, in ms.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

// The longest wait of a message posted to the message thread since the last reset, and how much
// of that time the message thread itself spent working (the rest it waited: for the CPU on a busy
// machine, or for the disk). The longest work between two runs of its messages is kept apart: on
// a machine other programs keep busy, the longest wait is often for the CPU, and the work hides
// behind it.
class StallMeter : private juce::Thread
{
public:
    StallMeter() : juce::Thread("Stall meter")
    {
        reset();
        startThread();
    }
    ~StallMeter() override { stopThread(1000); }

    // Called on the message thread, as are the getters.
    void reset()
    {
        figures->worstMs = figures->worstCpuMs = figures->longestWorkMs = 0.0;
        figures->lastCpu = threadCpuMs();
    }
    double getWorstMs() const { return figures->worstMs; }
    double getWorstCpuMs() const { return figures->worstCpuMs; }
    double getLongestWorkMs() const { return figures->longestWorkMs; }

private:
    // Touched on the message thread only; messages still queued when the meter goes keep it.
    struct Figures
    {
        double worstMs = 0.0;
        double worstCpuMs = 0.0;
        double longestWorkMs = 0.0;
        double lastCpu = 0.0;

        void noteRun(double postedAt)
        {
            const auto waited = juce::Time::getMillisecondCounterHiRes() - postedAt;
            const auto cpu = threadCpuMs();
            if (waited > worstMs)
            {
                worstMs = waited;
                worstCpuMs = cpu - lastCpu;
            }
            longestWorkMs = std::max(longestWorkMs, cpu - lastCpu);
            lastCpu = cpu;
        }
    };

    void run() override
    {
        while (!threadShouldExit())
        {
            juce::MessageManager::callAsync([figures = figures, postedAt = juce::Time::getMillisecondCounterHiRes()] {
                figures->noteRun(postedAt);
            });
            wait(postPeriodMs);
        }
    }

    static constexpr int postPeriodMs = 1;
    const std::shared_ptr<Figures> figures = std::make_shared<Figures>();
};

void pumpFor(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

// A component in a window of its own on the screen, as in the program: it paints what a flow
// changes, and its first paint (the first text of the process reads the system's font list, as
// the program's window does at start) comes before any measurement.
class ShownOnScreen
{
public:
    ShownOnScreen(juce::Component& shown, int width, int height) : component(shown)
    {
        component.setBounds(0, 0, width, height);
        component.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        component.setVisible(true);
        pumpFor(200);
    }
    ~ShownOnScreen() { component.removeFromDesktop(); }

    ShownOnScreen(const ShownOnScreen&) = delete;
    ShownOnScreen& operator=(const ShownOnScreen&) = delete;

private:
    juce::Component& component;
};

bool flowsDone()
{
    return getIRFlowRegistry().getNumRunning() == 0
           && juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0;
}

// The IR page on a connected simulated pedal (100 slots, user slots from 50) answering after 2 ms.
struct PedalUnderBench
{
    PedalUnderBench()
    {
        device.getMidiManager().setPortNames({ PedalFacts::usualPortName });
        device.start();
        connected = pumpMessagesUntil([this] { return device.isConnected() && list.getNumRows() > 0; },
                                      std::chrono::seconds(20));
        ports.setLatency(2);
    }

    ~PedalUnderBench()
    {
        getIRFlowRegistry().cancelBetweenFiles();
        getIRFlowRegistry().waitForAll(60000);
        device.stop();
    }

    ScopedTempFolder folder;
    SimulatedPedalPorts ports { SimulatedPedal(100, 50) };
    Pedal device { ports, fastDeviceTimings(), folder.get() };
    // The IR page, as the program shows it: what the library and the preview do when the slots
    // change counts too.
    IRPageComponent page { device, LibraryFolders(folder.get().getChildFile("program")) };
    SlotListView& list = page.getSlotList();
    const ShownOnScreen shown { page, 1280, 640 };
    bool connected = false;
};

// The library of `folders` in its view, on the screen as in the program.
struct LibraryUnderBench
{
    explicit LibraryUnderBench(const LibraryFolders& folders) : model(folders, undoManager), slotSets(folders) {}

    juce::UndoManager undoManager { 10, 1 };
    IRLibrary model;
    SlotSetStore slotSets;
    LibraryView view { model, slotSets };
    const ShownOnScreen shown { view, 300, 600 };
};

juce::Array<juce::File> makeWavs(const juce::File& folder, int count, int samples)
{
    juce::Array<juce::File> files;
    for (int i = 0; i < count; ++i)
        files.add(writeTestWav(folder.getChildFile("IR " + juce::String(i + 1).paddedLeft('0', 4) + ".wav"), samples));
    return files;
}

// The iteration's time is its worst stall; "worst_ms" the worst of all iterations, "worst_cpu_ms"
// the message thread's own work during it, and "longest_work_ms" its longest work in one piece.
void report(benchmark::State& state, StallMeter& meter)
{
    state.SetIterationTime(meter.getWorstMs() / 1000.0);
    auto& counters = state.counters;
    if (meter.getWorstMs() >= counters["worst_ms"].value)
    {
        counters["worst_ms"] = meter.getWorstMs();
        counters["worst_cpu_ms"] = meter.getWorstCpuMs();
    }
    counters["longest_work_ms"] = std::max(counters["longest_work_ms"].value, meter.getLongestWorkMs());
}

void BM_StallLoad10IRs(benchmark::State& state)
{
    PedalUnderBench pedal;
    if (!pedal.connected)
        return state.SkipWithError("the simulated pedal did not connect");
    const auto files = makeWavs(pedal.folder.get().getChildFile("irs"), 10, 40000); // about 80 KB each
    StallMeter meter;
    for (auto _ : state)
    {
        pumpFor(50);
        meter.reset();
        loadFilesIntoSlots(pedal.list, files, 60);
        if (!runMessagesUntil(flowsDone, std::chrono::seconds(120)))
            return state.SkipWithError("the load did not end");
        report(state, meter);
    }
}

void BM_StallImport1000Files(benchmark::State& state)
{
    ScopedTempFolder folder;
    const auto pack = folder.get().getChildFile("Pack");
    for (int sub = 0; sub < 10; ++sub)
        makeWavs(pack.getChildFile("Mic " + juce::String(sub)), 100, 64);
    StallMeter meter;
    for (auto _ : state)
    {
        const ScopedTempFolder program;
        const LibraryFolders folders(program.get());
        LibraryUnderBench library(folders);
        meter.reset();
        library.view.importFiles({ pack.getFullPathName() }, -1);
        if (!runMessagesUntil(
                [&] { return !library.view.isImporting() && flowsDone() && !library.model.isSavingInBackground(); },
                std::chrono::seconds(120)))
            return state.SkipWithError("the import did not end");
        report(state, meter);
        if (library.model.getRoot().getChild(0).getNumChildren() != 10)
            return state.SkipWithError("the import did not make the groups");
    }
}

// Types `query` key by key into the search of `library` (then clears it), as a fast typist does.
void typeIntoSearch(benchmark::State& state, const juce::ValueTree& library, const juce::String& query)
{
    ScopedTempFolder program;
    const LibraryFolders folders(program.get());
    folders.getLibraryFolder().createDirectory();
    writeLibraryDatabase(library, folders.getDatabaseFile());
    LibraryUnderBench shown(folders);
    StallMeter meter;
    double slowestKeyMs = 0.0;
    for (auto _ : state)
    {
        pumpFor(50);
        meter.reset();
        for (int length = 1; length <= query.length() + 1; ++length)
        {
            // The last step clears the search.
            const auto text = length <= query.length() ? query.substring(0, length) : juce::String();
            const auto start = juce::Time::getMillisecondCounterHiRes();
            shown.view.setSearchText(text);
            slowestKeyMs = std::max(slowestKeyMs, juce::Time::getMillisecondCounterHiRes() - start);
            runMessagesFor(std::chrono::milliseconds(30));
        }
        report(state, meter);
    }
    state.counters["slowest_key_ms"] = slowestKeyMs;
}

void BM_StallFilter10000Entries(benchmark::State& state)
{
    typeIntoSearch(state, makeSampleLibrary(100, 99, 100),
                   juce::CharPointer_UTF8("gr\xc3\xbc"
                                          "ne box 12"));
}

// A first key that every entry matches: each of 100 groups opens with all its entries.
void BM_StallFilterAllMatching10000Entries(benchmark::State& state)
{
    auto library = makeLibraryRoot();
    for (int g = 0; g < 100; ++g)
    {
        auto group = makeGroupNode("4x12 V30 Pack " + juce::String(g + 1));
        for (int i = 0; i < 100; ++i)
            group.appendChild(makeIRNode("4x12 V30 mic" + juce::String(g).paddedLeft('0', 2) + " pos"
                                             + juce::String(i).paddedLeft('0', 3),
                                         "ir" + juce::String(g * 100 + i) + ".wav"),
                              nullptr);
        library.appendChild(group, nullptr);
    }
    typeIntoSearch(state, library, "pos");
}

void BM_StallLoad40SlotSet(benchmark::State& state)
{
    const ScopedTempFolder program;
    const LibraryFolders folders(program.get());
    SlotSetStore store(folders);
    store.load();
    // Made after the store: its end stops the flows, which record into the store.
    PedalUnderBench pedal;
    if (!pedal.connected)
        return state.SkipWithError("the simulated pedal did not connect");
    pedal.list.setSlotSets(&store);
    SlotSet set { "Gig", juce::Time::getCurrentTime(), {} };
    const auto files = makeWavs(folders.getLibraryFolder(), 40, 40000);
    for (int i = 0; i < files.size(); ++i)
        set.slots.push_back(
            { 50 + i, "Set IR " + std::to_string(i), { SlotSource::Kind::library, files[i].getFileName() } });
    StallMeter meter;
    for (auto _ : state)
    {
        pumpFor(50);
        meter.reset();
        loadSlotSet(pedal.list, set);
        if (!runMessagesUntil(flowsDone, std::chrono::seconds(300)))
            return state.SkipWithError("the set did not load");
        report(state, meter);
    }
}
// A library of 10,000 entries on 10,000 small files, none measured yet, shown in its view while
// the meter measures them all; "total_s" is the time until every loudness was kept.
void BM_StallLibraryLoudness10000Entries(benchmark::State& state)
{
    const ScopedTempFolder program;
    const LibraryFolders folders(program.get());
    auto library = makeLibraryRoot();
    for (int g = 0; g < 100; ++g)
    {
        auto group = makeGroupNode("Pack " + juce::String(g + 1));
        for (int i = 0; i < 100; ++i)
        {
            const auto file = "ir" + juce::String(g * 100 + i) + ".wav";
            writeTestWav(folders.getLibraryFolder().getChildFile(file), 2400);
            group.appendChild(makeIRNode("IR " + juce::String(i), file), nullptr);
        }
        library.appendChild(group, nullptr);
    }
    StallMeter meter;
    for (auto _ : state)
    {
        writeLibraryDatabase(library, folders.getDatabaseFile());
        LibraryUnderBench shown(folders);
        auto& model = shown.model;
        pumpFor(50);
        meter.reset();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        LibraryLoudnessMeter loudness(model);
        if (!runMessagesUntil([&] { return !loudness.isMeasuring(); }, std::chrono::seconds(300)))
            return state.SkipWithError("the loudness was not all measured");
        state.counters["total_s"] = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        report(state, meter);
        if (!collectIRNodes(model.getRoot()).getLast().hasProperty(LibraryIds::loudness))
            return state.SkipWithError("the last entry has no loudness");
    }
}
} // namespace

BENCHMARK(BM_StallLoad10IRs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StallImport1000Files)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StallFilter10000Entries)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StallFilterAllMatching10000Entries)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StallLoad40SlotSet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StallLibraryLoudness10000Entries)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    // Dialogs come and go during the jobs: their X errors must not end the run.
    ignoreX11ErrorsAsTheApplicationDoes();
    benchmark::Initialize(&argc, argv);
    {
        juce::ScopedJuceInitialiser_GUI juce;
        // The settings the flows read live in a folder of this run.
        TemporarySettings settings;
        // The loads are measured, not the question before a load that replaces IRs.
        settings.get().setValue(SettingKeys::askBeforeReplacing, false);
        // The program's look, which draws the dialogs' title bars and picks the faces.
        juce::Desktop::getInstance().setDefaultLookAndFeel(&getAppLookAndFeel());
        benchmark::RunSpecifiedBenchmarks();
        juce::Desktop::getInstance().setDefaultLookAndFeel(nullptr);
    }
    benchmark::Shutdown();
    return 0;
}
