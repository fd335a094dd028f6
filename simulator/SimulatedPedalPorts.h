#pragma once

#include "device/commands/PedalFacts.h"
#include "device/transport/MidiPorts.h"
#include "simulator/SimulatedPedal.h"

#include <functional>
#include <memory>
#include <thread>

// The simulated pedal as a port provider: while plugged in it lists one input and one output
// port, named as on Windows unless given another name (as other systems
// may name the pedal's ports after its USB strings). What is sent on the output goes to the SimulatedPedal at
// once; its replies reach the started input ports on this object's own delivery thread (the
// counterpart of JUCE's MIDI input thread), one at a time and in order, `source` being null.
// Messages that arrive while no input port is started are lost, as on a real device.
//
// Unplugging (or a fault, or the pedal powering down) makes every port opened so far dead for
// good: sends are lost, nothing more is delivered, and pending replies are dropped. After
// plug() the ports must be opened again. The pedal keeps its files and slots across this.
//
// Faults count the messages the pedal receives from the moment they are set: k = 1 is the next
// message. Each fires once. All operations are thread-safe, also from inside an input callback.
// A port may outlive this object; it then does nothing. The destructor joins the delivery
// thread, so no callback runs after it returns; stop() on an input port likewise waits for a
// callback in progress (unless called from that callback).
class SimulatedPedalPorts : public MidiPortProvider
{
public:
    explicit SimulatedPedalPorts(SimulatedPedal pedal = SimulatedPedal(), bool pluggedIn = true,
                                 juce::String offeredPortName = PedalFacts::usualPortName);
    ~SimulatedPedalPorts() override;

    SimulatedPedalPorts(const SimulatedPedalPorts&) = delete;
    SimulatedPedalPorts& operator=(const SimulatedPedalPorts&) = delete;

    const juce::String& getPortName() const noexcept { return offeredPortName; }

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<MidiOutputPort> openOutput(const juce::String& name) override;
    std::unique_ptr<MidiInputPort> openInput(const juce::String& name, juce::MidiInputCallback& callback) override;

    void plug(); // also a power cycle of the pedal (SimulatedPedal::powerOn)
    void unplug();
    bool isPluggedIn() const;

    // Delay of every reply after the message it answers, from now on.
    void setLatency(int milliseconds);
    // The pedal handles message k but its replies are lost.
    void dropReplyTo(int k);
    // The pedal vanishes as message k arrives: k is not handled, the ports go.
    void disconnectAt(int k);
    // One byte in the middle of the first reply to message k has its lowest bit flipped.
    void corruptReplyTo(int k);
    // A transmission error on the way in: message k reaches the pedal with the lowest bit of
    // its middle byte flipped (inside the packed data of a file chunk, so its check fails).
    void corruptReceived(int k);
    // The pedal refuses message k: its only answer is a status reply carrying `status`.
    void refuseWithStatus(int k, uint8_t status);
    void clearFaults();
    // A pedal that has stopped answering: its ports stay, what is sent to it is lost unanswered.
    void setSilent(bool stopsAnswering);

    // Pedal-initiated messages, queued like replies.
    void triggerReconnectHw();
    // "HW Powerdown Listener"; the ports vanish when "HW Powerdown Done" comes back.
    void triggerPowerdown();
    void announceSlotTable();
    // Announces a file push ("f_open"); the computer's answers drive the rest.
    void pushFile(const std::string& name, std::vector<uint8_t> data);

    // Runs `access` on the pedal under the simulator's lock, to read or set up its state
    // (storage limit, identity, slots). `access` must not call back into this object.
    void withPedal(const std::function<void(SimulatedPedal&)>& access);
    int messagesReceived() const;

    struct Core;

private:
    const juce::String offeredPortName;
    std::shared_ptr<Core> core;
    std::thread delivery;
};
