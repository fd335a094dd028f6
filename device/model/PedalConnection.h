#pragma once

#include "device/commands/Command.h"
#include "device/commands/CommandDelegate.h"
#include "device/commands/CommandManager.h"
#include "device/model/DeviceState.h"
#include "device/model/DeviceTimings.h"
#include "device/transport/MidiManager.h"
#include "device/transport/MidiPorts.h"
#include "foundation/ErrorReporter.h"
#include "foundation/WorkerThreads.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

// The connection machinery of a pedal: it polls for the pedal's ports on the message thread,
// opens and releases them, runs connections and closes on worker threads and sends catalogue
// commands through its command manager. Pedal adds what is particular to the VT-60CX+.
class PedalConnection : public ErrorReporter, private juce::Timer, public CommandDelegate
{
public:
    PedalConnection(MidiPortProvider& ports, DeviceTimings timings);
    ~PedalConnection() override;

    // Starts polling: the first poll runs at once on the message thread. Returns isConnected().
    virtual bool start();
    virtual void stop();
    // Forgets the errors and the hold left by a close, so the next poll connects again; until then
    // the pedal is looked for.
    virtual void rearm();
    // Opens the ports (on the message thread) unless connected; the base never calls `done`.
    virtual void connect(std::function<void(bool success)> done);
    virtual void disconnect();
    // disconnect() on a counted worker of the model; returns at once (the Eject button).
    void startDisconnect();
    virtual int getState() const;
    // Closed by Eject (or a stop): the pedal is left alone until rearm() or connect().
    bool isEjected() const { return hold; }
    virtual bool isConnected() const;
    virtual void printErrors();
    virtual void setState(int newState);

    // Runs the command and waits for it. Throws std::runtime_error (its text also joins the error
    // list) unless it completed: "ERROR executing command : <name> - <state>". Once stopped and
    // closed, throws at once.
    Command& sendCommand(const CommandRequest& request);
    // As sendCommand, then also throws when no reply arrived or the last reply is a status reply
    // reporting an error ("ERROR in command response : <name> - <status text>").
    Command& sendCommandStrict(const CommandRequest& request);
    // Queues the request without waiting, unless the state is Idle.
    void postCommand(const CommandRequest& request);

    // Sends on the open output at once; nothing happens while the ports are closed.
    void sendMidiMessage(const juce::MidiMessage& message) override;

    MidiManager& getMidiManager() { return midiManager; }
    CommandManager& getCommandManager() { return commandManager; }

protected:
    // The reply template the command accepted last, holding its bytes; null before any reply.
    static const SysExMessage* lastReply(const Command& command);

    // Closes the ports: cancels the running command, sets the hold flag and the state Closed.
    void releasePorts();
    void restartPolling();
    void clearHold() { hold = false; }
    // Whether the pedal's ports appeared while the program ran (not at its start, nor at a
    // Reload) since the last call: only such a pedal is given its start-up time.
    bool takePortsJustAppeared() { return portsJustAppeared.exchange(false); }
    bool isStopping() const { return stopping; }
    // Sleeps, waking early when stopping; false when stopping.
    bool sleepUnlessStopping(int milliseconds);
    // Marks the object as stopping, stops the poll and waits for every worker thread; owners
    // call it first in their destructors so no worker outlives what it uses.
    void stopWorkers();

    const DeviceTimings timings;
    WorkerThreads workers;

private:
    // Sets the stopping flag, wakes sleeping workers and stops the poll.
    void markStopping();
    void timerCallback() override;
    void runConnectionWorker(bool present);
    void openPortsOnMessageThread();

    CommandManager commandManager;
    MidiManager midiManager;

    std::atomic<int> state { DeviceState::Idle };
    std::atomic<bool> stopping { false };
    std::atomic<bool> hold { false };
    bool portsPresent = false; // message thread only
    bool polledOnce = false;   // message thread only
    // The ports appeared while the program ran: a pedal just plugged in, which needs time before it answers.
    std::atomic<bool> portsJustAppeared { false };

    std::mutex stopLock;
    std::condition_variable stopSignal;
};
