/*
 * Wraps MIDI ports so that complete messages in both directions are written to a text log on their
 * way through. The provider opens the real port through the inner provider and returns a wrapper
 * around it. The wrappers share one log by reference, so the log must outlive them, and its lock
 * keeps lines from different threads whole. An environment variable switches tracing on; without
 * it, or when the log cannot be opened, the given provider is used unwrapped.
 */
#include "device/transport/TracingPorts.h"

TrafficLog::TrafficLog(const juce::File& file) : startMs(juce::Time::getMillisecondCounterHiRes())
{
    auto opened = std::make_unique<juce::FileOutputStream>(file);
    // JUCE opens an existing file for appending, so old contents are cut off here; a failure
    // leaves `stream` null and turns record into a no-op.
    if (opened->failedToOpen() || !opened->setPosition(0) || !opened->truncate().wasOk())
    {
        failure =
            "Cannot write the traffic log \"" + file.getFullPathName() + "\": " + opened->getStatus().getErrorMessage();
        return;
    }
    stream = std::move(opened);
}

void TrafficLog::record(bool incoming, const juce::MidiMessage& message)
{
    if (stream == nullptr)
        return;
    const auto bytes = juce::String::toHexString(message.getRawData(), message.getRawDataSize()).toUpperCase();
    // The time is read under the lock, so lines from the two directions stay in time order.
    const std::lock_guard guard(lock);
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - startMs;
    const auto line = juce::String(incoming ? "in  " : "out ") + juce::String(elapsed, 3) + " " + bytes + "\n";
    // The null line ending leaves "\n" as written. A line reads like "out 12.500 F0 01 F7", with
    // the time in milliseconds.
    stream->writeText(line, false, false, nullptr);
    // Flushed per line, so the log is current if the process ends abruptly.
    stream->flush();
}

namespace
{
class TracingOutput : public MidiOutputPort
{
public:
    TracingOutput(std::unique_ptr<MidiOutputPort> innerPort, TrafficLog& trafficLog)
        : port(std::move(innerPort)), log(trafficLog)
    {}

    void sendMessageNow(const juce::MidiMessage& message) override
    {
        // Logged before sending, so a request's line precedes the reply it triggers.
        log.record(false, message);
        port->sendMessageNow(message);
    }

private:
    std::unique_ptr<MidiOutputPort> port;
    TrafficLog& log;
};

class TracingCallback : public juce::MidiInputCallback
{
public:
    TracingCallback(juce::MidiInputCallback& target, TrafficLog& trafficLog) : callback(target), log(trafficLog) {}

    void handleIncomingMidiMessage(juce::MidiInput* source, const juce::MidiMessage& message) override
    {
        // Logged before delivery, so anything the listener sends in response appears later.
        log.record(true, message);
        callback.handleIncomingMidiMessage(source, message);
    }

    void handlePartialSysexMessage(juce::MidiInput* source, const juce::uint8* data, int size, double time) override
    {
        // Forwarded without a log line.
        callback.handlePartialSysexMessage(source, data, size, time);
    }

private:
    juce::MidiInputCallback& callback;
    TrafficLog& log;
};

class TracingInput : public MidiInputPort
{
public:
    TracingInput(std::unique_ptr<TracingCallback> tracingCallback, std::unique_ptr<MidiInputPort> innerPort)
        : callback(std::move(tracingCallback)), port(std::move(innerPort))
    {}

    void start() override { port->start(); }
    void stop() override { port->stop(); }

private:
    // Declared first so it goes last: the inner port may deliver until it is destroyed.
    std::unique_ptr<TracingCallback> callback;
    std::unique_ptr<MidiInputPort> port;
};
} // namespace

TracingPortProvider::TracingPortProvider(MidiPortProvider& innerProvider, TrafficLog& trafficLog)
    : inner(innerProvider), log(trafficLog)
{}

juce::StringArray TracingPortProvider::getInputNames()
{
    return inner.getInputNames();
}

juce::StringArray TracingPortProvider::getOutputNames()
{
    return inner.getOutputNames();
}

std::unique_ptr<MidiOutputPort> TracingPortProvider::openOutput(const juce::String& name)
{
    auto port = inner.openOutput(name);
    if (port == nullptr)
        return nullptr;
    return std::make_unique<TracingOutput>(std::move(port), log);
}

std::unique_ptr<MidiInputPort> TracingPortProvider::openInput(const juce::String& name,
                                                              juce::MidiInputCallback& callback)
{
    // Created first because the inner port needs a reference to it; it lives on the heap, so
    // moving the pointer into TracingInput leaves that reference valid.
    auto tracing = std::make_unique<TracingCallback>(callback, log);
    auto port = inner.openInput(name, *tracing);
    if (port == nullptr)
        return nullptr;
    return std::make_unique<TracingInput>(std::move(tracing), std::move(port));
}

MidiPortProvider& traceIfAsked(MidiPortProvider& ports)
{
    const auto path = juce::SystemStats::getEnvironmentVariable("CABVAULT_TRACE", {});
    if (path.isEmpty())
        return ports;
    // Built on the first traced call and kept until exit. A relative path is taken from the
    // working directory, an absolute one as it is.
    static TrafficLog log(juce::File::getCurrentWorkingDirectory().getChildFile(path));
    if (!log.isOpen())
    {
        juce::Logger::writeToLog(log.getFailure());
        return ports;
    }
    // Bound to the provider of the first traced call, which must therefore outlive it; destroyed
    // before `log`, which it refers to.
    static TracingPortProvider traced(ports, log);
    return traced;
}
