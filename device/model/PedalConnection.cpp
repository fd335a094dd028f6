#include "device/model/PedalConnection.h"

#include "device/commands/PedalFacts.h"
#include "device/commands/Respondence.h"

#include <stdexcept>

PedalConnection::PedalConnection(MidiPortProvider& ports, DeviceTimings deviceTimings)
    : timings(deviceTimings), midiManager(ports, { PedalFacts::usualPortName })
{
    commandManager.addListener(this);
}

PedalConnection::~PedalConnection()
{
    stopWorkers();
    stop();
}

bool PedalConnection::start()
{
    midiManager.addListener(&commandManager);
    // The first poll runs right away, on the message thread like every later one; until it has
    // found the pedal's ports or none, the pedal is looked for, not missing.
    if (!stopping)
    {
        setState(DeviceState::Searching);
        startTimer(1);
    }
    return isConnected();
}

void PedalConnection::markStopping()
{
    {
        const std::lock_guard guard(stopLock);
        stopping = true;
    }
    stopSignal.notify_all();
    stopTimer();
}

void PedalConnection::stop()
{
    markStopping();
    disconnect();
    midiManager.removeListener(&commandManager);
    commandManager.removeListener(this);
}

void PedalConnection::stopWorkers()
{
    markStopping();
    workers.refuseAndWait();
}

void PedalConnection::rearm()
{
    clearErrors();
    hold = false;
    // A Reload: the pedal has long settled.
    portsJustAppeared = false;
    const int current = getState();
    if (current == DeviceState::Closed || current == DeviceState::Idle || current == DeviceState::Failed)
        setState(DeviceState::Searching);
}

void PedalConnection::connect(std::function<void(bool)>)
{
    hold = false;
    if (isConnected())
        return;
    clearErrors();
    midiManager.clearErrors();
    openPortsOnMessageThread();
}

void PedalConnection::disconnect()
{
    releasePorts();
}

void PedalConnection::startDisconnect()
{
    workers.start([this] { disconnect(); });
}

int PedalConnection::getState() const
{
    return state.load();
}

bool PedalConnection::isConnected() const
{
    return state.load() == DeviceState::Connected;
}

void PedalConnection::printErrors()
{
    ErrorReporter::printErrors("Koro Device");
    midiManager.printErrors("Midi Manager");
    commandManager.printErrors("Command Manager");
}

void PedalConnection::setState(int newState)
{
    state.exchange(newState);
}

Command& PedalConnection::sendCommand(const CommandRequest& request)
{
    try
    {
        // A worker still busy when the model stopped must not wait for a pedal nobody listens to.
        if (stopping && getState() == DeviceState::Closed)
            throw std::runtime_error("ERROR executing command : the device model has stopped - "
                                     + std::to_string(request.id));
        return commandManager.execute(request);
    }
    catch (const std::exception& e)
    {
        addError(e.what());
        throw;
    }
}

Command& PedalConnection::sendCommandStrict(const CommandRequest& request)
{
    Command& command = sendCommand(request);
    std::string failure;
    {
        const auto runLock = command.lockRun();
        const SysExMessage* reply = lastReply(command);
        if (reply == nullptr)
        {
            failure = "ERROR executing command, no reply received : " + command.name + " - " + command.stateName();
        }
        else if (reply->sameShape(basicStatusTemplate())) // a data reply's first byte is no status
        {
            const BasicRespondence status(*reply);
            if (!status.isSuccess())
                failure = "ERROR in command response : " + command.name + " - " + status.text();
        }
    }
    if (!failure.empty())
    {
        addError(failure);
        throw std::runtime_error(failure);
    }
    return command;
}

const SysExMessage* PedalConnection::lastReply(const Command& command)
{
    if (command.nextReplyIndex == 0 || command.replies.empty())
        return nullptr;
    return &command.replies[std::min<std::size_t>(command.nextReplyIndex, command.replies.size()) - 1];
}

