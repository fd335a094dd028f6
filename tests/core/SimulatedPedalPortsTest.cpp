/*
 * Drives a simulated pedal through its MIDI ports to check plugging, delayed delivery, injected
 * faults and teardown. A Connection opens both ports and starts the input; requests leave through
 * `send`, and replies land in its Collector on another thread, so tests read them through
 * `waitFor` rather than straight after sending. Faults count messages from the moment they are
 * set, which is why the order of sends and fault calls matters. Ports opened before an unplug do
 * not come back, so a test that plugs the pedal in again needs a new Connection.
 */
#include "simulator/SimulatedPedalPorts.h"
#include "device/commands/PedalFacts.h"
#include "device/transport/Crc32.h"
#include "device/transport/SevenBitCodec.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace
{
using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// The bytes exclude F0 and F7: JUCE adds them here, and `getSysExData` leaves them out again on
// arrival.
juce::MidiMessage sysEx(const Bytes& bytes)
{
    return juce::MidiMessage::createSysExMessage(bytes.data(), static_cast<int>(bytes.size()));
}

const Bytes identityRequest { 0x7E, 0x00, 0x06, 0x01 };
const Bytes enterAsync { 0x52, 0x00, 0x6E, 0x52 };
const Bytes deleteProtectedSlot { 0x52, 0x00, 0x6E, 0x64, 0x4A, 0x00, 0x00 }; // IR Delete slot 0: status 10
const Bytes statusOk { 0x52, 0x00, 0x6E, 0x00, 0x00 };
const Bytes statusIllegalNumber { 0x52, 0x00, 0x6E, 0x00, 0x0A };

// Collects what the input port delivers, with the delivering thread and the arrival time.
class Collector : public juce::MidiInputCallback
{
public:
    // Runs on the delivering thread. The three vectors grow together under the lock, so index n in
    // each describes the same message.
    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override
    {
        std::lock_guard guard(lock);
        const auto* data = message.getSysExData();
        received.emplace_back(data, data + message.getSysExDataSize());
        threads.push_back(std::this_thread::get_id());
        times.push_back(std::chrono::steady_clock::now());
        arrived.notify_all();
        // Called with `lock` still held, so a callback must not call `waitFor`, and a waiting test
        // resumes only after the callback has returned.
        if (onMessage)
            onMessage();
    }

    // The first `count` messages, or fewer when they do not come within `limit`.
    std::vector<Bytes> waitFor(std::size_t count, std::chrono::milliseconds limit = 2000ms)
    {
        std::unique_lock guard(lock);
        // The predicate is checked before waiting, so messages already here return at once. The
        // result is a copy, usable while more arrive.
        arrived.wait_for(guard, limit, [&] { return received.size() >= count; });
        return received;
    }

    std::mutex lock;
    std::condition_variable arrived;
    std::vector<Bytes> received;
    std::vector<std::thread::id> threads;
    std::vector<std::chrono::steady_clock::time_point> times;
    std::function<void()> onMessage;
};

struct Connection
{
    explicit Connection(SimulatedPedalPorts& ports)
        : output(ports.openOutput(PedalFacts::usualPortName)),
          input(ports.openInput(PedalFacts::usualPortName, collector))
    {
        if (input != nullptr)
            input->start();
    }

    // `output` is not checked, so a Connection must be made while the pedal is plugged in.
    void send(const Bytes& bytes) const { output->sendMessageNow(sysEx(bytes)); }

    // Declared before the ports because `openInput` receives it, and therefore destroyed after
    // them.
    Collector collector;
    std::unique_ptr<MidiOutputPort> output;
    std::unique_ptr<MidiInputPort> input;
};
} // namespace

