/*
 * Drives a CommandManager through complete exchanges and checks the outcome, the handlers reached
 * and the order of messages on the wire. A request leaves the manager through the recording
 * delegate, which notes its bytes and passes it to the simulated pedal's output port; the pedal's
 * reply returns through the input port into the manager, which completes the request or hands the
 * message to a listener command. Queue tests first hold back one reply, so that what they enqueue
 * next piles up behind it. Some tests bypass the pedal and feed messages straight into the
 * manager, which handles them on the calling thread.
 */
#include "device/commands/CommandManager.h"
#include "device/commands/Catalogue.h"
#include "device/commands/PedalFacts.h"
#include "simulator/SimulatedPedalPorts.h"
#include "support/MidiBytes.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace
{
// Sends on the simulated pedal's output port and keeps what was sent, in wire order.
class RecordingDelegate : public CommandDelegate
{
public:
    // The port is borrowed and may be null; messages are then recorded and given to the script
    // without reaching the simulated pedal.
    explicit RecordingDelegate(MidiOutputPort* port) : output(port) {}

    void sendMidiMessage(const juce::MidiMessage& message) override
    {
        {
            // The lock covers the recording alone. A scripted reply can make the manager send
            // again on this same thread, and locking this non-recursive mutex a second time would
            // deadlock.
            const std::lock_guard lock(mutex);
            // Recording comes before sending, so by the time a reply completes a command its
            // message is already in the list.
            sent.push_back(toHex(rawBytes(message)));
        }
        if (output != nullptr)
            output->sendMessageNow(message);
        if (reply)
            reply(message);
    }

    std::vector<std::string> sentMessages()
    {
        // Returns a copy made under the lock, so callers can walk the list while other threads go
        // on sending.
        const std::lock_guard lock(mutex);
        return sent;
    }

    // Sent messages that start with `prefix`.
    std::vector<std::string> sentWith(const std::string& prefix)
    {
        std::vector<std::string> result;
        // With start position 0, rfind can match at the beginning of the string and nowhere else,
        // which makes it a prefix test.
        for (auto& m : sentMessages())
            if (m.rfind(prefix, 0) == 0)
                result.push_back(m);
        return result;
    }

    // A scripted pedal for exchanges the simulated one does not know; runs on the sending thread.
    std::function<void(const juce::MidiMessage&)> reply;

private:
    MidiOutputPort* output;
    std::mutex mutex;
    std::vector<std::string> sent;
};

// Rebuilds the whole loop for each test. Handlers note the names of the commands they are called
// for, which lets a test tell whether a reply reached the command that asked or a listener.
class CommandManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        handlers.onSystemReply = [this](Command& command, bool) {
            // Replies can arrive on another thread than the one on which the test reads the list.
            const std::lock_guard lock(handledLock);
            handled.push_back(command.name);
            return false;
        };
        handlers.onDeviceReply = handlers.onSystemReply;
        registerCatalogue(manager, handlers);
        output = ports.openOutput(PedalFacts::usualPortName);
        input = ports.openInput(PedalFacts::usualPortName, manager);
        input->start();
        delegate = std::make_unique<RecordingDelegate>(output.get());
        manager.addListener(delegate.get());
    }

    void TearDown() override
    {
        // Members are destroyed in reverse order of declaration, so the handled list, its lock and
        // the delegate go before the manager. Input is stopped and the delegate unregistered
        // first, while all of them still exist. A test may already have stopped the input itself.
        input->stop();
        manager.removeListener(delegate.get());
    }

    static CommandRequest request(uint64_t id, std::vector<uint8_t> params = {}, uint32_t timeoutMs = 2000)
    {
        CommandRequest r;
        r.id = id;
        // Fills the front of the parameter array and leaves the rest at its defaults. There is no
        // bounds check, so params must not be longer than that array.
        std::copy(params.begin(), params.end(), r.params.begin());
        r.timeoutMs = timeoutMs;
        return r;
    }

    // Waits through the request's completion, which copies of a request share with the one
    // enqueued. An empty result means not finished within the limit, so a stuck command fails the
    // comparison instead of hanging the test. A limit of 0 ms asks whether it has finished
    // already.
    static std::optional<CommandState> outcome(const CommandRequest& r, std::chrono::milliseconds limit = 5s)
    {
        const auto future = r.completion->getFuture();
        if (future.wait_for(limit) != std::future_status::ready)
            return std::nullopt;
        return future.get();
    }

    // Checks the condition before looking at the clock, so it is tested at least once. It is
    // polled from the test thread and must do its own locking for shared data.
    bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Runs "Enter Async mode" with its reply held back by `holdMs`, so what is queued next waits;
    // later replies come without delay once the held one has arrived.
    void occupyWorker(int holdMs)
    {
        ports.setLatency(holdMs);
        manager.enqueue(request(CommandId::enterAsyncMode));
        // Waits for a count of exactly 1, so this helper has to run before the test sends anything
        // else. A failed ASSERT here leaves the helper, not the test that called it.
        ASSERT_TRUE(waitUntil([&] { return delegate->sentMessages().size() == 1; }));
        ports.setLatency(0);
    }

    int pedalReceived(const std::string& name)
    {
        int count = 0;
        ports.withPedal([&](SimulatedPedal& pedal) { count = pedal.timesReceived(name); });
        return count;
    }

    std::vector<std::string> handledNames()
    {
        const std::lock_guard lock(handledLock);
        return handled;
    }

    // Declared first, so it is constructed before the other members and still stands guard while
    // they are destroyed.
    const Watchdog watchdog { 30s };
    SimulatedPedalPorts ports;
    CommandHandlers handlers;
    // Declared before the input port, which is opened with a reference to it, and so outlives that
    // port.
    CommandManager manager;
    std::unique_ptr<MidiOutputPort> output;
    std::unique_ptr<MidiInputPort> input;
    std::unique_ptr<RecordingDelegate> delegate;
    std::mutex handledLock;
    std::vector<std::string> handled;
};
} // namespace

