#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>

// The message loop run as the program runs it, for benchmarks that time the message thread.
// JUCE's runDispatchLoopUntil, which the tests pump with, sleeps a millisecond at a time when it
// finds nothing to do; on a busy virtual machine such a sleep lasts 15 ms and more, and what is
// posted meanwhile waits for the pump, not for the program. This loop waits in the system's wait
// for events instead, as JUCE's runDispatchLoop does.

// Runs the loop until `done` (asked after each message or event) or `limit`. Something must post
// messages meanwhile (a MessageLoopWaker, or a meter that posts): they wake the wait.
bool runMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// Runs the loop for `time`, under the same condition.
void runMessagesFor(std::chrono::milliseconds time);

// Posts an empty message every millisecond while it lives, so that runMessagesUntil looks at its
// condition that often.
class MessageLoopWaker : private juce::Thread
{
public:
    MessageLoopWaker();
    ~MessageLoopWaker() override;

    MessageLoopWaker(const MessageLoopWaker&) = delete;
    MessageLoopWaker& operator=(const MessageLoopWaker&) = delete;

private:
    void run() override;
};
