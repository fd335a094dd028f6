/*
 * Runs a test's body under a file size limit by forking and starting the test program again,
 * filtered to the current test. An environment variable tells the second run that it is the child,
 * so it runs the body and leaves with the result as its exit status, which the parent waits for.
 */
#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#if !JUCE_WINDOWS
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

int runWithFileSizeLimit(std::uint64_t maxFileBytes, const std::function<int()>& body)
{
#if JUCE_WINDOWS
    (void)maxFileBytes;
    (void)body;
    return -1;
#else
    constexpr const char* childMarker = "CABVAULT_FILE_SIZE_LIMIT_CHILD";
    // _exit ends the child before the rest of the test runs twice. An exit status keeps only the
    // low 8 bits, so a body returning 256 arrives as 0.
    if (std::getenv(childMarker) != nullptr)
        _exit(body());

    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    const pid_t child = fork();
    if (child == -1)
        return -1;
    if (child == 0)
    {
        // Without this the first write across the limit would kill the child instead of failing.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit and the ignored signal both survive execl.
        const rlimit limit { maxFileBytes, maxFileBytes };
        setrlimit(RLIMIT_FSIZE, &limit);
        setenv(childMarker, "1", 1);
        execl("/proc/self/exe", "file-size-limited-test", filter.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
#endif
}
