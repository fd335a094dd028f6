/*
 * Registers the whole catalogue in a CommandManager and compares it with the tables below. The
 * handlers come from a Recorder, which notes who was called and does nothing else. Sent commands
 * are stepped by hand, from start through followUpRequest until no request is left, without a MIDI
 * port or any reply. Listener samples go through the manager instead, so that the order of
 * registration counts. The last test joins the tables: they must account for the whole command
 * list, and no id may appear twice.
 */
#include "device/commands/Catalogue.h"
#include "device/commands/CommandManager.h"
#include "support/MidiBytes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// The catalogue checked against the protocol's command tables, written out by hand: every
// request a command sends for a given parameter set, a sample of every reply it expects, and
// the handler it calls.

namespace
{
// Supplies the handlers the catalogue is registered with. A command's own handler is told by its
// kind in lastHandler, and the route a message took by the names in tookMessage.
struct Recorder
{
    // Emptied before each probe, so an empty string afterwards means that no handler ran.
    std::string lastHandler;
    std::vector<std::string> tookMessage; // names of the commands whose handler ran

    Command::Handler make(const std::string& kind)
    {
        // The handler keeps a pointer to this Recorder, which must therefore stay in place and
        // outlive the commands that hold it; the kind is copied.
        return [this, kind](Command& command, bool) {
            lastHandler = kind;
            tookMessage.push_back(command.name);
            return false;
        };
    }

