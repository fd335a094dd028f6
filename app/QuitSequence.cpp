#include "app/QuitSequence.h"

#include "device/model/Pedal.h"
#include "ir/IRFlowRegistry.h"

#include <juce_events/juce_events.h>

QuitSequence::QuitSequence(Pedal& device, IRFlowRegistry& flows, std::function<void()> whenDone)
    : worker([&device, &flows, whenDone = std::move(whenDone)] {
          flows.cancelBetweenFiles();
          flows.waitForAll(flowWaitMs);
          // Cancels what a silent pedal holds up; a flow's later commands are refused at once.
          device.stop();
          flows.waitForAll(flowWaitMs);
          juce::MessageManager::callAsync(whenDone);
      })
{}

QuitSequence::~QuitSequence()
{
    if (worker.joinable())
        worker.join();
}
