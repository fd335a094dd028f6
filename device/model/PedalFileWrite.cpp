#include "device/commands/Catalogue.h"
#include "device/commands/Respondence.h"
#include "device/model/Pedal.h"
#include "device/transport/Crc32.h"
#include "device/transport/SevenBitCodec.h"

// Writing a file into the pedal: "FFS Write" runs open, continue, then write and continue once
// per chunk (the handler moves the command back to the write step), then close. The file, the
// handle and the progress live in the command's transfer state.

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

// The first reason is kept: later steps only fail because of it.
void noteFailure(Command& command, const std::string& reason)
{
    if (command.transfer.failure.empty())
        command.transfer.failure = reason;
}

// Ends the run at once, for a transfer that cannot even be closed properly.
void abandon(Command& command, const std::string& reason)
{
    noteFailure(command, reason);
    command.fail();
}

// The next request and the reply expected for it are those of `step`.
void moveTo(Command& command, uint32_t step)
{
    command.nextRequestIndex = step;
    command.nextReplyIndex = step;
}

// The next write message, or, with nothing left, bytesDone past the size so the next result
// ends the loop.
void packNextChunk(Command& command)
{
    auto& transfer = command.transfer;
    const auto size = static_cast<uint32_t>(transfer.source->getSize());
    if (transfer.bytesDone >= size)
    {
        transfer.bytesDone = size + 1;
        return;
    }
    const uint32_t length = std::min<uint32_t>(static_cast<uint32_t>(maxChunkBytes), size - transfer.bytesDone);
    const auto* chunk = static_cast<const uint8_t*>(transfer.source->getData()) + transfer.bytesDone;
    command.request.data = chunkMessageFields(transfer.handle, chunk, length);
    transfer.bytesDone += length;
}

// The close's result ends the run: a transfer that went wrong anywhere fails here, after the
// pedal has closed its file.
void onFileCloseResult(Command& command, const SysExMessage& reply)
{
    int32_t code = 0;
    checkFileStatus(command, &code);
    if (code != 0)
        noteFailure(command, "the pedal answered the close with " + FsRespondence(reply).text() + " ("
                                 + std::to_string(code) + ")");
    if (!command.transfer.failure.empty())
        command.fail();
}

// Every acknowledgement of the open or of a write prepares the next chunk: the reply position,
// moved back for each chunk, says where the transfer stands, not a count of replies.
void onFileStepAcknowledged(Command& command, const SysExMessage& reply, uint32_t position)
{
    if (!command.transfer.failure.empty())
        return;
    const uint8_t expectedEcho = position == openAcknowledged ? echoOpen : echoWrite;
    if (reply.bytes.size() <= echoPosition || reply.bytes[echoPosition] != expectedEcho)
    {
        // Without a sound acknowledgement there is no handle to close with.
        abandon(command, "the pedal acknowledged something other than the " + stepName(position + 1));
        return;
    }
    if (position == openAcknowledged)
    {
        auto pos = reply.payloadStart() + handleOffset;
        reply.getDATA(pos, command.transfer.handle.data(), command.transfer.handle.size());
    }
    if (command.transfer.source == nullptr)
    {
        abandon(command, "no file was given to write");
        return;
    }
    packNextChunk(command);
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
    const std::lock_guard operation(irOperationLock);
    return writeHeldFile(name, std::move(contents));
}

Command& Pedal::writeHeldFile(const std::string& name, std::shared_ptr<const juce::MemoryBlock> contents)
{
    if (contents == nullptr || contents->getSize() == 0)
        throw std::runtime_error("ERROR writing \"" + name + "\" to the pedal: the file is empty");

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
        command->transfer.failure.clear();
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
            reason = command->transfer.failure;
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

bool Pedal::onFileWriteReply(Command& command)
{
    const uint32_t position = command.nextReplyIndex - 1;
    const SysExMessage& reply = *lastReply(command);
    if (position == closeResult)
        onFileCloseResult(command, reply);
    else if (position == openAcknowledged || position == writeAcknowledged)
        onFileStepAcknowledged(command, reply, position);
    else
        onFileStepResult(command, reply, position);
    return true;
}

void Pedal::onFileStepResult(Command& command, const SysExMessage& reply, uint32_t position)
{
    // Any error stops the transfer: the pedal still gets the close it expects, and the run then
    // fails with the reason.
    int32_t code = 0;
    checkFileStatus(command, &code);
    if (code != 0)
    {
        noteFailure(command, "the pedal answered the " + stepName(position) + " with " + FsRespondence(reply).text()
                                 + " (" + std::to_string(code) + ")");
        if (code == storageFullCode)
        {
            command.transfer.storageFull = true;
            callAsync([](PedalListener* listener) { listener->storageSpaceResult(false); });
        }
        moveTo(command, closeStep);
        return;
    }
    if (fileWriteEndingEarly)
    {
        noteFailure(command, "the write was stopped before its end: the program is closing");
        moveTo(command, closeStep);
        return;
    }
    const auto& transfer = command.transfer;
    if (position == writeResult && transfer.source != nullptr && transfer.bytesDone <= transfer.source->getSize())
        moveTo(command, writeStep);
}
