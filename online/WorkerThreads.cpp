/*
 * Runs each job on its own thread and keeps that thread until it is joined, either by a later
 * start that finds its done flag set or by joinAll.
 */
#include "online/WorkerThreads.h"

void WorkerThreads::start(std::function<void()> job)
{
    const std::lock_guard guard(lock);
    for (auto it = workers.begin(); it != workers.end();)
    {
        if (it->done->load())
        {
            it->thread.join();
            it = workers.erase(it);
        }
        else
            ++it;
    }

    auto done = std::make_shared<std::atomic<bool>>(false);
    workers.push_back({ std::thread([job = std::move(job), done] {
                           job();
                           done->store(true);
                       }),
                        done });
}

void WorkerThreads::joinAll()
{
    for (;;)
    {
        // Joining happens without the lock, because a running worker may call start, which takes
        // it; the loop then picks up such newcomers.
        std::vector<Worker> batch;
        {
            const std::lock_guard guard(lock);
            batch.swap(workers);
        }
        if (batch.empty())
            return;
        for (auto& worker : batch)
            worker.thread.join();
    }
}