TEST(SimulatedPedalPorts, PublishesThePortsWhilePluggedIn)
{
    Watchdog watchdog(10s);
    SimulatedPedalPorts ports;
    EXPECT_EQ(ports.getInputNames(), juce::StringArray("KORO VT Plus Series"));
    EXPECT_EQ(ports.getOutputNames(), juce::StringArray("KORO VT Plus Series"));
    EXPECT_EQ(ports.openOutput("KORO VT"), nullptr); // exact names only

    Connection first(ports);
    ports.unplug();
    EXPECT_TRUE(ports.getInputNames().isEmpty());
    EXPECT_EQ(ports.openOutput(PedalFacts::usualPortName), nullptr);
    first.send(identityRequest);
    EXPECT_EQ(ports.messagesReceived(), 0);

    ports.plug();
    first.send(identityRequest); // ports opened before the unplug stay dead
    Connection second(ports);
    second.send(identityRequest);
    EXPECT_EQ(second.collector.waitFor(1).size(), 1u);
    EXPECT_TRUE(first.collector.waitFor(1, 100ms).empty());
    EXPECT_EQ(ports.messagesReceived(), 1);
}

TEST(SimulatedPedalPorts, DeliversRepliesInOrderOnItsOwnThreadAfterTheLatency)
{
    Watchdog watchdog(10s);
    SimulatedPedalPorts ports;
    Connection connection(ports);
    ports.setLatency(60);

    // Taken before the first send, so the measured delay cannot come out shorter than the latency.
    const auto sent = std::chrono::steady_clock::now();
    connection.send(enterAsync);
    connection.send(deleteProtectedSlot);
    connection.send(identityRequest);

    const auto received = connection.collector.waitFor(3);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0], statusOk);
    EXPECT_EQ(received[1], statusIllegalNumber);
    EXPECT_EQ(received[2].at(3), 0x02); // identity reply
    EXPECT_GE(connection.collector.times[0] - sent, 60ms);
    EXPECT_NE(connection.collector.threads[0], std::this_thread::get_id());
    EXPECT_EQ(connection.collector.threads[0], connection.collector.threads[2]);
}

TEST(SimulatedPedalPorts, FaultsHitTheKthMessage)
{
    Watchdog watchdog(10s);
    struct Case
    {
        const char* what;
        std::function<void(SimulatedPedalPorts&)> fault;
        std::vector<Bytes> expected;
        bool pluggedAfter;
    };
    // Payload index 2 is index 3 of the seven framed bytes; flipping its lowest bit turns 6E into
    // 6F.
    auto corruptedAsyncStatus = statusOk;
    corruptedAsyncStatus[2] ^= 0x01; // middle of F0 52 00 6E 00 00 F7
    // Message 1 is Enter Async, 2 is Enter Sync and 3 the refused delete. Losing the second reply
    // leaves one status 0 and the status 10; disconnecting at 2 also loses the third.
    const std::vector<Case> cases {
        { "dropped reply", [](auto& p) { p.dropReplyTo(2); }, { statusOk, statusIllegalNumber }, true },
        { "disconnect", [](auto& p) { p.disconnectAt(2); }, { statusOk }, false },
        { "corrupted reply",
          [](auto& p) { p.corruptReplyTo(1); },
          { corruptedAsyncStatus, statusOk, statusIllegalNumber },
          true },
        // Enter Sync's model byte arrives garbled: the pedal does not recognise it.
        { "corrupted request", [](auto& p) { p.corruptReceived(2); }, { statusOk, statusIllegalNumber }, true },
    };

    for (const auto& c : cases)
    {
        SimulatedPedalPorts ports;
        Connection connection(ports);
        connection.send(identityRequest); // before the fault is set: not counted by it
        ASSERT_EQ(connection.collector.waitFor(1).size(), 1u);
        c.fault(ports);

        // Like the program, wait for each answer before the next request; a missing one is
        // given 250 ms.
        std::size_t answered = 1;
        for (const auto& request :
             { enterAsync, Bytes { 0x52, 0x00, 0x6E, 0x50 }, deleteProtectedSlot }) // Enter Sync mode
        {
            connection.send(request);
            // `answered` includes the identity reply. With reply 2 dropped it goes 1, 2, 2, 3: the
            // timed-out wait leaves it alone, so the next request waits for the right total.
            answered = std::max(answered, connection.collector.waitFor(answered + 1, 250ms).size());
        }

        auto received = connection.collector.waitFor(answered);
        received.erase(received.begin());
        EXPECT_EQ(received, c.expected) << c.what;
        EXPECT_EQ(ports.isPluggedIn(), c.pluggedAfter) << c.what;
    }
}

