#include "audio/WavFiles.h"
#include "foundation/FileLock.h"
#include "ir/storage/IRLibrary.h"
#include "ir/storage/LibraryDatabase.h"
#include "ir/storage/LibraryNodes.h"
#include "ir/storage/SlotSets.h"
#include "support/LibraryUnderTest.h"
#include "support/RiffWav.h"
#include "support/SampleLibrary.h"
#include "support/ScopedTempFolder.h"
#include "support/TestWav.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <thread>

// cabvault-cli run as a process against the simulated pedal. The simulated pedal starts afresh
// in every process, so each case chains its commands with "then" and reads their effect from
// the output (or the traffic log) of the same run.

namespace
{
// Work in this process beside tools started from other threads is kept apart from the starts and
// ends of child processes. On Windows a child inherits every inheritable handle open here when it
// starts, and the standard library's file copy opens such handles: the tool would hold the copy
// open and refuse its rename. On POSIX JUCE closes a child's pipe twice as it ends, which can
// close a file another thread has just opened. The app and the tools are separate processes in
// use, where neither can happen.
std::mutex childProcessStartsAndEnds;

template <typename Work>
auto apartFromChildProcesses(Work&& work)
{
    const std::scoped_lock apart(childProcessStartsAndEnds);
    return work();
}

struct CliRun
{
    int exitCode = -1;
    juce::String output; // standard output and standard error
};

// `environment`: more NAME=VALUE settings for the run; `launcher`: a program that runs the tool
// (not on Windows).
CliRun runCli(const juce::StringArray& args, bool simulated = true, const juce::StringArray& environment = {},
              const juce::StringArray& launcher = {})
{
#if JUCE_WINDOWS
    // No env program there: the child inherits this process's environment, and an empty value
    // removes a setting again when the run is over.
    juce::StringArray settings { juce::String("CABVAULT_SIMULATED_PEDAL=") + (simulated ? "1" : "") };
    settings.addArray(environment);
    for (const auto& setting : settings)
        _putenv(setting.toRawUTF8());
    const juce::ScopeGuard removeSettings { [&] {
        for (const auto& setting : environment)
            _putenv((setting.upToFirstOccurrenceOf("=", true, false)).toRawUTF8());
    } };
    juce::ignoreUnused(launcher);
    juce::StringArray command;
#else
    juce::StringArray command = launcher;
    command.add("/usr/bin/env");
    command.add(simulated ? "CABVAULT_SIMULATED_PEDAL=1" : "-u");
    if (!simulated)
        command.add("CABVAULT_SIMULATED_PEDAL");
    command.addArray(environment);
#endif
    command.add(CABVAULT_CLI_PATH);
    command.addArray(args);

    CliRun run;
    auto child = std::make_unique<juce::ChildProcess>();
    const juce::ScopeGuard endApart { [&] { apartFromChildProcesses([&] { child.reset(); }); } };
    std::unique_lock starting(childProcessStartsAndEnds);
    if (!child->start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        ADD_FAILURE() << "cannot start " << CABVAULT_CLI_PATH;
        return run;
    }
    starting.unlock();
    auto output = child->readAllProcessOutput();
    if (!child->waitForProcessToFinish(60000))
    {
        child->kill();
        ADD_FAILURE() << "cabvault-cli did not finish: " << output;
        return run;
    }
    // On Windows JUCE stops reading when the pipe is empty and the child has ended, which can
    // come just before the child's last write arrives: what is left is read once it has ended.
    output += child->readAllProcessOutput();
    // Lines end in CR LF on Windows.
    run.output = output.replace("\r\n", "\n");
    run.exitCode = static_cast<int>(child->getExitCode());
    return run;
}

class Cli : public ::testing::Test
{
protected:
    juce::String path(const char* name) const { return folder.get().getChildFile(name).getFullPathName(); }
    // The simulated pedal's traffic log for the next run, empty.
    juce::File freshTrace() const
    {
        const auto trace = folder.get().getChildFile("trace.txt");
        trace.deleteFile();
        return trace;
    }
    // `args` run on the test's library, with the traffic log in `trace`.
    juce::StringArray onLibraryTracedIn(const juce::File& trace, const juce::StringArray& args) const
    {
        juce::StringArray all { "--library", path("library"), "--trace", trace.getFullPathName() };
        all.addArray(args);
        return all;
    }

    ScopedTempFolder folder;
};
} // namespace

TEST_F(Cli, PedalCommandsChangeTheSlots)
{
    // Fault: none. The demo pedal holds user IRs in slots 51 to 54 and 61 (numbered as the
    // application shows them).
    writeTestWav(folder.get().getChildFile("cab.wav"), 2000);
    // Its header declares more data than the pedal takes: it loads only as a fitted copy.
    writeTestWav(folder.get().getChildFile("long.wav"), 600000);
    // The longest file the pedal takes, its header 44 bytes: its matched copy, its header 104
    // bytes, loses 30 frames (0.62 ms).
    const auto edge = makeShortHeaderWav(makeDecayingTone((81920 - 44) / 2));
    ASSERT_TRUE(folder.get().getChildFile("edge.wav").replaceWithData(edge.data(), edge.size()));
    // "Ünïcödé Straße ☃"
    const juce::String accented = juce::CharPointer_UTF8("\xc3\x9c"
                                                         "n"
                                                         "\xc3\xaf"
                                                         "c"
                                                         "\xc3\xb6"
                                                         "d"
                                                         "\xc3\xa9"
                                                         " Stra"
                                                         "\xc3\x9f"
                                                         "e "
                                                         "\xe2\x98\x83");
    struct Case
    {
        juce::StringArray args;
        const char* expected; // a line of the final slot list
    };
    const std::vector<Case> cases {
        { { "load", "62", path("cab.wav"), "Loaded Cab", "then", "slots" }, " 62  user     Loaded Cab" },
        { { "--fit", "load", "63", path("long.wav"), "Fitted Cab", "then", "slots" }, " 63  user     Fitted Cab" },
        { { "rename", "51", "Renamed", "then", "slots" }, " 51  user     Renamed" },
        // Accented letters arrive as their base letters; the snowman, which the pedal lacks, as a blank.
        { { "rename", "53", accented, "then", "slots" }, " 53  user     Unicode Strasse" },
        { { "--as-is", "load", "64", path("cab.wav"), "Short Cab", "then", "slots" }, " 64  user     Short Cab" },
        { { "--match", "load", "65", path("cab.wav"), "Matched Cab", "then", "slots" },
          "Sending a copy of \"cab.wav\" brought to the common loudness" },
        { { "--match", "load", "66", path("edge.wav"), "Edge Cab", "then", "slots" },
          "Its copy at the common loudness ends 0.62 ms sooner, faded out, to fit the 81920 bytes the pedal takes" },
        { { "empty", "52", "then", "slots" }, " 52  user     (empty)" },
        { { "empty", "55", "then", "slots" }, " 55  user     (empty)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args.joinIntoString(" "));
        // Loads are recorded beside the library: the test's own, not the user's.
        juce::StringArray args { "--library", path("library") };
        args.addArray(c.args);
        const auto run = runCli(args);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.output.contains(c.expected)) << run.output;
        EXPECT_TRUE(run.output.contains("  2  factory  Factory Cab 02")) << "the factory slots are listed unchanged";
    }
}

