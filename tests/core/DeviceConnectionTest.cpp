/*
 * Plugs, unplugs, ejects and disturbs a simulated pedal, then checks which states the device model
 * passes through and which commands reached the pedal. Recorder listens to notifications and
 * answers whether a state was ever seen, while StateRecordingDevice overrides setState to keep the
 * exact order. Connections are made by background polls, so the tests pump messages until a
 * condition holds; a pump whose condition is constantly false is a fixed wait that shows nothing
 * further happens. The pedal's command counts add up over reconnections, so a second "Identity"
 * means a second attempt.
 */
#include "device/commands/PedalFacts.h"
#include "device/commands/PedalNames.h"
#include "device/model/Pedal.h"
#include "support/ScopedTempFolder.h"
#include "support/SimulatedDevice.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The device model's connection lifecycle against the simulated pedal, with a 20 ms poll and no
// start-up pause. Each test names the fault it injects.

namespace
{
using namespace std::chrono_literals;

// Records every state that a notification saw, and the other notifications.
class Recorder : public PedalListener
{
public:
    // The listener is registered for the recorder's whole life, so a Recorder has to be declared
    // after its device: locals are destroyed in reverse order, and the destructor still needs the
    // pedal.
    explicit Recorder(Pedal& pedalToWatch) : pedal(pedalToWatch) { pedal.addListener(this); }
    ~Recorder() override { pedal.removeListener(this); }

    void deviceStateChanged() override
    {
        const std::lock_guard guard(lock);
        // This stores the state at the moment the notification runs, which may already be later
        // than the one that caused it. A set is enough because order means nothing here.
        states.insert(pedal.getState());
    }
    void irInfoReceived() override { ++slotTables; }
    void deviceInfoReceived() override { ++identities; }

    bool saw(int state)
    {
        const std::lock_guard guard(lock);
        return states.count(state) > 0;
    }
    // Clears the states only; the two counters keep running.
    void forget()
    {
        const std::lock_guard guard(lock);
        states.clear();
    }

    // Atomic because notifications run on threads of their own while the test thread reads the
    // counts.
    std::atomic<int> slotTables { 0 };
    std::atomic<int> identities { 0 };

private:
    Pedal& pedal;
    std::mutex lock;
    std::set<int> states;
};

// A device model on a simulated pedal that records every state it is set to, in order, on the
// thread that sets it (notifications run on threads of their own and may overtake each other).
class StateRecordingDevice
{
public:
    StateRecordingDevice() { device.getMidiManager().setPortNames({ PedalFacts::usualPortName }); }

    std::vector<int> statesSet() { return device.statesSet(); }

    // The order of these members matters: device is built from ports and the folder, so it comes
    // after them and is destroyed before them.
    SimulatedPedalPorts ports { SimulatedDevice::makePedal() };
    ScopedTempFolder pushedFiles;

    class RecordingFL : public Pedal
    {
    public:
        using Pedal::Pedal;
        // The workers must end here, while lock and states still exist. Left to the base
        // destructor, a worker could call setState on an object whose derived part is already
        // gone.
        ~RecordingFL() override
        {
            stop();
            stopWorkers();
        }

        // The state is recorded before it is applied, so a test that sees it through getState()
        // also finds it in statesSet(). The lock is released before the base call, so whatever
        // that call sets off can read the list without a deadlock.
        void setState(int newState) override
        {
            {
                const std::lock_guard guard(lock);
                states.push_back(newState);
            }
            Pedal::setState(newState);
        }
        std::vector<int> statesSet()
        {
            const std::lock_guard guard(lock);
            return states;
        }

    private:
        std::mutex lock;
        std::vector<int> states;
    };
    RecordingFL device { ports, fastDeviceTimings(), pushedFiles.get() };

    int pedalReceived(const std::string& name)
    {
        int count = 0;
        // count is filled in by the callback, so this depends on withPedal running it before
        // returning.
        ports.withPedal([&](SimulatedPedal& p) { count = p.timesReceived(name); });
        return count;
    }
};
} // namespace

