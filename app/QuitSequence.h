#pragma once

#include <functional>
#include <thread>

class Pedal;
class IRFlowRegistry;

// The part of quitting that may wait for the pedal, run on a thread of its own so the message
// thread stays free: running flows are asked to stop before their next file or slot and given a
// moment to end whole, then the device model stops (its close is bounded), and
// the flows cut short by that are waited for. Then `whenDone` runs on the message thread. With a
// pedal that no longer answers the whole sequence takes under 3 s.
class QuitSequence
{
public:
    // How long flows get to end their current file before the device model stops under them.
    static constexpr int flowWaitMs = 500;

    QuitSequence(Pedal& device, IRFlowRegistry& flows, std::function<void()> whenDone);
    // Waits for the sequence's thread (it is bounded).
    ~QuitSequence();

    QuitSequence(const QuitSequence&) = delete;
    QuitSequence& operator=(const QuitSequence&) = delete;

private:
    std::thread worker;
};
