#pragma once

#include "device/commands/Command.h"
#include "device/commands/CommandDelegate.h"
#include "device/commands/CommandRequest.h"
#include "foundation/ErrorReporter.h"
#include "foundation/ThreadSafeBroadcaster.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

// Runs catalogue commands one at a time. Callers queue requests from any thread; one worker
// takes them in order, sends a command's first request through the first CommandDelegate and
// waits for the run to end; every received message is routed on the MIDI input thread (which
// never waits for a reply) to the running command or else to the listener commands. A caller of
// execute() finding nothing queued or running runs its command on its own thread, which saves
// the hand-over to the worker on every command of a conversation.
//
// All messages leave in the order they were produced: follow-up requests unlocked by a reply
// are handed to one sender thread, and the worker sends a new command's first request only
// after that sender has nothing left.
class CommandManager : public ErrorReporter,
                       public juce::MidiInputCallback,
                       public ThreadSafeBroadcaster<CommandDelegate*>
{
public:
    static constexpr std::size_t queueSlots = 256; // one slot stays free: 255 requests wait at most
    static constexpr uint32_t idleWakeMs = 1500;

    CommandManager();
    ~CommandManager() override;

    // Catalogue registration: a copy of the command joins the command list or the listener list.
    void registerCommand(const Command& command);
    void registerListener(const Command& command);

    // The first entry with this id in the command list, else in the listener list, else null.
    Command* findCommand(uint64_t id) const;
    std::vector<Command*> getCommands() const;
    std::vector<Command*> getListenerCommands() const;

    // Queues the request and returns at once. Throws std::runtime_error (and records the text)
    // for an unknown id ("ERROR enqueuing: unknown command - <id>") or a full queue.
    void enqueue(const CommandRequest& request);

    // Runs the request (on this thread when the manager is idle, else after the queued ones) and
    // waits up to its timeoutMs. Returns the catalogue command when the run completed; otherwise
    // records and throws "ERROR executing command : <name> - <state>". A request still queued
    // when the wait ends is cancelled and never runs.
    Command& execute(const CommandRequest& request);

    bool isQueueEmpty() const;
    // Fails the running command, if any; its waiter wakes at once with Error.
    void cancelCurrent();
    Command* getCurrent() const { return current.load(); }

    void handleIncomingMidiMessage(juce::MidiInput* source, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage(juce::MidiInput*, const juce::uint8*, int, double) override {}

private:
    void runWorker();
    bool takeNext(CommandRequest& out);
    // Claims the right to run a command on the calling thread: true when nothing is queued or
    // running. endRunHere() hands the turn back to the worker.
    bool beginRunHere();
    void endRunHere();
    void runCommand(Command& command, const CommandRequest& request);

    void runSender();
    void sendLater(juce::MidiMessage message);
    void waitUntilSent();
    void sendNow(const juce::MidiMessage& message);

    // Offers a message to `command`; true if it took it (and any follow-up was queued).
    bool offer(Command& command, const juce::MidiMessage& message, bool mustBeRunning);
    void logUnhandled(const juce::MidiMessage& message) const;

    mutable std::mutex queueLock;
    std::condition_variable queueSignal;
    std::array<CommandRequest, queueSlots> queue;
    std::size_t writeIndex = 0;
    std::size_t readIndex = 0;
    bool workerRunning = false; // the worker holds a request taken from the queue
    bool runningHere = false;   // a caller of execute() runs its command itself

    mutable std::shared_mutex catalogueLock;
    std::deque<Command> commands;
    std::deque<Command> listenerCommands;
    std::atomic<Command*> current { nullptr };

    std::mutex outboxLock;
    std::condition_variable outboxSignal;
    std::deque<juce::MidiMessage> outbox;
    bool senderBusy = false;

    std::atomic<bool> stopRequested { false };
    std::thread sender;
    std::thread worker;
};
