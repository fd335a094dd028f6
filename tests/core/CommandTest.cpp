/*
 * Runs single Command objects by hand, with no device attached: a test builds a command from
 * request and reply templates, starts it, feeds it raw SysEx bytes and reads the outcome.
 * processReply returns whether the bytes matched the expected reply and reports through its second
 * argument whether the run is over. waitFinished(0) then gives the final state without waiting.
 * Two helpers supply a two-step command and a minimal request; the last test adds threads to race
 * the ways a run can end.
 */
#include "device/commands/Command.h"
#include "device/commands/TemplateNotation.h"
#include "support/MidiBytes.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
const char* const status0 = "F0 52 00 6E 00 00 F7";

// Both reply templates are the same, so status0 answers either step and a run needs it twice to
// complete. The handler may be empty, as several tests pass {}.
Command twoReplyCommand(Command::Handler handler)
{
    return Command("Two Step", 0x77, { parseTemplate("52 00 6E 64 70"), parseTemplate("52 00 6E 64 71") },
                   { parseTemplate("52 00 6E 00 xx"), parseTemplate("52 00 6E 00 xx") }, std::move(handler));
}

CommandRequest requestFor(const Command& command)
{
    // Only the id is set. The transfer test relies on this: such a request carries no data block.
    CommandRequest request;
    request.id = command.id;
    return request;
}
} // namespace

TEST(Command, StateNames)
{
    const std::vector<std::pair<int32_t, std::string>> table = {
        { 0, "Idle" }, { 1, "Processing" }, { 2, "Completed" }, { 3, "Timeout" }, { 4, "Error" }, { 5, "" },
    };
    for (const auto& [value, text] : table)
        EXPECT_EQ(stateName(static_cast<CommandState>(value)), text);
}

TEST(Command, HandlerExceptionIsRecordedAndTheRunStillCompletes)
{
    int calls = 0;
    auto command = twoReplyCommand([&](Command&, bool) {
        // Only the first call throws, so exactly one recorded error is expected however often the
        // handler is called.
        if (++calls == 1)
            throw std::runtime_error("handler broke");
        return false;
    });
    command.start(requestFor(command));

    bool completed = false;
    ASSERT_TRUE(command.processReply(midiFromHex(status0), completed));
    EXPECT_FALSE(completed);
    ASSERT_TRUE(command.processReply(midiFromHex(status0), completed));
    EXPECT_TRUE(completed);
    EXPECT_EQ(command.waitFinished(0), CommandState::Completed);
    EXPECT_EQ(command.getErrors(), std::vector<std::string> { "handler broke" });
}

TEST(Command, ReplyTooShortForTheHandlerFailsTheRun)
{
    // The handler reads a 32-bit field that the matching (variable-length) reply does not hold.
    Command command("Info", 0x78, { parseTemplate("52 00 6E 64 42") }, { parseTemplate("52 00 6E 64 43 +") },
                    [](Command& c, bool afterReply) {
                        // Without this check, a call made before a reply arrived would index into
                        // replies with nothing there to read.
                        if (afterReply)
                        {
                            auto pos = c.replies[0].payloadStart();
                            c.replies[0].getUINT32_L7(pos);
                        }
                        return true;
                    });
    command.start(requestFor(command));

    bool completed = false;
    // The reply still counts as matched, since the template allows a variable tail. Without F0 and
    // F7 it holds 7 bytes, 2 of them payload, while a 32-bit number at seven bits per byte needs
    // 5.
    ASSERT_TRUE(command.processReply(midiFromHex("F0 52 00 6E 64 43 01 02 F7"), completed));
    // Reading past the end of a reply ends the run as Error, whereas the runtime_error in the test
    // above was only recorded.
    EXPECT_EQ(command.waitFinished(0), CommandState::Error);
    EXPECT_EQ(
        command.getErrors(),
        std::vector<std::string> {
            "ERROR: reply of command Info too short: ERROR: Fetching UINT32_L7 from message at pos: 10, data size: 7" });
}

