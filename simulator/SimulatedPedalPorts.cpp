/*
 * Sending on an output port runs the pedal model on the sender's own thread and queues the
 * replies, each with a due time. One delivery thread takes them out when they are due and calls
 * the callbacks of the started inputs. Ports, owner and thread share one Core through shared
 * pointers, so the last of them to go keeps it alive. Each port carries the generation it was
 * opened in, which is how ports from before a replug stay dead. `lock` guards the shared state;
 * `callbackLock` is held as well while callbacks run, so that stopping an input can wait for them.
 */
#include "simulator/SimulatedPedalPorts.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

using Clock = std::chrono::steady_clock;

// isLive() and the methods ending in Locked expect the caller to hold `lock`. receive() and the
// delivery methods take it themselves and must not be called with it held, as it is not recursive.
struct SimulatedPedalPorts::Core
{
    struct Pending
    {
        juce::MidiMessage message;
        Clock::time_point due;
    };

    struct Started
    {
        // Only compared as an address, to find the entry of an input again.
        const void* port;
        juce::MidiInputCallback* callback;
    };

    // Lock order: callbackLock before lock. callbackLock is held while a callback runs.
    std::mutex callbackLock;
    // Guards the fields from `pedal` down. It is not held during a callback, so a callback can
    // send, stop an input or unplug without a deadlock.
    std::mutex lock;
    std::condition_variable wake;

    SimulatedPedal pedal;
    bool plugged;
    bool shuttingDown = false;
    // Raised by plug(). A port opened at 1 stays dead after an unplug and a plug, because the
    // generation is then 2.
    uint64_t generation = 1;
    std::thread::id deliveryThread;

    std::deque<Pending> queue;
    Clock::time_point lastDue {};
    std::vector<Started> started;

    int latencyMs = 0;
    int received = 0;
    // Each of the `...At` fields holds the value of `received` at which its fault fires. Zero
    // means none, since the count is at least 1 when it is compared.
    int dropAt = 0;
    int disconnectAt = 0;
    int corruptReplyAt = 0;
    int corruptReceivedAt = 0;
    int refuseAt = 0;
    uint8_t refusalStatus = 0;
    bool silent = false;

    Core(SimulatedPedal p, bool pluggedIn) : pedal(std::move(p)), plugged(pluggedIn) {}

    bool isLive(uint64_t portGeneration) const { return plugged && !shuttingDown && portGeneration == generation; }

    // Leaves a callback that is already running alone. The inputs are forgotten for good: plug()
    // does not bring them back.
    void unplugLocked()
    {
        plugged = false;
        queue.clear();
        started.clear();
    }

    void enqueueLocked(const juce::MidiMessage& message)
    {
        // Never earlier than the message before, so a latency change keeps the order.
        lastDue = std::max(Clock::now() + std::chrono::milliseconds(latencyMs), lastDue);
        queue.push_back({ message, lastDue });
        wake.notify_all();
    }

    // Does all the work of one sent message under `lock`, so messages from several threads are
    // handled one after another and their replies do not mix in the queue.
    void receive(const juce::MidiMessage& message, uint64_t portGeneration)
    {
        std::lock_guard guard(lock);
        // Lost messages return before the count, so they neither use up a fault nor show in
        // messagesReceived().
        if (!isLive(portGeneration) || silent)
            return;

        const int k = ++received;
        if (k == disconnectAt)
        {
            unplugLocked();
            return;
        }

        auto replies = pedal.receive(k == corruptReceivedAt ? corrupted(message) : message);
        // Replies to the message that switched the pedal off are discarded together with
        // everything still queued.
        if (pedal.isPoweredDown())
        {
            unplugLocked();
            return;
        }
        // The pedal has already acted on the message; from here only its answer changes. The order
        // matters when faults share a message: a refusal replaces dropped replies, and corruption
        // then hits the refusal, turning its 0x6E at index 3 into 0x6F.
        if (k == dropAt)
            replies.clear();
        if (k == refuseAt)
        {
            const uint8_t refusal[] = { 0xF0, 0x52, 0x00, 0x6E, 0x00, refusalStatus, 0xF7 };
            replies.assign(1, juce::MidiMessage(refusal, static_cast<int>(sizeof(refusal))));
        }
        if (k == corruptReplyAt && !replies.empty())
        {
            // Copy-assigned: JUCE's move assignment of a MidiMessage leaks the data it replaces.
            const auto damaged = corrupted(replies.front());
            replies.front() = damaged;
        }

        for (const auto& reply : replies)
            enqueueLocked(reply);
    }

    // Body of the delivery thread. The id is stored before the first delivery, so that a stop()
    // made inside a callback recognises its own thread.
    void deliverAll()
    {
        {
            std::lock_guard guard(lock);
            deliveryThread = std::this_thread::get_id();
        }
        while (deliverNext())
        {}
    }

