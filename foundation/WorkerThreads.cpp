#include "foundation/WorkerThreads.h"

#include "foundation/GuardedWork.h"

#include <thread>
#include <utility>

bool WorkerThreads::start(std::function<void()> job)
{
    {
        const std::lock_guard guard(lock);
        if (refusing)
            return false;
        ++running;
    }
    std::thread([this, job = std::move(job)]() mutable {
        // The job and what it captured are gone before the owner may stop waiting.
        runGuarded("A background task", std::exchange(job, nullptr));
        const std::lock_guard guard(lock);
        --running;
        allDone.notify_all();
    }).detach();
    return true;
}

void WorkerThreads::refuseAndWait()
{
    std::unique_lock guard(lock);
    refusing = true;
    allDone.wait(guard, [this] { return running == 0; });
}
