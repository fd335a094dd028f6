#pragma once

#include "device/commands/CommandState.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The outcome of one request, shared by every copy of it. It is fulfilled at most once: a
// time-out, a cancel and a reply racing each other can never fulfil it twice. It also tells
// the command manager whether a caller waits on it and whether that caller has given up.
class CommandCompletion
{
public:
    CommandCompletion();

    // The first call delivers `state` to the waiters and returns true; later calls do nothing.
    bool fulfil(CommandState state);

    // Marks the request as waited on, then waits. Empty when nothing arrived within `timeoutMs`.
    std::optional<CommandState> waitFor(uint32_t timeoutMs);

    std::shared_future<CommandState> getFuture() const { return future; }
    // A caller will wait on the outcome: such a request is never merged with another.
    void markAwaited() { awaited = true; }
    bool isAwaited() const { return awaited.load(); }

    // The worker claims a request before running it; a caller that gave up abandons it. Once
    // one of the two has happened the other fails, so an abandoned request never runs and a
    // claimed one is never reported as cancelled.
    bool claim();
    bool abandon();

private:
    enum Phase : int
    {
        queued,
        claimed,
        abandoned
    };

    std::promise<CommandState> promise;
    std::shared_future<CommandState> future;
    std::atomic<bool> fulfilled { false };
    std::atomic<bool> awaited { false };
    std::atomic<int> phase { queued };
};

// What a caller asks the command manager to run. Copies share one `completion`.
struct CommandRequest
{
    uint64_t id = 0;
    // A number for the handler; becomes the size of the command's transfer when a run resets it.
    uint32_t param = 0;
    uint32_t timeoutMs = 5000;
    std::string text;
    // Data that a handler sends in pieces (a file written to the pedal). Shared, so a caller that
    // stops waiting cannot free a block that a running transfer still reads. At start the
    // command keeps it as the `source` of its transfer, which no transfer reset clears.
    std::shared_ptr<const juce::MemoryBlock> source;
    std::vector<uint8_t> data;
    std::array<uint8_t, 10> params {};
    bool resetTransfer = true;
    // Never merged with an identical request queued right behind it.
    bool noCoalesce = false;
    std::shared_ptr<CommandCompletion> completion = std::make_shared<CommandCompletion>();

    // Same command with the same id, param, params, text, data and source: running it twice in
    // a row would do the same thing twice.
    bool sameWorkAs(const CommandRequest& other) const;
};
