#include "device/commands/PedalFacts.h"
#include "device/commands/PedalNames.h"
#include "device/model/Pedal.h"
#include "ir/storage/LibraryNodes.h"
#include "support/LibraryUnderTest.h"
#include "support/SimulatedDevice.h"
#include "support/TestWav.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

// Three IRs from the library loaded into the pedal while one fault strikes the second load at one
// step of its exchange, for every fault and every step. Each case checks that the load ends in
// time with the right reason, that the library and its files are untouched, that the device
// model's threads are gone once it is, and that a load after reconnecting succeeds.

namespace
{
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

enum class Step
{
    start,
    unlink,
    open,
    firstChunk,
    middleChunk,
    lastChunk,
    close,
    analyze,
    flush
};

enum class Fault
{
    droppedReply,
    lateReply,
    corruptedByte,
    disconnect,
    powerdown,
    reconnectHw,
    storageFull
};

const char* nameOf(Step step)
{
    static const char* const names[] { "start",      "unlink", "open",    "first chunk", "middle chunk",
                                       "last chunk", "close",  "analyze", "flush" };
    return names[static_cast<int>(step)];
}

const char* nameOf(Fault fault)
{
    static const char* const names[] { "dropped reply", "late reply",   "corrupted byte", "disconnect",
                                       "HW Powerdown",  "Reconnect Hw", "full storage" };
    return names[static_cast<int>(fault)];
}

// Short waits, so every time-out of the matrix costs well under a second.
DeviceTimings matrixTimings()
{
    auto timings = fastDeviceTimings();
    timings.replyWaitMs = 300;
    timings.fileWriteWaitMs = 600;
    timings.storageWaitMs = 600;
    return timings;
}

// Every IR is 2,000 bytes: three chunks of at most 760.
constexpr int chunksPerIR = 3;

bool isChunk(Step step)
{
    return step == Step::firstChunk || step == Step::middleChunk || step == Step::lastChunk;
}

// The command whose wait a fault at `step` runs into, as loadIR names it in its failure.
struct StepCommand
{
    const char* name;
    int timeoutMs;
};

StepCommand commandOf(Step step, const DeviceTimings& timings)
{
    switch (step)
    {
    case Step::start:
        return { "Start IR Load", timings.replyWaitMs };
    case Step::unlink:
        return { "FFS Unlink", timings.replyWaitMs };
    case Step::analyze:
        return { "Analyze IR", timings.storageWaitMs };
    case Step::flush:
        return { "FFS Flush", timings.fileWriteWaitMs };
    default:
        return { "FFS Write", timings.fileWriteWaitMs };
    }
}

// The step a message of the computer belongs to, from its bytes (F0 52 00 6E group op ...);
// continues (60 05) belong to the step before them.
std::optional<Step> stepOf(const juce::MidiMessage& message, int& chunksSeen)
{
    const auto* raw = message.getRawData();
    if (message.getRawDataSize() < 6 || raw[1] != 0x52)
        return std::nullopt;
    const auto op = (raw[4] << 8) | raw[5];
    switch (op)
    {
    case 0x6421:
        return Step::start;
    case 0x6024:
        return Step::unlink;
    case 0x6020:
        return Step::open;
    case 0x6021:
        return Step::close;
    case 0x6427:
        return Step::analyze;
    case 0x6009:
        return Step::flush;
    case 0x6023:
    {
        const int chunk = ++chunksSeen;
        if (chunk == 1)
            return Step::firstChunk;
        return chunk == chunksPerIR ? Step::lastChunk : Step::middleChunk;
    }
    default:
        return std::nullopt;
    }
}

// The simulated pedal's ports with a tap on the way out: once armed, the first message of the
// chosen step brings the fault, set just before (or, for what the pedal announces, just after)
// the pedal receives it.
class FaultTap : public MidiPortProvider
{
public:
    FaultTap(SimulatedPedalPorts& simulated, const DeviceTimings& t) : ports(simulated), timings(t) {}