    CommandHandlers handlers()
    {
        // Matched by position and all of one type: two swapped entries would still compile, and
        // the handler checks would then fail.
        return { make("device"), make("system"), make("file"), make("effect"), make("patch") };
    }
};

// One row of the table of requests. Rows are filled by position, so a new field in the middle
// shifts the values of every row.
struct SentCommand
{
    const char* name;
    // Must be the registered id: the test finds the command by it and only then compares the name.
    uint64_t id;
    const char* handler; // "" for none
    // Parameters of the starting request, and of the command's own request that fills the later ones.
    std::vector<uint8_t> params;
    // For "FFS Unlink" the 10 characters of "SOURCE.WAV" go out as 13 name bytes, the last three
    // zero.
    std::string text;
    // Handed over with the starting request. For "FFS Write" it is the mode byte 1 and 13 name
    // bytes, which the open message carries in separate places.
    std::vector<uint8_t> data;
    // Placed in the command itself before it starts. In "FFS Write" the write message (60 23)
    // carries all seven bytes, and the close (60 21) only the first five, the handle.
    std::vector<uint8_t> ownData;
    // In sending order, the starting request first. The number need not equal that of the replies:
    // "Rewrite Effects" has five requests and four replies, "FX Param Info" two requests and three
    // replies.
    std::vector<const char*> expectedRequests;
    std::vector<const char*> sampleReplies; // one per reply template, in order
};

// This sample and the next are shared by many rows, so a change here alters what all of those rows
// check.
const char* const status0 = "F0 52 00 6E 00 00 F7";
const char* const fsResult0 = "F0 52 00 6E 60 03 00 00 00 00 00 F7";

// clang-format off
const std::vector<SentCommand> sentCommands = {
    { "Identity", 0x6, "device", { 0x00 }, "", {}, {},
      { "F0 7E 00 06 01 F7" },
      { "F0 7E 00 06 02 52 6E 00 28 00 31 2E 31 30 F7" } },
    { "Enter Async mode", 0x52, "", {}, "", {}, {}, { "F0 52 00 6E 52 F7" }, { status0 } },
    { "Enter Sync mode",  0x50, "", {}, "", {}, {}, { "F0 52 00 6E 50 F7" }, { status0 } },
    { "Exit Async mode",  0x53, "", {}, "", {}, {}, { "F0 52 00 6E 53 F7" }, { status0 } },
    { "Exit Sync mode",   0x51, "", {}, "", {}, {}, { "F0 52 00 6E 51 F7" }, { status0 } },
    { "FFS Unlink", 0x6024, "", {}, "SOURCE.WAV", {}, {},
      // S O U R C E . W A V and three zero bytes fill the 13 name bytes
      { "F0 52 00 6E 60 24 53 4F 55 52 43 45 2E 57 41 56 00 00 00 F7" },
      { fsResult0 } },
    { "FFS Write", 0x6023, "file", {}, "",
      { 0x01, 'S', 'O', 'U', 'R', 'C', 'E', '.', 'W', 'A', 'V', 0, 0, 0 },
      { 0x01, 0x02, 0x03, 0x04, 0x05, 0x0A, 0x0B },
      { "F0 52 00 6E 60 20 01 00 00 00 00 00 00 00 00 00 53 4F 55 52 43 45 2E 57 41 56 00 00 00 F7", // open, mode 1, name
        "F0 52 00 6E 60 05 00 F7",                                     // continue
        "F0 52 00 6E 60 23 01 02 03 04 05 0A 0B F7",                   // write: prepared fields appended
        "F0 52 00 6E 60 05 00 F7",                                     // continue
        "F0 52 00 6E 60 21 01 02 03 04 05 F7" },                       // close: the handle
      { "F0 52 00 6E 60 04 20 00 00 04 00 01 02 03 04 05 F7", fsResult0,
        "F0 52 00 6E 60 04 23 00 00 04 00 F7", fsResult0, fsResult0 } },
    { "FFS Flush", 0x6009, "", {}, "", {}, {}, { "F0 52 00 6E 60 09 F7" }, { "F0 52 00 6E 60 05 00 F7" } },
    { "Rewrite Effects", 0x6004, "file", {}, "",
      { 0x20, 0x00, 0x00, 0x04, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 }, {},
      { "F0 52 00 6E 60 04 20 00 00 04 00 10 00 00 00 00 00 00 00 00 00 F7",
        "F0 52 00 6E 60 03 00 00 00 00 00 F7",
        "F0 52 00 6E 60 04 F7",
        "F0 52 00 6E 60 03 00 00 00 00 00 F7",
        "F0 52 00 6E 60 03 00 00 00 00 00 F7" },
      { "F0 52 00 6E 60 05 00 F7", "F0 52 00 6E 60 23 01 02 F7", "F0 52 05 6E 60 05 00 F7",
        "F0 52 00 6E 60 21 01 02 03 04 05 F7" } },
    { "FX Param Info", 0x6404, "effect", {}, "", {}, {},
      { "F0 52 00 6E 64 04 F7", "F0 52 00 6E 64 05 F7" },
      { status0, "F0 52 00 6E 64 06 01 02 F7", "F0 52 00 6E 64 07 F7" } },
    { "Respondence Send", 0xf00032, "", { 0x0E }, "", {}, {}, { "F0 52 00 6E 00 0E F7" }, {} },
    { "App Screen Change", 0xf00022, "", { 0x07 }, "", {}, {}, { "F0 52 00 6E 64 22 07 F7" }, { status0 } },
    { "Songlist Name Request", 0xf00018, "system", { 0x00, 0x00, 0x64, 0x00 }, "", {}, {},
      { "F0 52 00 6E 64 18 00 00 64 00 F7" }, { "F0 52 00 6E 64 19 00 00 00 F7" } },
    { "IR Info Request", 0xf0001a, "system", {}, "", {}, {}, { "F0 52 00 6E 64 1A F7" }, { "F0 52 00 6E 64 1B 00 F7" } },
    { "AdvancedIR Info Request", 0xf00042, "system", {}, "", {}, {}, { "F0 52 00 6E 64 42 F7" }, { "F0 52 00 6E 64 43 F7" } },
    { "IR Delete", 0xf0004a, "system", { 0x3C, 0x00 }, "", {}, {}, { "F0 52 00 6E 64 4A 3C 00 F7" }, { status0 } },
    { "Start IR Load", 0xf00021, "", {}, "", {}, {}, { "F0 52 00 6E 64 21 F7" }, { status0 } },
    { "Analyze IR", 0xf00027, "", {}, "", { 0x3C, 0x00, 'C', 'a', 'b' }, {},
      { "F0 52 00 6E 64 27 3C 00 43 61 62 F7" }, { status0 } },
    { "HW Powerdown Done", 0xf0002d, "", {}, "", {}, {}, { "F0 52 00 6E 64 2D F7" }, {} },
    { "Updater Done", 0xf0642f, "", {}, "", {}, {}, { "F0 52 00 6E 64 2F F7" }, {} },
};

// One row of the listener table. Its position matters as much as its content, since the test
// compares the rows with the registered listeners index by index.
struct Listener
{
    const char* name;
    // Differs from the id of the request that belongs to it: "IR Info Request" is 0xf0001a, its
    // listener 0xf1001a. One id shared by both would break the lookup by id.
    uint64_t id;
    const char* handler;
    const char* sample; // a message it takes; null for the request-only entry
};

// In the order the listeners are offered a message.
const std::vector<Listener> listeners = {
    { "Patch Param Change Listen",      0x6403d,   "patch",  "F0 52 00 6E 64 03 01 02 03 04 05 06 07 08 F7" },
    { "Patch Param Change 2 Listen",    0x26403d,  "patch",  "F0 52 00 6E 64 20 01 02 03 04 05 06 07 08 F7" },
    { "Patch Change Listen",            0x6412,    "patch",  "F0 52 01 6E 64 12 05 F7" },
    { "Patch Selection Listen",         0xb0c0a,   "patch",  "B0 00 05" },
    { "Patch Dump",                     0x45c,     "patch",  "F0 52 00 6E 45 01 02 F7" },
    { "Enter Tuner Listener",           0x640ba,   "device", "F0 52 00 6E 64 0B F7" },
    { "Leave Tuner Listener",           0x640ca,   "device", "F0 52 00 6E 64 0C F7" },
    { "Tuner Data LSB",                 0x6200,    "device", "B0 62 10" },
    { "Tuner Data MSB",                 0x6300,    "device", "B0 63 10" },
    { "Respondence",                    0x0,       "device", "F0 52 00 6E 00 05 F7" },
    { "IR Info Listener",               0xf1001a,  "system", "F0 52 00 6E 64 1B 00 F7" },
    { "AdvancedIR Info Listener",       0xf10043,  "system", "F0 52 00 6E 64 43 00 F7" },
    { "Preselect Patch",                0xf00030,  "system", "F0 52 00 6E 64 26 01 02 03 04 05 06 F7" },
    { "Enter Async mode Listener",      0xf00034,  "system", "F0 52 00 6E 52 F7" },
    { "Exit Async mode Listener",       0xf00035,  "system", "F0 52 00 6E 53 F7" },
    { "Scan All Efx Prm Info Listener", 0xf00033,  "system", "F0 52 00 6E 64 1C F7" },
    { "Rhythm Looper Info",             0xf0002b,  "system", "F0 52 00 6E 64 2B 01 F7" },
    { "Enter Tap Mode",                 0xf00024,  "system", "F0 52 00 6E 64 24 F7" },
    { "Exit Tap Mode",                  0xf00025,  "system", "F0 52 00 6E 64 25 F7" },
    { "HW Powerdown Listener",          0xf0002c,  "system", "F0 52 00 6E 64 2C F7" },
    { "HW Powerdown Done",              0xf0002d,  "",       nullptr },
    { "f_open",                         0xf06020,  "system", "F0 52 03 6E 60 20 01 02 03 F7" },
    { "Reconnect Hw",                   0xf0002a,  "system", "F0 52 00 6E 64 2A F7" },
    { "Enable UI Listener",             0x640f1,   "system", "F0 52 00 6E 64 0F F7" },
    { "Disable UI Listener",            0x640e1,   "system", "F0 52 00 6E 64 0E F7" },
    { "Updater Done Listener",          0x2f0642f, "system", "F0 52 00 6E 64 2F F7" },
};

// The commands of the command list that this program never sends.
const std::vector<std::pair<const char*, uint64_t>> unsentCommands = {
    { "Enable UI", 0x640f }, { "Disable UI", 0x640e }, { "FFS Space", 0x6029 }, { "Enable Audio", 0x57 },
    { "Disable Audio", 0x56 }, { "Support KDL", 0x55 }, { "Support Patch", 0x48 }, { "FFS InfoRead", 0x6011 },
    { "FFS GetDescriptor", 0x6002 }, { "FFS Find", 0x6025 }, { "FFS Read", 0x6022 }, { "FX Product Info", 0x6411 },
    { "FX Global Data", 0x640a }, { "FX Edit Patch Dump", 0x6413 }, { "FX Display Param", 0x6402 },
    { "Patch Info", 0x44 }, { "Patch Load", 0x46 }, { "Patch Write", 0x45 }, { "Patch Write Only", 0x45b },
    { "Patch Import Clipboard", 0x45a }, { "Patch Select", 0x28 }, { "Patch Get Selected", 0x33 },
    { "Patch Select Editor", 0xb0c0 }, { "Patch Param Change", 0x6403 }, { "Patch Param Change 2", 0x26403 },
    { "Patch Param Type Change", 0x6403c }, { "Patch Param Type Change 2", 0x26403c },
    { "Patch Param Scroll", 0x6403a }, { "Patch Param Scroll 2", 0x26403a }, { "Patch Param FSW", 0x6403e },
    { "Patch Param FSW 2", 0x26403e }, { "Patch Param Edit", 0x6403b }, { "Patch Param Edit 2", 0x26403b },
    { "Patch Save", 0x640d }, { "Enter Tuner", 0x640b }, { "Leave Tuner", 0x640c }, { "Emulation Model", 0x58 },
    { "Emulation Model Send", 0x583 }, { "Emulation Model Sub Ready", 0x584 },
    { "Emulation Model Sub Check", 0x585 }, { "Reset Maschine", 0x59 }, { "All Initialize", 0x5a },
    { "Version Request", 0xf00006 }, { "Enter Startup Mode", 0xf00016 }, { "Exit Startup Mode", 0xf00017 },
    { "Songlist Name Set", 0xf00036 }, { "Pedal Calibration", 0xf00023 }, { "Patch Delete", 0xf0001f },
    { "Bank Delete", 0xf0001e }, { "All Init Done", 0xf00029 },
};
// clang-format on

std::string handlerOf(Command& command, Recorder& recorder)
{
    // Probing calls the handler directly, without a message. A command that has none leaves the
    // string empty, which matches the "" in the tables. The call also adds the command's name to
    // tookMessage, so that list has to be cleared before a message is routed.
    recorder.lastHandler.clear();
    if (command.handler)
        command.handler(command, true);
    return recorder.lastHandler;
}

// GoogleTest builds a new fixture for each test, so no test sees a command that another one has
// started or filled.
class CatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override { registerCatalogue(manager, recorder.handlers()); }