TEST_F(CommandManagerTest, CommandCompletesAndASilentPedalTimesOutWithoutBlockingTheNext)
{
    auto& identity = manager.execute(request(CommandId::identity));
    EXPECT_EQ(identity.getState(), CommandState::Completed);
    // The stored reply is compared without the F0 and F7 that frame a SysEx message on the wire.
    EXPECT_EQ(toHex(identity.replies[0].bytes), "7E 00 06 02 52 6E 00 28 00 31 2E 31 30");

    // Fault: the pedal handles the next message but its reply is lost.
    ports.dropReplyTo(1);
    const auto silent = request(CommandId::enterAsyncMode, {}, 300);
    const auto before = std::chrono::steady_clock::now();
    manager.enqueue(silent);
    EXPECT_EQ(outcome(silent), CommandState::Timeout);
    // The clock was read before enqueuing, so a shorter time would mean that the command gave up
    // before its 300 ms were over.
    EXPECT_GE(std::chrono::steady_clock::now() - before, 300ms);

    EXPECT_EQ(manager.execute(request(CommandId::enterSyncMode)).getState(), CommandState::Completed);

    ports.dropReplyTo(1);
    try
    {
        manager.execute(request(CommandId::exitSyncMode, {}, 200));
        FAIL() << "a silent pedal must fail the caller";
    }
    catch (const std::runtime_error& e)
    {
        // Compares the start of the message only; the reason after the dash is left open.
        EXPECT_EQ(std::string(e.what()).rfind("ERROR executing command : Exit Sync mode - ", 0), 0u) << e.what();
    }
}

TEST_F(CommandManagerTest, UnsolicitedMessageReachesItsListener)
{
    ports.announceSlotTable();
    // The announcement may arrive on another thread, hence the wait. The direct call further down
    // has run its handler by the time it returns and needs none.
    EXPECT_TRUE(waitUntil([&] { return !handledNames().empty(); }));
    EXPECT_EQ(handledNames(), std::vector<std::string> { "AdvancedIR Info Listener" });

    // A status reply no command waits for is consumed by "Respondence".
    manager.handleIncomingMidiMessage(nullptr, midiFromHex("F0 52 00 6E 00 00 F7"));
    EXPECT_EQ(handledNames().back(), "Respondence");
}

