#pragma once

#include "device/transport/MidiPorts.h"
#include "foundation/ErrorReporter.h"
#include "foundation/ThreadSafeBroadcaster.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>
#include <mutex>

// Finds the pedal's input and output ports by name fragments, opens and closes them, sends on
// the output and hands every received message to its listeners (on the MIDI input thread).
class MidiManager : public ErrorReporter,
                    public ThreadSafeBroadcaster<juce::MidiInputCallback*>,
                    public juce::MidiInputCallback
{
public:
    MidiManager(MidiPortProvider& ports, juce::StringArray portNames);
    ~MidiManager() override;

    void setPortNames(juce::StringArray newPortNames);
    juce::StringArray getPortNames() const;

    // The first device name containing a fragment (case-sensitive), fragments tried in order;
    // empty when none does.
    juce::String findPortName(bool isInput);
    bool isDevicePresent();
    // Every input and output port name the system offers, each once, for a user to choose from.
    juce::StringArray listPortNames();

    // Opens both ports and starts the input; on failure records the error, closes both and
    // throws std::runtime_error.
    void open();
    void close();
    bool isOpen() const;

    // Sends at once on the open output; does nothing while it is closed.
    void send(const juce::MidiMessage& message);

    void handleIncomingMidiMessage(juce::MidiInput* source, const juce::MidiMessage& message) override;
    // JUCE delivers System Exclusive messages whole through handleIncomingMidiMessage.
    void handlePartialSysexMessage(juce::MidiInput*, const juce::uint8*, int, double) override {}

private:
    struct OpenPorts
    {
        std::unique_ptr<MidiOutputPort> output;
        std::unique_ptr<MidiInputPort> input;
    };

    // Detaches the ports under the lock, so no send reaches them after this returns; stopping
    // them happens outside the lock, since stopping the input waits for a delivery in progress,
    // whose listeners may send.
    OpenPorts takePorts();
    [[noreturn]] void fail(const std::string& text);

    MidiPortProvider& ports;

    mutable std::mutex namesLock; // the names are replaced from the server step's thread
    juce::StringArray portNames;

    mutable std::mutex portLock; // held by send and while the ports are installed or taken away
    std::unique_ptr<MidiOutputPort> output;
    std::unique_ptr<MidiInputPort> input;
};