    // Waits for the next due message and hands it to the started inputs; false at shutdown.
    bool deliverNext()
    {
        {
            std::unique_lock guard(lock);
            // Every wake-up checks afresh, since it may be spurious, or an unplug may have emptied
            // the queue in the meantime.
            for (;;)
            {
                if (shuttingDown)
                    return false;
                if (queue.empty())
                    wake.wait(guard);
                else if (Clock::now() < queue.front().due)
                    wake.wait_until(guard, queue.front().due);
                else
                    break;
            }
        }

        // Held from before the targets are copied until the last callback returns. A stop() on
        // another thread therefore either removes its entry before the copy or waits for the
        // callbacks to end.
        std::lock_guard callbackGuard(callbackLock);
        juce::MidiMessage message;
        // A copy, so a callback that starts or stops an input does not disturb the loop below.
        std::vector<juce::MidiInputCallback*> targets;
        {
            std::lock_guard guard(lock);
            // An unplug may have emptied the queue while the lock was free.
            if (shuttingDown || queue.empty() || Clock::now() < queue.front().due)
                return !shuttingDown;
            message = queue.front().message;
            queue.pop_front();
            for (const auto& input : started)
                targets.push_back(input.callback);
        }

        // JUCE gives the times of MIDI input in seconds on the scale of its millisecond counter:
        // 2500 ms becomes 2.5.
        message.setTimeStamp(juce::Time::getMillisecondCounterHiRes() * 0.001);
        for (auto* target : targets)
            target->handleIncomingMidiMessage(nullptr, message);
        return true;
    }

    // Waits for a callback in progress to end, unless this is that callback.
    void waitForCallback()
    {
        {
            std::lock_guard guard(lock);
            if (std::this_thread::get_id() == deliveryThread)
                return;
        }
        // Taking the lock is the wait, as the delivery thread keeps it until its callbacks have
        // returned. `lock` is free again by now, which the lock order demands.
        std::lock_guard callbackGuard(callbackLock);
    }

    // Flips the byte at size / 2, index 3 of 7. From three bytes up this is neither the first nor
    // the last byte, so the framing of a SysEx message survives; shorter messages come back
    // unchanged.
    static juce::MidiMessage corrupted(const juce::MidiMessage& message)
    {
        const auto size = message.getRawDataSize();
        if (size <= 2)
            return message;
        juce::HeapBlock<uint8_t> bytes(static_cast<std::size_t>(size));
        std::copy_n(message.getRawData(), size, bytes.get());
        bytes[static_cast<std::size_t>(size / 2)] ^= 0x01;
        return juce::MidiMessage(bytes.get(), size, message.getTimeStamp());
    }
};

namespace
{
// A send returns once the pedal has handled the message; the replies follow later on the delivery
// thread.
class SimulatedOutput final : public MidiOutputPort
{
public:
    SimulatedOutput(std::shared_ptr<SimulatedPedalPorts::Core> c, uint64_t g) : core(std::move(c)), generation(g) {}

    void sendMessageNow(const juce::MidiMessage& message) override { core->receive(message, generation); }

private:
    std::shared_ptr<SimulatedPedalPorts::Core> core;
    uint64_t generation;
};

// The callback is held by reference and has to live until stop() or the destructor has returned.
class SimulatedInput final : public MidiInputPort
{
public:
    SimulatedInput(std::shared_ptr<SimulatedPedalPorts::Core> c, uint64_t g, juce::MidiInputCallback& cb)
        : core(std::move(c)), generation(g), callback(cb)
    {}

    ~SimulatedInput() override { stop(); }

    void start() override
    {
        std::lock_guard guard(core->lock);
        // A second entry for the same port would hand each message to its callback twice.
        const bool already = std::any_of(core->started.begin(), core->started.end(),
                                         [this](const auto& input) { return input.port == this; });
        if (core->isLive(generation) && !already)
            core->started.push_back({ this, &callback });
    }

    void stop() override
    {
        {
            std::lock_guard guard(core->lock);
            auto& started = core->started;
            started.erase(std::remove_if(started.begin(), started.end(),
                                         [this](const auto& input) { return input.port == this; }),
                          started.end());
        }
        // Called with `lock` released, because the running callback may need it to finish, for
        // instance to send. For the same reason the caller must not hold a lock of its own that
        // the callback takes.
        core->waitForCallback();
    }

private:
    std::shared_ptr<SimulatedPedalPorts::Core> core;
    uint64_t generation;
    juce::MidiInputCallback& callback;
};
} // namespace

// The thread starts last, when `core` is ready, and holds its own pointer to it.
SimulatedPedalPorts::SimulatedPedalPorts(SimulatedPedal pedal, bool pluggedIn, juce::String portNameToOffer)
    : offeredPortName(std::move(portNameToOffer)),
      core(std::make_shared<Core>(std::move(pedal), pluggedIn)),
      delivery([c = core] { c->deliverAll(); })
{}