TEST(SimulatedPedalPorts, ACorruptedChunkFailsItsCheck)
{
    Watchdog watchdog(10s);
    SimulatedPedalPorts ports;
    Connection connection(ports);

    connection.send({ 0x52, 0x00, 0x6E, 0x60, 0x20, 0x01, 0,   0,   0,   0,   0,   0, 0, 0,
                      0,    'S',  'O',  'U',  'R',  'C',  'E', '.', 'W', 'A', 'V', 0, 0, 0 });
    const auto ack = connection.collector.waitFor(1);
    ASSERT_EQ(ack.size(), 1u);

    const Bytes chunk(760, 0x55);
    const Bytes& a = ack[0];
    Bytes write { 0x52, 0x00, 0x6E, 0x60, 0x23, a[10], a[11], a[12], a[13], a[14] }; // the handle, byte for byte
    appendUINT32_L7(write, 760);
    pack7(chunk.data(), chunk.size(), write);
    appendUINT32_L7(write, crc32WithoutFinalInversion(chunk.data(), chunk.size()));

    // Counting starts here, so the write is hit, not the earlier open. Its middle lies inside the
    // packed chunk, with 15 bytes before it and 5 after, so the check no longer matches.
    ports.corruptReceived(1);
    connection.send(write);
    connection.send({ 0x52, 0x00, 0x6E, 0x60, 0x05, 0x00 }); // continue
    const auto received = connection.collector.waitFor(3);
    ASSERT_EQ(received.size(), 3u);
    // The first two replies acknowledge the open and the write. The code starts after five header
    // bytes and is cast because failures are negative.
    EXPECT_EQ(static_cast<int32_t>(decodeUINT32_L7(received[2].data() + 5)), -100);
}

TEST(SimulatedPedalPorts, PedalInitiatedMessagesAndPowerDown)
{
    Watchdog watchdog(10s);
    SimulatedPedalPorts ports;
    Connection connection(ports);

    ports.triggerReconnectHw();
    ports.triggerPowerdown();
    const auto received = connection.collector.waitFor(2);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], (Bytes { 0x52, 0x00, 0x6E, 0x64, 0x2A }));
    EXPECT_EQ(received[1], (Bytes { 0x52, 0x00, 0x6E, 0x64, 0x2C }));

    connection.send({ 0x52, 0x00, 0x6E, 0x64, 0x2D }); // HW Powerdown Done
    // No wait is needed: the request takes effect before `sendMessageNow` returns.
    EXPECT_FALSE(ports.isPluggedIn());

    ports.plug();
    Connection again(ports);
    again.send(identityRequest);
    EXPECT_EQ(again.collector.waitFor(1).size(), 1u);
}

TEST(SimulatedPedalPorts, StopsCleanlyFromInsideACallbackAndWithRepliesPending)
{
    Watchdog watchdog(10s);
    // Held by pointer so the provider can be destroyed while the Connection still has its ports.
    auto ports = std::make_unique<SimulatedPedalPorts>();
    Connection connection(*ports);
    // `stop` runs on the delivering thread inside the callback, so it must not wait for that
    // callback to finish.
    connection.collector.onMessage = [&] { connection.input->stop(); };

    connection.send(enterAsync);
    connection.send(enterAsync);
    EXPECT_EQ(connection.collector.waitFor(2, 200ms).size(), 1u); // stopped after the first

    // With five seconds of latency the reply is still pending when the provider is destroyed.
    ports->setLatency(5000);
    connection.input->start();
    connection.collector.onMessage = nullptr;
    connection.send(identityRequest);
    ports.reset();                    // joins the delivery thread without waiting for the pending reply
    connection.send(identityRequest); // a port outliving its provider does nothing
}
