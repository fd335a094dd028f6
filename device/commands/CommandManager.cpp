#include "device/commands/CommandManager.h"

#include "foundation/DiagnosticLog.h"

#include <chrono>
#include <stdexcept>

CommandManager::CommandManager() : sender([this] { runSender(); }), worker([this] { runWorker(); }) {}

CommandManager::~CommandManager()
{
    {
        // Taking the locks orders the flag before both threads' next look at it.
        const std::lock_guard queueGuard(queueLock);
        const std::lock_guard outboxGuard(outboxLock);
        stopRequested = true;
    }
    queueSignal.notify_all();
    outboxSignal.notify_all();
    if (worker.joinable())
        worker.join();
    if (sender.joinable())
        sender.join();
}

void CommandManager::registerCommand(const Command& command)
{
    const std::unique_lock lock(catalogueLock);
    commands.emplace_back(command);
}

void CommandManager::registerListener(const Command& command)
{
    const std::unique_lock lock(catalogueLock);
    listenerCommands.emplace_back(command);
}

Command* CommandManager::findCommand(uint64_t id) const
{
    const std::shared_lock lock(catalogueLock);
    for (auto* list : { &commands, &listenerCommands })
        for (auto& command : *list)
            if (command.id == id)
                return const_cast<Command*>(&command);
    return nullptr;
}

std::vector<Command*> CommandManager::getCommands() const
{
    const std::shared_lock lock(catalogueLock);
    std::vector<Command*> result;
    for (auto& command : commands)
        result.push_back(const_cast<Command*>(&command));
    return result;
}

std::vector<Command*> CommandManager::getListenerCommands() const
{
    const std::shared_lock lock(catalogueLock);
    std::vector<Command*> result;
    for (auto& command : listenerCommands)
        result.push_back(const_cast<Command*>(&command));
    return result;
}

void CommandManager::enqueue(const CommandRequest& request)
{
    const auto* command = findCommand(request.id);
    if (command == nullptr)
    {
        const auto text = "ERROR enqueuing: unknown command - " + std::to_string(request.id);
        addError(text);
        throw std::runtime_error(text);
    }

    {
        const std::lock_guard lock(queueLock);
        const auto next = (writeIndex + 1) % queueSlots;
        if (next == readIndex)
        {
            const auto text = "ERROR enqueuing: queue full (" + std::to_string(queueSlots - 1)
                              + " requests waiting), request dropped - " + command->name;
            addError(text);
            throw std::runtime_error(text);
        }
        queue[writeIndex] = request;
        writeIndex = next;
    }
    queueSignal.notify_all();
}

Command& CommandManager::execute(const CommandRequest& request)
{
    request.completion->markAwaited();
    auto* found = findCommand(request.id);
    if (found != nullptr && beginRunHere())
    {
        if (request.completion->claim())
            runCommand(*found, request);
        endRunHere();
    }
    else
    {
        enqueue(request); // throws for an unknown id
    }
    auto& command = *found;

    const auto result = request.completion->waitFor(request.timeoutMs);
    if (result == CommandState::Completed)
        return command;

    // A caller that stopped waiting must not have its request run later, in the middle of
    // whatever it does next.
    if (!result)
        request.completion->abandon();

    // The state of this request's run: a wait that ran out is a time-out even when the worker has
    // not yet ended the run, and the command's own state may belong to another run.
    const auto text =
        "ERROR executing command : " + command.name + " - " + stateName(result.value_or(CommandState::Timeout));
    addError(text);
    throw std::runtime_error(text);
}

bool CommandManager::isQueueEmpty() const
{
    const std::lock_guard lock(queueLock);
    return readIndex == writeIndex;
}

void CommandManager::cancelCurrent()
{
    if (auto* command = current.load())
        command->fail();
}

void CommandManager::runWorker()
{
    CommandRequest request;
    while (takeNext(request))
    {
        // An abandoned request's caller has been told it failed; it must not run now.
        if (request.completion->claim())
            if (auto* command = findCommand(request.id))
                runCommand(*command, request);
        const std::lock_guard lock(queueLock);
        workerRunning = false;
    }
}

bool CommandManager::beginRunHere()
{
    const std::lock_guard lock(queueLock);
    if (stopRequested || workerRunning || runningHere || readIndex != writeIndex)
        return false;
    runningHere = true;
    return true;
}

void CommandManager::endRunHere()
{
    bool queued = false;
    {
        const std::lock_guard lock(queueLock);
        runningHere = false;
        queued = readIndex != writeIndex;
    }
    // Only requests queued meanwhile need the worker; waking it for nothing costs a switch.
    if (queued)
        queueSignal.notify_all();
}

