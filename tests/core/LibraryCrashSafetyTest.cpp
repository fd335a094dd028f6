#include "ir/storage/LibraryDatabase.h"
#include "ir/storage/LibraryFolders.h"
#include "ir/storage/LibraryNodes.h"
#include "ir/storage/SlotSets.h"
#include "ir/storage/TreeFile.h"
#include "support/FileSizeLimit.h"
#include "support/SampleLibrary.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>

namespace
{
void writeTree(const juce::ValueTree& tree, const juce::File& file)
{
    juce::FileOutputStream out(file);
    out.truncate();
    tree.writeToStream(out);
}
} // namespace

// A child process saves two large libraries in turn and is killed at random moments; whatever
// the moment, the file reads back as one of the two libraries, and nothing is moved aside.
TEST(LibraryCrashSafety, AKilledSaveLeavesTheOldOrTheNewLibrary)
{
    ScopedTempFolder temp;
    const auto database = temp.get().getChildFile("IRPool.db");
    const auto libraryA = makeSampleLibrary(50, 100, 0);
    const auto libraryB = makeSampleLibrary(60, 90, 7);
    writeTree(libraryA, temp.get().getChildFile("a.tree"));
    writeTree(libraryB, temp.get().getChildFile("b.tree"));

    // Kill moments spread over a few saves, whatever the speed of the machine.
    const auto saveStart = std::chrono::steady_clock::now();
    ASSERT_TRUE(writeLibraryDatabase(libraryA, database).wasOk());
    const auto saveMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - saveStart).count();
    int maxDelayMs = juce::jlimit(2, 200, juce::roundToInt(4 * saveMs));

    juce::Random random(12122026);
    const auto start = std::chrono::steady_clock::now();
    int runs = 0;
    int sawB = 0;
    // At least five kills however slow the machine (a sanitizer build on a busy one starts its
    // children slowly); more while time allows, and until kills fell both before and after a
    // save of the second library: a child slower than this process widens the moments.
    const auto bothSeen = [&] { return sawB > 0 && sawB < runs; };
    while (runs < 5 || (runs < 30 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
           || (!bothSeen() && runs < 80 && std::chrono::steady_clock::now() - start < std::chrono::seconds(40)))
    {
        if (runs >= 5 && sawB == 0)
            maxDelayMs = juce::jmin(2000, maxDelayMs * 3 / 2 + 1);
        juce::ChildProcess child;
        ASSERT_TRUE(child.start(juce::StringArray { CABVAULT_LIBRARY_SAVE_CHILD, database.getFullPathName(),
                                                    temp.get().getChildFile("a.tree").getFullPathName(),
                                                    temp.get().getChildFile("b.tree").getFullPathName() },
                                juce::ChildProcess::wantStdOut));
        char ready[6] = {};
        ASSERT_EQ(child.readProcessOutput(ready, 6), 6) << "the child did not start";
        juce::Thread::sleep(random.nextInt(maxDelayMs));
        ASSERT_TRUE(child.isRunning()) << "the child stopped by itself: exit code " << child.getExitCode();
        ASSERT_TRUE(child.kill());
        ASSERT_TRUE(child.waitForProcessToFinish(5000));
        ++runs;

        const auto read = readLibraryDatabase(database);
        ASSERT_TRUE(read.problem.isEmpty()) << "run " << runs << ": " << read.problem;
        const bool isA = read.root.isEquivalentTo(libraryA);
        const bool isB = read.root.isEquivalentTo(libraryB);
        ASSERT_TRUE(isA || isB) << "run " << runs;
        sawB += isB ? 1 : 0;
    }
    EXPECT_GT(sawB, 0) << "the child never finished a save of the second library";
    EXPECT_LT(sawB, runs) << "the child never left the first library on disk";
}

// A disk that fills up mid-save, made real by a file-size limit in a child process: the one write
// of the stream's buffer is cut short, which leaves the stream's status ok. The save must fail,
// saying so, and the old library must stay as it was.
TEST(LibraryCrashSafety, ASaveCutShortByAFullDiskFailsAndKeepsTheOldLibrary)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "file-size limits are a POSIX feature";
#else
    ScopedTempFolder temp;
    const auto database = temp.get().getChildFile("IRPool.db");
    ASSERT_TRUE(writeLibraryDatabase(makeSampleLibrary(1, 2, 0), database).wasOk());
    juce::MemoryBlock before;
    ASSERT_TRUE(database.loadFileAsData(before));
    const auto larger = makeSampleLibrary(2, 40, 0);
    juce::MemoryOutputStream largerBytes;
    larger.writeToStream(largerBytes);
    // Under the stream's 16 KiB buffer, so the short write is its only write.
    ASSERT_GT(largerBytes.getDataSize(), before.getSize() + 4096);
    ASSERT_LT(largerBytes.getDataSize(), 16384u);

    const int exit = runWithFileSizeLimit(before.getSize() + 1024, [&] {
        const auto saved = writeLibraryDatabase(larger, database);
        return saved.wasOk() ? 0 : saved.getErrorMessage().contains("reached the disk") ? 1 : 2;
    });
    EXPECT_EQ(exit, 1) << "0: the cut save was reported as done; 2: it failed for another reason";

    juce::MemoryBlock after;
    ASSERT_TRUE(database.loadFileAsData(after));
    EXPECT_EQ(after, before) << "the cut file replaced the library";
    EXPECT_FALSE(database.getSiblingFile("IRPool.db.saving").exists());
#endif
}

