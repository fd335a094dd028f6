/*
 * Decodes the pedal's status replies and checks how they change a running command. A reply
 * template is matched against a message and keeps the received bytes; BasicRespondence then reads
 * a one-byte code from it, and FsRespondence a signed 32-bit code spread over five bytes.
 * checkStatus and checkFileStatus apply these parsers to the last reply of a command, so
 * processReply has to accept a message before they have anything to judge. Their return value says
 * whether a status reply was found, not whether it reported success.
 */
#include "device/commands/Respondence.h"
#include "device/commands/Command.h"
#include "device/commands/TemplateNotation.h"
#include "support/MidiBytes.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
// The parser over a status reply template after it matched `message`.
SysExMessage matched(const char* shape, const char* message)
{
    // Matching fills the xx places with the bytes received, so the template returned here carries
    // the reply's values and not just its shape.
    auto reply = parseTemplate(shape);
    EXPECT_TRUE(reply.matches(midiFromHex(message))) << message;
    return reply;
}

// A running command that has just accepted `message` with its only reply template `shape`.
struct CommandAfterReply
{
    // With a single reply template, the one accepted message also completes the command.
    CommandAfterReply(const char* shape, const char* message)
        : command("Test Command", 0x1234, { parseTemplate("52 00 6E 64 7F") }, { parseTemplate(shape) })
    {
        CommandRequest start;
        start.id = command.id;
        // The command has to be started before processReply, since a reply belongs to a run.
        command.start(start);
        bool completed = false;
        EXPECT_TRUE(command.processReply(midiFromHex(message), completed));
    }
    Command command;
};
} // namespace

TEST(Respondence, BasicCodesAndTexts)
{
    const std::vector<std::pair<const char*, const char*>> table = {
        { "00", "Correctly processed" },
        { "01", "Error: Erasing flash -- defect of flash (not mounted, etc.)" },
        { "02", "Error: Erasing flash -- incorrectly erased (values other than 0xFFFF were found)" },
        { "03", "Error: Writing flash -- defect of flash (not mounted, etc.)" },
        { "04", "Error: Writing flash -- memory incorrectly erased" },
        { "05", "Error: Timeout" },
        { "06", "Error: Illegal flash memory address" },
        { "07", "Error: Illegal data size" },
        { "08", "Error: CRC32 isn't correct" },
        { "09", "Error: Communications error" },
        { "0A", "Error: Illegal patch number" },
        { "0B", "Error: Impossible to upgrade" },
        { "0C", "Error: EfxErase invalid data" },
        { "0D", "Error: Not PC MODE" },
        { "0E", "Error: Invalid IR data format" },
        { "0F", "Error: IR data size is too large" },
        { "10", "Error: No Empty Patch" },
        { "11", "Unknown response code!" },
        { "20", "Unknown response code!" },
    };
    for (const auto& [codeByte, text] : table)
    {
        SCOPED_TRACE(codeByte);
        // The template leaves out the F0 and F7 that frame the message. For "0A" the message is F0
        // 52 00 6E 00 0A F7, and the parser must give 10.
        const BasicRespondence parser(
            matched("52 00 6E 00 xx", (std::string("F0 52 00 6E 00 ") + codeByte + " F7").c_str()));
        EXPECT_EQ(parser.code(), std::stoi(codeByte, nullptr, 16));
        EXPECT_EQ(parser.text(), text);
        // Zero alone is success; codes without a text of their own, such as 0x11, count as
        // failures too.
        EXPECT_EQ(parser.isSuccess(), parser.code() == 0);
    }
}

TEST(Respondence, FileSystemCodesAndTexts)
{
    // Five 7-bit bytes, least significant group first; negative codes as their 32-bit pattern.
    const std::vector<std::tuple<const char*, int32_t, const char*>> table = {
        { "00 00 00 00 00", 0, "Correctly processed" },
        { "7F 7F 7F 7F 0F", -1, "Error: Status" },
        { "7E 7F 7F 7F 0F", -2, "Error: Parameter" },
        { "7D 7F 7F 7F 0F", -3, "Error: Disk access" },
        { "7C 7F 7F 7F 0F", -4, "Error: Not enough disk space" },
        { "7B 7F 7F 7F 0F", -5, "Error: Invalid format" },
        { "7A 7F 7F 7F 0F", -6, "Error: File not found" },
        { "79 7F 7F 7F 0F", -7, "Error: Already" },
        { "78 7F 7F 7F 0F", -8, "Error: End of file" },
        { "1C 7F 7F 7F 0F", -100, "Error: CRC" },
        { "1B 7F 7F 7F 0F", -101, "Error: Too large size" },
        { "01 00 00 00 00", 1, "Unknown response code!" },
        { "77 7F 7F 7F 0F", -9, "Unknown response code!" },
    };
    for (const auto& [codeBytes, code, text] : table)
    {
        SCOPED_TRACE(codeBytes);
        // Seven bits per byte, so the fifth byte supplies only the top four: 7C 7F 7F 7F 0F gives
        // 0x7C + (0x7F << 7) + (0x7F << 14) + (0x7F << 21) + (0x0F << 28) = 0xFFFFFFFC, which is
        // -4 as a signed number.
        const FsRespondence parser(
            matched("52 00 6E 60 03 xx xx xx xx xx", (std::string("F0 52 00 6E 60 03 ") + codeBytes + " F7").c_str()));
        EXPECT_EQ(parser.code(), code);
        EXPECT_EQ(parser.text(), text);
    }
}

