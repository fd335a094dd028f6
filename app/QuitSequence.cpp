#include "app/QuitSequence.h"

#include "device/model/Pedal.h"
#include "ir/IRFlowRegistry.h"

#include <juce_events/juce_events.h>

QuitSequence::QuitSequence(Pedal& device, IRFlowRegistry& flows, std::function<void()> whenDone)
{
    // Before anything else: a dialog cancelled by the quit must not start a flow from its callback.
    flows.refuseNewFlows(true);
    worker = std::thread([&device, &flows, whenDone = std::move(whenDone)] {
        flows.cancelBetweenFiles();
        flows.waitForAll(flowWaitMs);
        // A file being written is closed first; then what a silent pedal holds up is cancelled
        // and a flow's later commands are refused at once.
        device.stop();
        flows.waitForAll(flowWaitMs);
        juce::MessageManager::callAsync(whenDone);
    });
}

QuitSequence::~QuitSequence()
{
    if (worker.joinable())
        worker.join();
}