    // Declared before the manager so that it is destroyed after it: the registered handlers point
    // to this object.
    Recorder recorder;
    CommandManager manager;
};
} // namespace

TEST_F(CatalogueTest, SentCommandsBuildTheirRequestsAndAcceptTheirReplies)
{
    for (const auto& expected : sentCommands)
    {
        SCOPED_TRACE(expected.name);
        auto* command = manager.findCommand(expected.id);
        // An unknown id gives null, and the lines below dereference the command.
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->name, expected.name);
        EXPECT_EQ(handlerOf(*command, recorder), expected.handler);

        CommandRequest start;
        start.id = expected.id;
        // Overwrites only the first bytes; the others keep the value a new CommandRequest has.
        // Nothing is resized, so a row must not list more parameters than the request has room
        // for.
        std::copy(expected.params.begin(), expected.params.end(), start.params.begin());
        start.text = expected.text;
        start.data = expected.data;
        // Has to be set before the requests are collected, because the later ones are built from
        // it.
        command->request.data = expected.ownData;

        std::vector<std::string> sent { toHex(rawBytes(command->start(start))) };
        // Only the call needs it; the loop ends at the first message without content.
        bool isLast = false;
        for (;;)
        {
            // A new message each time: JUCE's move assignment of a MidiMessage leaks the one replaced.
            const auto next = command->followUpRequest(isLast);
            // A command with a single request stops here on the first pass; "FFS Write" passes
            // four times, for its continue, write, continue and close. No reply is fed in between,
            // so the requests come out without the pedal's answers.
            if (!Command::hasContent(next))
                break;
            sent.push_back(toHex(rawBytes(next)));
        }
        // The command was started but got none of its replies, so its run is ended by hand.
        command->fail();

        // The row's pointers are turned into strings first, as comparing pointers would compare
        // addresses rather than text.
        EXPECT_EQ(sent, std::vector<std::string>(expected.expectedRequests.begin(), expected.expectedRequests.end()));
        // Guards the loop below, which indexes the command's templates by the row's samples.
        ASSERT_EQ(command->replies.size(), expected.sampleReplies.size());
        // A row without samples, such as "Respondence Send", stands for a command that must not
        // wait for an answer.
        EXPECT_EQ(command->expectsReplies, !expected.sampleReplies.empty());
        for (std::size_t k = 0; k < expected.sampleReplies.size(); ++k)
            EXPECT_TRUE(command->replies[k].matches(midiFromHex(expected.sampleReplies[k]))) << "reply " << k + 1;
    }
}

