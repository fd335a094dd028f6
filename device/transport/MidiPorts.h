#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

// The port layer under MidiManager. Two providers exist: the system's MIDI ports through JUCE,
// and the simulated pedal in this process. Ports are listed and opened by name, from one
// listing, so a device plugged in between never shifts what is opened.

class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;
    virtual void sendMessageNow(const juce::MidiMessage& message) = 0;
};

class MidiInputPort
{
public:
    virtual ~MidiInputPort() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

class MidiPortProvider
{
public:
    virtual ~MidiPortProvider() = default;

    virtual juce::StringArray getInputNames() = 0;
    virtual juce::StringArray getOutputNames() = 0;

    // Return null when no port of that exact name exists (any more) or it cannot be opened.
    virtual std::unique_ptr<MidiOutputPort> openOutput(const juce::String& name) = 0;
    virtual std::unique_ptr<MidiInputPort> openInput(const juce::String& name, juce::MidiInputCallback& callback) = 0;
};
