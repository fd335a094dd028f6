/*
 * Keeps one device model for the whole process and feeds fuzzer messages to its commands. The
 * constructor picks the commands that have both replies and a handler, leaving out the four listed
 * ids. For a picked command, feed starts a run, offers it the messages one by one, then fails the
 * run and drops the errors.
 */
#include "support/DeviceUnderFuzz.h"

#include "device/commands/Catalogue.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::array<uint64_t, 4> workerStartingListeners { CommandId::reconnectHw, CommandId::hwPowerdownListener,
                                                            CommandId::scanAllEfxPrmInfoListener, CommandId::fOpen };

// A small file for "FFS Write", so its acknowledgements build chunks as in a real transfer.
CommandRequest startingRequest(uint64_t id)
{
    // Built on the first call and shared by every later request, whatever its id; param carries
    // its size, 1600.
    static const auto file = std::make_shared<const juce::MemoryBlock>(1600, true);
    CommandRequest request;
    request.id = id;
    request.source = file;
    request.param = static_cast<uint32_t>(file->getSize());
    return request;
}
} // namespace

DeviceUnderFuzz& DeviceUnderFuzz::get()
{
    // Never destroyed: the process ends without tearing down the model's threads.
    static auto* instance = new DeviceUnderFuzz();
    return *instance;
}

DeviceUnderFuzz::DeviceUnderFuzz()
    : pedal(ports, DeviceTimings {},
            juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("cabvault-fuzz-pushed"))
{
    auto& manager = pedal.getCommandManager();
    for (const auto& list : { manager.getCommands(), manager.getListenerCommands() })
        for (auto* command : list)
            if (!command->replies.empty() && command->handler
                && std::find(workerStartingListeners.begin(), workerStartingListeners.end(), command->id)
                       == workerStartingListeners.end())
                commands.push_back(command);
}

void DeviceUnderFuzz::feed(Command& command, const std::vector<juce::MidiMessage>& messages)
{
    {
        // Held for the start alone, then taken afresh for each message, so the lock is free
        // between steps.
        const auto runLock = command.lockRun();
        command.start(startingRequest(command.id));
    }
    for (const auto& message : messages)
    {
        const auto runLock = command.lockRun();
        // A message can end the run, so the next one would otherwise meet an idle command.
        if (!command.isRunning())
            command.start(startingRequest(command.id));
        bool completed = false;
        command.processReply(message, completed);
    }
    // The last message may leave a run open; it is ended here, after the loop has released its
    // lock.
    command.fail();
    command.clearErrors();
    pedal.clearErrors();
}