TEST_F(Cli, SlotsAreNumberedAsTheApplicationShowsThem)
{
    // Fault: a number copied from the application's slot list naming the slot before it. Slot 61
    // there (row "061") is the pedal's slot 60, which holds "Room Mic Blend" on the demo pedal.
    const auto listed = runCli({ "slots" });
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    EXPECT_TRUE(listed.output.startsWith("100 slots, user slots from 51\n  1  factory  Factory Cab 01\n"))
        << listed.output;
    EXPECT_TRUE(listed.output.contains(" 50  factory  Factory Cab 50\n 51  user     Studio 4x12\n")) << listed.output;
    EXPECT_TRUE(listed.output.contains(" 61  user     Room Mic Blend\n")) << listed.output;
    EXPECT_TRUE(listed.output.endsWith("\n100  user     (empty)\n")) << listed.output;

    writeTestWav(folder.get().getChildFile("cab.wav"), 2000);
    struct Case
    {
        juce::StringArray args;
        const char* said;     // what the command says it did
        const char* listedAs; // the slot's line in the list after it
        const char* sent;     // the message that changed the pedal's slot 60 (3C 00)
    };
    const auto analyzeSlot60 = "F0 52 00 6E 64 27 3C 00";
    const Case cases[] = {
        { { "load", "61", path("cab.wav"), "Loaded Cab" },
          "Loading \"cab.wav\" into slot 61 as \"Loaded Cab\"\nSlot 61 now holds \"Loaded Cab\"",
          " 61  user     Loaded Cab\n",
          analyzeSlot60 },
        { { "load", "061", path("cab.wav"), "Loaded Cab" },
          "Slot 61 now holds \"Loaded Cab\"",
          " 61  user     Loaded Cab\n",
          analyzeSlot60 },
        { { "rename", "00061", "Renamed" },
          "Slot 61 renamed to \"Renamed\"",
          " 61  user     Renamed\n",
          analyzeSlot60 },
        { { "empty", "061" }, "Slot 61 emptied", " 61  user     (empty)\n", "F0 52 00 6E 64 4A 3C 00" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args.joinIntoString(" "));
        const auto trace = freshTrace();
        auto args = onLibraryTracedIn(trace, c.args);
        args.addArray({ "then", "slots" });
        const auto run = runCli(args);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.output.contains(c.said)) << run.output;
        EXPECT_TRUE(run.output.contains(c.listedAs)) << run.output;
        EXPECT_FALSE(run.output.contains("Room Mic Blend")) << run.output;
        EXPECT_TRUE(run.output.contains(" 60  user     (empty)\n 61  ")) << "the slot before is left alone";
        EXPECT_TRUE(run.output.contains(" 62  user     (empty)\n")) << "the slot after is left alone";
        EXPECT_TRUE(trace.loadFileAsString().contains(c.sent)) << trace.loadFileAsString();
    }
}

TEST_F(Cli, FailuresSayWhyAndStopTheRun)
{
    // Faults: wrong command lines, factory and missing slots, files that are missing or not WAV
    // files, a rename of an empty slot. Nothing after a failed command runs.
    writeTestWav(folder.get().getChildFile("cab.wav"), 2000);
    folder.get().getChildFile("noise.wav").replaceWithData("not a wave file at all", 22);
    writeTestWav(folder.get().getChildFile("long.wav"), 600000);
    const char* refusedBySize = "Loading \"long.wav\" into slot 61 failed: ERROR in command response : Analyze IR - "
                                "Error: IR data size is too large";
    struct Case
    {
        juce::StringArray args;
        int exitCode;
        const char* message;
    };
    const std::vector<Case> cases {
        { {}, 2, "usage: cabvault-cli" },
        { { "format-pedal" }, 2, "Unknown command \"format-pedal\"" },
        { { "load", "61", path("cab.wav") }, 2, "Wrong number of arguments for \"load\"" },
        { { "slots", "then" }, 2, "A command is missing" },
        { { "--timeout", "soon", "slots" }, 2, "--timeout needs a whole number" },
        { { "rename", "fifty", "X" }, 2, "\"fifty\" is not a slot number; the user slots are 51 to 100" },
        { { "rename", "-61", "X" }, 2, "\"-61\" is not a slot number; the user slots are 51 to 100" },
        { { "empty", "3", "then", "empty", "51" }, 1, "Slot 3 is a factory slot: the user slots are 51 to 100" },
        // The last and the first factory slot as the application shows them; none before, none past the end.
        { { "load", "50", path("cab.wav"), "X" }, 1, "Slot 50 is a factory slot: the user slots are 51 to 100" },
        { { "rename", "1", "X" }, 1, "Slot 1 is a factory slot: the user slots are 51 to 100" },
        { { "empty", "0" }, 1, "Slot 0 does not exist: the user slots are 51 to 100" },
        { { "empty", "000" }, 1, "Slot 0 does not exist: the user slots are 51 to 100" },
        { { "load", "101", path("cab.wav"), "X" }, 1, "Slot 101 does not exist: the user slots are 51 to 100" },
        { { "load", "61", path("gone.wav"), "X" }, 1, "no such file" },
        // Cut to the pedal's size its header would claim more sound than arrives: refused
        // unless asked for, and then the pedal itself refuses it after its "Analyze IR".
        { { "load", "61", path("long.wav"), "X" }, 2, "the pedal takes: --fit sends a copy trimmed to fit, --as-is" },
        { { "--as-is", "load", "61", path("long.wav"), "X" }, 1, refusedBySize },
        { { "--fit", "--as-is", "slots" }, 2, "--fit and --as-is exclude each other" },
        { { "rename", "51", juce::String(juce::CharPointer_UTF8("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e IR")) },
          2,
          "The pedal cannot show the name" },
        { { "rename", "51", juce::String(juce::CharPointer_UTF8("\xe2\x98\x83")) },
          2,
          "The pedal shows only the letters A to Z" },
        { { "load", "61", path("noise.wav"), "X" }, 1, "noise.wav\" is not a WAV file" },
        { { "rename", "51", "  " }, 2, "The IR name is empty" },
        { { "rename", "58", "X" }, 1, "Slot 58 is empty: there is no IR to rename" },
        { { "import", path("gone.wav") }, 1, "Cannot import" },
        // Two slots of one name cannot be told apart on the pedal; slot 51 holds "Studio 4x12".
        { { "load", "62", path("cab.wav"), "Studio 4x12" },
          2,
          "Slot 51 already holds an IR named \"Studio 4x12\": --same-name loads it all the same" },
        { { "load", "62", path("cab.wav"),
            juce::String(juce::CharPointer_UTF8("St\xc3\xbc"
                                                "dio 4x12")) },
          2,
          "Slot 51 already holds an IR named \"Studio 4x12\"" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args.joinIntoString(" "));
        const auto trace = freshTrace();
        const auto run = runCli(c.args.isEmpty() ? c.args : onLibraryTracedIn(trace, c.args));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_TRUE(run.output.contains(c.message)) << run.output;
        EXPECT_FALSE(run.output.contains("emptied")) << "nothing runs after a failure";
        // "IR Delete" (64 4A) and "Analyze IR" (64 27) are the messages that change a slot.
        const auto traffic = trace.loadFileAsString();
        EXPECT_FALSE(traffic.contains("F0 52 00 6E 64 4A")) << traffic;
        // Only the pedal itself refuses the long file, after its "Analyze IR".
        if (juce::String(c.message) != refusedBySize)
        {
            EXPECT_FALSE(traffic.contains("F0 52 00 6E 64 27")) << traffic;
        }
    }
}

