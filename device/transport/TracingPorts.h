#pragma once

#include "device/transport/MidiPorts.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>

// The traffic log: one line per MIDI message in or out, "<in|out> <ms since the log began> <hex
// bytes>", written and flushed as it happens so a log survives a crash. Thread-safe.
class TrafficLog
{
public:
    // Starts the file afresh; isOpen() tells whether it could be written.
    explicit TrafficLog(const juce::File& file);

    bool isOpen() const { return stream != nullptr; }
    juce::String getFailure() const { return failure; }

    void record(bool incoming, const juce::MidiMessage& message);

private:
    std::mutex lock;
    std::unique_ptr<juce::FileOutputStream> stream;
    juce::String failure;
    const double startMs;
};

// A port provider that passes everything to another and writes each message sent or received
// to a traffic log. Only put in place when a log is asked for, so untraced traffic costs nothing.
class TracingPortProvider : public MidiPortProvider
{
public:
    TracingPortProvider(MidiPortProvider& inner, TrafficLog& log);

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<MidiOutputPort> openOutput(const juce::String& name) override;
    std::unique_ptr<MidiInputPort> openInput(const juce::String& name, juce::MidiInputCallback& callback) override;

private:
    MidiPortProvider& inner;
    TrafficLog& log;
};

// The application's ports: `ports` itself, or, when the environment variable CABVAULT_TRACE
// names a file, `ports` traced into that file. Decided once, at the first call.
MidiPortProvider& traceIfAsked(MidiPortProvider& ports);
