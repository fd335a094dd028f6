#pragma once

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A mutex-guarded list of listeners. Asynchronous calls run each listener on its own thread;
// they are counted, and removeListener waits until none of them runs, so a listener that has
// been removed is never called afterwards and may then be destroyed safely.
template <typename T>
class ThreadSafeBroadcaster
{
public:
    using Listener = T;

    virtual ~ThreadSafeBroadcaster() { waitForAsyncCalls(); }

    virtual bool addListener(T listener)
    {
        const std::lock_guard lock(mutex);
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            return false;
        listeners.push_back(listener);
        return true;
    }

    virtual bool removeListener(T listener)
    {
        std::unique_lock lock(mutex);
        const auto it = std::find(listeners.begin(), listeners.end(), listener);
        if (it == listeners.end())
            return false;
        listeners.erase(it);
        // A call may already be running on another thread; wait for it unless it is this thread.
        asyncDone.wait(lock, [&] { return runningCallsFor(listener) == 0; });
        return true;
    }

    void call(const std::function<void(T)>& fn)
    {
        const std::lock_guard lock(mutex);
        for (auto listener : listeners)
            fn(listener);
    }

    void callFirst(const std::function<void(T)>& fn)
    {
        const std::lock_guard lock(mutex);
        if (!listeners.empty())
            fn(listeners.front());
    }

    // Each listener runs on a new detached thread; returns once every thread has been started.
    void callAsync(std::function<void(T)> fn)
    {
        const std::lock_guard lock(mutex);
        for (auto listener : listeners)
        {
            // The thread cannot look at `running` before this lock is released, so it is recorded
            // only once it exists: a thread that failed to start never leaves removeListener waiting.
            std::thread worker([this, fn, listener] {
                {
                    std::unique_lock runLock(mutex);
                    // Removed before this thread got going: do not call it.
                    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
                    {
                        finish(listener);
                        return;
                    }
                    markStarted(listener);
                }
                fn(listener);
                const std::lock_guard endLock(mutex);
                finish(listener);
            });
            running.push_back({ listener, std::thread::id() });
            worker.detach();
        }
    }

    std::size_t size() const
    {
        const std::lock_guard lock(mutex);
        return listeners.size();
    }

    void waitForAsyncCalls()
    {
        std::unique_lock lock(mutex);
        asyncDone.wait(lock, [&] { return running.empty(); });
    }

private:
    struct RunningCall
    {
        T listener;
        std::thread::id thread;
    };

    std::size_t runningCallsFor(T listener) const
    {
        const auto self = std::this_thread::get_id();
        return static_cast<std::size_t>(std::count_if(running.begin(), running.end(), [&](const RunningCall& c) {
            return c.listener == listener && c.thread != self;
        }));
    }

    void markStarted(T listener)
    {
        for (auto& c : running)
            if (c.listener == listener && c.thread == std::thread::id())
            {
                c.thread = std::this_thread::get_id();
                return;
            }
    }

    void finish(T listener)
    {
        const auto self = std::this_thread::get_id();
        auto it = std::find_if(running.begin(), running.end(), [&](const RunningCall& c) {
            return c.listener == listener && (c.thread == self || c.thread == std::thread::id());
        });
        if (it != running.end())
            running.erase(it);
        asyncDone.notify_all();
    }

    mutable std::mutex mutex;
    std::condition_variable asyncDone;
    std::vector<T> listeners;
    std::vector<RunningCall> running;
};