TEST_F(Cli, LoadTellsTheNameThePedalHoldsAndKeepsNamesApartUnlessAsked)
{
    // Faults: a name cut or folded without a word; a second slot of the same name, which the
    // pedal cannot tell apart, loaded without being asked for. Slot 51 holds "Studio 4x12".
    writeTestWav(folder.get().getChildFile("cab.wav"), 2000);
    const auto cab = path("cab.wav");
    struct Case
    {
        juce::StringArray args;
        int exitCode;
        const char* said;     // a part of the output
        const char* listedAs; // a line of the slot list at the end, or nothing
        bool toldHeld;        // the output says how the pedal holds the name
    };
    const Case cases[] = {
        { { "load", "62", cab, "4x12 V30 mic07 pos000", "then", "slots" },
          0,
          "The pedal holds the name \"4x12 V30 mic07 pos000\" as \"4x12 V30 mic07 pos00\"",
          " 62  user     4x12 V30 mic07 pos00\n",
          true },
        { { "load", "62", cab, "Loaded Cab", "then", "slots" },
          0,
          "as \"Loaded Cab\"",
          " 62  user     Loaded Cab\n",
          false },
        { { "load", "62", cab, "Twin", "then", "load", "63", cab, "Twin", "then", "slots" },
          2,
          "Slot 62 already holds an IR named \"Twin\": --same-name",
          nullptr,
          false },
        { { "load", "62", cab, "4x12 V30 mic07 pos000", "then", "load", "63", cab, "4x12 V30 mic07 pos001" },
          2,
          "Slot 62 already holds an IR named \"4x12 V30 mic07 pos00\"",
          nullptr,
          true },
        { { "--same-name", "load", "62", cab, "Studio 4x12", "then", "slots" },
          0,
          "Slot 62 now holds \"Studio 4x12\"",
          " 62  user     Studio 4x12\n",
          false },
        // The slot's own name does not count: its IR is replaced.
        { { "load", "51", cab, "Studio 4x12", "then", "slots" },
          0,
          "Slot 51 now holds",
          " 51  user     Studio 4x12\n",
          false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args.joinIntoString(" "));
        juce::StringArray args { "--library", path("library") };
        args.addArray(c.args);
        const auto run = runCli(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_TRUE(run.output.contains(c.said)) << run.output;
        if (c.listedAs != nullptr)
        {
            EXPECT_TRUE(run.output.contains(c.listedAs)) << run.output;
        }
        EXPECT_EQ(run.output.contains("The pedal holds the name"), c.toldHeld) << run.output;
    }
    EXPECT_TRUE(runCli({ "--help" }, false).output.contains("--same-name"));
}

TEST_F(Cli, OptionsEndAtTheCommandOrAtTwoDashes)
{
    // Faults: "-h", "--help" or "--version" anywhere on the line (even as a name) printing the
    // help and doing nothing; no "--"; a time-out past what a number holds wrapping to 1 s.
    struct Case
    {
        juce::StringArray args;
        int exitCode;
        const char* said;
        bool pedalAsked; // whether the run talked to the pedal
    };
    const std::vector<Case> cases {
        { { "rename", "51", "-h", "then", "slots" }, 0, " 51  user     -h\n", true },
        { { "rename", "51", "--version", "then", "slots" }, 0, " 51  user     --version\n", true },
        { { "--", "rename", "51", "--fit", "then", "slots" }, 0, " 51  user     --fit\n", true },
        { { "--same-name", "--", "slots" }, 0, " 51  user     Studio 4x12\n", true },
        { { "slots", "--fit" }, 2, "Wrong number of arguments for \"slots\" (1 given)", false },
        { { "-h", "rename", "51", "X" }, 0, "usage: cabvault-cli", false },
        { { "--fit", "--help", "slots" }, 0, "usage: cabvault-cli", false },
        { { "--version", "slots" }, 0, "cabvault-cli " CABVAULT_VERSION, false },
        { { "--bogus", "slots" }, 2, "Unknown option \"--bogus\"", false },
        { { "-", "slots" }, 2, "Unknown option \"-\"", false },
        // Each side of the time-out's range, and numbers past what 32 and 64 bits hold.
        { { "--timeout", "1", "slots" }, 0, " 51  user     Studio 4x12\n", true },
        { { "--timeout", "3600", "slots" }, 0, " 51  user     Studio 4x12\n", true },
        { { "--timeout", "0", "slots" }, 2, "The option --timeout takes 1 to 3600 seconds, not \"0\"", false },
        { { "--timeout", "3601", "slots" }, 2, "--timeout takes 1 to 3600 seconds", false },
        { { "--timeout", "4294967297", "slots" }, 2, "not \"4294967297\"", false },
        { { "--timeout", "18446744073709551617", "slots" }, 2, "--timeout takes 1 to 3600 seconds", false },
        { { "--timeout", "-5", "slots" }, 2, "--timeout needs a whole number of seconds, not \"-5\"", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args.joinIntoString(" "));
        const auto trace = freshTrace();
        const auto run = runCli(onLibraryTracedIn(trace, c.args));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_TRUE(run.output.contains(c.said)) << run.output;
        EXPECT_EQ(trace.existsAsFile(), c.pedalAsked) << run.output;
    }
}

TEST_F(Cli, VersionIsTheProjectVersion)
{
    const auto run = runCli({ "--version" }, false);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, juce::String("cabvault-cli ") + CABVAULT_VERSION + "\n");
}

TEST_F(Cli, NoPedalIsReportedAfterTheTimeOut)
{
    // Fault: the simulated pedal is not selected and no pedal is plugged in.
    const auto run = runCli({ "--timeout", "1", "slots" }, false);
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_TRUE(run.output.contains("No pedal found")) << run.output;
}

