/*
 * Each test converts an entry of a library in a temporary folder through convertLibraryItem and
 * judges the outcome by the described tree, so a misplaced or leftover entry shows up as a
 * different string. The success case also reads the new WAV file and compares the original's
 * content with a copy taken beforehand.
 */
#include "ir/storage/LibraryConvert.h"
#include "audio/WavFiles.h"
#include "support/LibraryUnderTest.h"

#include <gtest/gtest.h>

// "Convert..." on a library entry adds the result right after it, undoably, and leaves the
// original alone.

TEST(LibraryConvert, TheResultIsANewEntryAfterTheOriginal)
{
    LibraryUnderTest p;
    ASSERT_TRUE(p.import({ "a", "b" }).wasOk());
    const auto original = p.irLibrary.getFileOf(p.node("a"));
    const auto before = original.loadFileAsString();

    ConvertOptions options;
    options.mono = true;
    options.sampleRate = 44100.0;
    options.maxLengthMs = 1.0;
    const auto result = convertLibraryItem(p.irLibrary, p.node("a"), options);
    ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ(p.describe(), "New IR Group 1(a a mono 44.1 kHz 1 ms b)");

    juce::String reason;
    const auto facts = readWavFacts(p.irLibrary.getFileOf(p.node("a mono 44.1 kHz 1 ms")), reason);
    ASSERT_TRUE(facts.has_value()) << reason;
    EXPECT_EQ(facts->sampleRate, 44100.0);
    // One millisecond at 44100 Hz is 44.1 samples, which leaves 44 whole ones.
    EXPECT_EQ(facts->lengthInSamples, 44);
    EXPECT_EQ(original.loadFileAsString(), before) << "the original file is never changed";

    // A single undo has to take the converted entry out again, so the conversion counts as one
    // step after the import.
    ASSERT_TRUE(p.irLibrary.undo().wasOk());
    EXPECT_EQ(p.describe(), "New IR Group 1(a b)");
}

TEST(LibraryConvert, MissingFilesAndGroupsAreRefused)
{
    // Fault: the entry's file has vanished; a group is not an entry.
    LibraryUnderTest p;
    ASSERT_TRUE(p.import({ "a", "b" }).wasOk());
    // The path is looked up through the entry, which stays in the tree; just its file goes.
    ASSERT_TRUE(p.irLibrary.getFileOf(p.node("b")).deleteFile());
    ConvertOptions options;
    options.mono = true;

    const auto missing = convertLibraryItem(p.irLibrary, p.node("b"), options);
    EXPECT_TRUE(missing.getErrorMessage().contains("Cannot convert \"b\": its file")) << missing.getErrorMessage();
    const auto group = convertLibraryItem(p.irLibrary, p.node("New IR Group 1"), options);
    EXPECT_TRUE(group.failed());
    EXPECT_EQ(p.describe(), "New IR Group 1(a b)") << "nothing is added";
}
