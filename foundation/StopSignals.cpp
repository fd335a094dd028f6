#include "foundation/StopSignals.h"

#include <csignal>

#if defined(_WIN32)
#include "foundation/WindowsApi.h"

#include <atomic>
#endif

namespace
{
volatile std::sig_atomic_t stopRequested = 0;

extern "C" void requestStop(int)
{
    stopRequested = 1;
}

#if defined(_WIN32)
constexpr int signalsHandled[] = { SIGTERM, SIGINT };

std::atomic<bool> stoppedCleanly { false };

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI consoleEvent(DWORD event)
{
    stopRequested = 1;
    // After these the system ends the process as soon as the handler returns (or after some
    // seconds): the work under way is given that time to end cleanly.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        while (!stoppedCleanly)
            Sleep(20);
    return TRUE;
}
#else
constexpr int signalsHandled[] = { SIGTERM, SIGINT, SIGHUP };
#endif
} // namespace

StopSignals::StopSignals()
{
    stopRequested = 0;
    for (const auto s : signalsHandled)
        std::signal(s, requestStop);
#if defined(_WIN32)
    stoppedCleanly = false;
    SetConsoleCtrlHandler(consoleEvent, TRUE);
#else
    // Left ignored after this instance too: output still buffered at exit would otherwise kill
    // the program as it ends, with the status of a crash.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

StopSignals::~StopSignals()
{
    for (const auto s : signalsHandled)
        std::signal(s, SIG_DFL);
#if defined(_WIN32)
    stoppedCleanly = true;
    SetConsoleCtrlHandler(consoleEvent, FALSE);
#endif
}

bool StopSignals::isRequested() const
{
    return stopRequested != 0;
}

bool StopSignals::takeRequest()
{
    const bool requested = stopRequested != 0;
    stopRequested = 0;
    return requested;
}