TEST_F(Cli, APedalWithoutTheUsualPortNameIsListedAndFoundByPort)
{
    // Fault: the system names the pedal's ports after its USB strings, as Linux and macOS do,
    // so the usual name is nowhere.
    const juce::StringArray otherName { "CABVAULT_SIMULATED_PEDAL_PORT=VT-60CX+:VT-60CX+ MIDI 1 24:0" };
    struct Case
    {
        juce::StringArray args;
        int exitCode;
        const char* message;
    };
    const std::vector<Case> cases {
        { { "ports" },
          0,
          "MIDI inputs:\n  VT-60CX+:VT-60CX+ MIDI 1 24:0\nMIDI outputs:\n  VT-60CX+:VT-60CX+ MIDI 1 24:0" },
        { { "--timeout", "1", "slots" }, 3, "list them with \"cabvault-cli ports\" and name one with --port" },
        { { "--port", "VT-60CX+ MIDI 1", "slots" }, 0, " 61  user     Room Mic Blend" },
        { { "--timeout", "1", "--port", "Other Synth", "slots" }, 3, "\"KORO VT Plus Series\" or \"Other Synth\"" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args.joinIntoString(" "));
        const auto run = runCli(c.args, true, otherName);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_TRUE(run.output.contains(c.message)) << run.output;
    }
}

TEST_F(Cli, ImportsIntoTheLibraryAndListsIt)
{
    // Fault: none. Two files become a group; the library keeps them for the next run.
    writeTestWav(folder.get().getChildFile("a.wav"));
    writeTestWav(folder.get().getChildFile("b.wav"));
    const auto imported =
        runCli({ "--library", path("library"), "import", path("a.wav"), path("b.wav"), "then", "library" });
    EXPECT_EQ(imported.exitCode, 0) << imported.output;
    EXPECT_TRUE(imported.output.contains("Imported 2 of 2")) << imported.output;

    const auto listed = runCli({ "--library", path("library"), "library" });
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    EXPECT_TRUE(listed.output.contains("2 IRs in")) << listed.output;
    EXPECT_TRUE(listed.output.contains("[New IR Group 1]\n  a  (a-")) << listed.output;
    EXPECT_TRUE(listed.output.contains("\n  b  (b-")) << listed.output;
}

TEST_F(Cli, AnImportWhoseSaveIsCutShortExitsOneSayingWhyAndKeepsTheLibrary)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "file-size limits are a POSIX feature";
#else
    // Fault: a library of 590 entries on a disk with 16 KB free: the import said it was done and
    // exited 0, and left the library file cut short, which the next run moved aside as damaged.
    const LibraryFolders folders(folder.get().getChildFile("library"));
    ASSERT_TRUE(folders.getLibraryFolder().createDirectory().wasOk());
    const auto database = folders.getDatabaseFile();
    const auto library = makeSampleLibrary(5, 118, 0);
    ASSERT_TRUE(writeLibraryDatabase(library, database).wasOk());
    juce::MemoryBlock before;
    ASSERT_TRUE(database.loadFileAsData(before));
    ASSERT_GT(before.getSize(), 2 * 16384u);
    writeTestWav(folder.get().getChildFile("one.wav"));

    // The tool's files may grow to 16 KiB; the limit's signal is ignored, so writes past it fail.
    const juce::StringArray fullDisk { "/bin/sh", "-c", "trap '' XFSZ; exec prlimit --fsize=16384 \"$@\"", "sh" };
    const auto imported = runCli({ "--library", path("library"), "import", path("one.wav") }, true, {}, fullDisk);
    EXPECT_EQ(imported.exitCode, 1) << imported.output;
    EXPECT_TRUE(imported.output.contains(database.getFullPathName())) << imported.output;
    EXPECT_TRUE(imported.output.contains("reached the disk")) << imported.output;
    juce::MemoryBlock after;
    ASSERT_TRUE(database.loadFileAsData(after));
    EXPECT_EQ(after, before) << "the cut file replaced the library";

    const auto listed = runCli({ "--library", path("library"), "library" });
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    EXPECT_TRUE(listed.output.contains(juce::String(collectIRNodes(library).size()) + " IRs in")) << listed.output;
#endif
}

TEST_F(Cli, ImportsAFolderAsNestedGroupsAndCountsFilesThatAreNotWav)
{
    // Fault: files that are not WAV files inside the folder; they are skipped and counted.
    writeTestWav(folder.get().getChildFile("Pack/a.wav"));
    writeTestWav(folder.get().getChildFile("Pack/Mics/SM57/x.wav"));
    ASSERT_TRUE(folder.get().getChildFile("Pack/notes.txt").create().wasOk());
    const auto imported = runCli({ "--library", path("library"), "import", path("Pack"), "then", "library" });
    EXPECT_EQ(imported.exitCode, 0) << imported.output;
    EXPECT_TRUE(imported.output.contains("Imported 2 of 2")) << imported.output;
    EXPECT_TRUE(imported.output.contains("Files skipped because they are not WAV files: 1")) << imported.output;
    EXPECT_TRUE(imported.output.contains("[Pack]\n  [Mics]\n    [SM57]\n      x  (x-")) << imported.output;
    EXPECT_TRUE(imported.output.contains("\n  a  (a-")) << imported.output;
}

namespace
{
// The names of the files the saved library in `folders` refers to, sorted.
juce::StringArray namesInLibraryFile(const LibraryFolders& folders)
{
    juce::StringArray names;
    for (const auto& ir : collectIRNodes(readLibraryDatabase(folders.getDatabaseFile()).root))
        names.add(ir[LibraryIds::filename].toString());
    names.sort(false);
    return names;
}

// The files in the library folder, the hidden copies of imports under way included.
juce::StringArray filesInLibraryFolder(const LibraryFolders& folders)
{
    auto names = LibraryUnderTest::fileNamesIn(folders.getLibraryFolder());
    names.removeString("SlotSets.db");
    return names;
}
} // namespace