namespace
{
// A library whose file takes exactly `bytes` bytes: one entry whose name fills it up.
juce::ValueTree libraryOfExactly(std::size_t bytes)
{
    auto root = makeLibraryRoot();
    root.appendChild(makeIRNode({}, "filler.wav"), nullptr);
    // The name's length is written in a few bytes of its own: the search starts just short.
    const auto unnamed = writeTreeToMemory(root).getSize();
    for (auto nameLength = bytes > unnamed + 8 ? bytes - unnamed - 8 : 0; nameLength <= bytes; ++nameLength)
    {
        root.getChild(0).setProperty(LibraryIds::name, juce::String::repeatedString("x", static_cast<int>(nameLength)),
                                     nullptr);
        if (writeTreeToMemory(root).getSize() == bytes)
            return root;
    }
    ADD_FAILURE() << "no library of " << bytes << " bytes";
    return root;
}

struct CutSave
{
    const char* what;
    std::function<juce::ValueTree()> makeLibrary;
};

const CutSave cutSaves[] = {
    { "OneByteUnderTheStreamBuffer", [] { return libraryOfExactly(16383); } },
    { "TheStreamBufferExactly", [] { return libraryOfExactly(16384); } },
    { "OneByteOverTheStreamBuffer", [] { return libraryOfExactly(16385); } },
    { "TenThousandEntries", [] { return makeSampleLibrary(100, 100, 0); } },
};

void PrintTo(const CutSave& cutSave, std::ostream* out)
{
    *out << cutSave.what;
}

class LibrarySaveCutShort : public ::testing::TestWithParam<CutSave>
{};
} // namespace

// Fault: a file of the stream's buffer size or more was written in one call straight through;
// cut short, the stream's position counted only what was written and its status stayed ok, so
// the check compared the short file with itself and the short file replaced the library (a
// library of 590 entries on a disk with 16 KB free, lost whole). Sizes on each side of the
// 16 KiB buffer, and a library of 10,000 entries, each cut short by a file-size limit halfway.
TEST_P(LibrarySaveCutShort, FailsNamingTheFileAndTheBytesAndKeepsTheOldLibrary)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "file-size limits are a POSIX feature";
#else
    const auto library = GetParam().makeLibrary();
    const auto bytes = writeTreeToMemory(library).getSize();
    // Everything happens in the limited child, which reports by its exit code.
    const int exit = runWithFileSizeLimit(bytes / 2, [&] {
        ScopedTempFolder temp;
        const auto database = temp.get().getChildFile("IRPool.db");
        if (writeLibraryDatabase(makeSampleLibrary(1, 2, 0), database).failed())
            return 10;
        juce::MemoryBlock before;
        if (!database.loadFileAsData(before) || before.getSize() * 2 >= bytes)
            return 11;
        const auto saved = writeLibraryDatabase(library, database);
        std::cerr << "the failed save says: " << saved.getErrorMessage() << std::endl;
        juce::MemoryBlock after;
        if (saved.wasOk())
            return 0;
        if (!saved.getErrorMessage().contains(database.getFullPathName()))
            return 2;
        if (!saved.getErrorMessage().contains("of the " + juce::String(bytes) + " bytes"))
            return 3;
        if (!database.loadFileAsData(after) || after != before)
            return 4;
        return database.getSiblingFile("IRPool.db.saving").exists() ? 5 : 1;
    });
    EXPECT_EQ(exit, 1) << "0: the cut save was reported as done; 2: the message does not name the file; 3: nor the "
                          "bytes meant; 4: the cut file replaced the library; 5: the temporary file stayed; "
                          "10, 11: no old library to keep";
#endif
}

INSTANTIATE_TEST_SUITE_P(LibraryCrashSafety, LibrarySaveCutShort, ::testing::ValuesIn(cutSaves),
                         [](const auto& info) { return std::string(info.param.what); });

// The same fault in the slot sets file: a record of 1 MB or more that grows past a file-size
// limit. Sets are saved until one save is cut short; every save that passes must have left the
// whole file, and the cut one must fail, naming the file, and keep the record as it was.
TEST(LibraryCrashSafety, ASlotSetsSaveOfAMegabyteCutShortFailsAndKeepsTheOldFile)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "file-size limits are a POSIX feature";
#else
    constexpr juce::int64 limit = 1536 * 1024;
    const int exit = runWithFileSizeLimit(limit, [] {
        ScopedTempFolder temp;
        const LibraryFolders folders(temp.get());
        SlotSetStore store(folders);
        if (store.load().failed())
            return 10;
        std::vector<std::string> slots;
        for (int slot = 0; slot < 4000; ++slot)
            slots.push_back("IR " + std::to_string(slot) + " padded   ");
        const auto file = folders.getSlotSetsFile();
        for (int set = 0; set < 100; ++set)
        {
            juce::MemoryBlock before;
            file.loadFileAsData(before);
            const auto saved = store.saveSet("Set " + juce::String(set), slots, 0);
            if (saved.wasOk())
            {
                if (file.getSize() >= limit)
                    return 0;
                continue;
            }
            std::cerr << "the failed save says: " << saved.getErrorMessage() << std::endl;
            if (before.getSize() < 1000 * 1000)
                return 11;
            if (!saved.getErrorMessage().contains(file.getFullPathName()))
                return 2;
            juce::MemoryBlock after;
            if (!file.loadFileAsData(after) || after != before)
                return 4;
            return file.getSiblingFile(file.getFileName() + ".saving").exists() ? 5 : 1;
        }
        return 12;
    });
    EXPECT_EQ(exit, 1) << "0: a cut save was reported as done; 2: the message does not name the file; 4: the cut "
                          "file replaced the record; 5: the temporary file stayed; 10: no store; 11: the record "
                          "was under 1 MB when the save failed; 12: no save was cut short";
#endif
}
