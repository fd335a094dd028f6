#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Short-lived worker threads that run on their own, like detached threads, but can all be
// joined before their owner goes away. Finished threads are reaped when the next one starts.
class WorkerThreads
{
public:
    ~WorkerThreads() { joinAll(); }

    void start(std::function<void()> job);

    // Waits for every worker, including those started by a worker meanwhile.
    void joinAll();

private:
    struct Worker
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    std::mutex lock;
    std::vector<Worker> workers;
};
