#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Where the command manager's messages leave: the device model sends them on the MIDI output.
class CommandDelegate
{
public:
    virtual ~CommandDelegate() = default;
    virtual void sendMidiMessage(const juce::MidiMessage& /*message*/) {}
};
