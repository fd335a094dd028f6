#include "device/commands/PedalNames.h"
#include "device/model/Pedal.h"
#include "support/SimulatedDevice.h"
#include "support/TestWav.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <future>
#include <set>

// Loading, renaming and deleting IRs end to end against the simulated pedal. Each test names the
// fault it injects.

namespace
{
using namespace std::chrono_literals;

juce::File writeFile(const juce::File& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    const auto file = folder.getChildFile(name);
    // replaceWithData deletes the file for an empty block.
    if (bytes.empty())
        file.create();
    else
        file.replaceWithData(bytes.data(), bytes.size());
    return file;
}

// A mono 16-bit 48 kHz WAV of exactly `size` bytes (its header included).
std::vector<uint8_t> wavOfSize(std::size_t size)
{
    const auto headerBytes = makeTestWav(48000, 1, 16, 0).size();
    auto wav = makeTestWav(48000, 1, 16, static_cast<int>((size - headerBytes) / 2));
    EXPECT_EQ(wav.size(), size);
    return wav;
}

class StorageWatcher : public PedalListener
{
public:
    explicit StorageWatcher(Pedal& pedalToWatch) : pedal(pedalToWatch) { pedal.addListener(this); }
    ~StorageWatcher() override { pedal.removeListener(this); }
    void storageSpaceResult(bool enough) override
    {
        if (!enough)
            ++fullReports;
    }
    std::atomic<int> fullReports { 0 };

private:
    Pedal& pedal;
};

struct LoadOutcome
{
    bool loaded = false;
    std::string failure;
};

LoadOutcome load(SimulatedDevice& sim, uint16_t slot, const juce::File& file, const std::string& name)
{
    return runWhilePumping([&] {
        LoadOutcome outcome;
        outcome.loaded = sim.device.loadIR(slot, file, name, outcome.failure);
        return outcome;
    });
}
} // namespace

TEST(DeviceIR, LoadsTheFirst80KiBIn108Chunks)
{
    // Fault: none. A 100,000-byte WAV goes to slot 60.
    Watchdog watchdog(30s);
    SimulatedDevice sim;
    ASSERT_TRUE(sim.connect());
    const auto file = writeFile(sim.pushedFiles.get(), "cab.wav", wavOfSize(100000));

    const auto outcome = load(sim, 60, file, "Cab");
    ASSERT_TRUE(outcome.loaded) << outcome.failure;

    EXPECT_EQ(sim.pedalReceived("FFS write"), 108);
    EXPECT_EQ(sim.pedalReceived("FFS open"), 1);
    EXPECT_EQ(sim.pedalReceived("FFS close"), 1);
    for (const auto* step : { "Start IR Load", "FFS Unlink", "Analyze IR", "FFS Flush" })
        EXPECT_EQ(sim.pedalReceived(step), 1) << step;

    const auto written =
        sim.pedal<std::vector<uint8_t>>([](SimulatedPedal& p) { return p.getFiles().at("SOURCE.WAV"); });
    ASSERT_EQ(written.size(), 81920u);
    const auto original = wavOfSize(100000);
    EXPECT_TRUE(std::equal(written.begin(), written.end(), original.begin())) << "the file arrives byte for byte";

    EXPECT_EQ(sim.pedalSlotName(60), fitName("Cab"));
    EXPECT_EQ(sim.device.getDeviceData().getIRSlots().at(60), fitName("Cab"));
}

