#pragma once

#include "device/commands/CommandRequest.h"
#include "device/commands/CommandState.h"
#include "device/commands/FileTransferState.h"
#include "device/transport/SysExMessage.h"
#include "foundation/ErrorReporter.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One catalogue command: request templates sent in order and reply templates expected in
// order, driven one run at a time by the command manager, with the device model's handler
// called on the replies.
//
// Handler contract: handler(command, afterReply) returns bool; an empty handler counts as false.
// - afterReply false: called just before a request of a command without reply templates is
//   built; at start, true makes the first request come from the command's own `request`.
// - afterReply true: called after each accepted reply (replies[nextReplyIndex - 1] holds the
//   received bytes) and once more by complete().
// - A handler may write `request`, move the indexes back, use the transfer state and fail().
// - An exception from a handler is caught and its text added to this command's errors. When the
//   exception is a SysExFieldError (a reader ran past the end of an accepted reply) the run also
//   fails: a reply too short for its fields is never a success.
//
// Threads: the manager's running thread (its worker, or a caller of execute() when the manager
// is idle) runs start, nextRequest and waitFinished; the MIDI input thread runs
// processReply, the handlers and the follow-up requests; fail may come from any thread. The
// run fields (indexes, templates, request, transfer state) belong to whoever holds lockRun().
// Each run ends exactly once; later attempts to end it change nothing.
class Command : public ErrorReporter
{
public:
    using Handler = std::function<bool(Command&, bool afterReply)>;

    Command(std::string name, uint64_t id, std::vector<SysExMessage> requests, std::vector<SysExMessage> replies,
            Handler handler = {});
    // Copies the id, templates, state, indexes, handler, name and request; the copy gets a fresh
    // transfer state and a fresh run.
    Command(const Command& other);
    Command& operator=(const Command&) = delete;
    ~Command() override;

    // Begins a run and returns its first message (the empty message if it has no request).
    juce::MidiMessage start(const CommandRequest& startRequest);
    // The next message of the run built from `request`, or the empty message. A command without
    // reply templates calls its handler first, and complete() once nothing is left.
    juce::MidiMessage nextRequest(bool& isLast);
    // As nextRequest, without calling the handler: the request that an accepted reply unlocks.
    juce::MidiMessage followUpRequest(bool& isLast);

    virtual bool processReply(const juce::MidiMessage& message, bool& completed);
    virtual void complete();
    virtual void fail();

    // Waits for the end of the current run; a run still going after `timeoutMs` ends as Timeout.
    CommandState waitFinished(uint32_t timeoutMs);

    bool hasMoreRequestsThanReplies() const;
    // True while a run has started and not yet ended.
    bool isRunning() const;
    CommandState getState() const { return state.load(); }
    std::string stateName() const;

    // Held by whoever uses the run fields: the worker while starting, the MIDI input thread while
    // processing a reply, the device model while preparing the command before sending it.
    std::unique_lock<std::mutex> lockRun() { return std::unique_lock(runLock); }

    // 0xF0 0xF7: "no message".
    static juce::MidiMessage emptyMessage();
    static bool hasContent(const juce::MidiMessage& message);

    uint32_t nextRequestIndex = 0;
    uint32_t nextReplyIndex = 0;
    CommandRequest request;

    // The file transfer of the run; restarted when a run resets the transfer.
    FileTransferState transfer;

    const uint64_t id;
    std::vector<SysExMessage> requests;
    std::vector<SysExMessage> replies;
    // The reply that starts a part the pedal may repeat (the effects of "FX Param Info", the
    // writes of a pushed file), or -1. When the reply expected next does not match but this one
    // does, the run goes back to it: reply r unlocks request r + 1 as on the first pass.
    int repeatRepliesFrom = -1;
    std::atomic<CommandState> state { CommandState::Idle };
    Handler handler;
    const std::string name;
    const bool expectsReplies;

private:
    enum class Run
    {
        never,
        running,
        ended
    };

    juce::MidiMessage buildRequest(const CommandRequest& from);
    bool callHandler(bool afterReply);
    // Ends the current run with `finalState` if it is still running; true if this call ended it.
    bool endRun(CommandState finalState);
    bool endRunLocked(CommandState finalState);

    std::mutex runLock;
    mutable std::mutex endLock;
    Run run = Run::never;
    std::promise<void> finished;
    std::shared_future<void> finishedFuture;
    // The starting request's outcome, told as soon as the run ends so its caller wakes at once.
    std::shared_ptr<CommandCompletion> runCompletion;
};