    void arm(Fault f, Step s)
    {
        const std::lock_guard lock(mutex);
        fault = f;
        step = s;
        armed = true;
        chunksSeen = 0;
    }

    std::optional<Clock::time_point> struckAt() const
    {
        const std::lock_guard lock(mutex);
        return struck;
    }

    juce::StringArray getInputNames() override { return ports.getInputNames(); }
    juce::StringArray getOutputNames() override { return ports.getOutputNames(); }
    std::unique_ptr<MidiInputPort> openInput(const juce::String& name, juce::MidiInputCallback& callback) override
    {
        return ports.openInput(name, callback);
    }
    std::unique_ptr<MidiOutputPort> openOutput(const juce::String& name) override
    {
        auto output = ports.openOutput(name);
        if (output == nullptr)
            return nullptr;
        return std::make_unique<TappedOutput>(*this, std::move(output));
    }

private:
    class TappedOutput : public MidiOutputPort
    {
    public:
        TappedOutput(FaultTap& t, std::unique_ptr<MidiOutputPort> o) : tap(t), output(std::move(o)) {}
        void sendMessageNow(const juce::MidiMessage& message) override { tap.send(*output, message); }

    private:
        FaultTap& tap;
        std::unique_ptr<MidiOutputPort> output;
    };

    void send(MidiOutputPort& output, const juce::MidiMessage& message)
    {
        std::optional<Fault> strike;
        {
            const std::lock_guard lock(mutex);
            if (armed && stepOf(message, chunksSeen) == step)
            {
                armed = false;
                strike = fault;
                struck = Clock::now();
            }
        }
        if (!strike)
        {
            output.sendMessageNow(message);
            return;
        }
        switch (*strike)
        {
        case Fault::droppedReply:
            ports.dropReplyTo(1);
            break;
        // A chunk is garbled on its way in (its check fails); elsewhere the pedal's reply is.
        case Fault::corruptedByte:
            isChunk(step) ? ports.corruptReceived(1) : ports.corruptReplyTo(1);
            break;
        case Fault::disconnect:
            ports.disconnectAt(1);
            break;
        case Fault::lateReply:
            ports.setLatency(commandOf(step, timings).timeoutMs + 300);
            break;
        case Fault::storageFull:
            fillStorage();
            break;
        default:
            break;
        }
        output.sendMessageNow(message);
        if (*strike == Fault::lateReply)
            ports.setLatency(0);
        if (*strike == Fault::powerdown)
            ports.triggerPowerdown();
        if (*strike == Fault::reconnectHw)
            ports.triggerReconnectHw();
    }

    // No byte more fits than what is stored now, not counting a "SOURCE.WAV" that the load is
    // about to replace.
    void fillStorage()
    {
        const bool beforeWriting = step == Step::start || step == Step::unlink || step == Step::open;
        ports.withPedal([beforeWriting](SimulatedPedal& pedal) {
            auto used = pedal.getStorageUsed();
            const auto& files = pedal.getFiles();
            if (const auto source = files.find(PedalFacts::irSourceFileName); beforeWriting && source != files.end())
                used -= source->second.size();
            pedal.setStorageLimit(used);
        });
    }

    SimulatedPedalPorts& ports;
    const DeviceTimings timings;
    mutable std::mutex mutex;
    Fault fault {};
    Step step {};
    bool armed = false;
    int chunksSeen = 0;
    std::optional<Clock::time_point> struck;
};

std::string pedalSlotName(SimulatedPedalPorts& ports, int slot)
{
    std::string name;
    ports.withPedal([&](SimulatedPedal& pedal) { name = pedal.getSlot(slot).name; });
    return name;
}

std::size_t processThreadCount()
{
    const std::filesystem::path tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(tasks), {}));
}

// The library as a fingerprint: its tree, "IRPool.db" and every file of the library folder.
std::string libraryFingerprint(const LibraryUnderTest& library)
{
    juce::String print = library.irLibrary.getRoot().toXmlString();
    for (const auto& file : library.folders.getLibraryFolder().findChildFiles(juce::File::findFiles, false))
    {
        juce::MemoryBlock contents;
        file.loadFileAsData(contents);
        print << file.getFileName() << ":" << contents.toBase64Encoding() << "\n";
    }
    return print.toStdString();
}

