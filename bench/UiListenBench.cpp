// Listen as the user hears it: an arrow key in the library moves the selection while the clip
// plays, and the next IR must be in the output soon after. The output is a test device whose
// blocks a thread of its own asks for as a sound card would (256 samples at 48 kHz, every
// 5.3 ms); the library holds pedal-sized IRs (81,920 bytes). Each iteration's time runs from the
// key to the end of the first block played through the new IR (goal: under 50 ms); "worst_ms" is
// the longest of them.
// Needs an X display (run under xvfb-run).
#include "gui/EventWaitingLoop.h"
#include "gui/IgnoreX11Errors.h"
#include "gui/TestAudioOutput.h"
#include "ir/AuditionPlayer.h"
#include "ir/IRPageComponent.h"
#include "ir/LibraryTreeItem.h"
#include "ir/LibraryView.h"
#include "support/ScopedTempFolder.h"
#include "support/SimulatedDevice.h"
#include "support/TemporarySettings.h"
#include "support/TestWav.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace
{
using namespace std::chrono_literals;

constexpr int entries = 10;
// The samples of an 81,920-byte 16-bit mono file after its header.
constexpr int irFrames = (81920 - 44) / 2;

// Asks `output` for a block every block's length, counting the blocks played.
class SoundCard
{
public:
    explicit SoundCard(std::shared_ptr<DrivenOutput> driven)
        : output(std::move(driven)), thread([this] {
              const auto period = std::chrono::duration<double>(DrivenOutput::blockSize / DrivenOutput::sampleRate);
              auto next = std::chrono::steady_clock::now();
              while (!stopping)
              {
                  output->play(1);
                  ++blocks;
                  next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
                  std::this_thread::sleep_until(next);
              }
          })
    {}
    ~SoundCard()
    {
        stopping = true;
        thread.join();
    }
    SoundCard(const SoundCard&) = delete;
    SoundCard& operator=(const SoundCard&) = delete;

    long getBlocks() const { return blocks; }

private:
    std::shared_ptr<DrivenOutput> output;
    std::atomic<bool> stopping { false };
    std::atomic<long> blocks { 0 };
    std::thread thread;
};

bool runUntil(const std::function<bool()>& done)
{
    return pumpMessagesUntil(done, 10s);
}

void BM_ArrowKeyToNewIRInTheOutput(benchmark::State& state)
{
    ScopedTempFolder folder;
    const auto clip = writeTestWav(folder.get().getChildFile("Clip.wav"), 6 * 48000);
    auto output = std::make_shared<DrivenOutput>();
    AuditionPlayer player(clip, outputsNamed({ "Speakers" }, output));
    SimulatedDevice simulated;
    IRPageComponent page { simulated.device, LibraryFolders(folder.get().getChildFile("program")) };
    page.setSize(1280, 640);
    page.listenThrough(player);
    auto& library = page.getLibrary();
    // A few at a time: imported at once, without a progress dialog.
    for (int i = 0; i < entries; ++i)
        library.importFiles(
            { writeTestWav(folder.get().getChildFile("irs").getChildFile("IR " + juce::String(i) + ".wav"), irFrames)
                  .getFullPathName() },
            -1);
    if (!runUntil([&] { return library.getTreeView().getRootItem()->getNumSubItems() == entries; }))
        return state.SkipWithError("the IRs were not imported");

    auto& tree = library.getTreeView();
    tree.getRootItem()->getSubItem(0)->setSelected(true, true);
    SoundCard soundCard(output);
    player.setPlaying(true);
    if (!runUntil([&] { return player.getHeardFile() != juce::File(); }))
        return state.SkipWithError("Listen did not start");

    // The timed part waits for events as the program's loop does; this wakes it to look.
    const MessageLoopWaker waker;
    int row = 0;
    bool down = true;
    for (auto _ : state)
    {
        if (row == entries - 1)
            down = false;
        else if (row == 0)
            down = true;
        row += down ? 1 : -1;
        const auto pressed = std::chrono::steady_clock::now();
        tree.keyPressed(juce::KeyPress(down ? juce::KeyPress::downKey : juce::KeyPress::upKey));
        const auto wanted = page.getIRLibrary().getFileOf(
            dynamic_cast<LibraryTreeItem*>(tree.getRootItem()->getSubItem(row))->getNode());
        if (!runMessagesUntil([&] { return player.getHeardFile() == wanted; }, 10s))
            return state.SkipWithError("the IR of the selection was not heard");
        const auto taken = soundCard.getBlocks();
        runMessagesUntil([&] { return soundCard.getBlocks() > taken; }, 10s);
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
        state.SetIterationTime(seconds);
        state.counters["worst_ms"] = std::max(state.counters["worst_ms"].value, seconds * 1000.0);
        runMessagesFor(20ms);
    }
    player.setPlaying(false);
}
} // namespace

BENCHMARK(BM_ArrowKeyToNewIRInTheOutput)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char** argv)
{
    // As in the program: X errors of the display must not end the run.
    ignoreX11ErrorsAsTheApplicationDoes();
    benchmark::Initialize(&argc, argv);
    {
        juce::ScopedJuceInitialiser_GUI juce;
        // The output and clip chosen are read from the settings: those of this run.
        const TemporarySettings settings;
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
