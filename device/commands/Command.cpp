/*
 * Steps one command through a run: start builds the first request, processReply matches replies
 * and advances the indexes, and followUpRequest or nextRequest builds what comes next. A run ends
 * through endRunLocked, whether by completion, failure or time-out, and the first to get there
 * decides the final state. The run fields rely on the caller holding lockRun, while endLock guards
 * the end of the run, so fail can come from another thread.
 */
#include "device/commands/Command.h"

#include <algorithm>
#include <chrono>

Command::Command(std::string commandName, uint64_t commandId, std::vector<SysExMessage> requestTemplates,
                 std::vector<SysExMessage> replyTemplates, Handler replyHandler)
    : id(commandId),
      requests(std::move(requestTemplates)),
      replies(std::move(replyTemplates)),
      handler(std::move(replyHandler)),
      name(std::move(commandName)),
      expectsReplies(!replies.empty())
{}

Command::Command(const Command& other)
    : ErrorReporter(),
      nextRequestIndex(other.nextRequestIndex),
      nextReplyIndex(other.nextReplyIndex),
      request(other.request),
      id(other.id),
      requests(other.requests),
      replies(other.replies),
      repeatRepliesFrom(other.repeatRepliesFrom),
      state(other.state.load()),
      handler(other.handler),
      name(other.name),
      expectsReplies(other.expectsReplies)
{}

Command::~Command() = default;

juce::MidiMessage Command::emptyMessage()
{
    static constexpr uint8_t bytes[] = { 0xF0, 0xF7 };
    return juce::MidiMessage(bytes, 2);
}

bool Command::hasContent(const juce::MidiMessage& message)
{
    const auto size = message.getRawDataSize();
    if (size > 0 && message.getRawData()[0] == 0xF0)
        return size > 2;
    return size > 0;
}

juce::MidiMessage Command::start(const CommandRequest& startRequest)
{
    nextRequestIndex = 0;
    nextReplyIndex = 0;
    if (startRequest.resetTransfer)
        transfer.restart(startRequest.param);
    if (startRequest.source)
        transfer.source = startRequest.source;

    {
        const std::lock_guard lock(endLock);
        run = Run::running;
        state = CommandState::Processing;
        // A promise can be fulfilled only once, so each run needs a new one.
        finished = std::promise<void>();
        finishedFuture = finished.get_future().share();
        runCompletion = startRequest.completion;
    }

    const CommandRequest* source = &startRequest;
    // A handler that returns true has filled the command's own `request`, which then replaces the
    // caller's.
    if (!expectsReplies && callHandler(false))
        source = &request;
    return buildRequest(*source);
}

juce::MidiMessage Command::nextRequest(bool& isLast)
{
    if (nextRequestIndex < requests.size())
    {
        isLast = nextRequestIndex + 1 >= requests.size();
        if (!expectsReplies)
            callHandler(false);
        return buildRequest(request);
    }
    if (!expectsReplies)
        complete();
    return emptyMessage();
}

juce::MidiMessage Command::followUpRequest(bool& isLast)
{
    if (nextRequestIndex >= requests.size())
        return emptyMessage();
    isLast = nextRequestIndex + 1 >= requests.size();
    return buildRequest(request);
}

juce::MidiMessage Command::buildRequest(const CommandRequest& from)
{
    // A handler may have moved the index; a command registered by name only has no templates.
    if (nextRequestIndex >= requests.size())
        return emptyMessage();

    // Data wins over text, and text over params. The template is filled in place, so it keeps
    // these bytes after the run.
    auto& message = requests[nextRequestIndex++];
    if (!from.data.empty())
        message.fillFromData(from.data);
    else if (!from.text.empty())
        message.fillFromText(from.text);
    else if (!message.placeholders.empty())
        message.fillFromParams(from.params);
    return message.toMidiMessage();
}

bool Command::hasMoreRequestsThanReplies() const
{
    return replies.empty() || replies.size() < requests.size();
}

bool Command::processReply(const juce::MidiMessage& message, bool& completed)
{
    completed = false;
    if (replies.empty())
        return false;

    // A listener is never started, so nothing resets its index. With one reply it stands at 1
    // after a match, and this brings it back to 0 for the next message.
    nextReplyIndex = std::min<uint32_t>(nextReplyIndex, static_cast<uint32_t>(replies.size() - 1));
    if (!replies[nextReplyIndex].matches(message))
    {
        const auto repeatFrom = static_cast<uint32_t>(repeatRepliesFrom);
        // The sign is tested first because -1 becomes a huge value in the unsigned `repeatFrom`.
        if (repeatRepliesFrom < 0 || repeatFrom >= nextReplyIndex || !replies[repeatFrom].matches(message))
            return false;
        nextReplyIndex = repeatFrom;
        // In "Rewrite Effects" (repeat from 1), a second "60 23" while index 3 is expected sets
        // the reply index to 1 and the request index to 2, so request 2 is sent again.
        nextRequestIndex = repeatFrom + 1;
    }

    ++nextReplyIndex;
    // With more requests than replies, the last reply does not complete the run: in "Rewrite
    // Effects" the fourth reply still releases the fifth request, and the manager calls complete()
    // after queuing it.
    if (nextReplyIndex < replies.size() || hasMoreRequestsThanReplies())
    {
        callHandler(true);
    }
    else
    {
        completed = true;
        complete();
    }
    return true;
}

void Command::complete()
{
    {
        const std::lock_guard lock(endLock);
        // A run that already ended (timed out, failed) keeps its final state.
        if (run == Run::ended)
            return;
        state = CommandState::Completed;
    }
    // Called without endLock, because the handler may call fail(), which takes it. If it does,
    // endRun below finds the run ended and the Error state stays.
    callHandler(true);
    endRun(CommandState::Completed);
}

void Command::fail()
{
    const std::lock_guard lock(endLock);
    if (run == Run::never)
        state = CommandState::Error;
    else
        endRunLocked(CommandState::Error);
}

bool Command::endRun(CommandState finalState)
{
    const std::lock_guard lock(endLock);
    return endRunLocked(finalState);
}

bool Command::endRunLocked(CommandState finalState)
{
    // Makes later attempts harmless; fulfilling the promise twice would throw.
    if (run != Run::running)
        return false;
    state = finalState;
    run = Run::ended;
    finished.set_value();
    if (runCompletion)
        runCompletion->fulfil(finalState);
    runCompletion.reset();
    return true;
}

CommandState Command::waitFinished(uint32_t timeoutMs)
{
    std::shared_future<void> future;
    {
        const std::lock_guard lock(endLock);
        future = finishedFuture;
    }
    // Waits on a copy of the future with no lock held, so the run can end meanwhile. If it ends
    // just as the wait runs out, endRun changes nothing and the real final state is returned.
    if (future.valid() && future.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready)
        endRun(CommandState::Timeout);
    return state.load();
}

bool Command::isRunning() const
{
    const std::lock_guard lock(endLock);
    return run == Run::running;
}

std::string Command::stateName() const
{
    return ::stateName(state.load());
}

bool Command::callHandler(bool afterReply)
{
    if (!handler)
        return false;
    try
    {
        return handler(*this, afterReply);
    }
    catch (const SysExFieldError& e)
    {
        addError("ERROR: reply of command " + name + " too short: " + e.what());
        if (afterReply)
            fail();
    }
    catch (...)
    {
        // Only recorded: unlike a reply that is too short, this does not fail the run.
        addErrorFromException(std::current_exception());
    }
    return false;
}