TEST_F(CatalogueTest, ListenersTakeTheirMessagesInOrder)
{
    const auto registered = manager.getListenerCommands();
    // Stops on a wrong count, since both lists are read with the same index below.
    ASSERT_EQ(registered.size(), listeners.size());
    for (std::size_t i = 0; i < listeners.size(); ++i)
    {
        const auto& expected = listeners[i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(registered[i]->name, expected.name);
        EXPECT_EQ(registered[i]->id, expected.id);
        EXPECT_EQ(handlerOf(*registered[i], recorder), expected.handler);
        // "HW Powerdown Done" has neither sample nor handler: it is kept among the listeners but
        // only sends, so there is nothing to route.
        if (expected.sample == nullptr)
            continue;

        // Routed as a message arriving while no command runs: the first listener that matches takes it.
        recorder.tookMessage.clear();
        // The source is null because no MIDI input is open in the test.
        manager.handleIncomingMidiMessage(nullptr, midiFromHex(expected.sample));
        // A list of exactly one name fails both when no listener takes the message and when a
        // second one takes it too.
        EXPECT_EQ(recorder.tookMessage, std::vector<std::string> { expected.name });
    }
}

TEST_F(CatalogueTest, CommandListHoldsEveryCommandOnceByNameAndId)
{
    const auto registered = manager.getCommands();
    // The 50 rows of unsentCommands and 19 of the 20 in sentCommands; "HW Powerdown Done" is held
    // with the listeners. A command added to the catalogue needs a row above and a new count here.
    EXPECT_EQ(registered.size(), 69u);

    // One set for both lists, because findCommand looks through both: an id used in each of them
    // would name two commands. insert reports false in second for an id already there.
    std::set<uint64_t> ids;
    for (const auto* command : registered)
        EXPECT_TRUE(ids.insert(command->id).second) << "duplicate id " << command->id;
    for (const auto* command : manager.getListenerCommands())
        EXPECT_TRUE(ids.insert(command->id).second) << "duplicate id " << command->id;

    for (const auto& [name, id] : unsentCommands)
    {
        const auto* command = manager.findCommand(id);
        ASSERT_NE(command, nullptr) << name;
        // With the ids known to be unique, this ties each id to its name, so two rows with swapped
        // ids fail here.
        EXPECT_EQ(command->name, name);
    }
    for (const auto& sent : sentCommands)
    {
        // Compares addresses: the command found by its id must be the very object in the command
        // list, not one of the listeners. An id that is not found gives null, which is not in the
        // list either.
        const bool inCommandList =
            std::find(registered.begin(), registered.end(), manager.findCommand(sent.id)) != registered.end();
        // The name is made a string so that the text is compared, not the pointers. The one
        // exception must be found by its id and still be absent from the command list.
        EXPECT_EQ(inCommandList, std::string(sent.name) != "HW Powerdown Done") << sent.name;
    }
}
