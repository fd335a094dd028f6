#include "foundation/FileLock.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

// Two FileLock objects on one file stand for two programs: flock and LockFileEx belong to the
// open file, so they exclude each other within one process as between two.

TEST(FileLock, HoldersExcludeEachOtherByMode)
{
    using Mode = FileLock::Mode;
    struct Case
    {
        Mode first;
        Mode second;
        bool secondGetsIn;
    };
    const Case cases[] = {
        { Mode::exclusive, Mode::exclusive, false },
        { Mode::exclusive, Mode::shared, false },
        { Mode::shared, Mode::exclusive, false },
        { Mode::shared, Mode::shared, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.first)) + " then " + std::to_string(static_cast<int>(c.second)));
        ScopedTempFolder temp;
        // The folder is made with the lock file.
        const auto file = temp.get().getChildFile("locks/.library.lock");
        FileLock one(file), two(file);
        ASSERT_TRUE(one.tryEnter(c.first));
        EXPECT_EQ(two.tryEnter(c.second), c.secondGetsIn);
        EXPECT_EQ(two.enter(c.second, 50).wasOk(), c.secondGetsIn);
        if (two.isHeld())
        {
            two.exit();
            two.exit();
        }
        one.exit();
        EXPECT_FALSE(one.isHeld());
        EXPECT_TRUE(two.tryEnter(Mode::exclusive)) << "a released lock is free for anyone";
        two.exit();
    }
}

TEST(FileLock, AHolderEntersAgainAndReleasesWithItsLastExit)
{
    ScopedTempFolder temp;
    const auto file = temp.get().getChildFile(".library.lock");
    FileLock held(file), other(file);
    ASSERT_TRUE(held.tryEnter(FileLock::Mode::exclusive));
    ASSERT_TRUE(held.enter(FileLock::Mode::exclusive, 0).wasOk()) << "a save within an operation";
    held.exit();
    EXPECT_TRUE(held.isHeld());
    EXPECT_FALSE(other.tryEnter(FileLock::Mode::exclusive));
    held.exit();
    EXPECT_TRUE(other.tryEnter(FileLock::Mode::exclusive));
    other.exit();

    // A lock still held when its owner goes away (a program ending) is released.
    {
        FileLock forgotten(file);
        ASSERT_TRUE(forgotten.tryEnter(FileLock::Mode::exclusive));
    }
    EXPECT_TRUE(other.tryEnter(FileLock::Mode::exclusive));
    other.exit();
}

TEST(FileLock, AWaitThatLastsTooLongSaysWhichFile)
{
    ScopedTempFolder temp;
    const auto file = temp.get().getChildFile(".library.lock");
    FileLock held(file), waiting(file);
    ASSERT_TRUE(held.tryEnter(FileLock::Mode::exclusive));
    const auto result = waiting.enter(FileLock::Mode::exclusive, 30);
    EXPECT_TRUE(result.failed());
    EXPECT_TRUE(result.getErrorMessage().contains(file.getFullPathName())) << result.getErrorMessage();
    EXPECT_FALSE(waiting.isHeld());
    held.exit();
}