// The flag changes under `lock`, so the delivery thread cannot miss it between its check and its
// wait. Must not run inside a callback, where the thread would have to join itself.
SimulatedPedalPorts::~SimulatedPedalPorts()
{
    {
        std::lock_guard guard(core->lock);
        core->shuttingDown = true;
        core->unplugLocked();
        core->wake.notify_all();
    }
    delivery.join();
}

juce::StringArray SimulatedPedalPorts::getInputNames()
{
    return isPluggedIn() ? juce::StringArray(offeredPortName) : juce::StringArray();
}

juce::StringArray SimulatedPedalPorts::getOutputNames()
{
    return getInputNames();
}

std::unique_ptr<MidiOutputPort> SimulatedPedalPorts::openOutput(const juce::String& name)
{
    std::lock_guard guard(core->lock);
    if (name != offeredPortName || !core->plugged)
        return nullptr;
    return std::make_unique<SimulatedOutput>(core, core->generation);
}

std::unique_ptr<MidiInputPort> SimulatedPedalPorts::openInput(const juce::String& name,
                                                              juce::MidiInputCallback& callback)
{
    std::lock_guard guard(core->lock);
    if (name != offeredPortName || !core->plugged)
        return nullptr;
    return std::make_unique<SimulatedInput>(core, core->generation, callback);
}

void SimulatedPedalPorts::plug()
{
    std::lock_guard guard(core->lock);
    // Plugging in twice changes nothing: open ports stay live and the pedal is not restarted.
    if (core->plugged)
        return;
    core->plugged = true;
    ++core->generation;
    core->pedal.powerOn();
}

void SimulatedPedalPorts::unplug()
{
    std::lock_guard guard(core->lock);
    core->unplugLocked();
}

bool SimulatedPedalPorts::isPluggedIn() const
{
    std::lock_guard guard(core->lock);
    return core->plugged;
}

void SimulatedPedalPorts::setLatency(int milliseconds)
{
    jassert(milliseconds >= 0);
    std::lock_guard guard(core->lock);
    core->latencyMs = std::max(0, milliseconds);
}

// Turns k into an absolute count: with 7 messages received, k = 1 stores 8. A new call replaces a
// fault of this kind that is still pending. The other fault setters work the same way.
void SimulatedPedalPorts::dropReplyTo(int k)
{
    std::lock_guard guard(core->lock);
    core->dropAt = core->received + k;
}

void SimulatedPedalPorts::disconnectAt(int k)
{
    std::lock_guard guard(core->lock);
    core->disconnectAt = core->received + k;
}

void SimulatedPedalPorts::corruptReplyTo(int k)
{
    std::lock_guard guard(core->lock);
    core->corruptReplyAt = core->received + k;
}

void SimulatedPedalPorts::corruptReceived(int k)
{
    std::lock_guard guard(core->lock);
    core->corruptReceivedAt = core->received + k;
}

void SimulatedPedalPorts::refuseWithStatus(int k, uint8_t status)
{
    std::lock_guard guard(core->lock);
    core->refuseAt = core->received + k;
    core->refusalStatus = status;
}

void SimulatedPedalPorts::setSilent(bool stopsAnswering)
{
    std::lock_guard guard(core->lock);
    core->silent = stopsAnswering;
}

// Latency, silence and the message count stay as they are.
void SimulatedPedalPorts::clearFaults()
{
    std::lock_guard guard(core->lock);
    core->dropAt = core->disconnectAt = core->corruptReplyAt = core->corruptReceivedAt = core->refuseAt = 0;
}

void SimulatedPedalPorts::triggerReconnectHw()
{
    std::lock_guard guard(core->lock);
    if (core->plugged)
        core->enqueueLocked(core->pedal.reconnectHwMessage());
}

void SimulatedPedalPorts::triggerPowerdown()
{
    std::lock_guard guard(core->lock);
    if (core->plugged)
        core->enqueueLocked(core->pedal.powerdownListenerMessage());
}

void SimulatedPedalPorts::announceSlotTable()
{
    std::lock_guard guard(core->lock);
    if (core->plugged)
        core->enqueueLocked(core->pedal.slotTableMessage());
}

void SimulatedPedalPorts::pushFile(const std::string& name, std::vector<uint8_t> data)
{
    std::lock_guard guard(core->lock);
    if (core->plugged)
        core->enqueueLocked(core->pedal.startFilePush(name, std::move(data)));
}

// The reference is good only during the call; afterwards other threads use the pedal again.
void SimulatedPedalPorts::withPedal(const std::function<void(SimulatedPedal&)>& access)
{
    std::lock_guard guard(core->lock);
    access(core->pedal);
}

int SimulatedPedalPorts::messagesReceived() const
{
    std::lock_guard guard(core->lock);
    return core->received;
}