TEST_F(CommandManagerTest, CoalescingMergesOnlyIdenticalRequestsNoCallerWaitsOn)
{
    occupyWorker(1000);

    auto merged = request(CommandId::appScreenChange, { 1 });
    auto noCoalesce = request(CommandId::appScreenChange, { 2 });
    noCoalesce.noCoalesce = true;
    auto awaited = request(CommandId::appScreenChange, { 3 });
    // Marks the completion as execute's callers would have it, without a thread that really waits.
    // This happens before the request is copied into the list.
    awaited.completion->markAwaited();
    const std::vector<CommandRequest> queued = {
        merged,
        request(CommandId::appScreenChange, { 1 }), // identical: the first is merged
        noCoalesce,
        request(CommandId::appScreenChange, { 2 }), // the first asked not to be merged
        awaited,
        request(CommandId::appScreenChange, { 3 }), // a caller waits on the first
        request(CommandId::irDelete, { 0x3C, 0 }),
        request(CommandId::irDelete, { 0x3D, 0 }), // different slots
    };
    for (const auto& r : queued)
        manager.enqueue(r);

    // The merged request must complete too, although no message of its own is sent.
    for (const auto& r : queued)
        EXPECT_EQ(outcome(r), CommandState::Completed);
    // Eight requests give seven messages: the two with parameter 1 become one "22 01", while the
    // pairs with 2 and 3 are sent twice. The prefix leaves out the "Enter Async mode" message that
    // kept the worker busy.
    EXPECT_EQ(
        delegate->sentWith("F0 52 00 6E 64"),
        (std::vector<std::string> { "F0 52 00 6E 64 22 01 F7", "F0 52 00 6E 64 22 02 F7", "F0 52 00 6E 64 22 02 F7",
                                    "F0 52 00 6E 64 22 03 F7", "F0 52 00 6E 64 22 03 F7", "F0 52 00 6E 64 4A 3C 00 F7",
                                    "F0 52 00 6E 64 4A 3D 00 F7" }));
}

TEST_F(CommandManagerTest, FullQueueIsRefusedWithAClearError)
{
    occupyWorker(1000);

    // 255 requests wait; identical ones are merged when taken, so draining them is quick.
    CommandRequest last;
    // The request already in flight takes no place among the 255 waiting, so the loop fills the
    // queue exactly and the next request is the first to be refused.
    for (std::size_t i = 0; i < CommandManager::queueSlots - 1; ++i)
    {
        last = request(CommandId::enterSyncMode);
        manager.enqueue(last);
    }
    const auto expected = "ERROR enqueuing: queue full (255 requests waiting), request dropped - Exit Sync mode";
    try
    {
        manager.execute(request(CommandId::exitSyncMode));
        FAIL() << "a full queue must refuse the request";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), expected);
    }
    EXPECT_EQ(manager.getErrors().back(), expected);

    // The last one queued has finished, so the queue has drained; the refused request must not
    // have reached the pedal, and the same command must now be accepted.
    EXPECT_EQ(outcome(last), CommandState::Completed);
    EXPECT_EQ(pedalReceived("Exit Sync mode"), 0);
    EXPECT_EQ(manager.execute(request(CommandId::exitSyncMode)).getState(), CommandState::Completed);
}

TEST_F(CommandManagerTest, ManyThreadsEnqueueingAtOnceLoseNothing)
{
    constexpr int threads = 8;
    constexpr int perThread = 25;
    // The outer vector gets its full size before the threads start, and each thread appends to its
    // own inner vector, so no lock is needed.
    std::vector<std::vector<CommandRequest>> requests(threads);
    std::vector<std::thread> producers;
    for (int t = 0; t < threads; ++t)
        producers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
            {
                // Slot t + 128 i is never a user slot: the pedal answers each with a status.
                requests[static_cast<std::size_t>(t)].push_back(
                    request(CommandId::irDelete, { static_cast<uint8_t>(t), static_cast<uint8_t>(i) }));
                manager.enqueue(requests[static_cast<std::size_t>(t)].back());
            }
        });
    for (auto& p : producers)
        p.join();

    for (const auto& perProducer : requests)
        for (const auto& r : perProducer)
            EXPECT_EQ(outcome(r), CommandState::Completed);
    // All 200 parameter pairs differ, so none can be merged and the pedal must count each one.
    EXPECT_EQ(pedalReceived("IR Delete"), threads * perThread);

    // Each thread's requests left in the order it queued them.
    const auto sent = delegate->sentWith("F0 52 00 6E 64 4A");
    for (int t = 0; t < threads; ++t)
    {
        int next = 0;
        for (const auto& m : sent)
        {
            const auto bytes = hexBytes(m);
            // In "F0 52 00 6E 64 4A t i F7" byte 6 is the thread and byte 7 its running number.
            // For thread 3 the values of byte 7 must read 0, 1, 2 and so on up to 24, whatever
            // other threads' messages lie between.
            if (bytes[6] == t)
            {
                EXPECT_EQ(bytes[7], next++);
            }
        }
        // Catches requests missing at the end, which the comparison inside the loop cannot notice.
        EXPECT_EQ(next, perThread);
    }
}

