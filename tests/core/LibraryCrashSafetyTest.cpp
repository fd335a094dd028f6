#include "ir/storage/LibraryDatabase.h"
#include "support/FileSizeLimit.h"
#include "support/SampleLibrary.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <chrono>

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
