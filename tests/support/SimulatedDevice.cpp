/*
 * Connects a device model to a simulated pedal and runs the message loop by hand while a test
 * waits for a state. connect starts the model and waits through pumpMessagesUntil, and the pedal's
 * own view is read under the simulator's lock.
 */
#include "support/SimulatedDevice.h"

#include "device/commands/PedalFacts.h"

#include <juce_events/juce_events.h>

DeviceTimings fastDeviceTimings()
{
    DeviceTimings timings;
    timings.pollIntervalMs = 20;
    timings.connectDelayMs = 0;
    timings.closeSettleMs = 5;
    timings.queueCheckMs = 5;
    timings.portOpenWaitMs = 5000;
    return timings;
}

bool pumpMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // limit of zero. Each round dispatches messages for about 2 ms.
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    }
    return true;
}

SimulatedPedal SimulatedDevice::makePedal()
{
    SimulatedPedal pedal(100, 50);
    pedal.setSlot(0, "Factory Green");
    pedal.setSlot(1, "Factory Blue");
    pedal.setSlot(50, "My First Cab");
    pedal.setSlot(55, "Old Name");
    return pedal;
}

// The device is built from ports and pushedFiles, so it has to stay declared after both.
SimulatedDevice::SimulatedDevice(SimulatedPedal pedal, DeviceTimings timings)
    : ports(std::move(pedal)), device(ports, timings, pushedFiles.get())
{
    device.getMidiManager().setPortNames({ PedalFacts::usualPortName });
}

bool SimulatedDevice::connect()
{
    device.start();
    return waitForState(DeviceState::Connected);
}

bool SimulatedDevice::waitForState(int state, std::chrono::milliseconds limit)
{
    // The state is looked at only between rounds of dispatching, so one that comes and goes within
    // a round can be missed.
    return pumpMessagesUntil([&] { return device.getState() == state; }, limit);
}

std::string SimulatedDevice::pedalSlotName(int slot)
{
    // The result type is spelled out because it cannot be deduced from a lambda.
    return pedal<std::string>([slot](SimulatedPedal& p) { return p.getSlot(slot).name; });
}

int SimulatedDevice::pedalReceived(const std::string& name)
{
    return pedal<int>([&name](SimulatedPedal& p) { return p.timesReceived(name); });
}