bool CommandManager::takeNext(CommandRequest& out)
{
    std::unique_lock lock(queueLock);
    for (;;)
    {
        // The timed wake-up only bounds how long a stop request can go unseen.
        // A command run by its caller's thread goes first; the queue waits for it.
        queueSignal.wait_for(lock, std::chrono::milliseconds(idleWakeMs),
                             [this] { return stopRequested.load() || (readIndex != writeIndex && !runningHere); });
        if (stopRequested)
            return false;
        if (readIndex == writeIndex || runningHere)
            continue;

        out = std::move(queue[readIndex]);
        readIndex = (readIndex + 1) % queueSlots;

        // Of identical requests queued back to back only the last runs, unless a caller waits
        // on either of them: a waiting caller must learn the outcome of a real run.
        if (!out.noCoalesce && !out.completion->isAwaited() && readIndex != writeIndex)
        {
            const auto& next = queue[readIndex];
            if (next.sameWorkAs(out) && !next.completion->isAwaited())
            {
                out.completion->fulfil(CommandState::Completed);
                continue;
            }
        }
        workerRunning = true;
        return true;
    }
}

void CommandManager::runCommand(Command& command, const CommandRequest& request)
{
    // Each message is a new object: JUCE's move assignment of a MidiMessage leaks the data it
    // replaces.
    const auto first = [&] {
        const auto runGuard = command.lockRun();
        auto message = command.start(request);
        // Published only once started, so a cancel always finds a running command.
        current = &command;
        return message;
    }();

    waitUntilSent();
    if (Command::hasContent(first))
        sendNow(first);
    if (!command.expectsReplies)
    {
        for (;;)
        {
            bool isLast = false;
            const auto next = [&] {
                const auto runGuard = command.lockRun();
                return command.nextRequest(isLast);
            }();
            if (!Command::hasContent(next))
                break;
            sendNow(next);
        }
    }

    // The end of the run tells the request's completion its final state.
    command.waitFinished(request.timeoutMs);
    current = nullptr;
}

void CommandManager::runSender()
{
    std::unique_lock lock(outboxLock);
    for (;;)
    {
        outboxSignal.wait(lock, [this] { return stopRequested.load() || !outbox.empty(); });
        if (stopRequested)
            return;
        auto message = std::move(outbox.front());
        outbox.pop_front();
        senderBusy = true;
        lock.unlock();
        sendNow(message);
        lock.lock();
        senderBusy = false;
        outboxSignal.notify_all();
    }
}

void CommandManager::sendLater(juce::MidiMessage message)
{
    {
        const std::lock_guard lock(outboxLock);
        outbox.push_back(std::move(message));
    }
    outboxSignal.notify_all();
}

void CommandManager::waitUntilSent()
{
    std::unique_lock lock(outboxLock);
    outboxSignal.wait(lock, [this] { return stopRequested.load() || (outbox.empty() && !senderBusy); });
}

void CommandManager::sendNow(const juce::MidiMessage& message)
{
    callFirst([&message](CommandDelegate* delegate) { delegate->sendMidiMessage(message); });
}

bool CommandManager::offer(Command& command, const juce::MidiMessage& message, bool mustBeRunning)
{
    const auto runGuard = command.lockRun();
    // A run that ended (time-out, cancel) takes no more replies; the listeners may still want them.
    if (mustBeRunning && !command.isRunning())
        return false;

    bool completed = false;
    if (!command.processReply(message, completed))
        return false;

    if (!completed && command.expectsReplies && (!mustBeRunning || command.isRunning()))
    {
        bool isLast = false;
        auto next = command.followUpRequest(isLast);
        if (Command::hasContent(next))
        {
            sendLater(std::move(next));
            if (isLast && command.hasMoreRequestsThanReplies())
                command.complete();
        }
    }
    return true;
}

void CommandManager::handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message)
{
    if (message.getRawDataSize() > 0 && message.getRawData()[0] == 0xF8)
        return;

    if (auto* running = current.load(); running != nullptr && offer(*running, message, true))
        return;

    // A copy of the list, so a handler that looks a command up never takes the catalogue lock twice.
    for (auto* listener : getListenerCommands())
        if (offer(*listener, message, false))
            return;

    logUnhandled(message);
}

void CommandManager::logUnhandled(const juce::MidiMessage& message) const
{
    const auto* running = current.load();
    const auto runningName = running != nullptr ? running->name : std::string();
    if (message.isSysEx())
    {
        const auto payloadSize = message.getSysExDataSize();
        if (payloadSize > 16)
            diagnosticLog("Undefined sysEx MIDI message processing cmd <%s>: %d bytes", runningName.c_str(),
                          payloadSize);
        else
            diagnosticLog("Undefined sysEx MIDI message processing cmd <%s>: %s", runningName.c_str(),
                          message.getDescription().toRawUTF8());
        return;
    }
    diagnosticLog("Received undefined MIDI message: %s\n\tisProgramChange: %d, isMeta: %d, isController: %d",
                  message.getDescription().toRawUTF8(), message.isProgramChange() ? 1 : 0,
                  message.isMetaEvent() ? 1 : 0, message.isController() ? 1 : 0);
}