TEST_F(Cli, ImportsSetsAndRenamesOfSeveralProgramsAtOnceAreAllKept)
{
    // Fault: a program writing the library it holds in memory drops what another saved meanwhile
    // (two tools importing and one saving slot sets, while the app's library object imports and
    // renames what it imported).
    const LibraryFolders folders(folder.get().getChildFile("library"));
    const auto library = folders.getProgramFolder().getFullPathName();
    constexpr int toolRuns = 6;
    std::atomic<int> toolsRunning { 3 };
    std::vector<std::thread> tools;
    for (int tool = 0; tool < 2; ++tool)
        tools.emplace_back([&, tool] {
            const auto file = writeTestWav(folder.get().getChildFile("tool" + juce::String(tool) + ".wav"));
            for (int run = 0; run < toolRuns; ++run)
            {
                // With the simulated pedal as the set's run has it: on Windows the setting is
                // the whole test process's, shared by the threads.
                const auto imported = runCli({ "--library", library, "import", file.getFullPathName() });
                EXPECT_EQ(imported.exitCode, 0) << imported.output;
            }
            --toolsRunning;
        });
    tools.emplace_back([&] {
        for (int run = 0; run < toolRuns; ++run)
        {
            const auto saved = runCli({ "--library", library, "save-set", "Set " + juce::String(run) });
            EXPECT_EQ(saved.exitCode, 0) << saved.output;
        }
        --toolsRunning;
    });

    juce::UndoManager history { 10, 1 };
    IRLibrary app(folders, history);
    EXPECT_TRUE(app.deserialize().wasOk());
    const auto file = writeTestWav(folder.get().getChildFile("app.wav"));
    juce::StringArray appNames;
    // No ASSERT here: leaving with the tools' threads still joinable would end the whole run.
    while (toolsRunning > 0)
    {
        const bool done = apartFromChildProcesses([&] {
            const auto imported = app.importFiles({ file }, -1, {}, {});
            EXPECT_TRUE(imported.wasOk()) << imported.getErrorMessage();
            if (imported.failed())
                return false;
            // The entry just imported is the last of the root.
            const auto name = "App " + juce::String(appNames.size());
            appNames.add(name);
            const auto renamed = app.rename(app.getRoot().getChild(app.getRoot().getNumChildren() - 1), name);
            EXPECT_TRUE(renamed.wasOk()) << renamed.getErrorMessage();
            return true;
        });
        if (!done)
            break;
        juce::Thread::sleep(30);
    }
    for (auto& tool : tools)
        tool.join();

    const auto names = namesInLibraryFile(folders);
    EXPECT_EQ(names.size(), 2 * toolRuns + appNames.size());
    EXPECT_EQ(filesInLibraryFolder(folders), names) << "every copy is named, and no copy is left over";
    juce::StringArray shown;
    for (const auto& ir : collectIRNodes(readLibraryDatabase(folders.getDatabaseFile()).root))
        shown.add(ir[LibraryIds::name].toString());
    for (const auto& name : appNames)
        EXPECT_TRUE(shown.contains(name)) << name;
    app.takeInOutsideChanges();
    EXPECT_EQ(collectIRNodes(app.getRoot()).size(), names.size()) << "the app shows what the tools added";

    SlotSetStore sets(folders);
    ASSERT_TRUE(sets.load().wasOk());
    EXPECT_EQ(sets.getSets().size(), static_cast<std::size_t>(toolRuns)) << "every set the tool saved";
}

TEST_F(Cli, ASetTheToolSavesWhileTheAppRecordsLoadsIsKept)
{
    // Fault: the app's record, read before the tool ran, written over the tool's set.
    const LibraryFolders folders(folder.get().getChildFile("library"));
    SlotSetStore app(folders);
    ASSERT_TRUE(app.load().wasOk());
    ASSERT_TRUE(app.noteLoaded(70, "From the app", { SlotSource::Kind::file, path("app.wav") }).wasOk());

    writeTestWav(folder.get().getChildFile("tool.wav"));
    const auto saved = runCli({ "--library", folders.getProgramFolder().getFullPathName(), "load", "62",
                                path("tool.wav"), "From the tool", "then", "save-set", "Gig" });
    ASSERT_EQ(saved.exitCode, 0) << saved.output;
    ASSERT_TRUE(app.noteLoaded(71, "Later in the app", { SlotSource::Kind::file, path("app.wav") }).wasOk());

    SlotSetStore later(folders);
    ASSERT_TRUE(later.load().wasOk());
    const auto set = later.findSet("Gig");
    ASSERT_TRUE(set.has_value());
    EXPECT_TRUE(app.findSet("Gig").has_value()) << "the app sees the tool's set";
    EXPECT_EQ(later.sourceOf(61, "From the tool").reference, path("tool.wav"));
    EXPECT_EQ(later.sourceOf(70, "From the app").reference, path("app.wav"));
    EXPECT_EQ(later.sourceOf(71, "Later in the app").reference, path("app.wav"));
}

#if !JUCE_WINDOWS
namespace
{
// A shell that starts the tool (the rest of the command line) and sends it `signal` once the
// first copy of its import waits in `libraryFolder`; it exits as the tool does.
juce::StringArray signalDuringImport(const LibraryFolders& folders, const juce::String& signal)
{
    const auto folderPath = folders.getLibraryFolder().getFullPathName();
    return { "/bin/sh", "-c",
             "\"$@\" & pid=$!; while ! ls -A '" + folderPath
                 + "' 2>/dev/null | grep -q '[.]part$'; do kill -0 $pid 2>/dev/null || break; done; kill -" + signal
                 + " $pid; wait $pid",
             "sh" };
}

// A folder of many small WAV files: copying them takes long enough for a signal to come during it.
juce::File makeLargePack(const juce::File& parent)
{
    const auto pack = parent.getChildFile("Large Pack");
    for (int i = 0; i < 3000; ++i)
        writeTestWav(pack.getChildFile("ir" + juce::String(i) + ".wav"));
    return pack;
}
} // namespace

TEST_F(Cli, CtrlCDuringALongImportExitsLeavingTheLibraryAsItWas)
{
    // Fault: SIGINT while the files of a large folder are copied.
    const LibraryFolders folders(folder.get().getChildFile("library"));
    const juce::StringArray library { "--library", folders.getProgramFolder().getFullPathName() };
    writeTestWav(folder.get().getChildFile("first.wav"));
    auto first = library;
    first.addArray({ "import", path("first.wav") });
    ASSERT_EQ(runCli(first, false).exitCode, 0);
    const auto before = namesInLibraryFile(folders);

    auto import = library;
    import.addArray({ "import", makeLargePack(folder.get()).getFullPathName() });
    const auto run = runCli(import, false, {}, signalDuringImport(folders, "INT"));
    EXPECT_EQ(run.exitCode, 130) << run.output;
    EXPECT_TRUE(run.output.contains("Stopped by a signal")) << run.output;
    EXPECT_TRUE(run.output.contains("Import stopped: nothing was imported")) << run.output;
    EXPECT_EQ(namesInLibraryFile(folders), before);
    EXPECT_EQ(filesInLibraryFolder(folders), before) << "the copies made were removed";
}