TEST(DeviceIR, FailedLoadsStopAndSayWhy)
{
    struct Case
    {
        const char* fault;
        std::function<void(SimulatedDevice&)> inject;
        std::vector<uint8_t> file;
        const char* reason;
        bool written; // the file transfer itself succeeded
    };
    // Messages of a load counted from its start: 1 "Start IR Load", 2 "FFS Unlink", 3 open,
    // 4 continue, 5 first chunk, 6 continue, 7 second chunk, ...
    const std::vector<Case> cases {
        { "the second chunk arrives corrupted, its CRC fails", [](SimulatedDevice& s) { s.ports.corruptReceived(7); },
          wavOfSize(20000), "Error: CRC", false },
        { "the pedal's storage holds only 10,000 bytes",
          [](SimulatedDevice& s) { s.ports.withPedal([](SimulatedPedal& p) { p.setStorageLimit(10000); }); },
          wavOfSize(20000), "Error: Not enough disk space", false },
        { "the file is not a WAV file", [](SimulatedDevice&) {}, std::vector<uint8_t>(5000, 0x5A),
          "Error: Invalid IR data format", true },
        { "the WAV declares more data than the pedal holds", [](SimulatedDevice&) {}, makeTestWav(48000, 2, 16, 300000),
          "Error: IR data size is too large", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fault);
        Watchdog watchdog(30s);
        SimulatedDevice sim;
        StorageWatcher watcher(sim.device);
        ASSERT_TRUE(sim.connect());
        const auto file = writeFile(sim.pushedFiles.get(), "ir.wav", c.file);
        c.inject(sim);

        const auto outcome = load(sim, 60, file, "Refused");
        EXPECT_FALSE(outcome.loaded);
        EXPECT_NE(outcome.failure.find(c.reason), std::string::npos) << outcome.failure;
        EXPECT_EQ(sim.pedalReceived("FFS close"), 1) << "the pedal's file is always closed";
        EXPECT_EQ(sim.pedalReceived("Analyze IR"), c.written ? 1 : 0);
        EXPECT_EQ(sim.pedalSlotName(60), "");
        EXPECT_EQ(sim.device.getDeviceData().getIRSlots().at(60), "");
        EXPECT_TRUE(sim.device.isConnected());
        const bool storageFull = std::string(c.reason) == "Error: Not enough disk space";
        EXPECT_TRUE(pumpMessagesUntil([&] { return watcher.fullReports == (storageFull ? 1 : 0); }, 2s));
    }
}

TEST(DeviceIR, MissingOrEmptyFileFailsBeforeWriting)
{
    // Fault: the WAV file does not exist, or is empty.
    Watchdog watchdog(30s);
    SimulatedDevice sim;
    ASSERT_TRUE(sim.connect());

    const auto missing = load(sim, 60, sim.pushedFiles.get().getChildFile("gone.wav"), "Gone");
    EXPECT_FALSE(missing.loaded);
    EXPECT_NE(missing.failure.find("gone.wav"), std::string::npos) << missing.failure;

    const auto empty = load(sim, 60, writeFile(sim.pushedFiles.get(), "empty.wav", {}), "Empty");
    EXPECT_FALSE(empty.loaded);
    EXPECT_NE(empty.failure.find("is empty"), std::string::npos) << empty.failure;
    EXPECT_EQ(sim.pedalReceived("FFS open"), 0);
}

TEST(DeviceIR, RenameAndDeleteChangeThePedalAndTheModel)
{
    // Fault: none for the rename and the first delete; then a delete of a protected slot, which
    // the pedal refuses.
    Watchdog watchdog(30s);
    SimulatedDevice sim;
    ASSERT_TRUE(sim.connect());

    ASSERT_TRUE(runWhilePumping([&] { return sim.device.renameIR(55, "New Name"); }));
    EXPECT_EQ(sim.pedalSlotName(55), fitName("New Name"));
    EXPECT_EQ(sim.device.getDeviceData().getIRSlots().at(55), fitName("New Name"));

    std::string failure;
    ASSERT_TRUE(runWhilePumping([&] { return sim.device.deleteIR(55, failure); })) << failure;
    EXPECT_EQ(sim.pedalSlotName(55), "");
    EXPECT_EQ(sim.device.getDeviceData().getIRSlots().at(55), "");

    EXPECT_FALSE(runWhilePumping([&] { return sim.device.deleteIR(1, failure); }));
    EXPECT_NE(failure.find("IR Delete"), std::string::npos) << failure;
    EXPECT_EQ(sim.device.getDeviceData().getIRSlots().at(1), fitName("Factory Blue"))
        << "a failed delete changes nothing";

    EXPECT_FALSE(runWhilePumping([&] { return sim.device.renameIR(57, "Nothing Here", failure); }))
        << "the pedal renames only occupied slots";
    EXPECT_EQ(sim.device.getDeviceData().getIRSlots().at(57), "");
}

TEST(DeviceIR, PedalVanishingDuringALoadFailsCleanly)
{
    // Fault: the pedal vanishes as message k of the load arrives. A 2,000-byte file is sent as
    // 1 "Start IR Load", 2 "FFS Unlink", 3 open, 4 continue, 5/6, 7/8, 9/10 three chunks with
    // their continues, 11 close, 12 "Analyze IR".
    const std::vector<std::pair<const char*, int>> phases { { "before the open", 3 },
                                                            { "in the middle of the chunks", 7 },
                                                            { "before \"Analyze IR\"", 12 } };
    for (const auto& [phase, k] : phases)
    {
        SCOPED_TRACE(phase);
        Watchdog watchdog(30s);
        SimulatedDevice sim;
        ASSERT_TRUE(sim.connect());
        const auto file = writeFile(sim.pushedFiles.get(), "ir.wav", wavOfSize(2000));
        sim.ports.disconnectAt(k);

        const auto started = std::chrono::steady_clock::now();
        const auto outcome = load(sim, 60, file, "Vanished");
        EXPECT_FALSE(outcome.loaded);
        EXPECT_FALSE(outcome.failure.empty());
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << "the close cancels the waiting command";
        EXPECT_TRUE(sim.waitForState(DeviceState::Closed));
        EXPECT_EQ(sim.device.getDeviceData().getIRSlots().at(60), "");

        // Back to polling: the pedal plugged in again is connected again.
        sim.ports.plug();
        EXPECT_TRUE(sim.waitForState(DeviceState::Connected));
    }
}