TEST(Respondence, TruncatedRepliesNeverMatchAndNeverReadPastTheEnd)
{
    // A truncated status reply is not a status reply: the templates refuse it.
    EXPECT_FALSE(parseTemplate("52 00 6E 00 xx").matches(midiFromHex("F0 52 00 6E 00 F7")));
    EXPECT_FALSE(parseTemplate("52 00 6E 60 03 xx xx xx xx xx").matches(midiFromHex("F0 52 00 6E 60 03 7C 7F F7")));

    // Parsed whatever its shape (as the strict send does), a too-short reply is a clear error.
    auto shortBasic = parseTemplate("52 00 6E 00 xx");
    // Cut to four bytes, the reply ends before its status byte, a state that matching would never
    // let through.
    shortBasic.bytes.resize(4);
    // The inner catch checks the wording and then rethrows the same exception, so the outer check
    // still sees its exact type.
    EXPECT_THROW(
        {
            try
            {
                BasicRespondence(shortBasic).code();
            }
            catch (const std::runtime_error& e)
            {
                EXPECT_STREQ(e.what(), "ERROR: Fetching status byte from message at pos: 5, data size: 4");
                throw;
            }
        },
        SysExFieldError);
    // Unlike code(), text() does not throw on a short reply, so it can be used for a log or
    // message without a guard.
    EXPECT_EQ(BasicRespondence(shortBasic).text(), "Unknown response code!");

    auto shortFs = parseTemplate("52 00 6E 60 03 xx xx xx xx xx");
    // Too few bytes remain for the five-byte code; a partly read number must not be returned.
    shortFs.bytes.resize(8);
    EXPECT_THROW(FsRespondence(shortFs).code(), SysExFieldError);
    EXPECT_EQ(FsRespondence(shortFs).text(), "Unknown response code!");
}

TEST(Respondence, CheckStatusFailsTheCommandOnAnErrorCode)
{
    {
        CommandAfterReply ok("52 00 6E 00 xx", "F0 52 00 6E 00 00 F7");
        // True although nothing went wrong: a status reply was recognised, and its zero code
        // leaves the completed state as it is.
        EXPECT_TRUE(checkStatus(ok.command));
        EXPECT_EQ(ok.command.getState(), CommandState::Completed);
    }
    {
        // More replies expected, so the run is still going when the handler checks.
        Command command("Two Replies", 0x1, { parseTemplate("52 00 6E 64 7F") },
                        { parseTemplate("52 00 6E 00 xx"), parseTemplate("52 00 6E 00 xx") });
        CommandRequest start;
        command.start(start);
        bool completed = false;
        ASSERT_TRUE(command.processReply(midiFromHex("F0 52 00 6E 00 0E F7"), completed));
        // Also true, but this time the code 0E moves the command from running to Error, without
        // waiting for the second reply.
        EXPECT_TRUE(checkStatus(command));
        EXPECT_EQ(command.getState(), CommandState::Error);
        // A wait of zero returns at once with the error, so a caller waiting on the command learns
        // of the failure.
        EXPECT_EQ(command.waitFinished(0), CommandState::Error);
    }
    {
        // A data reply is not a status reply: the command is left alone.
        Command command("Dump", 0x2, { parseTemplate("52 00 6E 64 7F") },
                        { parseTemplate("52 00 6E 45 +"), parseTemplate("52 00 6E 00 xx") });
        CommandRequest start;
        command.start(start);
        bool completed = false;
        ASSERT_TRUE(command.processReply(midiFromHex("F0 52 00 6E 45 01 02 F7"), completed));
        // Both checks decline a reply of another shape, so a handler can call them on data replies
        // without ending the run.
        EXPECT_FALSE(checkStatus(command));
        EXPECT_FALSE(checkFileStatus(command));
        EXPECT_EQ(command.getState(), CommandState::Processing);
    }
    {
        Command neverReplied("Silent", 0x3, { parseTemplate("52 00 6E 64 7F") }, { parseTemplate("52 00 6E 00 xx") });
        // Without any reply there is nothing to judge, and the answer is false instead of an
        // error.
        EXPECT_FALSE(checkStatus(neverReplied));
    }
}

TEST(Respondence, CheckFileStatusReportsTheCodeOrFails)
{
    // Two replies are expected, so the command is still running after the first and a change to
    // Error can be seen.
    Command command("FS", 0x4, { parseTemplate("52 00 6E 64 7F") },
                    { parseTemplate("52 00 6E 60 03 xx xx xx xx xx"), parseTemplate("52 00 6E 60 03 xx xx xx xx xx") });
    CommandRequest start;
    command.start(start);
    bool completed = false;
    ASSERT_TRUE(command.processReply(midiFromHex("F0 52 00 6E 60 03 7C 7F 7F 7F 0F F7"), completed));

    int32_t code = 0;
    // Passing a place for the code leaves the decision to the caller: -4 is handed over and the
    // command keeps running.
    EXPECT_TRUE(checkFileStatus(command, &code));
    EXPECT_EQ(code, -4);
    EXPECT_EQ(command.getState(), CommandState::Processing);

    // Without that place the same reply, which the first check did not use up, now fails the
    // command.
    EXPECT_TRUE(checkFileStatus(command));
    EXPECT_EQ(command.getState(), CommandState::Error);
    EXPECT_FALSE(checkStatus(command));
}
