/*
 * Runs each job on its own detached thread and tracks it by a shared stop flag in a list under one
 * mutex. The flag goes in before the thread starts and comes out once the job is over, so an empty
 * list means that no flow is left. Cancelling only sets the flags; a job ends by reading its own,
 * and waiters sleep until the list is empty.
 */
#include "ir/IRFlowRegistry.h"

#include "foundation/BackgroundPriority.h"
#include "foundation/GuardedWork.h"

#include <algorithm>
#include <chrono>
#include <thread>

IRFlowRegistry::~IRFlowRegistry()
{
    cancelBetweenFiles();
    waitForAll();
}

bool IRFlowRegistry::start(std::function<void(const StopFlag& stopRequested)> job)
{
    auto stop = std::make_shared<std::atomic<bool>>(false);
    {
        const std::lock_guard guard(lock);
        if (refusing)
            return false;
        running.push_back(stop);
    }
    std::thread([this, stop, job = std::move(job)]() mutable {
        runCallingThreadInBackground();
        runGuarded("A pedal operation", [&] { job(stop); });
        job = nullptr; // what the job holds goes before the flow counts as ended
        const std::lock_guard guard(lock);
        running.erase(std::find(running.begin(), running.end(), stop));
        // Told under the lock: a waiter cannot return and let the registry go while this
        // thread still touches it.
        allDone.notify_all();
    }).detach();
    return true;
}

void IRFlowRegistry::refuseNewFlows(bool refuse)
{
    // The lock orders this against start: a flow is either in the list already, where a later
    // cancel and wait reach it, or it is refused.
    const std::lock_guard guard(lock);
    refusing = refuse;
}

void IRFlowRegistry::cancelBetweenFiles()
{
    const std::lock_guard guard(lock);
    for (auto& stop : running)
        *stop = true;
}

bool IRFlowRegistry::waitForAll(int timeoutMs)
{
    std::unique_lock guard(lock);
    const auto idle = [this] { return running.empty(); };
    if (timeoutMs < 0)
    {
        allDone.wait(guard, idle);
        return true;
    }
    return allDone.wait_for(guard, std::chrono::milliseconds(timeoutMs), idle);
}

int IRFlowRegistry::getNumRunning()
{
    const std::lock_guard guard(lock);
    return static_cast<int>(running.size());
}

IRFlowRegistry& getIRFlowRegistry()
{
    static IRFlowRegistry registry;
    return registry;
}
