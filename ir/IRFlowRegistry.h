#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The running load and delete flows of the IR workspace, each on a detached worker thread.
// On quit the application asks them to stop before their next file or slot and waits for them,
// so no worker outlives the device model or the dialogs it uses.
class IRFlowRegistry
{
public:
    using StopFlag = std::shared_ptr<const std::atomic<bool>>;

    ~IRFlowRegistry();

    // Runs `job` on a new detached thread; the job reads the flag between its files or slots.
    // False, with nothing run, once new flows are refused.
    bool start(std::function<void(const StopFlag& stopRequested)> job);
    // From the start of quitting: a question answered or a notice closed meanwhile must not
    // start anything on a pedal that is about to stop. Any thread.
    void refuseNewFlows(bool refuse);
    bool acceptsNewFlows() const { return !refusing; }
    // Asks every flow running now to stop before its next file or slot and to skip what it
    // would still show. Any thread.
    void cancelBetweenFiles();
    // Waits until no flow runs; false if `timeoutMs` (negative: no limit) passed first. Safe on
    // the message thread once cancelBetweenFiles was called: stopped flows never wait for it.
    bool waitForAll(int timeoutMs = -1);
    int getNumRunning();

private:
    std::mutex lock;
    std::condition_variable allDone;
    std::vector<std::shared_ptr<std::atomic<bool>>> running;
    std::atomic<bool> refusing { false };
};

// The process-wide registry that the slot list's flows run in.
IRFlowRegistry& getIRFlowRegistry();