TEST(DeviceConnection, ConnectsAndReadsIdentityAndSlotTable)
{
    // Fault: none. A plugged-in VT-60CX+ with 100 slots, first user slot 50.
    Watchdog watchdog(30s);
    SimulatedDevice sim;
    Recorder recorder(sim.device);

    ASSERT_TRUE(sim.connect());

    const auto& data = sim.device.getDeviceData();
    EXPECT_EQ(data.getDeviceId(), PedalFacts::identity);
    EXPECT_EQ(data.getFirmwareVersion(), "1.10");
    EXPECT_EQ(data.getFirstUserSlot(), 50);
    const auto slots = data.getIRSlots();
    // ASSERT rather than EXPECT, because the lines below index up to slot 50 and would run past a
    // shorter table.
    ASSERT_EQ(slots.size(), 100u);
    EXPECT_EQ(slots[0], fitName("Factory Green"));
    EXPECT_EQ(slots[50], fitName("My First Cab"));
    EXPECT_EQ(slots[2], ""); // 20 zero bytes: an empty slot
    EXPECT_EQ(data.getSongList().size(), 101u);

    // A single connection sends each of these exactly once; a hidden retry would show up as 2.
    for (const auto* name :
         { "Identity", "Enter Async mode", "Enter Sync mode", "Songlist Name Request", "AdvancedIR Info Request" })
        EXPECT_EQ(sim.pedalReceived(name), 1) << name;
    // The notifications run on other threads and may arrive after connect() has returned, so they
    // are waited for.
    EXPECT_TRUE(pumpMessagesUntil([&] { return recorder.slotTables > 0 && recorder.identities > 0; }, 2s));
    EXPECT_TRUE(sim.device.start()) << "a second start only reports the connection";
}

TEST(DeviceConnection, RefusesAnotherModelAndRetries)
{
    // Fault: the pedal identifies itself as another model of the series (6E 00 10 00).
    Watchdog watchdog(30s);
    auto pedal = SimulatedDevice::makePedal();
    pedal.setIdentity({ 0x6E, 0x00, 0x10, 0x00 }, "1.00");
    SimulatedDevice sim(std::move(pedal));
    Recorder recorder(sim.device);

    sim.device.start();
    // Three requests mean that at least two further polls tried again after the first refusal.
    ASSERT_TRUE(pumpMessagesUntil([&] { return sim.pedalReceived("Identity") >= 3; }, 10s)) << "retried on later polls";
    // The identity is judged before Connecting is set, so a foreign model never gets that far. As
    // async mode was not entered either, there is nothing to exit.
    EXPECT_FALSE(recorder.saw(DeviceState::Connecting));
    EXPECT_FALSE(recorder.saw(DeviceState::Connected));
    EXPECT_EQ(sim.pedalReceived("Enter Async mode"), 0);
    EXPECT_EQ(sim.pedalReceived("Exit Async mode"), 0) << "another model is closed without exit commands";
    EXPECT_NE(sim.device.getState(), DeviceState::Connected);
}

