/*
 * Owns the connection to a pedal for a command-line run and keeps JUCE's message loop turning
 * while something is awaited. connect() starts the pedal and waits for it; the destructor closes
 * it again. Both wait through keepPumpingUntil(), which reports progress and answers a stop
 * request by stopping the pedal on a worker. The `stopping` future shared by these steps marks
 * that such a stop has been launched.
 */
#include "PedalSession.h"

#include "device/commands/PedalFacts.h"
#include "device/transport/PedalPortNames.h"
#include "simulator/SimulatedPedalSwitch.h"

#include <iostream>

namespace
{
// A real pedal needs its start-up time after its ports appear; the simulated one is up at once.
DeviceTimings cliTimings()
{
    DeviceTimings timings;
    timings.pollIntervalMs = 200;
    if (isSimulatedPedalSelected())
        timings.connectDelayMs = 0;
    return timings;
}

constexpr int progressEverySeconds = 2;
} // namespace

PedalSession::PedalSession(const juce::File& trace, const juce::String& portName, std::function<bool()> stopAsked)
    : stopRequested(std::move(stopAsked))
{
    MidiPortProvider* ports = &getMidiPortProvider();
    // With a trace file, the tracing provider wraps the real one and is handed to the pedal in its
    // place. It has to exist before the pedal is built on it.
    if (trace != juce::File())
    {
        log = std::make_unique<TrafficLog>(trace);
        traced = std::make_unique<TracingPortProvider>(*ports, *log);
        ports = traced.get();
    }
    pedal = std::make_unique<Pedal>(*ports, cliTimings());
    pedal->getMidiManager().setPortNames(withChosenPort(juce::StringArray(PedalFacts::usualPortName), portName));
}

PedalSession::~PedalSession()
{
    // The exit commands go out on a worker while the message loop runs, as in the application.
    if (pedal->isConnected() && !stopping.valid())
        runWorking("Closing the connection", [this] { pedal->closeConnection(true); });
    // Covers a stop launched earlier as well as one launched during the closing above. The worker
    // is waited for with the loop still running, so the stop below does not overlap it.
    if (stopping.valid())
        keepPumpingUntil([this] { return stopping.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                         "Closing the connection");
    pedal->stop();
}

std::optional<juce::String> PedalSession::getTraceFailure() const
{
    if (log != nullptr && !log->isOpen())
        return log->getFailure();
    return std::nullopt;
}

std::optional<juce::String> PedalSession::connect(std::chrono::seconds timeout)
{
    pedal->start();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    keepPumpingUntil(
        [&] { return pedal->isConnected() || stopRequested() || std::chrono::steady_clock::now() > deadline; },
        "Waiting for the pedal");
    // Asked before the stop, so a pedal that connected just as a stop came still counts as
    // connected.
    if (pedal->isConnected())
        return std::nullopt;
    if (stopRequested())
        return "Stopped while waiting for the pedal";

    // Separates a missing port from a port that is there but whose pedal did not answer in time;
    // the second case adds the latest error, if there is one.
    if (!pedal->getMidiManager().isDevicePresent())
        return "No pedal found: no MIDI port named \""
               + pedal->getMidiManager().getPortNames().joinIntoString("\" or \"") + "\" appeared within "
               + juce::String(timeout.count())
               + " s. Is the VT-60CX+ connected by USB and switched on? If the system names its ports "
                 "otherwise, list them with \"cabvault-cli ports\" and name one with --port.";
    auto reason = "The pedal did not connect within " + juce::String(timeout.count()) + " s";
    const auto errors = pedal->getErrors();
    if (!errors.empty())
        reason += ": " + juce::String(errors.back());
    return reason;
}

// Runs on the message thread and returns when `done` holds, which is tested before the first wait.
// A stop request does not end the loop by itself: `done` must still come true.
void PedalSession::keepPumpingUntil(const std::function<bool()>& done, const juce::String& what)
{
    const auto started = std::chrono::steady_clock::now();
    auto nextReport = started + std::chrono::seconds(progressEverySeconds);
    while (!done())
    {
        if (stopRequested() && !stopping.valid())
        {
            std::cout << "Stopping: the pedal's file is closed first" << std::endl;
            // A valid future keeps this from being launched twice. The stop runs on its own thread
            // so that the message loop can go on turning meanwhile.
            stopping = std::async(std::launch::async, [this] { pedal->stop(); });
        }
        // Slices of 5 ms keep `done` and the stop request checked often while messages are
        // delivered.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        const auto now = std::chrono::steady_clock::now();
        if (now >= nextReport)
        {
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - started).count();
            std::cout << what << "... " << seconds << " s" << std::endl;
            // Stepping from the previous due time, not from now, keeps reports at about 2, 4 and 6
            // s without drifting by the length of a slice.
            nextReport += std::chrono::seconds(progressEverySeconds);
        }
    }
}
