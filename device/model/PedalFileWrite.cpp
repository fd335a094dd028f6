#include "device/commands/Catalogue.h"
#include "device/commands/Respondence.h"
#include "device/model/Pedal.h"
#include "device/transport/Crc32.h"
#include "device/transport/SevenBitCodec.h"

// Writing a file into the pedal: "FFS Write" runs open, continue, then write and continue once
// per chunk (the handler moves the command back to the write step), then close. The transfer
// state lives in the command's transfer fields:
//   transferSource  the file (kept across the start of the run)
//   transferDone    bytes already packed into write messages; size + 1 once all are sent
//   transferHandle  the handle from the open's acknowledgement, repeated byte for byte
//   transferFlag    the pedal reported a full storage
//   transferName    why the transfer failed; empty while it goes well

namespace
{
constexpr std::size_t fileNameBytes = 13;
constexpr std::size_t maxChunkBytes = 760;
constexpr uint8_t openMode = 0x01;
constexpr uint8_t echoOpen = 0x20;
constexpr uint8_t echoWrite = 0x23;
constexpr int32_t storageFullCode = -4;

// Reply positions of "FFS Write": acknowledgements of open and write, results of open, write
// and close.
enum WriteReply : uint32_t
{
    openAcknowledged = 0,
    openResult = 1,
    writeAcknowledged = 2,
    writeResult = 3,
    closeResult = 4
};
constexpr uint32_t writeStep = 2;
constexpr uint32_t closeStep = 4;

// Acknowledgement: 60 04, echo at position 5, two bytes, then at payloadStart a 14-bit number
// and the handle.
constexpr std::size_t echoPosition = 5;
constexpr std::size_t handleOffset = 2;

std::vector<uint8_t> chunkMessageFields(const std::array<uint8_t, 5>& handle, const uint8_t* chunk, uint32_t length)
{
    std::vector<uint8_t> fields(handle.begin(), handle.end());
    appendUINT32_L7(fields, length);
    pack7(chunk, length, fields);
    appendUINT32_L7(fields, crc32WithoutFinalInversion(chunk, length));
    return fields;
}

std::string stepName(uint32_t reply)
{
    switch (reply)
    {
    case openResult:
        return "open";
    case writeResult:
        return "write";
    default:
        return "close";
    }
}
} // namespace

void Pedal::unlinkFile(const std::string& name)
{
    CommandRequest request;
    request.id = CommandId::ffsUnlink;
    request.text = name;
    request.timeoutMs = static_cast<uint32_t>(timings.replyWaitMs);
    sendCommand(request);
}

void Pedal::flush()
{
    CommandRequest request;
    request.id = CommandId::ffsFlush;
    request.timeoutMs = static_cast<uint32_t>(timings.fileWriteWaitMs);
    sendCommand(request);
}

Command& Pedal::writeFile(const std::string& name, std::shared_ptr<const juce::MemoryBlock> contents)
{
    if (contents == nullptr || contents->getSize() == 0)
        throw std::runtime_error("ERROR writing \"" + name + "\" to the pedal: the file is empty");

    const std::lock_guard transfer(fileTransferLock);
    unlinkFile(name);

    CommandRequest request;
    request.id = CommandId::ffsWrite;
    request.timeoutMs = static_cast<uint32_t>(timings.fileWriteWaitMs);
    request.param = static_cast<uint32_t>(contents->getSize());
    request.source = std::move(contents);
    request.data.assign(1 + fileNameBytes, 0x00);
    request.data[0] = openMode;
    std::copy_n(name.begin(), std::min(name.size(), fileNameBytes), request.data.begin() + 1);

    Command* command = getCommandManager().findCommand(CommandId::ffsWrite);
    {
        const auto runLock = command->lockRun();
        command->transferName.clear();
    }
    try
    {
        return sendCommand(request);
    }
    catch (const std::exception& e)
    {
        std::string reason;
        {
            const auto runLock = command->lockRun();
            reason = command->transferName;
        }
        if (reason.empty())
            throw;
        const auto text = "ERROR writing \"" + name + "\" to the pedal: " + reason;
        addError(text);
        throw std::runtime_error(text);
    }
}

bool Pedal::onFileReply(Command& command, bool afterReply)
{
    if (!afterReply)
        return false;
    if (command.id == CommandId::ffsWrite)
        return onFileWriteReply(command);
    if (command.id == CommandId::rewriteEffects)
        return onPushedFileReply(command);
    return false;
}

void Pedal::failFileWrite(Command& command, const std::string& reason)
{
    if (command.transferName.empty())
        command.transferName = reason;
}

bool Pedal::onFileWriteReply(Command& command)
{
    const uint32_t position = command.nextReplyIndex - 1;
    const SysExMessage& reply = *lastReply(command);

    // The close's result ends the run: a transfer that went wrong anywhere fails here, after
    // the pedal has closed its file.
    if (position == closeResult)
    {
        int32_t code = 0;
        checkFileStatus(command, &code);
        if (code != 0)
            failFileWrite(command, "the pedal answered the close with " + FsRespondence(reply).text() + " ("
                                       + std::to_string(code) + ")");
        if (!command.transferName.empty())
            command.fail();
        return true;
    }

    // Every acknowledgement of the open or of a write prepares the next chunk: the reply
    // position, moved back for each chunk, says where the transfer stands, not a count of replies.
    if (position == openAcknowledged || position == writeAcknowledged)
    {
        if (!command.transferName.empty())
            return true;
        const uint8_t expectedEcho = position == openAcknowledged ? echoOpen : echoWrite;
        if (reply.bytes.size() <= echoPosition || reply.bytes[echoPosition] != expectedEcho)
        {
            // Without a sound acknowledgement there is no handle to close with.
            failFileWrite(command, "the pedal acknowledged something other than the " + stepName(position + 1));
            command.fail();
            return true;
        }
        if (position == openAcknowledged)
        {
            auto pos = reply.payloadStart() + handleOffset;
            reply.getDATA(pos, command.transferHandle.data(), command.transferHandle.size());
        }

        if (command.transferSource == nullptr)
        {
            failFileWrite(command, "no file was given to write");
            command.fail();
            return true;
        }
        const auto& file = *command.transferSource;
        const auto size = static_cast<uint32_t>(file.getSize());
        if (command.transferDone < size)
        {
            const uint32_t length =
                std::min<uint32_t>(static_cast<uint32_t>(maxChunkBytes), size - command.transferDone);
            const auto* chunk = static_cast<const uint8_t*>(file.getData()) + command.transferDone;
            command.request.data = chunkMessageFields(command.transferHandle, chunk, length);
            command.transferDone += length;
        }
        else
        {
            command.transferDone = size + 1; // nothing left: the next result ends the loop
        }
        return true;
    }

    // A result of the open or of a write. Any error stops the transfer: the pedal still gets the
    // close it expects, and the run then fails with the reason.
    int32_t code = 0;
    checkFileStatus(command, &code);
    if (code != 0)
    {
        failFileWrite(command, "the pedal answered the " + stepName(position) + " with " + FsRespondence(reply).text()
                                   + " (" + std::to_string(code) + ")");
        if (code == storageFullCode)
        {
            command.transferFlag = true;
            callAsync([](PedalListener* listener) { listener->storageSpaceResult(false); });
        }
        command.nextRequestIndex = closeStep;
        command.nextReplyIndex = closeStep;
        return true;
    }
    if (position == writeResult && command.transferSource != nullptr
        && command.transferDone <= command.transferSource->getSize())
    {
        command.nextRequestIndex = writeStep;
        command.nextReplyIndex = writeStep;
    }
    return true;
}