TEST(DeviceConnection, AFailedAttemptGoesBackThenFailsAndTheNextPollTriesAgain)
{
    struct Case
    {
        const char* fault;
        // Applied to the ports before start(), so that the fault is in place for the very first
        // message.
        std::function<void(SimulatedPedalPorts&)> inject;
        std::vector<int> expectedStates;
        const char* whyThoseStates;
        std::vector<std::pair<std::string, int>> expectedReceived;
    };
    // Messages are counted from 1: "Identity" is 1, "Enter Async mode" is 2. A lost first answer
    // is retried inside the same search, so the states look like a normal connection and only the
    // count of 2 gives it away. A refusal after Connecting steps back to Searching, then Failed,
    // and the next poll starts over, which sends both commands a second time.
    const std::vector<Case> cases = {
        { "the pedal's answer to the first \"Identity\" is lost; it times out after 5 s",
          [](SimulatedPedalPorts& ports) { ports.dropReplyTo(1); },
          { DeviceState::Searching, DeviceState::Connecting, DeviceState::Connected },
          "there at the start, so asked at once: it may still be starting up, and is asked again after its "
          "start-up time",
          { { "Identity", 2 } } },
        { "the pedal refuses \"Enter Async mode\" (message 2, after \"Identity\") with status 0x0A",
          [](SimulatedPedalPorts& ports) { ports.refuseWithStatus(2, 0x0A); },
          { DeviceState::Searching, DeviceState::Connecting, DeviceState::Searching, DeviceState::Failed,
            DeviceState::Searching, DeviceState::Connecting, DeviceState::Connected },
          "looked for, Connecting, back to the state before, Failed; then a new search",
          { { "Identity", 2 }, { "Enter Async mode", 2 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fault);
        // Longer than in the other tests, since the wait below may take 30 s by itself and the
        // lost answer costs a real 5 s time-out.
        Watchdog watchdog(60s);
        // A fresh device for each case starts with an empty state list and counts at zero.
        StateRecordingDevice sim;
        c.inject(sim.ports);

        sim.device.start();
        ASSERT_TRUE(pumpMessagesUntil([&] { return sim.device.getState() == DeviceState::Connected; }, 30s))
            << "no retry on the next poll";
        // The whole list can be compared at once because the last expected state, Connected, is
        // the one just waited for.
        EXPECT_EQ(sim.statesSet(), c.expectedStates) << c.whyThoseStates;
        for (const auto& [name, count] : c.expectedReceived)
            EXPECT_EQ(sim.pedalReceived(name), count) << name;
    }
}

TEST(DeviceConnection, ThePedalIsLookedForUntilFoundAndMissingOnlyWhenTheSearchFoundNone)
{
    // Fault: none, or no pedal plugged in; at the start, and at a Reload after an eject.
    struct Case
    {
        const char* situation;
        bool pluggedIn;
        bool reloadAfterEject;
        // For a Reload, these are only the states set after rearm(), not those of the first
        // connection and the eject.
        std::vector<int> expectedStates;
    };
    const std::vector<Case> cases = {
        { "start, pedal plugged in",
          true,
          false,
          { DeviceState::Searching, DeviceState::Connecting, DeviceState::Connected } },
        { "start, no pedal", false, false, { DeviceState::Searching, DeviceState::Idle } },
        { "Reload after an eject, pedal plugged in",
          true,
          true,
          { DeviceState::Searching, DeviceState::Connecting, DeviceState::Connected } },
        { "Reload after an eject, pedal unplugged meanwhile",
          false,
          true,
          { DeviceState::Searching, DeviceState::Idle } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.situation);
        Watchdog watchdog(30s);
        StateRecordingDevice sim;
        // In the Reload cases the pedal has to connect first, so there it is unplugged only after
        // the eject.
        if (!c.pluggedIn && !c.reloadAfterEject)
            sim.ports.unplug();
        sim.device.start();
        std::size_t before = 0;
        if (c.reloadAfterEject)
        {
            ASSERT_TRUE(pumpMessagesUntil([&] { return sim.device.isConnected(); }, 10s));
            runWhilePumping([&] { sim.device.disconnect(); });
            if (!c.pluggedIn)
                sim.ports.unplug();
            // An unplugged pedal ends the eject's hold at the next poll; Reload comes after.
            pumpMessagesUntil([] { return false; }, 100ms);
            // Marks where the Reload begins. The Idle that follows unplugging during the hold
            // falls before this mark and so is not taken for a result of the search.
            before = sim.statesSet().size();
            sim.device.rearm();
        }
        // After a Reload without a pedal the model may be Idle already, in which case this wait
        // returns at once; the fixed pump after it gives the search time to run and be recorded.
        const int last = c.expectedStates.back();
        ASSERT_TRUE(pumpMessagesUntil([&] { return sim.device.getState() == last; }, 10s));
        // Later polls change nothing.
        pumpMessagesUntil([] { return false; }, 100ms);
        const auto states = sim.statesSet();
        EXPECT_EQ(std::vector<int>(states.begin() + static_cast<std::ptrdiff_t>(before), states.end()),
                  c.expectedStates);
    }
}

TEST(DeviceConnection, UnplugClosesWithoutExitCommands)
{
    // Fault: the pedal is unplugged while connected.
    Watchdog watchdog(30s);
    SimulatedDevice sim;
    Recorder recorder(sim.device);
    ASSERT_TRUE(sim.connect());

    sim.ports.unplug();
    ASSERT_TRUE(sim.waitForState(DeviceState::Closed));
    // With the cable out there is nobody to receive exit commands, unlike an eject, which sends
    // them.
    EXPECT_EQ(sim.pedalReceived("Exit Async mode"), 0);

    // Plugged in again: the next polls connect anew.
    sim.ports.plug();
    ASSERT_TRUE(sim.waitForState(DeviceState::Connected));
    // One request for each of the two connections.
    EXPECT_EQ(sim.pedalReceived("Identity"), 2);
}

TEST(DeviceConnection, EjectHoldsUntilReloadOrUnplug)
{
    // Fault: none; the user ejects the pedal, then reloads.
    Watchdog watchdog(30s);
    SimulatedDevice sim;
    ASSERT_TRUE(sim.connect());

    // The eject runs while messages are being pumped, and the state is checked once it has
    // returned.
    runWhilePumping([&] { sim.device.disconnect(); });
    EXPECT_EQ(sim.device.getState(), DeviceState::Closed);
    // Connecting entered both modes, so an eject has to leave both, once each.
    EXPECT_EQ(sim.pedalReceived("Exit Async mode"), 1);
    EXPECT_EQ(sim.pedalReceived("Exit Sync mode"), 1);

    // About ten polls at 20 ms each, and none of them may ask the pedal again.
    pumpMessagesUntil([] { return false; }, 200ms);
    EXPECT_EQ(sim.device.getState(), DeviceState::Closed) << "stays closed while the pedal stays plugged in";
    EXPECT_EQ(sim.pedalReceived("Identity"), 1);

    sim.device.rearm();
    ASSERT_TRUE(sim.waitForState(DeviceState::Connected));

    // Ejected, then unplugged: the hold ends and the state returns to Idle.
    runWhilePumping([&] { sim.device.disconnect(); });
    // Taking the pedal away lifts the hold without a Reload, which shows as a change from Closed
    // to Idle.
    sim.ports.unplug();
    EXPECT_TRUE(sim.waitForState(DeviceState::Idle));
}

TEST(DeviceConnection, ReconnectHwClosesAndConnectsAgain)
{
    // Fault: the pedal sends "Reconnect Hw" while connected.
    Watchdog watchdog(30s);
    SimulatedDevice sim;
    Recorder recorder(sim.device);
    ASSERT_TRUE(sim.connect());
    // Drops the states seen so far, so that a Closed found later must come from the reconnection.
    recorder.forget();

    sim.ports.triggerReconnectHw();
    // Both conditions are needed: isConnected() alone may still be true from the first connection,
    // and the second "Identity" goes out before the new connection is ready.
    ASSERT_TRUE(pumpMessagesUntil([&] { return sim.pedalReceived("Identity") == 2 && sim.device.isConnected(); }, 10s));
    // Closed is passed through on the way to the new connection, so it is looked for among the
    // recorded states rather than in the current one.
    EXPECT_TRUE(pumpMessagesUntil([&] { return recorder.saw(DeviceState::Closed); }, 2s));
    EXPECT_EQ(sim.pedalReceived("Exit Async mode"), 1) << "the connection was closed with exit commands";
}

TEST(DeviceConnection, PowerdownAnswersAndEndsClosed)
{
    // Fault: the pedal announces that it powers down ("HW Powerdown Listener").
    Watchdog watchdog(30s);
    SimulatedDevice sim;
    ASSERT_TRUE(sim.connect());

    sim.ports.triggerPowerdown();
    ASSERT_TRUE(sim.waitForState(DeviceState::Closed));
    // The model has to answer the announcement before it closes; the pedal counts that answer.
    EXPECT_EQ(sim.pedalReceived("HW Powerdown Done"), 1);
    EXPECT_TRUE(sim.pedal<bool>([](SimulatedPedal& p) { return p.isPoweredDown(); }));
}

TEST(DeviceConnection, StopDuringConnectionSendsNoFurtherNotice)
{
    // Fault: none; the program stops while a pedal just plugged in has its start-up pause.
    Watchdog watchdog(30s);
    auto timings = fastDeviceTimings();
    // Long enough that stop() is sure to fall within the pause.
    timings.connectDelayMs = 5000;
    SimulatedDevice sim(SimulatedDevice::makePedal(), timings);
    Recorder recorder(sim.device);

    // The pedal must be absent at the start: only one that appears later is given the pause.
    sim.ports.unplug();
    sim.device.start();
    pumpMessagesUntil([] { return false; }, 100ms);
    sim.ports.plug();
    pumpMessagesUntil([] { return false; }, 100ms);
    const auto before = std::chrono::steady_clock::now();
    sim.device.stop();
    // About 4.9 s of the pause are left when stop() is called, so returning within 2 s shows that
    // it interrupts the pause instead of sitting it out.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
    // Leaves time for a late notification to arrive before the checks that none did.
    pumpMessagesUntil([] { return false; }, 100ms);
    EXPECT_FALSE(recorder.saw(DeviceState::Connecting));
    EXPECT_EQ(sim.pedalReceived("Identity"), 0);
}

TEST(DeviceConnection, OnlyAPedalJustPluggedInIsGivenItsStartUpTime)
{
    // Fault: none. The start-up time is a minute, longer than the watchdog: a pedal asked at once
    // is connected well before it ends. (A pedal there at the start that misses its first
    // identity is asked again after the start-up time: see the failed attempts above.)
    struct Case
    {
        const char* situation;
        bool pluggedInLater;
        bool reloadAfterEject;
        // True when the pedal should be connected without the pause, false when it should still be
        // settling.
        bool askedAtOnce;
    };
    const Case cases[] = {
        { "there at the start", false, false, true },
        { "Reload after an eject", false, true, true },
        { "plugged in while the program runs", true, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.situation);
        Watchdog watchdog(30s);
        auto timings = fastDeviceTimings();
        // Connecting within the 20 s allowed below is possible only if this pause was skipped.
        timings.connectDelayMs = 60000;
        SimulatedDevice sim(SimulatedDevice::makePedal(), timings);
        if (c.pluggedInLater)
            sim.ports.unplug();
        sim.device.start();
        if (c.reloadAfterEject)
        {
            ASSERT_TRUE(pumpMessagesUntil([&] { return sim.device.isConnected(); }, 10s));
            runWhilePumping([&] { sim.device.disconnect(); });
            sim.device.rearm();
        }
        if (c.pluggedInLater)
        {
            // Lets several polls find no pedal, so that plugging it in counts as a new arrival.
            pumpMessagesUntil([] { return false; }, 100ms);
            sim.ports.plug();
        }
        if (c.askedAtOnce)
        {
            EXPECT_TRUE(pumpMessagesUntil([&] { return sim.device.isConnected(); }, 20s));
            // After an eject and Reload the first connection has already used one request, hence
            // 2.
            EXPECT_EQ(sim.pedalReceived("Identity"), c.reloadAfterEject ? 2 : 1);
        }
        else
        {
            // Half a second covers some 25 polls, yet the pedal must not have been asked even
            // once.
            pumpMessagesUntil([] { return false; }, 500ms);
            EXPECT_EQ(sim.device.getState(), DeviceState::Searching) << "the pedal settles";
            EXPECT_EQ(sim.pedalReceived("Identity"), 0);
        }
        // In the last case this stops the model in the middle of its minute-long pause, well
        // before the watchdog's 30 s.
        sim.device.stop();
    }
}
