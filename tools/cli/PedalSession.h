#pragma once

#include "device/model/Pedal.h"
#include "device/transport/TracingPorts.h"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>

// The pedal for one run of the tool: the same port search as the application (or the simulated
// pedal with CABVAULT_SIMULATED_PEDAL=1), its traffic logged when asked, a device model that is
// started, waited for and closed properly at the end. The calling thread is the message thread.
class PedalSession
{
public:
    // `trace` may be an invalid file: no log. `portName`, when not empty, names the pedal's
    // ports for when none has the usual name. Once `stopRequested` says so (Ctrl-C), the wait
    // for the pedal ends and the work under way is ended as quitting the application ends it:
    // a file being written is closed on the pedal first.
    PedalSession(const juce::File& trace, const juce::String& portName, std::function<bool()> stopRequested);
    ~PedalSession();

    // Why the trace file cannot be written, if it cannot.
    std::optional<juce::String> getTraceFailure() const;

    // Starts the device model and waits up to `timeout` for the connection; the reason when it
    // did not come.
    std::optional<juce::String> connect(std::chrono::seconds timeout);

    Pedal& device() { return *pedal; }

    // Runs `job` on a worker thread while this thread keeps the message loop going (the device
    // model opens its ports there), printing a line each few seconds so long work shows progress.
    template <typename Job>
    auto runWorking(const juce::String& what, Job job)
    {
        auto result = std::async(std::launch::async, std::move(job));
        keepPumpingUntil([&] { return result.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; },
                         what);
        return result.get();
    }

private:
    void keepPumpingUntil(const std::function<bool()>& done, const juce::String& what);

    const std::function<bool()> stopRequested;
    // The stop of the device model after a stop request, on a thread of its own: the message
    // loop must keep running while the pedal's file is closed.
    std::future<void> stopping;
    std::unique_ptr<TrafficLog> log;
    std::unique_ptr<TracingPortProvider> traced;
    std::unique_ptr<Pedal> pedal;
};