TEST_F(CommandManagerTest, CallerThatGaveUpHasItsQueuedRequestCancelled)
{
    occupyWorker(1000);
    try
    {
        manager.execute(request(CommandId::irDelete, { 0x3C, 0 }, 50));
        FAIL() << "the wait must time out";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "ERROR executing command : IR Delete - Timeout");
    }
    // This request queues behind the abandoned one, so once it completes, the delete would have
    // been sent if it had not been cancelled.
    EXPECT_EQ(manager.execute(request(CommandId::enterSyncMode)).getState(), CommandState::Completed);
    EXPECT_EQ(pedalReceived("IR Delete"), 0);
}

TEST_F(CommandManagerTest, CancelEndsTheRunningCommandAndItsLateReplyGoesToTheListener)
{
    ports.setLatency(200);
    // The 5 s timeout is far beyond the 1 s allowed below, so the Error state must come from the
    // cancel and not from a timeout.
    const auto running = request(CommandId::enterAsyncMode, {}, 5000);
    manager.enqueue(running);
    ASSERT_TRUE(waitUntil([&] { return manager.getCurrent() != nullptr; }));
    manager.cancelCurrent();
    EXPECT_EQ(outcome(running, 1s), CommandState::Error);
    EXPECT_TRUE(waitUntil([&] { return !handledNames().empty(); }));
    EXPECT_EQ(handledNames(), std::vector<std::string> { "Respondence" });
}

TEST_F(CommandManagerTest, FollowUpRequestsKeepTheWireOrder)
{
    // "Rewrite Effects" sends its last request after its last reply and completes at once; the
    // next command's request must still leave after it. A script answers on the sending thread.
    input->stop();
    // The old delegate must be unregistered before the assignment below destroys it. Its successor
    // has no port, so the script is the only one to answer.
    manager.removeListener(delegate.get());
    delegate = std::make_unique<RecordingDelegate>(nullptr);
    const auto result0 = "F0 52 00 6E 60 03 00 00 00 00 00 F7";
    int results = 0; // only touched while sending, which is serialised
    delegate->reply = [&](const juce::MidiMessage& message) {
        const auto hex = toHex(rawBytes(message));
        const char* answer = nullptr;
        // Within one round the three result requests get "23 01", then the "21" data, then no
        // answer. Three per round brings the counter back to the same place for the next one.
        if (hex == "F0 52 00 6E 60 04 20 F7" || hex == "F0 52 00 6E 60 04 F7" || hex == "F0 52 00 6E 60 09 F7")
            answer = "F0 52 00 6E 60 05 00 F7";
        else if (hex == result0)
            answer = std::array<const char*, 3> { "F0 52 00 6E 60 23 01 F7", "F0 52 00 6E 60 21 01 02 03 04 05 F7",
                                                  nullptr }[static_cast<std::size_t>(results++ % 3)];
        if (answer != nullptr)
            manager.handleIncomingMidiMessage(nullptr, midiFromHex(answer));
    };
    // Registered after the script is set, so no message can meet an empty or half-assigned reply.
    ASSERT_TRUE(manager.addListener(delegate.get()));

    constexpr int rounds = 50;
    CommandRequest lastFlush;
    for (int round = 0; round < rounds; ++round)
    {
        auto rewrite = request(CommandId::rewriteEffects);
        rewrite.data = { 0x20 };
        manager.enqueue(rewrite);
        lastFlush = request(CommandId::ffsFlush);
        manager.enqueue(lastFlush);
    }
    ASSERT_EQ(outcome(lastFlush), CommandState::Completed);

    const std::vector<std::string> oneRound = {
        "F0 52 00 6E 60 04 20 F7", result0, "F0 52 00 6E 60 04 F7", result0, result0, "F0 52 00 6E 60 09 F7",
    };
    const auto sent = delegate->sentMessages();
    // 50 rounds of 6 messages make 300. A smaller count would also show that identical rewrites
    // had been merged across the flush between them.
    ASSERT_EQ(sent.size(), rounds * oneRound.size());
    for (std::size_t i = 0; i < sent.size(); ++i)
        ASSERT_EQ(sent[i], oneRound[i % oneRound.size()]) << "message " << i;
}

