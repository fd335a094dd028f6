/*
 * Checks the status replies a command receives and turns their codes into text. A check takes the
 * reply template the command accepted last, compares it with the expected status shape and, on a
 * match, has a parser read the code at the first placeholder. Zero is success; another code is
 * logged with its table text and then fails the command or goes to the caller.
 */
#include "device/commands/Respondence.h"

#include "device/commands/Command.h"
#include "device/commands/TemplateNotation.h"
#include "foundation/DiagnosticLog.h"

#include <stdexcept>

namespace
{
const std::map<int32_t, std::string> basicTexts = {
    { 0, "Correctly processed" },
    { 1, "Error: Erasing flash -- defect of flash (not mounted, etc.)" },
    { 2, "Error: Erasing flash -- incorrectly erased (values other than 0xFFFF were found)" },
    { 3, "Error: Writing flash -- defect of flash (not mounted, etc.)" },
    { 4, "Error: Writing flash -- memory incorrectly erased" },
    { 5, "Error: Timeout" },
    { 6, "Error: Illegal flash memory address" },
    { 7, "Error: Illegal data size" },
    { 8, "Error: CRC32 isn't correct" },
    { 9, "Error: Communications error" },
    { 10, "Error: Illegal patch number" },
    { 11, "Error: Impossible to upgrade" },
    { 12, "Error: EfxErase invalid data" },
    { 13, "Error: Not PC MODE" },
    { 14, "Error: Invalid IR data format" },
    { 15, "Error: IR data size is too large" },
    { 16, "Error: No Empty Patch" },
};

const std::map<int32_t, std::string> fsTexts = {
    { 0, "Correctly processed" },
    { -1, "Error: Status" },
    { -2, "Error: Parameter" },
    { -3, "Error: Disk access" },
    { -4, "Error: Not enough disk space" },
    { -5, "Error: Invalid format" },
    { -6, "Error: File not found" },
    { -7, "Error: Already" },
    { -8, "Error: End of file" },
    { -100, "Error: CRC" },
    { -101, "Error: Too large size" },
};

std::size_t codePosition(const SysExMessage& message)
{
    return message.placeholders.empty() ? 0 : static_cast<std::size_t>(message.placeholders.front());
}

// The template the command accepted last, if it has the status shape of `shape`.
const SysExMessage* acceptedStatusReply(const Command& command, const SysExMessage& shape)
{
    // nextReplyIndex is one past the last accepted reply: 3 means replies[2]. At 0 nothing was
    // accepted yet, and subtracting 1 would wrap around.
    if (command.nextReplyIndex == 0 || command.nextReplyIndex > command.replies.size())
        return nullptr;
    const auto& reply = command.replies[command.nextReplyIndex - 1];
    if (reply.fixedLength != shape.fixedLength || !shape.sameShape(reply))
        return nullptr;
    return &reply;
}

void logStatusError(const Command& command, const RespondenceParser& parser)
{
    diagnosticLog("ERROR in command : %s", (command.name + " - " + parser.text()).c_str());
}
} // namespace

// The reply is copied but the table is only referenced, so the table must outlive the parser; the
// file-level maps do.
RespondenceParser::RespondenceParser(const SysExMessage& reply, const std::map<int32_t, std::string>& table)
    : message(reply), texts(table)
{}

std::string RespondenceParser::text() const
{
    // code() throws on a reply that is too short; here that ends in the same text as a code the
    // table lacks.
    try
    {
        if (const auto it = texts.find(code()); it != texts.end())
            return it->second;
    }
    catch (const std::exception&)
    {}
    return "Unknown response code!";
}

BasicRespondence::BasicRespondence(const SysExMessage& reply) : RespondenceParser(reply, basicTexts) {}

int32_t BasicRespondence::code() const
{
    const auto pos = codePosition(message);
    // The index counts from 0 but the error text from 1: index 4 in a 4-byte reply reports pos 5,
    // data size 4.
    if (pos >= message.bytes.size())
        throw SysExFieldError("ERROR: Fetching status byte from message at pos: " + std::to_string(pos + 1)
                              + ", data size: " + std::to_string(message.bytes.size()));
    return message.bytes[pos];
}

FsRespondence::FsRespondence(const SysExMessage& reply) : RespondenceParser(reply, fsTexts) {}

int32_t FsRespondence::code() const
{
    auto pos = codePosition(message);
    // The cast brings back the sign the table keys need: 0xFFFFFF9C becomes -100, "Error: CRC".
    return static_cast<int32_t>(message.getUINT32_L7(pos));
}

const SysExMessage& basicStatusTemplate()
{
    // Parsed once, on the first call; later calls return the same object.
    static const auto shape = parseTemplate("52 00 6E 00 xx");
    return shape;
}

const SysExMessage& fileStatusTemplate()
{
    // Five placeholders, because 32 bits in groups of seven need five bytes.
    static const auto shape = parseTemplate("52 00 6E 60 03 xx xx xx xx xx");
    return shape;
}

bool checkStatus(Command& command)
{
    const auto* reply = acceptedStatusReply(command, basicStatusTemplate());
    if (reply == nullptr)
        return false;
    const BasicRespondence parser(*reply);
    // isSuccess() reads the code without catching, so a reply too short for it throws out of this
    // check before anything is logged.
    if (!parser.isSuccess())
    {
        logStatusError(command, parser);
        command.fail();
    }
    return true;
}

bool checkFileStatus(Command& command, int32_t* codeOut)
{
    const auto* reply = acceptedStatusReply(command, fileStatusTemplate());
    if (reply == nullptr)
        return false;
    const FsRespondence parser(*reply);
    const auto code = parser.code();
    if (code != 0)
    {
        logStatusError(command, parser);
        // codeOut is written only for a non-zero code. A caller must set it to 0 beforehand to
        // tell success from, say, -6 (file not found), as both return true.
        if (codeOut != nullptr)
            *codeOut = code;
        else
            command.fail();
    }
    return true;
}