void PedalConnection::postCommand(const CommandRequest& request)
{
    if (getState() == DeviceState::Idle)
        return;
    try
    {
        commandManager.enqueue(request);
    }
    catch (const std::exception& e)
    {
        addError(e.what());
    }
}

// MidiManager guards its ports itself: a send never meets a port being taken away.
void PedalConnection::sendMidiMessage(const juce::MidiMessage& message)
{
    midiManager.send(message);
}

void PedalConnection::releasePorts()
{
    hold = true;
    // Nothing may still be sending when the ports close: stop the running command first. No
    // lock of this object is held here: closing waits for a delivery in progress, whose handler
    // may send.
    commandManager.cancelCurrent();
    midiManager.close();
    setState(DeviceState::Closed);
    commandManager.cancelCurrent();
}

void PedalConnection::restartPolling()
{
    if (!stopping)
        startTimer(timings.pollIntervalMs);
}

bool PedalConnection::sleepUnlessStopping(int milliseconds)
{
    std::unique_lock guard(stopLock);
    return !stopSignal.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return stopping.load(); });
}

void PedalConnection::timerCallback()
{
    stopTimer();
    const bool present = midiManager.isDevicePresent();
    const bool wasPresent = portsPresent;
    portsPresent = present;
    if (present && !wasPresent && polledOnce)
        portsJustAppeared = true;
    polledOnce = true;

    if (hold)
    {
        if (wasPresent && !present)
        {
            setState(DeviceState::Idle);
            hold = false;
        }
        restartPolling();
        return;
    }
    const int current = getState();
    if (current == DeviceState::Searching && !present)
    {
        setState(DeviceState::Idle);
        restartPolling();
        return;
    }
    if (present == isConnected() || current == DeviceState::Connecting || current == DeviceState::Initializing
        || current == DeviceState::Closing || current == DeviceState::UpdatingEffects)
    {
        restartPolling();
        return;
    }
    // The worker restarts the poll once it is done, so connection workers never overlap.
    workers.start([this, present] { runConnectionWorker(present); });
}

void PedalConnection::runConnectionWorker(bool present)
{
    if (present)
    {
        connect([this](bool success) {
            if (stopping)
                return;
            setState(success ? DeviceState::Connected : DeviceState::Failed);
            restartPolling();
        });
        return;
    }
    PedalConnection::setState(DeviceState::Closing);
    disconnect();
    hold = false;
    restartPolling();
}

void PedalConnection::openPortsOnMessageThread()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager != nullptr && messageManager->isThisTheMessageThread())
    {
        midiManager.open();
        return;
    }

    // The message thread may never get to the call (the program is quitting); then the call is
    // abandoned under the lock, so it can no longer touch this object when it runs late.
    struct Attempt
    {
        std::mutex lock;
        bool abandoned = false;
        bool finished = false;
        std::exception_ptr error;
        juce::WaitableEvent done;
    };
    auto attempt = std::make_shared<Attempt>();
    const bool posted = juce::MessageManager::callAsync([this, attempt] {
        const std::lock_guard guard(attempt->lock);
        if (attempt->abandoned)
            return;
        try
        {
            midiManager.open();
        }
        catch (...)
        {
            attempt->error = std::current_exception();
        }
        attempt->finished = true;
        attempt->done.signal();
    });
    constexpr int waitStepMs = 10;
    for (int waited = 0; posted && waited < timings.portOpenWaitMs && !stopping; waited += waitStepMs)
        if (attempt->done.wait(waitStepMs))
            break;

    const std::lock_guard guard(attempt->lock);
    if (!attempt->finished)
    {
        attempt->abandoned = true;
        const auto text = "ERROR opening the MIDI ports: the message thread did not run the open within "
                          + std::to_string(timings.portOpenWaitMs) + " ms";
        addError(text);
        throw std::runtime_error(text);
    }
    if (attempt->error)
        std::rethrow_exception(attempt->error);
}
