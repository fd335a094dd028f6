#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

// One-shot detached worker threads (connection and close sequences, follow-ups of pedal
// notices) that are counted, so the owner can wait for all of them before it goes away.
class WorkerThreads
{
public:
    ~WorkerThreads() { refuseAndWait(); }

    // Runs `job` on a new detached thread; false (and nothing runs) once refuseAndWait was called.
    bool start(std::function<void()> job);
    // Refuses new jobs from now on and waits until every running one has ended.
    void refuseAndWait();

private:
    std::mutex lock;
    std::condition_variable allDone;
    int running = 0;
    bool refusing = false;
};