TEST_F(CommandManagerTest, ACallerThreadExecuteAndQueuedRequestsKeepOneOrderOnTheWire)
{
    // A caller finding the manager idle runs its command on its own thread; what is queued
    // meanwhile waits for it, and a caller arriving while those run queues behind them.
    ports.setLatency(100);
    auto songs = request(CommandId::songlistNameRequest, { 0x00, 0x00, 0x64, 0x00 });
    // The check sits inside the lambda because an exception leaving a thread's function would end
    // the whole program.
    std::thread first([&] { EXPECT_NO_THROW(manager.execute(songs)); });
    // Once the first message is out, the caller's command is running, and the 100 ms latency
    // leaves time to queue two more behind it.
    ASSERT_TRUE(waitUntil([&] { return delegate->sentMessages().size() == 1; }));
    const auto queuedA = request(CommandId::enterAsyncMode);
    const auto queuedB = request(CommandId::enterSyncMode);
    manager.enqueue(queuedA);
    manager.enqueue(queuedB);
    first.join();
    EXPECT_EQ(outcome(songs, 0ms), CommandState::Completed);
    const auto late = request(CommandId::exitSyncMode);
    EXPECT_NO_THROW(manager.execute(late));
    // A limit of 0 ms allows no further waiting: both must have finished by the time the late
    // caller returned.
    EXPECT_EQ(outcome(queuedA, 0ms), CommandState::Completed) << "the late caller ran before what was queued";
    EXPECT_EQ(outcome(queuedB, 0ms), CommandState::Completed);

    const std::vector<std::string> expected { "F0 52 00 6E 64 18 00 00 64 00 F7", "F0 52 00 6E 52 F7",
                                              "F0 52 00 6E 50 F7", "F0 52 00 6E 51 F7" };
    EXPECT_EQ(delegate->sentMessages(), expected);
}

TEST_F(CommandManagerTest, AStatusReplyTheRunningCommandDoesNotExpectGoesToRespondenceAndClockIsIgnored)
{
    // "Songlist Name Request" waits for its data reply; a status reply and MIDI clock arrive first.
    ports.setLatency(200);
    const auto songs = request(CommandId::songlistNameRequest, { 0x00, 0x00, 0x64, 0x00 });
    manager.enqueue(songs);
    ASSERT_TRUE(waitUntil([&] { return manager.getCurrent() != nullptr; }));
    // Kept for comparing addresses, to show that the same command is still running after the
    // foreign status reply.
    const auto* running = manager.getCurrent();

    manager.handleIncomingMidiMessage(nullptr, midiFromHex("F8"));
    EXPECT_TRUE(handledNames().empty()) << "MIDI clock reached a command";
    manager.handleIncomingMidiMessage(nullptr, midiFromHex("F0 52 00 6E 00 0A F7"));
    EXPECT_EQ(handledNames(), std::vector<std::string> { "Respondence" });
    EXPECT_EQ(manager.getCurrent(), running) << "the running command goes on";

    EXPECT_EQ(outcome(songs), CommandState::Completed);
    EXPECT_EQ(handledNames().back(), "Songlist Name Request") << "its own reply still reaches it";
    const auto handledBefore = handledNames().size();
    manager.handleIncomingMidiMessage(nullptr, midiFromHex("F8"));
    // The list is no longer empty here, so its length is compared before and after the clock
    // message.
    EXPECT_EQ(handledNames().size(), handledBefore) << "MIDI clock with nothing running is ignored too";
}