TEST_F(Cli, AnImportSavedAfterAStopCameIsReportedDone)
{
    // Fault: SIGTERM while the import, its files copied, waits for the library's lock, which
    // another program (this test) holds; the import saves once the lock comes. A script told it
    // was stopped would import the pack a second time.
    const LibraryFolders folders(folder.get().getChildFile("library"));
    const auto pack = makeLargePack(folder.get());
    const auto signalled = folder.get().getChildFile("signalled");
    const auto libraryPath = folders.getLibraryFolder().getFullPathName();
    // The shell sends the signal once every file waits as a copy, and says so.
    const juce::StringArray launcher {
        "/bin/sh", "-c",
        "\"$@\" & pid=$!; while [ \"$(ls -A '" + libraryPath
            + "' 2>/dev/null | grep -c '[.]part$')\" -lt 3000 ]; do kill -0 $pid 2>/dev/null || break; sleep 0.05; "
              "done; sleep 0.5; kill -TERM $pid && touch '"
            + signalled.getFullPathName() + "'; wait $pid",
        "sh"
    };

    // The lock is taken while the copies wait, so before the save, and let go after the signal.
    FileLock other(folders.getLockFileOf(folders.getDatabaseFile()));
    std::atomic<bool> heldBeforeTheSave { false };
    std::thread holder([&] {
        const auto giveUp = juce::Time::getMillisecondCounter() + 60000;
        while (!heldBeforeTheSave && juce::Time::getMillisecondCounter() < giveUp)
        {
            const auto waiting = [&] { return filesInLibraryFolder(folders).joinIntoString(" ").contains(".part"); };
            if (waiting() && apartFromChildProcesses([&] { return other.tryEnter(FileLock::Mode::exclusive); }))
            {
                heldBeforeTheSave = waiting();
                if (!heldBeforeTheSave)
                    apartFromChildProcesses([&] { other.exit(); });
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        while (heldBeforeTheSave && !signalled.exists() && juce::Time::getMillisecondCounter() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (heldBeforeTheSave)
            apartFromChildProcesses([&] { other.exit(); });
    });
    const auto run =
        runCli({ "--library", folders.getProgramFolder().getFullPathName(), "import", pack.getFullPathName() }, false,
               {}, launcher);
    holder.join();
    ASSERT_TRUE(heldBeforeTheSave.load()) << run.output;
    ASSERT_TRUE(signalled.exists()) << "the tool ended before the signal: " << run.output;

    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.output.contains("Imported 3000 of 3000")) << run.output;
    EXPECT_FALSE(run.output.contains("Stopped")) << run.output;
    EXPECT_EQ(namesInLibraryFile(folders).size(), 3000);
    EXPECT_EQ(filesInLibraryFolder(folders), namesInLibraryFile(folders)) << "every copy is in place";
}

TEST_F(Cli, AKilledImportLeavesOnlyWhatTheNextStartRemoves)
{
    // Fault: the tool killed (SIGKILL, nothing of it runs) while the files of a large folder are copied.
    const LibraryFolders folders(folder.get().getChildFile("library"));
    const juce::StringArray library { "--library", folders.getProgramFolder().getFullPathName() };
    auto import = library;
    import.addArray({ "import", makeLargePack(folder.get()).getFullPathName() });
    const auto killed = runCli(import, false, {}, signalDuringImport(folders, "KILL"));
    EXPECT_EQ(killed.exitCode, 128 + SIGKILL) << killed.output;

    const auto left = filesInLibraryFolder(folders);
    ASSERT_FALSE(left.isEmpty()) << "the kill came after the import";
    for (const auto& name : left)
        EXPECT_TRUE(name.startsWith(".") && name.endsWith(".part")) << name;
    EXPECT_TRUE(namesInLibraryFile(folders).isEmpty());

    // A start soon after leaves them (an import might still be at work on a slow disk); one
    // later removes them.
    auto list = library;
    list.add("library");
    EXPECT_EQ(runCli(list, false).exitCode, 0);
    EXPECT_EQ(filesInLibraryFolder(folders), left);
    for (const auto& name : left)
        folders.getLibraryFolder().getChildFile(name).setLastModificationTime(juce::Time::getCurrentTime()
                                                                              - juce::RelativeTime::minutes(1));
    const auto listed = runCli(list, false);
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    EXPECT_TRUE(listed.output.contains("0 IRs in")) << listed.output;
    EXPECT_TRUE(filesInLibraryFolder(folders).isEmpty());
}
#endif

TEST_F(Cli, SlotSetsAreSavedListedAndLoadedBackAcrossRuns)
{
    // Faults: a slot the tool did not fill (its source unknown), a file that is gone by the next
    // run, a set that does not exist, an empty set name.
    writeTestWav(folder.get().getChildFile("a.wav"), 1000);
    writeTestWav(folder.get().getChildFile("b.wav"), 2000);
    writeTestWav(folder.get().getChildFile("c.wav"), 3000);
    const juce::StringArray library { "--library", path("library") };
    const auto run = [&](const juce::StringArray& commands) {
        auto args = library;
        args.addArray(commands);
        return runCli(args);
    };

    const auto first = run({ "load",  "62",   path("a.wav"), "Amp A", "then", "load", "63", path("b.wav"),
                             "Amp B", "then", "save-set",    "Gig",   "then", "load", "62", path("c.wav"),
                             "Other", "then", "load-set",    "Gig",   "then", "slots" });
    EXPECT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(first.output.contains("Saved slot set \"Gig\": 7 slots, 2 with a known source")) << first.output;
    EXPECT_TRUE(first.output.contains("Loading slot set \"Gig\": 2 of 7 slots")) << first.output;
    EXPECT_TRUE(first.output.contains("Left alone: slot 51 ")) << first.output;
    EXPECT_TRUE(first.output.contains(" 62  user     Amp A\n")) << first.output;

    // The next run (a fresh simulated pedal) knows the set; b.wav has gone meanwhile.
    ASSERT_TRUE(folder.get().getChildFile("b.wav").deleteFile());
    const auto second = run({ "sets", "then", "load-set", "Gig", "then", "slots" });
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_TRUE(second.output.contains("1 slot set\nGig  " + juce::Time::getCurrentTime().formatted("%Y-")))
        << second.output;
    EXPECT_TRUE(second.output.contains("  7 slots\n")) << second.output;
    EXPECT_TRUE(second.output.contains("Left alone: slot 63 \"Amp B\": \"" + path("b.wav") + "\" is gone"))
        << second.output;
    EXPECT_TRUE(second.output.contains(" 62  user     Amp A\n")) << second.output;

    const auto missing = run({ "load-set", "Nope" });
    EXPECT_EQ(missing.exitCode, 1) << missing.output;
    EXPECT_TRUE(missing.output.contains("There is no slot set named \"Nope\"")) << missing.output;
    const auto unnamed = run({ "save-set", " " });
    EXPECT_EQ(unnamed.exitCode, 2) << unnamed.output;
}

TEST_F(Cli, ASetFileLongerThanThePedalTakesIsTreatedAsLoadTreatsIt)
{
    // Fault: the file of a saved set is longer than the pedal takes. Cut to the pedal's size its
    // header would claim more sound than arrives: refused unless --fit or --as-is is given.
    const auto file = writeTestWav(folder.get().getChildFile("long.wav"), 50000);
    const juce::StringArray library { "--library", path("library") };
    auto save = library;
    save.addArray({ "--fit", "load", "62", file.getFullPathName(), "Long", "then", "save-set", "Gig" });
    const auto saved = runCli(save);
    ASSERT_EQ(saved.exitCode, 0) << saved.output;
    auto unfitted = library;
    unfitted.addArray({ "--as-is", "load", "63", file.getFullPathName(), "Long", "then", "save-set", "Raw" });
    ASSERT_EQ(runCli(unfitted).exitCode, 0);

    struct Case
    {
        const char* set;
        const char* option;
        int exitCode;
        const char* message;
    };
    // A set saved from a fitted load is fitted again without being told.
    const Case cases[] = {
        { "Raw", "", 2,
          "\"long.wav\" has %s bytes, more than the 81920 the pedal takes: --fit sends a copy trimmed to fit" },
        { "Raw", "--fit", 0, "Sending a copy of \"long.wav\" trimmed to" },
        { "Raw", "--as-is", 0, "Sending the first 81920 of the %s bytes of \"long.wav\" (--as-is)" },
        { "Gig", "", 0, "Sending a copy of \"long.wav\" trimmed to" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.set) + " " + c.option);
        const auto trace = freshTrace();
        auto args = library;
        args.addArray({ "--trace", trace.getFullPathName() });
        if (juce::String(c.option).isNotEmpty())
            args.add(c.option);
        args.addArray({ "load-set", c.set, "then", "slots" });
        const auto run = runCli(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_TRUE(run.output.contains(juce::String(c.message).replace("%s", juce::String(file.getSize()))))
            << run.output;
        EXPECT_EQ(run.output.contains(c.set == juce::String("Gig") ? " 62  user     Long\n" : " 63  user     Long\n"),
                  c.exitCode == 0)
            << run.output;
        // "Analyze IR" (64 27) is the message that changes a slot.
        EXPECT_EQ(trace.loadFileAsString().contains("F0 52 00 6E 64 27"), c.exitCode == 0);
    }
}

TEST_F(Cli, RendersAClipThroughIRsAtOneLoudnessAndMeasuresThem)
{
    // Fault: IRs of packs made 12 dB apart played as they are, so the louder one seems better.
    writeTestWav(folder.get().getChildFile("dry.wav"), 20000);
    const auto loud = writeTestWav(folder.get().getChildFile("loud.wav"), 3000);
    juce::AudioBuffer<float> samples;
    WavFacts facts;
    juce::String reason;
    ASSERT_TRUE(readWav(loud, samples, facts, reason)) << reason;
    samples.applyGain(juce::Decibels::decibelsToGain(-12.0f));
    ASSERT_TRUE(writeWav(folder.get().getChildFile("quiet.wav"), samples, 48000.0, 24).wasOk());

    const auto loudnessOf = [&](const juce::StringArray& files) {
        juce::StringArray args { "loudness" };
        for (const auto& file : files)
            args.add(path(file.toRawUTF8()));
        const auto run = runCli(args, false);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::vector<double> values;
        for (const auto& line : juce::StringArray::fromLines(run.output.trim()))
        {
            EXPECT_TRUE(line.endsWith(" dB  " + path(files[static_cast<int>(values.size())].toRawUTF8()))) << line;
            values.push_back(line.upToFirstOccurrenceOf(" dB", false, false).trim().getDoubleValue());
        }
        EXPECT_EQ(values.size(), static_cast<std::size_t>(files.size())) << run.output;
        return values;
    };
    const auto measured = loudnessOf({ "loud.wav", "quiet.wav" });
    ASSERT_EQ(measured.size(), 2u);
    EXPECT_NEAR(measured[0] - measured[1], 12.0, 0.1);

    struct Case
    {
        const char* option;
        double apart; // dB between the renders of the two IRs
    };
    for (const auto& c : { Case { "", 12.0 }, Case { "--match", 0.0 } })
    {
        SCOPED_TRACE(c.option);
        for (const auto* ir : { "loud", "quiet" })
        {
            juce::StringArray args { "render", path((juce::String(ir) + ".wav").toRawUTF8()), path("dry.wav"),
                                     path((juce::String(ir) + "-out.wav").toRawUTF8()) };
            if (juce::String(c.option).isNotEmpty())
                args.insert(0, c.option);
            const auto run = runCli(args, false);
            EXPECT_EQ(run.exitCode, 0) << run.output;
            EXPECT_TRUE(run.output.contains("\"dry.wav\" through \"" + juce::String(ir) + ".wav\"")) << run.output;
            EXPECT_EQ(run.output.contains("dB: played -"), juce::String(c.option).isNotEmpty()) << run.output;
            ASSERT_TRUE(readWav(folder.get().getChildFile(juce::String(ir) + "-out.wav"), samples, facts, reason));
            EXPECT_EQ(facts.lengthInSamples, 20000 + 3000 - 1) << "the IR's tail rings out";
            // Float samples keep a peak above full scale; a match stops short of it.
            const auto peak = samples.getMagnitude(0, samples.getNumSamples());
            EXPECT_EQ(peak > 1.0f, juce::String(c.option).isEmpty()) << peak;
            EXPECT_EQ(run.output.contains("above full scale: the float samples keep it"), peak > 1.0f) << run.output;
        }
        const auto renders = loudnessOf({ "loud-out.wav", "quiet-out.wav" });
        ASSERT_EQ(renders.size(), 2u);
        EXPECT_NEAR(renders[0] - renders[1], c.apart, 0.1);
    }

    // A single sample at half of full scale is 6 dB below the common loudness: brought up to
    // it, its peak would pass full scale.
    juce::AudioBuffer<float> click(1, 1);
    click.setSample(0, 0, 0.5f);
    ASSERT_TRUE(writeWav(folder.get().getChildFile("click.wav"), click, 48000.0, 24).wasOk());
    const auto held = runCli({ "--match", "render", path("click.wav"), path("dry.wav"), path("click-out.wav") }, false);
    EXPECT_EQ(held.exitCode, 0) << held.output;
    EXPECT_TRUE(held.output.contains("\"click.wav\" is at -6.0 dB: played +5.9 dB, 0.1 dB short of the common "
                                     "loudness: more would pass full scale"))
        << held.output;
}

TEST_F(Cli, ListeningCommandsSayWhichFileTheyCannotRead)
{
    // Faults: a missing file, a file that is not a WAV file, a destination that cannot be written.
    writeTestWav(folder.get().getChildFile("cab.wav"), 2000);
    folder.get().getChildFile("noise.wav").replaceWithData("not a wave file at all", 22);
    struct Case
    {
        juce::StringArray args;
        int exitCode;
        juce::StringArray said;
    };
    writeTestWav(folder.get().getChildFile("dry.wav"), 4000);
    // The output one of the inputs, by its path or by another name of it.
    const auto sameAsIR = "Cannot render: the output \"" + path("cab.wav") + "\" is the IR it is made from";
    std::vector<Case> cases {
        { { "render", path("cab.wav"), path("dry.wav"), path("cab.wav") }, 1, { sameAsIR } },
        { { "render", path("cab.wav"), path("dry.wav"), folder.get().getFullPathName() + "/./cab.wav" },
          1,
          { sameAsIR } },
        { { "render", path("cab.wav"), path("dry.wav"), path("dry.wav") },
          1,
          { "the output \"" + path("dry.wav") + "\" is the dry recording it is made from; name another file" } },
        { { "loudness", path("cab.wav"), path("gone.wav"), path("noise.wav") },
          1,
          { " dB  " + path("cab.wav"), "\"" + path("gone.wav") + "\" does not exist", "noise.wav\" is not a WAV file",
            "2 of 3 files could not be read" } },
        { { "loudness" }, 2, { "Wrong number of arguments for \"loudness\"" } },
        { { "render", path("cab.wav"), path("cab.wav") }, 2, { "Wrong number of arguments for \"render\"" } },
        { { "render", path("noise.wav"), path("cab.wav"), path("out.wav") },
          1,
          { "Cannot render: \"" + path("noise.wav") + "\" is not a WAV file" } },
        { { "render", path("cab.wav"), path("gone.wav"), path("out.wav") },
          1,
          { "Cannot render: \"" + path("gone.wav") + "\" does not exist" } },
        { { "render", path("cab.wav"), path("cab.wav"), path("cab.wav/out.wav") },
          1,
          { "Cannot write \"", "out.wav\"" } },
        { { "render", path("gone.wav"), path("cab.wav"), path("out.wav"), "then", "loudness", path("cab.wav") },
          1,
          { "does not exist" } },
    };
#if !JUCE_WINDOWS
    ASSERT_TRUE(folder.get().getChildFile("cab.wav").createSymbolicLink(folder.get().getChildFile("link.wav"), false));
    cases.push_back({ { "render", path("cab.wav"), path("dry.wav"), path("link.wav") },
                      1,
                      { "the output \"" + path("link.wav") + "\" is the IR it is made from" } });
#endif
    juce::MemoryBlock irBefore, dryBefore;
    ASSERT_TRUE(folder.get().getChildFile("cab.wav").loadFileAsData(irBefore));
    ASSERT_TRUE(folder.get().getChildFile("dry.wav").loadFileAsData(dryBefore));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args.joinIntoString(" "));
        const auto run = runCli(c.args, false);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        for (const auto& said : c.said)
            EXPECT_TRUE(run.output.contains(said)) << run.output;
        EXPECT_FALSE(folder.get().getChildFile("out.wav").exists());
        juce::MemoryBlock ir, dry;
        ASSERT_TRUE(folder.get().getChildFile("cab.wav").loadFileAsData(ir));
        ASSERT_TRUE(folder.get().getChildFile("dry.wav").loadFileAsData(dry));
        EXPECT_TRUE(ir == irBefore && dry == dryBefore) << "the inputs are left as they were";
    }
    const auto help = runCli({ "--help" }, false).output;
    for (const auto* documented : { "render IR DRY OUT", "loudness FILE...", "--match" })
        EXPECT_TRUE(help.contains(documented)) << documented;
}

