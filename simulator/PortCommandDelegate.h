#pragma once

#include "device/commands/CommandDelegate.h"
#include "device/transport/MidiPorts.h"

// Sends what a command manager produces straight to one output port, for driving the manager
// against the simulated pedal without a device model in between.
class PortCommandDelegate : public CommandDelegate
{
public:
    explicit PortCommandDelegate(MidiOutputPort& port) : output(port) {}
    void sendMidiMessage(const juce::MidiMessage& message) override { output.sendMessageNow(message); }

private:
    MidiOutputPort& output;
};
