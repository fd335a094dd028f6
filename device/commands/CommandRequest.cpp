/*
 * Settles races over one request with atomic operations: one flag picks who delivers the outcome,
 * one phase picks whether it runs.
 */
#include "device/commands/CommandRequest.h"

#include <chrono>

// promise is declared before future, so it is already built here.
CommandCompletion::CommandCompletion() : future(promise.get_future().share()) {}

bool CommandCompletion::fulfil(CommandState state)
{
    // exchange returns the old value, so one caller passes; a second set_value would throw.
    if (fulfilled.exchange(true))
        return false;
    promise.set_value(state);
    return true;
}

std::optional<CommandState> CommandCompletion::waitFor(uint32_t timeoutMs)
{
    awaited = true;
    if (future.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready)
        return std::nullopt;
    return future.get();
}

bool CommandCompletion::claim()
{
    int expected = queued;
    // A request queued twice shares its completion; its second copy still runs.
    return phase.compare_exchange_strong(expected, claimed) || expected == claimed;
}

bool CommandCompletion::abandon()
{
    int expected = queued;
    return phase.compare_exchange_strong(expected, abandoned);
}

bool CommandRequest::sameWorkAs(const CommandRequest& other) const
{
    // source is compared by pointer, so equal bytes in separate blocks differ; timeoutMs,
    // noCoalesce and completion are ignored.
    return id == other.id && param == other.param && params == other.params && text == other.text && data == other.data
           && source == other.source && resetTransfer == other.resetTransfer;
}
