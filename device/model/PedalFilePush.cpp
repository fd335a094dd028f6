#include "device/commands/Catalogue.h"
#include "device/model/Pedal.h"
#include "device/transport/SevenBitCodec.h"
#include "foundation/FileMoves.h"
#include "foundation/WrittenSize.h"

// Files the pedal pushes on its own: it announces one with "f_open", and the program answers
// through "Rewrite Effects", whose roles are swapped: the pedal sends continue, write and close,
// the program acknowledges and reports results, keeping the file in the command's transfer state
// (pushedFile, bytesDone; pushFailed makes the close answered with -1).

namespace
{
constexpr std::size_t pushedNameBytes = 12;
constexpr uint8_t echoOpen = 0x20;
constexpr uint8_t echoWrite = 0x23;

// Reply positions of "Rewrite Effects".
enum PushReply : uint32_t
{
    pushFirstContinue = 0,
    pushWrite = 1,
    pushSecondContinue = 2,
    pushClose = 3
};

// An acknowledgement: echo, 00 00, the field count 04 00, a 32-bit number and a 32-bit zero.
std::vector<uint8_t> acknowledgement(uint8_t echo, uint32_t value)
{
    std::vector<uint8_t> fields { echo, 0x00, 0x00, 0x04, 0x00 };
    appendUINT32_L7(fields, value);
    appendUINT32_L7(fields, 0);
    return fields;
}

std::vector<uint8_t> result(int32_t code)
{
    std::vector<uint8_t> fields;
    appendUINT32_L7(fields, static_cast<uint32_t>(code));
    return fields;
}
} // namespace

void Pedal::onFilePushAnnounced(const SysExMessage& reply)
{
    auto pos = reply.payloadStart();
    reply.getUINT32_L7(pos);
    reply.getUINT32_L7(pos);
    const auto pedalName = reply.getSTRING(pos, pushedNameBytes);
    workers.start([this, pedalName] { receivePushedFile(pedalName); });
}

void Pedal::receivePushedFile(const std::string& pedalName)
{
    // The name comes from the pedal: it only ever becomes a plain file name inside our folder.
    const auto destination = pushedFileDestination(pushedFilesFolder, pedalName);
    if (!destination)
    {
        addError("Refused a file the pedal pushed: \"" + pedalName + "\" is not a usable file name");
        return;
    }
    if (const auto created = destination->getParentDirectory().createDirectory(); created.failed())
    {
        addError("Cannot create the folder for files from the pedal: " + created.getErrorMessage().toStdString());
        return;
    }
    // Received beside the destination and renamed over it once whole (at the close), so that a
    // push cut short keeps the file received before.
    const auto receiving = destination->getSiblingFile(destination->getFileName() + ".receiving");
    receiving.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(receiving);
    if (stream->failedToOpen())
    {
        addError("Cannot write the file the pedal pushed: " + receiving.getFullPathName().toStdString() + ": "
                 + stream->getStatus().getErrorMessage().toStdString());
        return;
    }

    Command* command = getCommandManager().findCommand(CommandId::rewriteEffects);
    {
        const auto runLock = command->lockRun();
        command->transfer.pushedFile = std::move(stream);
        command->transfer.pushedDestination = *destination;
        command->transfer.bytesDone = 0;
        command->transfer.pushFailed = false;
        command->transfer.pushWhole = false;
        command->transfer.failure.clear();
    }
    CommandRequest rewrite;
    rewrite.id = CommandId::rewriteEffects;
    rewrite.resetTransfer = false; // the stream prepared above stays with the run
    rewrite.data = acknowledgement(echoOpen, 0);
    try
    {
        sendCommand(rewrite);
        CommandRequest done;
        done.id = CommandId::updaterDone;
        sendCommand(done);
    }
    catch (const std::exception&)
    {
        // Already in the error list; the push is not whole then.
    }
    std::string failure;
    {
        const auto runLock = command->lockRun();
        command->transfer.pushedFile.reset();
        if (command->transfer.pushWhole)
            return;
        failure = command->transfer.failure.empty() ? "the push did not end" : command->transfer.failure;
    }
    receiving.deleteFile();
    addError("The file the pedal pushed was not kept, and \"" + destination->getFullPathName().toStdString()
             + "\" stays as it was: " + failure);
}

bool Pedal::onPushedFileReply(Command& command)
{
    auto& transfer = command.transfer;
    const uint32_t position = command.nextReplyIndex - 1;
    if (position == pushFirstContinue || position == pushSecondContinue)
    {
        command.request.data = result(0);
        return true;
    }
    if (position == pushClose)
    {
        // The pedal is told the file is closed only once it is whole on disk and in place; a
        // failed flush (a full disk) is a failed push, not a success.
        if (transfer.pushedFile != nullptr && !transfer.pushFailed)
        {
            auto finished = finishWholeFile(*transfer.pushedFile, transfer.bytesDone);
            const auto received = transfer.pushedFile->getFile();
            transfer.pushedFile.reset(); // closed first: an open file cannot be renamed everywhere
            if (finished.wasOk())
                finished = moveReplacing(received, transfer.pushedDestination);
            transfer.pushFailed = finished.failed();
            transfer.pushWhole = finished.wasOk();
            transfer.failure = finished.getErrorMessage().toStdString();
        }
        command.request.data = result(transfer.pushFailed ? -1 : 0);
        return true;
    }

    // A write: a 32-bit number (not used), the byte count, the packed data.
    const SysExMessage& reply = *lastReply(command);
    auto pos = reply.payloadStart();
    reply.getUINT32_L7(pos);
    const uint32_t count = reply.getUINT32_L7(pos);
    std::vector<uint8_t> unpacked;
    unpack7(reply.bytes.data() + pos, reply.bytes.size() - pos, unpacked);

    bool appended = count <= unpacked.size() && transfer.pushedFile != nullptr && !transfer.pushFailed;
    if (appended)
    {
        const auto written = writeWhole(*transfer.pushedFile, unpacked.data(), count,
                                        static_cast<juce::int64>(transfer.bytesDone) + count);
        appended = written.wasOk();
        if (written.failed() && transfer.failure.empty())
            transfer.failure = written.getErrorMessage().toStdString();
    }
    if (appended)
        transfer.bytesDone += count;
    else
        transfer.pushFailed = true;
    command.request.data = acknowledgement(echoWrite, appended ? count : 0);
    return true;
}