// A part of the failure text the user is told; empty when the three loads succeed. A reply that
// never comes, comes too late or comes garbled past recognition ends in the time-out of the step's
// command; a pedal that vanishes, powers down or asks for a new connection cancels the command the
// load waits for. A garbled result of the unlink changes nothing: the file is replaced anyway.
std::string expectedFailure(Fault fault, Step step)
{
    const std::string timeout =
        std::string("ERROR executing command : ") + commandOf(step, matrixTimings()).name + " - Timeout";
    const std::string writing = "ERROR writing \"SOURCE.WAV\" to the pedal: the pedal answered the ";
    switch (fault)
    {
    case Fault::droppedReply:
    case Fault::lateReply:
        return timeout;
    case Fault::corruptedByte:
        if (step == Step::unlink)
            return {};
        if (step == Step::open)
            return writing + "write with Error: Parameter (-2)"; // the handle it acknowledged is garbled
        if (isChunk(step))
            return writing + "write with Error: CRC";
        if (step == Step::close)
            return writing + "close with Unknown response code!";
        return timeout;
    case Fault::disconnect:
        return " - Error";
    // The close cancels the waiting command, or a command sent while it closes times out.
    case Fault::powerdown:
    case Fault::reconnectHw:
        return "ERROR executing command : ";
    case Fault::storageFull:
        if (step == Step::close || step == Step::analyze || step == Step::flush)
            return {}; // every byte is already stored
        return writing + "write with Error: Not enough disk space";
    }
    return {};
}

struct LoadRun
{
    bool loaded = true;
    std::string failure;
    Clock::time_point ended;
};
} // namespace

