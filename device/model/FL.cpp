#include "device/model/FL.h"

#include "device/commands/Catalogue.h"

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

FL::FL(MidiPortProvider& ports, DeviceTimings deviceTimings, juce::File pushedFiles)
    : KoroDevice(ports, deviceTimings), pushedFilesFolder(std::move(pushedFiles))
{
    registerCatalogue(getCommandManager(), makeHandlers());
}

FL::~FL()
{
    stopWorkers();
    closeConnection(true);
    // No reply may reach the handlers once this part of the object is gone.
    stop();
}

bool FL::start()
{
    if (started.exchange(true))
        return isConnected();
    return KoroDevice::start();
}

void FL::setState(int newState)
{
    KoroDevice::setState(newState);
    if (!isStopping())
        notify(&FretlumeDeviceDelegate::deviceStateChanged);
}

void FL::notify(Notification notification)
{
    callAsync([notification](FretlumeDeviceDelegate* listener) { (listener->*notification)(); });
}

void FL::connect(std::function<void(bool)> done)
{
    const int stateBefore = getState();
    try
    {
        // The pedal needs time after its ports appear before it answers.
        if (!sleepUnlessStopping(timings.connectDelayMs))
            throw std::runtime_error("Connection abandoned: the device model is stopping");
        KoroDevice::connect(done);

        auto identity = makeRequest(CommandId::identity);
        identity.params[0] = 0x00;
        sendCommand(identity);
        if (data.getDeviceId() != vt60cxPlusId)
        {
            KoroDevice::setState(DeviceState::Closing);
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
        setState(stateBefore);
        done(false);
        return;
    }
    done(true);
}

void FL::disconnect()
{
    closeConnection(true);
}

void FL::closeConnection(bool sendExitCommands)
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
            sendCommandStrict(makeRequest(CommandId::exitAsyncMode, 10000));
            sendCommandStrict(makeRequest(CommandId::exitSyncMode, 10000));
        }
        catch (const std::exception&)
        {
            // A pedal that does not take the exit commands is closed all the same.
        }
    }
    if (getState() == DeviceState::Closed)
        return;

    while (!getCommandManager().isQueueEmpty())
        std::this_thread::sleep_for(std::chrono::milliseconds(timings.queueCheckMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(timings.closeSettleMs));
    releasePorts();
}

void FL::setAppScreen(int screen)
{
    if (!isConnected() || (screen >= 8 && screen <= 11))
        return;
    auto request = makeRequest(CommandId::appScreenChange);
    request.params[0] = static_cast<uint8_t>(screen & 0x7F);
    postCommand(request);
}

void FL::leaveEditor()
{
    notify(&FretlumeDeviceDelegate::editorLeft);
    try
    {
        sendCommandStrict(makeRequest(CommandId::enterAsyncMode));
    }
    catch (const std::exception&)
    {
        // Leaving the editor works whether or not the pedal confirms the mode.
    }
}

CommandHandlers FL::makeHandlers()
{
    CommandHandlers handlers;
    handlers.onDeviceReply = [this](Command& c, bool afterReply) { return onDeviceReply(c, afterReply); };
    handlers.onSystemReply = [this](Command& c, bool afterReply) { return onSystemReply(c, afterReply); };
    handlers.onFileReply = [this](Command& c, bool afterReply) { return onFileReply(c, afterReply); };
    handlers.onEffectReply = [this](Command& c, bool afterReply) { return onEffectReply(c, afterReply); };
    // The patch listeners stay armed but keep no patch table: no IR shows as in use.
    return handlers;
}