TEST_F(Cli, DamagedHeadersAreRefusedByEveryCommandThatReadsWavFiles)
{
    // Faults: a header claiming 1,000 channels, a rate of 2^31-1, 1,441 channels of 32 bits. Each
    // once aborted the tool or read for ever; the run's own time-out catches a hang.
    writeTestWav(folder.get().getChildFile("cab.wav"), 2000);
    for (const auto& damaged : RiffWav::damagedHeaders())
    {
        const auto file = folder.get().getChildFile(damaged.name);
        ASSERT_TRUE(file.replaceWithData(damaged.bytes.data(), damaged.bytes.size()));
        const auto named = "\"" + file.getFullPathName() + "\" is damaged: its header " + damaged.fault;
        const std::vector<std::pair<juce::StringArray, bool>> commands {
            { { "loudness", file.getFullPathName() }, false },
            { { "render", file.getFullPathName(), path("cab.wav"), path("out.wav") }, false },
            { { "render", path("cab.wav"), file.getFullPathName(), path("out.wav") }, false },
            { { "--fit", "load", "61", file.getFullPathName(), "X" }, true },
            { { "--match", "load", "61", file.getFullPathName(), "X" }, true },
            { { "--library", path("library"), "import", file.getFullPathName() }, false },
        };
        for (const auto& [args, simulated] : commands)
        {
            SCOPED_TRACE(args.joinIntoString(" "));
            const auto run = runCli(args, simulated);
            EXPECT_EQ(run.exitCode, 1) << run.output;
            EXPECT_TRUE(run.output.contains(named)) << run.output;
            EXPECT_FALSE(folder.get().getChildFile("out.wav").exists());
        }
    }
    const auto listed = runCli({ "--library", path("library"), "library" }, false);
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    for (const auto& damaged : RiffWav::damagedHeaders())
        EXPECT_FALSE(listed.output.contains(juce::String(damaged.name).upToLastOccurrenceOf(".", false, false)))
            << listed.output;
}