TEST(FaultMatrix, EveryFaultAtEveryStepOfALoadOfThreeIRs)
{
    Watchdog watchdog(110s);
    const auto timings = matrixTimings();

    LibraryUnderTest library;
    juce::Array<juce::File> sources;
    for (const auto* name : { "Cab A", "Cab B", "Cab C", "Cab D" })
    {
        const auto wav = makeTestWav(48000, 1, 16, 948); // JUCE's 104-byte header + 1,896 bytes of samples
        ASSERT_EQ(wav.size(), 2000u);
        const auto file = library.temp.get().getChildFile("sources").getChildFile(juce::String(name) + ".wav");
        file.getParentDirectory().createDirectory();
        file.replaceWithData(wav.data(), wav.size());
        sources.add(file);
    }
    ASSERT_TRUE(library.irLibrary.importFiles(sources, -1, "Cabs", {}).wasOk());
    const auto entries = library.irLibrary.getRoot().getChild(0);
    ASSERT_EQ(entries.getNumChildren(), 4);
    const auto before = libraryFingerprint(library);

    // The first connection starts threads that live as long as the process; count after it.
    {
        SimulatedDevice warmUp;
        ASSERT_TRUE(warmUp.connect());
    }
    const auto threadsBefore = processThreadCount();

    for (int f = 0; f <= static_cast<int>(Fault::storageFull); ++f)
    {
        for (int s = 0; s <= static_cast<int>(Step::flush); ++s)
        {
            const auto fault = static_cast<Fault>(f);
            const auto step = static_cast<Step>(s);
            SCOPED_TRACE(std::string(nameOf(fault)) + " at the " + nameOf(step));
            const auto expected = expectedFailure(fault, step);
            {
                SimulatedPedalPorts ports(SimulatedDevice::makePedal());
                FaultTap tap(ports, timings);
                ScopedTempFolder pushed;
                Pedal device(tap, timings, pushed.get());
                device.getMidiManager().setPortNames({ PedalFacts::usualPortName });
                device.start();
                ASSERT_TRUE(pumpMessagesUntil([&] { return device.getState() == DeviceState::Connected; }, 5s));

                const auto loadEntry = [&](int index, uint16_t slot, std::string& failure) {
                    const auto entry = entries.getChild(index);
                    return device.loadIR(slot, library.irLibrary.getFileOf(entry),
                                         entry[LibraryIds::name].toString().toStdString(), failure);
                };
                const auto run = runWhilePumping([&] {
                    LoadRun result;
                    for (int i = 0; i < 3 && result.loaded; ++i)
                    {
                        if (i == 1)
                            tap.arm(fault, step);
                        result.loaded = loadEntry(i, static_cast<uint16_t>(60 + i), result.failure);
                    }
                    result.ended = Clock::now();
                    return result;
                });

                const auto struck = tap.struckAt();
                ASSERT_TRUE(struck.has_value()) << "the fault never struck";
                // What the pedal announces races with the load's own commands: the load may end
                // before the pedal goes, which is fine as long as what it reports is true.
                const bool mayComplete = fault == Fault::powerdown || fault == Fault::reconnectHw;
                if (expected.empty() || (mayComplete && run.loaded))
                {
                    EXPECT_TRUE(run.loaded) << run.failure;
                    for (int i = 0; i < 3; ++i)
                        EXPECT_EQ(pedalSlotName(ports, 60 + i),
                                  fitName(entries.getChild(i)[LibraryIds::name].toString().toStdString()));
                }
                else
                {
                    EXPECT_FALSE(run.loaded);
                    EXPECT_NE(run.failure.find(expected), std::string::npos) << run.failure;
                    EXPECT_LT(run.ended - *struck, std::chrono::milliseconds(commandOf(step, timings).timeoutMs) + 1s)
                        << "ended within the step's time-out plus 1 s";
                }
                EXPECT_EQ(libraryFingerprint(library), before) << "the library and its files are unchanged";

                // Reconnecting: after "Reconnect Hw" the model connects again by itself; otherwise,
                // once the model is idle, the pedal is unplugged and plugged in again.
                ports.clearFaults();
                ports.setLatency(0);
                ports.withPedal(
                    [](SimulatedPedal& pedal) { pedal.setStorageLimit(SimulatedPedal::defaultStorageLimit); });
                auto& commands = device.getCommandManager();
                if (fault != Fault::reconnectHw)
                {
                    ASSERT_TRUE(pumpMessagesUntil(
                        [&] { return commands.getCurrent() == nullptr && commands.isQueueEmpty(); }, 5s));
                    ports.unplug();
                    ASSERT_TRUE(pumpMessagesUntil([&] { return device.getState() != DeviceState::Connected; }, 5s));
                    ports.plug();
                }
                // A new connection shows as a second identity request.
                const auto identities = [&] {
                    int count = 0;
                    ports.withPedal([&](SimulatedPedal& pedal) { count = pedal.timesReceived("Identity"); });
                    return count;
                };
                ASSERT_TRUE(pumpMessagesUntil(
                    [&] { return identities() == 2 && device.getState() == DeviceState::Connected; }, 5s))
                    << "state " << device.getState();
                std::string failure;
                EXPECT_TRUE(runWhilePumping([&] { return loadEntry(3, 63, failure); })) << failure;
                std::vector<std::string> pedalSlots;
                ports.withPedal([&](SimulatedPedal& pedal) {
                    for (int slot = 0; slot < pedal.getSlotCount(); ++slot)
                        pedalSlots.push_back(pedal.getSlot(slot).name);
                });
                EXPECT_TRUE(pumpMessagesUntil([&] { return device.getDeviceData().getIRSlots() == pedalSlots; }, 2s))
                    << "the model's slot table agrees with the pedal";
                EXPECT_EQ(pedalSlots.at(63), fitName("Cab D"));
            }
            EXPECT_TRUE(pumpMessagesUntil([&] { return processThreadCount() <= threadsBefore; }, 2s))
                << "no thread is left behind: " << processThreadCount() << " running, " << threadsBefore << " before";
            EXPECT_EQ(libraryFingerprint(library), before);
        }
    }
}
