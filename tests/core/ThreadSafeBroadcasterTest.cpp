/*
 * Checks which raw listener pointers a broadcaster holds, in which order it calls them, and how
 * removal behaves while calls run on other threads. The asynchronous tests start callbacks with
 * callAsync, meet them through promises, atomics or waitForAsyncCalls, and only afterwards read
 * what they left. Those callbacks capture the test's locals by reference, so each such test waits
 * for them, directly or through removeListener, before it returns.
 */
#include "foundation/ThreadSafeBroadcaster.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

using namespace std::chrono_literals;

namespace
{
struct Listener
{
    std::atomic<int> calls { 0 };
};

using Broadcaster = ThreadSafeBroadcaster<Listener*>;

// The unguarded vector relies on call running the callback on this thread and finishing before it
// returns.
std::vector<Listener*> callOrder(Broadcaster& broadcaster)
{
    std::vector<Listener*> order;
    broadcaster.call([&](Listener* l) { order.push_back(l); });
    return order;
}
} // namespace

TEST(ThreadSafeBroadcaster, KeepsEachListenerOnceInOrder)
{
    Broadcaster broadcaster;
    Listener a, b, c;
    EXPECT_TRUE(broadcaster.addListener(&a));
    EXPECT_TRUE(broadcaster.addListener(&b));
    EXPECT_FALSE(broadcaster.addListener(&a)); // added twice, held once
    EXPECT_TRUE(broadcaster.addListener(&c));
    EXPECT_EQ(callOrder(broadcaster), (std::vector<Listener*> { &a, &b, &c }));

    EXPECT_TRUE(broadcaster.removeListener(&b));
    EXPECT_FALSE(broadcaster.removeListener(&b)); // absent
    EXPECT_EQ(callOrder(broadcaster), (std::vector<Listener*> { &a, &c }));

    std::vector<Listener*> first;
    broadcaster.callFirst([&](Listener* l) { first.push_back(l); });
    EXPECT_EQ(first, (std::vector<Listener*> { &a }));

    Broadcaster empty;
    // An empty broadcaster must not run the callback, so first keeps the one entry from before.
    empty.callFirst([&](Listener* l) { first.push_back(l); });
    EXPECT_EQ(first.size(), 1u);
}

TEST(ThreadSafeBroadcaster, CallAsyncRunsEveryListenerOnItsOwnThread)
{
    const Watchdog watchdog(10s);
    Broadcaster broadcaster;
    Listener a, b;
    broadcaster.addListener(&a);
    broadcaster.addListener(&b);

    std::mutex idsLock;
    std::vector<std::thread::id> ids;
    broadcaster.callAsync([&](Listener* l) {
        ++l->calls;
        // Both callbacks may push at once; the counter above needs no lock because it is atomic.
        const std::lock_guard lock(idsLock);
        ids.push_back(std::this_thread::get_id());
    });
    broadcaster.waitForAsyncCalls();

    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[0], std::this_thread::get_id());
}

TEST(ThreadSafeBroadcaster, RemovalWaitsForARunningAsyncCall)
{
    const Watchdog watchdog(10s);
    Broadcaster broadcaster;
    Listener listener;
    broadcaster.addListener(&listener);

    std::promise<void> entered;
    std::promise<void> release;
    auto releaseFuture = release.get_future().share();
    std::atomic<bool> callFinished { false };
    broadcaster.callAsync([&, releaseFuture](Listener*) {
        entered.set_value();
        releaseFuture.wait();
        callFinished = true;
    });
    // Without this wait the removal could start before the callback, with no running call to wait
    // for.
    entered.get_future().wait();

    // Needs its own thread: removeListener is expected to block until release is set, which this
    // thread does below.
    auto removal = std::async(std::launch::async, [&] { return broadcaster.removeListener(&listener); });
    EXPECT_EQ(removal.wait_for(200ms), std::future_status::timeout) << "removeListener returned while the call ran";

    release.set_value();
    EXPECT_TRUE(removal.get());
    EXPECT_TRUE(callFinished) << "removeListener returned before the running call ended";
}

TEST(ThreadSafeBroadcaster, ARemovedListenerIsNeverCalledAfterwards)
{
    const Watchdog watchdog(20s);
    for (int round = 0; round < 200; ++round)
    {
        Broadcaster broadcaster;
        Listener listener;
        std::atomic<bool> removed { false };
        std::atomic<bool> calledAfterRemoval { false };
        broadcaster.addListener(&listener);

        // The threads race the removal: either they run before it returns or not at all.
        broadcaster.callAsync([&](Listener*) { calledAfterRemoval = calledAfterRemoval || removed.load(); });
        broadcaster.callAsync([&](Listener*) { calledAfterRemoval = calledAfterRemoval || removed.load(); });
        ASSERT_TRUE(broadcaster.removeListener(&listener));
        removed = true;
        // The flags are destroyed before the broadcaster at the end of the round, so no callback
        // may still be using them.
        broadcaster.waitForAsyncCalls();
        ASSERT_FALSE(calledAfterRemoval) << "round " << round;
    }
}

TEST(ThreadSafeBroadcaster, AListenerMayRemoveItselfFromItsOwnAsyncCall)
{
    const Watchdog watchdog(10s);
    Broadcaster broadcaster;
    Listener listener;
    broadcaster.addListener(&listener);

    std::promise<bool> result;
    // The removal runs inside the very call it would otherwise wait for, and waiting for that one
    // would never end.
    broadcaster.callAsync([&](Listener* l) { result.set_value(broadcaster.removeListener(l)); });
    EXPECT_TRUE(result.get_future().get());
    // set_value wakes this thread while the callback may still be running, and result is destroyed
    // before the broadcaster.
    broadcaster.waitForAsyncCalls();
    EXPECT_EQ(broadcaster.size(), 0u);
}
