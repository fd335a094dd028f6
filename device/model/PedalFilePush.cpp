#include "device/commands/Catalogue.h"
#include "device/model/Pedal.h"
#include "device/transport/SevenBitCodec.h"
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
    destination->deleteFile();
    if (const auto created = destination->getParentDirectory().createDirectory(); created.failed())
    {
        addError("Cannot create the folder for files from the pedal: " + created.getErrorMessage().toStdString());
        return;
    }
    juce::FileOutputStream stream(*destination);
    if (stream.failedToOpen())
    {
        addError("Cannot write the file the pedal pushed: " + destination->getFullPathName().toStdString());
        return;
    }

    Command* command = getCommandManager().findCommand(CommandId::rewriteEffects);
    {
        const auto runLock = command->lockRun();
        command->transfer.pushedFile = &stream;
        command->transfer.bytesDone = 0;
        command->transfer.pushFailed = false;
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
        // Already in the error list; a push that fails leaves an incomplete file and nothing else.
    }
    const auto runLock = command->lockRun();
    command->transfer.pushedFile = nullptr;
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
        // The pedal is told the file is closed only once its bytes are on disk; a failed flush
        // (a full disk) is a failed push, not a success.
        if (transfer.pushedFile != nullptr && !transfer.pushFailed)
        {
            transfer.pushedFile->flush();
            transfer.pushFailed =
                transfer.pushedFile->getStatus().failed()
                || checkWrittenSize(transfer.pushedFile->getFile(), transfer.pushedFile->getPosition()).failed();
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

    const bool appended = count <= unpacked.size() && transfer.pushedFile != nullptr && !transfer.pushFailed
                          && (count == 0 || transfer.pushedFile->write(unpacked.data(), count));
    if (appended)
        transfer.bytesDone += count;
    else
        transfer.pushFailed = true;
    command.request.data = acknowledgement(echoWrite, appended ? count : 0);
    return true;
}
