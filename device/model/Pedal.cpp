#include "device/model/Pedal.h"

#include "device/commands/Catalogue.h"
#include "device/commands/PedalFacts.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
CommandRequest makeRequest(uint64_t id, uint32_t timeoutMs = 5000)
{
    CommandRequest request;
    request.id = id;
    request.timeoutMs = timeoutMs;
    return request;
}
} // namespace

Pedal::Pedal(MidiPortProvider& ports, DeviceTimings deviceTimings, juce::File pushedFiles)
    : PedalConnection(ports, deviceTimings), pushedFilesFolder(std::move(pushedFiles))
{
    registerCatalogue(getCommandManager(), makeHandlers());
}

Pedal::~Pedal()
{
    // Sends the exit commands and closes within the stop's bounded time, which also bounds a
    // close an eject is running; no reply may reach the handlers once this part is gone.
    stop();
    stopWorkers();
}

bool Pedal::start()
{
    if (started.exchange(true))
        return isConnected();
    return PedalConnection::start();
}

void Pedal::setState(int newState)
{
    PedalConnection::setState(newState);
    if (!isStopping())
        notify(&PedalListener::deviceStateChanged);
}

void Pedal::notify(Notification notification)
{
    callAsync([notification](PedalListener* listener) { (listener->*notification)(); });
}

void Pedal::waitWhileThePedalStartsUp()
{
    if (!sleepUnlessStopping(timings.connectDelayMs))
        throw std::runtime_error("Connection abandoned: the device model is stopping");
}

void Pedal::connect(std::function<void(bool)> done)
{
    const int stateBefore = getState();
    try
    {
        // A pedal just plugged in needs time after its ports appear before it answers; one that
        // was there at the start or at a Reload is asked at once. It is looked for meanwhile.
        if (stateBefore != DeviceState::Searching)
            setState(DeviceState::Searching);
        const bool justPluggedIn = takePortsJustAppeared();
        if (justPluggedIn)
            waitWhileThePedalStartsUp();
        PedalConnection::connect(done);

        // A request is sent once: a second try needs a new one.
        const auto askIdentity = [this] {
            auto identity = makeRequest(CommandId::identity);
            identity.params[0] = 0x00;
            sendCommand(identity);
        };
        try
        {
            askIdentity();
        }
        catch (const std::exception&)
        {
            if (justPluggedIn)
                throw;
            // Plugged in just before the program started, it may still be starting up.
            clearErrors();
            waitWhileThePedalStartsUp();
            askIdentity();
        }
        if (data.getDeviceId() != PedalFacts::identity)
        {
            PedalConnection::setState(DeviceState::Closing);
            closeConnection(false);
            clearHold();
            restartPolling();
            return;
        }

        setState(DeviceState::Connecting);
        sendCommandStrict(makeRequest(CommandId::enterAsyncMode));
        sendCommandStrict(makeRequest(CommandId::enterSyncMode));
        auto songList = makeRequest(CommandId::songlistNameRequest);
        songList.params = { 0x00, 0x00, 0x64, 0x00 }; // the songs 0 to 100
        sendCommand(songList);
        sendCommand(makeRequest(CommandId::advancedIrInfoRequest));
    }
    catch (const std::exception&)
    {
        // The failed step has put its text in the error list.
        if (getState() != stateBefore)
            setState(stateBefore);
        done(false);
        return;
    }
    done(true);
}

void Pedal::disconnect()
{
    closeConnection(true);
}

void Pedal::stop()
{
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    int64_t unset = 0;
    stopDeadlineMs.compare_exchange_strong(unset, now + timings.stopCloseMs);
    finishFileWriteEarly();
    // A close already running (an eject) must not keep its long waits: its command ends now.
    getCommandManager().cancelCurrent();
    PedalConnection::stop();
}

void Pedal::finishFileWriteEarly()
{
    // A pedal left with its file open refuses the next write until it is power-cycled: the write
    // is sent on to its close (see onFileStepResult) and given a moment to get there.
    fileWriteEndingEarly = true;
    const auto isWriting = [this] {
        const auto* command = getCommandManager().getCurrent();
        return command != nullptr && command->id == CommandId::ffsWrite;
    };
    const auto giveUpAt = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(closeWaitMs(fileCloseWaitMs));
    while (isWriting() && juce::Time::getMillisecondCounter() < giveUpAt)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

int Pedal::closeWaitMs(int wanted) const
{
    using namespace std::chrono;
    const auto deadline = stopDeadlineMs.load();
    if (deadline == 0)
        return wanted;
    const auto left = deadline - duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<int>(std::clamp<int64_t>(left, 0, wanted));
}

void Pedal::closeConnection(bool sendExitCommands)
{
    if (getState() == DeviceState::Closed)
        return;
    const std::lock_guard guard(closeLock);
    data.forgetConnection();

    // A running command (a load, a delete) would hold back the exit commands and the close.
    getCommandManager().cancelCurrent();
    if (getState() == DeviceState::Connected && sendExitCommands)
    {
        try
        {
            // The pedal relies on these; one that answers does so in milliseconds.
            for (const auto id : { CommandId::exitAsyncMode, CommandId::exitSyncMode })
                if (const int waitMs = closeWaitMs(10000); waitMs > 0)
                    sendCommandStrict(makeRequest(id, static_cast<uint32_t>(waitMs)));
        }
        catch (const std::exception&)
        {
            // A pedal that does not take the exit commands is closed all the same.
        }
    }
    if (getState() == DeviceState::Closed)
        return;

    while (!getCommandManager().isQueueEmpty() && closeWaitMs(timings.queueCheckMs) > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(closeWaitMs(timings.queueCheckMs)));
    std::this_thread::sleep_for(std::chrono::milliseconds(closeWaitMs(timings.closeSettleMs)));
    releasePorts();
}

void Pedal::setAppScreen(int screen)
{
    if (!isConnected() || (screen >= 8 && screen <= 11))
        return;
    auto request = makeRequest(CommandId::appScreenChange);
    request.params[0] = static_cast<uint8_t>(screen & 0x7F);
    postCommand(request);
}

void Pedal::leaveEditor()
{
    notify(&PedalListener::editorLeft);
    try
    {
        sendCommandStrict(makeRequest(CommandId::enterAsyncMode));
    }
    catch (const std::exception&)
    {
        // Leaving the editor works whether or not the pedal confirms the mode.
    }
}

CommandHandlers Pedal::makeHandlers()
{
    CommandHandlers handlers;
    handlers.onDeviceReply = [this](Command& c, bool afterReply) { return onDeviceReply(c, afterReply); };
    handlers.onSystemReply = [this](Command& c, bool afterReply) { return onSystemReply(c, afterReply); };
    handlers.onFileReply = [this](Command& c, bool afterReply) { return onFileReply(c, afterReply); };
    handlers.onEffectReply = [this](Command& c, bool afterReply) { return onEffectReply(c, afterReply); };
    // The patch listeners stay armed but keep no patch table: no IR shows as in use.
    return handlers;
}