TEST(DeviceIR, PedalVanishingDuringADeleteFailsCleanly)
{
    // Fault: the pedal vanishes as "IR Delete" arrives (message 1 of the delete).
    Watchdog watchdog(30s);
    SimulatedDevice sim;
    ASSERT_TRUE(sim.connect());
    sim.ports.disconnectAt(1);

    std::string failure;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(runWhilePumping([&] { return sim.device.deleteIR(55, failure); }));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << "the close cancels the waiting command";
    EXPECT_NE(failure.find("IR Delete"), std::string::npos) << failure;
    EXPECT_TRUE(sim.waitForState(DeviceState::Closed));
    EXPECT_EQ(sim.device.getDeviceData().getIRSlots().at(55), fitName("Old Name")) << "a failed delete changes nothing";
}

TEST(DeviceIR, EjectDuringALoadCancelsItAndTheDeleteWaitingForIt)
{
    // Fault: the pedal never answers "Analyze IR" (message 12 of a 2,000-byte load); a delete
    // waits for that load when the user ejects the pedal.
    Watchdog watchdog(30s);
    SimulatedDevice sim;
    ASSERT_TRUE(sim.connect());
    const auto file = writeFile(sim.pushedFiles.get(), "ir.wav", wavOfSize(2000));
    sim.ports.dropReplyTo(12);

    const auto started = std::chrono::steady_clock::now();
    auto loading = std::async(std::launch::async, [&] { return sim.device.loadIR(60, file, "Never"); });
    ASSERT_TRUE(pumpMessagesUntil([&] { return sim.pedalReceived("Analyze IR") == 1; }, 5s));
    auto deleting = std::async(std::launch::async, [&] { return sim.device.deleteIR(55); });
    runWhilePumping([&] { sim.device.disconnect(); });

    EXPECT_FALSE(loading.get());
    deleting.get();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << "neither waited out the 30 s answer time";
    EXPECT_EQ(sim.pedalReceived("Exit Async mode"), 1) << "the exit commands still reach the pedal";
    EXPECT_EQ(sim.device.getState(), DeviceState::Closed);
    EXPECT_FALSE(sim.device.isIROperationRunning());
}

namespace
{
// The IR commands the pedal received, in order, each load written as "Load": "Start IR Load"
// with everything up to its own "Analyze IR". Anything else arriving inside a load shows as a
// broken load ("Start IR Load" alone, then what came in between).
std::vector<std::string> irOperationsReceived(SimulatedDevice& sim)
{
    const auto names = sim.pedal<std::deque<std::string>>([](SimulatedPedal& p) { return p.recentlyReceived(); });
    const std::set<std::string> irCommands { "Start IR Load", "Analyze IR", "IR Delete" };
    const std::set<std::string> fileSteps { "FFS Unlink", "FFS open", "FFS continue", "FFS write", "FFS close" };
    std::vector<std::string> operations;
    bool inLoad = false;
    bool closed = false;
    for (const auto& name : names)
    {
        if (inLoad && fileSteps.count(name) > 0)
        {
            closed = name == "FFS close";
            continue;
        }
        if (inLoad && name == "Analyze IR" && closed)
        {
            operations.back() = "Load";
            inLoad = false;
            continue;
        }
        if (irCommands.count(name) == 0)
            continue;
        inLoad = name == "Start IR Load";
        closed = false;
        operations.push_back(name);
    }
    return operations;
}

std::vector<uint8_t> pedalSlotWav(SimulatedDevice& sim, int slot)
{
    return sim.pedal<std::vector<uint8_t>>([slot](SimulatedPedal& p) { return p.getSlot(slot).wav; });
}
} // namespace