#if !JUCE_WINDOWS
TEST_F(Cli, StopsDuringALoadCloseThePedalsFileAndExitStopped)
{
    // Faults: while the file is being written (the answers come 20 ms late, so the write takes
    // seconds) Ctrl-C (SIGINT), the session ending (SIGTERM), the terminal closed or ssh dropped
    // (SIGHUP), or the reader of the output gone (a pipe into "head -c 20", then SIGPIPE).
    const auto file = writeTestWav(folder.get().getChildFile("long.wav"), 40000);
    struct Case
    {
        juce::StringArray launcher;
        const char* said;
    };
    const auto signalAfterTwoSeconds = [](const char* signal) {
        return juce::StringArray { "/usr/bin/timeout", "--preserve-status", juce::String("--signal=") + signal, "2" };
    };
    const Case cases[] = {
        { signalAfterTwoSeconds("INT"), "Stopped by a signal" },
        { signalAfterTwoSeconds("TERM"), "Stopped by a signal" },
        { signalAfterTwoSeconds("HUP"), "Stopped by a signal" },
        // The shell exits as the tool does; its own standard error still reaches the test.
        { { "/bin/bash", "-c", "set -o pipefail; \"$@\" | head -c 20", "bash" }, "Stopped: the output was closed" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.launcher.joinIntoString(" "));
        const auto trace = freshTrace();
        const auto run = runCli({ "--trace", trace.getFullPathName(), "load", "62", file.getFullPathName(), "Long" },
                                true, { "CABVAULT_SIMULATED_PEDAL_LATENCY_MS=20" }, c.launcher);
        EXPECT_EQ(run.exitCode, 130) << run.output;
        EXPECT_TRUE(run.output.contains(c.said)) << run.output;

        // Sent to the pedal: writes ("60 23"), then the close ("60 21") after the last of them, and
        // no "Analyze IR".
        const auto sent = trace.loadFileAsString();
        const auto lastWrite = sent.lastIndexOf("F0 52 00 6E 60 23");
        ASSERT_GT(lastWrite, 0) << "the stop came before the write began";
        EXPECT_GT(sent.lastIndexOf("F0 52 00 6E 60 21"), lastWrite) << sent.getLastCharacters(2000);
        EXPECT_FALSE(sent.contains("F0 52 00 6E 64 27"));
    }
}
#endif
