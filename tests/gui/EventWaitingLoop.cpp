#include "gui/EventWaitingLoop.h"

namespace juce
{
// The message loop's own step (juce_events), as JUCE's runDispatchLoop takes it: dispatches the
// next message or event, waiting for one.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

bool runMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        juce::dispatchNextMessageOnSystemQueue(false);
    }
    return true;
}

void runMessagesFor(std::chrono::milliseconds time)
{
    const auto end = std::chrono::steady_clock::now() + time;
    runMessagesUntil([end] { return std::chrono::steady_clock::now() >= end; }, time);
}

MessageLoopWaker::MessageLoopWaker() : juce::Thread("Message loop waker")
{
    startThread();
}

MessageLoopWaker::~MessageLoopWaker()
{
    stopThread(1000);
}

void MessageLoopWaker::run()
{
    while (!threadShouldExit())
    {
        juce::MessageManager::callAsync([] {});
        wait(1);
    }
}
