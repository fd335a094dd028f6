/*
 * Lowers the calling thread's priority and reads it back: a thread priority on Windows, a
 * quality-of-service class on macOS, a nice value elsewhere. Both functions act on the thread that
 * calls them, so a worker has to lower itself from within.
 */
#include "foundation/BackgroundPriority.h"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__APPLE__)
#include <pthread.h>
#include <sys/qos.h>
#else
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#if defined(_WIN32)
void runCallingThreadInBackground()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

bool isCallingThreadInBackground()
{
    return GetThreadPriority(GetCurrentThread()) < THREAD_PRIORITY_NORMAL;
}
#elif defined(__APPLE__)
void runCallingThreadInBackground()
{
    pthread_set_qos_class_self_np(QOS_CLASS_UTILITY, 0);
}

bool isCallingThreadInBackground()
{
    return qos_class_self() == QOS_CLASS_UTILITY;
}
#else
namespace
{
// Linux gives each thread a nice value of its own, addressed by the thread's id; the process's
// id names its main thread.
constexpr int backgroundNiceness = 5;

id_t callingThreadId()
{
    return static_cast<id_t>(syscall(SYS_gettid));
}

int mainThreadNiceness()
{
    return getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
}
} // namespace

void runCallingThreadInBackground()
{
    // Counted from the main thread's value and not from the thread's own, so a second call on a
    // worker lowers it no further: with the main thread at 0 it stays at 5.
    setpriority(PRIO_PROCESS, callingThreadId(), mainThreadNiceness() + backgroundNiceness);
}

bool isCallingThreadInBackground()
{
    return getpriority(PRIO_PROCESS, callingThreadId()) > mainThreadNiceness();
}
#endif
