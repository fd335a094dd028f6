#pragma once

#include "device/model/Pedal.h"
#include "simulator/SimulatedPedalPorts.h"

#include <cstdint>
#include <vector>

// A device model that is never connected, whose catalogue commands get their replies from the
// fuzzer: a command's run is started as the command manager starts it and every message is
// offered to it as the MIDI input thread offers replies, so the model's own handlers parse them.
// One per process: the fuzzer keeps it across inputs.
class DeviceUnderFuzz
{
public:
    static DeviceUnderFuzz& get();

    // The commands whose replies reach a handler that only reads them. Left out are the
    // listeners whose handler starts a worker that talks to the pedal ("Reconnect Hw",
    // "HW Powerdown Listener", "Scan All Efx Prm Info Listener", "f_open"): they read nothing
    // from the message but its name, which PushedFileNameFuzz covers.
    const std::vector<Command*>& parsingCommands() const { return commands; }

    // Runs `command` once and offers it every message in order; a run that ended starts again,
    // so later messages meet every reply position. Errors are forgotten afterwards, so the
    // process does not grow from one input to the next.
    void feed(Command& command, const std::vector<juce::MidiMessage>& messages);

    Pedal& model() { return pedal; }

private:
    DeviceUnderFuzz();

    SimulatedPedalPorts ports { SimulatedPedal(), false };
    Pedal pedal;
    std::vector<Command*> commands;
};
