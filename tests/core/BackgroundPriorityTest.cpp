/*
 * Checks that a worker thread lowering its own priority leaves the thread that started it
 * unchanged.
 */
#include "foundation/BackgroundPriority.h"

#include <gtest/gtest.h>

#include <thread>

TEST(BackgroundPriority, OnlyTheCallingThreadGoesBelowNormal)
{
    // Both flags start at the failing value, so the worker must write them.
    bool before = true;
    bool after = false;
    std::thread([&] {
        before = isCallingThreadInBackground();
        runCallingThreadInBackground();
        after = isCallingThreadInBackground();
    }).join();
    EXPECT_FALSE(before) << "a new thread starts at normal priority";
    EXPECT_TRUE(after);
    EXPECT_FALSE(isCallingThreadInBackground()) << "the thread that started the worker keeps its priority";
}