TEST(Command, RequestOnlyCommandCompletesAfterItsLastRequest)
{
    Command command("Updater Done", 0xf0642f, { parseTemplate("52 00 6E 64 2F") }, {});
    EXPECT_EQ(toHex(rawBytes(command.start(requestFor(command)))), "F0 52 00 6E 64 2F F7");
    bool isLast = false;
    // Asking beyond the last request gives a message without content; with no reply to wait for,
    // the run is then over.
    EXPECT_FALSE(Command::hasContent(command.nextRequest(isLast)));
    EXPECT_EQ(command.waitFinished(0), CommandState::Completed);
}

TEST(Command, ReplyIndexBeyondTheLastTemplateComparesWithTheLast)
{
    auto command = twoReplyCommand({});
    command.start(requestFor(command));
    // With two templates the valid indexes are 0 and 1, so 7 has to be treated as 1. Matching that
    // last template also completes the run.
    command.nextReplyIndex = 7;
    bool completed = false;
    EXPECT_FALSE(command.processReply(midiFromHex("F0 52 00 6E 64 43 F7"), completed));
    EXPECT_TRUE(command.processReply(midiFromHex(status0), completed));
    EXPECT_TRUE(completed);
}

TEST(Command, TransferResetKeepsTheDataBlockOfTheRun)
{
    Command command("FFS Write", 0x6023, { parseTemplate("52 00 6E 60 09") }, { parseTemplate("52 00 6E 00 xx") });
    auto file = std::make_shared<const juce::MemoryBlock>(1000);

    auto request = requestFor(command);
    request.param = 1000;
    request.source = file;
    // Leftovers of an earlier run are planted before start(), which has to clear them while taking
    // the new block.
    command.transfer.bytesDone = 55;
    command.transfer.failure = "an earlier run failed";
    command.transfer.storageFull = true;
    command.transfer.pushFailed = true;
    command.start(request);
    // Comparing the shared pointers checks that it is the very same block, not one with equal
    // contents.
    EXPECT_EQ(command.transfer.source, file);
    EXPECT_EQ(command.transfer.size, 1000u);
    EXPECT_EQ(command.transfer.bytesDone, 0u);
    EXPECT_TRUE(command.transfer.failure.empty());
    EXPECT_FALSE(command.transfer.storageFull);
    EXPECT_FALSE(command.transfer.pushFailed);
    command.fail();

    // A later run without a block (a retry of the same transfer) still finds it.
    command.start(requestFor(command));
    EXPECT_EQ(command.transfer.source, file);
}

TEST(Command, EachRunEndsExactlyOnce)
{
    const Watchdog watchdog(std::chrono::seconds(20));

    // A late completion keeps the time-out, a late failure keeps the completion.
    {
        auto command = twoReplyCommand({});
        command.start(requestFor(command));
        // No reply is ever fed, so the time-out settles the state and the two calls below must
        // leave it alone.
        EXPECT_EQ(command.waitFinished(1), CommandState::Timeout);
        command.complete();
        command.fail();
        EXPECT_EQ(command.getState(), CommandState::Timeout);
    }

    // Reply, cancel and time-out racing: one final state, no second fulfilment, no exception.
    for (int round = 0; round < 300; ++round)
    {
        auto command = twoReplyCommand([](Command&, bool) { return false; });
        command.start(requestFor(command));
        bool completed = false;
        // The first step is answered up front, so that the single reply in the thread below is the
        // one that completes the run.
        command.processReply(midiFromHex(status0), completed);

        std::thread replier([&] {
            // The replier holds the run lock while it handles its reply; the cancel and the wait
            // compete with it from outside.
            auto guard = command.lockRun();
            bool done = false;
            command.processReply(midiFromHex(status0), done);
        });
        std::thread canceller([&] { command.fail(); });
        // Even rounds wait 0 and odd rounds 1, which shifts the time-out against the other two
        // threads.
        const auto waited = command.waitFinished(static_cast<uint32_t>(round % 2));
        replier.join();
        canceller.join();

        const auto final = command.getState();
        EXPECT_TRUE(final == CommandState::Completed || final == CommandState::Error || final == CommandState::Timeout);
        // What the waiter was told must still hold after both threads are joined: a loser of the
        // race may not overwrite the state.
        EXPECT_EQ(waited, final);
        EXPECT_EQ(command.waitFinished(0), final);
    }
}
