/*
 * Runs a waiting thread beside the test: the destructor wakes and joins it, or the time limit
 * passes and it ends the process.
 */
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
std::string currentTestName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "(no test)";
}
} // namespace

Watchdog::Watchdog(std::chrono::milliseconds limit)
    : testName(currentTestName()), thread([this, limit] {
          std::unique_lock lock(mutex);
          // The predicate covers spurious wake-ups and a `done` set before the wait began.
          if (!finished.wait_for(lock, limit, [this] { return done; }))
          {
              std::fprintf(stderr, "Watchdog: %s still running after %lld ms (deadlock?)\n", testName.c_str(),
                           static_cast<long long>(limit.count()));
              std::fflush(stderr);
              // Ends the process without running destructors or exit handlers, which might block
              // on the stuck threads.
              std::_Exit(EXIT_FAILURE);
          }
      })
{}

Watchdog::~Watchdog()
{
    {
        const std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_all();
    thread.join();
}
