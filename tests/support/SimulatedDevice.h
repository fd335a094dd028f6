#pragma once

#include "device/model/Pedal.h"
#include "simulator/SimulatedPedalPorts.h"
#include "support/ScopedTempFolder.h"

#include <chrono>
#include <functional>
#include <future>
#include <string>

// Waits short enough for tests: a poll every 20 ms, no start-up pause for the pedal.
DeviceTimings fastDeviceTimings();

// Runs the message loop (the poll timer, the port opening) until `done` holds or `limit` passes.
bool pumpMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// Runs `job` on a thread of its own while this (the message) thread keeps the message loop going,
// as a workflow's worker thread does in the program, and returns its result.
template <typename Job>
auto runWhilePumping(Job job)
{
    auto result = std::async(std::launch::async, std::move(job));
    pumpMessagesUntil([&] { return result.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; },
                      std::chrono::seconds(60));
    return result.get();
}

// A device model on a simulated VT-60CX+ (100 slots, the first user slot 50, slots 0, 1, 50 and
// 55 holding IRs), its pushed files going to a temporary folder.
class SimulatedDevice
{
public:
    explicit SimulatedDevice(SimulatedPedal pedal = makePedal(), DeviceTimings timings = fastDeviceTimings());

    static SimulatedPedal makePedal();

    // Starts the model and waits until it is connected; false if it did not get there in time.
    bool connect();
    bool waitForState(int state, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Reads the pedal's state under the simulator's lock.
    template <typename Result>
    Result pedal(const std::function<Result(SimulatedPedal&)>& read)
    {
        Result result {};
        ports.withPedal([&](SimulatedPedal& p) { result = read(p); });
        return result;
    }
    std::string pedalSlotName(int slot);
    int pedalReceived(const std::string& name);

    SimulatedPedalPorts ports;
    ScopedTempFolder pushedFiles;
    Pedal device;
};
