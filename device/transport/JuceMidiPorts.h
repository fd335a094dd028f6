#pragma once

#include "device/transport/MidiPorts.h"

// The system's MIDI ports through JUCE's MidiInput and MidiOutput.
class JuceMidiPortProvider : public MidiPortProvider
{
public:
    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;

    std::unique_ptr<MidiOutputPort> openOutput(const juce::String& name) override;
    std::unique_ptr<MidiInputPort> openInput(const juce::String& name, juce::MidiInputCallback& callback) override;
};