TEST(DeviceIROneAtATime, ARenameAndADeleteFromOtherThreadsWaitForARunningLoad)
{
    // Fault: none; every message takes a few milliseconds. A rename of slot 50 and a delete of
    // slot 55 are asked for on threads of their own while the first of three loads is writing.
    Watchdog watchdog(60s);
    SimulatedDevice sim;
    ASSERT_TRUE(sim.connect());
    sim.ports.setLatency(3);
    std::vector<juce::File> files;
    for (const auto size : { 6000, 7000, 8000 })
        files.push_back(writeFile(sim.pushedFiles.get(), std::to_string(size) + ".wav", wavOfSize(size)));

    auto loading = std::async(std::launch::async, [&] {
        bool all = true;
        for (std::size_t i = 0; i < files.size(); ++i)
            all = sim.device.loadIR(static_cast<uint16_t>(60 + i), files[i], "Cab " + std::to_string(i)) && all;
        return all;
    });
    ASSERT_TRUE(pumpMessagesUntil([&] { return sim.pedalReceived("FFS write") >= 2; }, 10s));
    EXPECT_TRUE(sim.device.isIROperationRunning());
    auto renaming = std::async(std::launch::async, [&] { return sim.device.renameIR(50, "Renamed"); });
    auto deleting = std::async(std::launch::async, [&] { return sim.device.deleteIR(55); });
    ASSERT_TRUE(pumpMessagesUntil(
        [&] {
            using std::chrono::seconds;
            return loading.wait_for(seconds(0)) == std::future_status::ready
                   && renaming.wait_for(seconds(0)) == std::future_status::ready
                   && deleting.wait_for(seconds(0)) == std::future_status::ready;
        },
        30s));
    EXPECT_TRUE(loading.get());
    EXPECT_TRUE(renaming.get());
    EXPECT_TRUE(deleting.get());
    EXPECT_FALSE(sim.device.isIROperationRunning());

    auto operations = irOperationsReceived(sim);
    EXPECT_EQ(std::count(operations.begin(), operations.end(), "Load"), 3) << "no command fell inside a load";
    EXPECT_EQ(operations.front(), "Load") << "the load that was writing went on first";
    std::sort(operations.begin(), operations.end());
    EXPECT_EQ(operations, (std::vector<std::string> { "Analyze IR", "IR Delete", "Load", "Load", "Load" }));

    for (std::size_t i = 0; i < files.size(); ++i)
    {
        const auto slot = static_cast<int>(60 + i);
        EXPECT_EQ(sim.pedalSlotName(slot), fitName("Cab " + std::to_string(i))) << slot;
        EXPECT_EQ(pedalSlotWav(sim, slot), wavOfSize(6000 + 1000 * i)) << "slot " << slot << " holds its own file";
    }
    EXPECT_EQ(sim.pedalSlotName(50), fitName("Renamed"));
    EXPECT_TRUE(pedalSlotWav(sim, 50).empty()) << "the rename took no file meant for a load";
    EXPECT_EQ(sim.pedalSlotName(55), "");
    EXPECT_EQ(sim.device.getDeviceData().getIRSlots().at(50), fitName("Renamed"));
    EXPECT_EQ(sim.device.getDeviceData().getIRSlots().at(55), "");
}

TEST(DeviceIR, AStopDuringAFileWriteClosesThePedalsFileBeforeTheConnectionEnds)
{
    // Fault: the program quits (or the tool gets Ctrl-C) while a load is writing its file; a pedal
    // left with its file open refuses the next write until it is power-cycled.
    Watchdog watchdog(30s);
    SimulatedDevice sim;
    ASSERT_TRUE(sim.connect());
    sim.ports.setLatency(5);
    const auto file = writeFile(sim.pushedFiles.get(), "ir.wav", wavOfSize(40000));

    auto loading = std::async(std::launch::async, [&] { return sim.device.loadIR(60, file, "Cut Short"); });
    ASSERT_TRUE(pumpMessagesUntil([&] { return sim.pedalReceived("FFS write") >= 3; }, 10s));
    const auto started = std::chrono::steady_clock::now();
    runWhilePumping([&] { sim.device.stop(); });

    EXPECT_FALSE(loading.get());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s) << "the stop is bounded";
    EXPECT_FALSE(sim.pedal<bool>([](SimulatedPedal& p) { return p.hasOpenFile(); })) << "the file was closed";
    EXPECT_EQ(sim.pedalReceived("FFS close"), 1);
    EXPECT_EQ(sim.pedalReceived("Analyze IR"), 0) << "the half-written file never reaches a slot";
    EXPECT_LT(sim.pedalReceived("FFS write"), 40000 / 760) << "the rest of the file was not sent";
    EXPECT_EQ(sim.pedalReceived("Exit Async mode"), 1);
}
