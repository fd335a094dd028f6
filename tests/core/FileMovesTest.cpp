#include "foundation/FileMoves.h"
#include "foundation/FileIdentity.h"
#include "ir/storage/LibraryDatabase.h"
#include "ir/storage/SharedTreeFile.h"
#include "support/LibraryUnderTest.h"
#include "support/SampleLibrary.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

// Where file systems differ: Windows refuses to replace a file by rename unless asked to, turns
// UTF-8 names into wide ones, and refuses to move a file that another program holds open
// without sharing its deletion. The library's saves and deletions must hold on every system.

namespace
{
std::ifstream holdOpen(const juce::File& file)
{
    // As another program holds a file: the C++ library's open, which on Windows does not share deletion.
    const auto utf8 = file.getFullPathName().toStdString();
    std::ifstream stream(std::filesystem::path(std::u8string(utf8.begin(), utf8.end())), std::ios::binary);
    EXPECT_TRUE(stream.is_open()) << file.getFullPathName();
    return stream;
}
} // namespace

TEST(FileMoves, AMoveReplacesAnExistingFileUnderAnyName)
{
    ScopedTempFolder temp;
    for (const auto* name : { "IRPool.db", "Grüne Box 日本.wav", "a b;c,d.wav" })
    {
        SCOPED_TRACE(name);
        const auto source = temp.get().getChildFile("new").getChildFile(juce::CharPointer_UTF8(name));
        const auto target = temp.get().getChildFile(juce::CharPointer_UTF8(name));
        ASSERT_TRUE(source.create().wasOk() && source.replaceWithText("new"));
        ASSERT_TRUE(target.replaceWithText("old"));

        const auto moved = moveReplacing(source, target);
        EXPECT_TRUE(moved.wasOk()) << moved.getErrorMessage();
        EXPECT_EQ(target.loadFileAsString(), "new");
        EXPECT_FALSE(source.exists());

        // A copy never replaces: the library's files are never overwritten by an import.
        ASSERT_TRUE(source.replaceWithText("other"));
        const auto copied = copyToNewFile(source, target);
        EXPECT_TRUE(copied.failed());
        EXPECT_TRUE(copied.getErrorMessage().contains(target.getFullPathName())) << copied.getErrorMessage();
        EXPECT_EQ(target.loadFileAsString(), "new");
    }
}

TEST(FileMoves, ASaveOverALibraryFileHeldOpenKeepsOneWholeLibrary)
{
    ScopedTempFolder temp;
    const auto file = temp.get().getChildFile("IRPool.db");
    const auto old = makeSampleLibrary(1, 2, 0);
    const auto next = makeSampleLibrary(2, 1, 0);
    ASSERT_TRUE(writeLibraryDatabase(old, file).wasOk());

    const auto reader = holdOpen(file);
    const auto saved = writeLibraryDatabase(next, file);
    // Windows may refuse the replacement; then the message says so and the old library stays.
    const auto expected = saved.wasOk() ? next : old;
    if (saved.failed())
    {
        EXPECT_TRUE(saved.getErrorMessage().contains(file.getFullPathName())) << saved.getErrorMessage();
    }
    EXPECT_TRUE(readLibraryDatabase(file).root.isEquivalentTo(expected));
    EXPECT_FALSE(file.getSiblingFile("IRPool.db.saving").exists());
    std::cout << "[          ] save over an open library file: " << (saved.wasOk() ? "replaced" : "refused") << "\n";
}

TEST(FileMoves, DeletingAnEntryWhoseFileIsHeldOpenLosesNothing)
{
    LibraryUnderTest p;
    ASSERT_TRUE(p.import({ "a", "b" }).wasOk());
    const auto aFile = p.irLibrary.getFileOf(p.node("a"));
    {
        const auto reader = holdOpen(aFile);
        const auto deleted = p.irLibrary.deleteItems(p.nodes({ "New IR Group 1" }));
        if (deleted.failed())
        {
            // Refused by the system: the entry and its file stay, and the message names it.
            EXPECT_TRUE(deleted.getErrorMessage().contains("\"a\" was not deleted")) << deleted.getErrorMessage();
            EXPECT_EQ(p.describe(), "New IR Group 1(a)");
            EXPECT_TRUE(aFile.existsAsFile());
        }
        else
        {
            EXPECT_EQ(p.describe(), "");
        }
        std::cout << "[          ] delete of an open file: " << (deleted.wasOk() ? "moved" : "refused") << "\n";
    }
    ASSERT_TRUE(p.irLibrary.undo().wasOk());
    EXPECT_EQ(p.describe(), "New IR Group 1(a b)");
    EXPECT_EQ(LibraryUnderTest::fileNamesIn(p.folders.getLibraryFolder()), p.referencedFileNames());
}

TEST(FileMoves, AReplaceOfALibraryFileWhileTheProgramLooksAtItsIdentityGoesThrough)
{
    // Fault (Windows): the once-a-second look at the library file's identity opened the file
    // without sharing its deletion, so another program's save, which renames over it, failed
    // whenever it came at that moment. Here the look goes on without pause during many saves.
    ScopedTempFolder temp;
    const auto database = temp.get().getChildFile("IRPool.db");
    ASSERT_TRUE(database.replaceWithText("0"));
    SharedTreeFile watched(database, temp.get().getChildFile("IRPool.db.lock"), "PoolRoot", 4, "IR library");
    std::atomic<bool> saving { true };
    std::atomic<int> looks { 0 };
    std::thread looking([&] {
        while (saving)
        {
            watched.mayHaveChanged();
            ++looks;
        }
    });
    juce::StringArray failures;
    for (int save = 1; save <= 2000; ++save)
    {
        const auto next = temp.get().getChildFile("IRPool.db.saving");
        ASSERT_TRUE(next.replaceWithText(juce::String(save)));
        if (const auto moved = moveReplacing(next, database); moved.failed())
            failures.add(moved.getErrorMessage());
    }
    saving = false;
    looking.join();
    EXPECT_GT(looks.load(), 0);
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " saves failed, the first: " << failures[0];
    EXPECT_EQ(database.loadFileAsString(), "2000");

    // And the look still tells a file renamed over the other.
    const auto before = fileIdentity(database);
    ASSERT_NE(before, 0u);
    ASSERT_TRUE(temp.get().getChildFile("IRPool.db.saving").replaceWithText("last"));
    ASSERT_TRUE(moveReplacing(temp.get().getChildFile("IRPool.db.saving"), database).wasOk());
    EXPECT_NE(fileIdentity(database), before);
}
