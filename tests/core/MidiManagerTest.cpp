/*
 * Runs MidiManager against a scripted port layer, so finding, opening, sending, receiving and
 * closing are checked without real MIDI hardware. A test fills the name lists of ScriptedPorts and
 * hands it to the manager, which opens ports through it. Sent messages end up in a locked list,
 * while receive() pushes a message the other way, through the started input into the manager and
 * on to its listeners. Live-port counters show whether ports were really destroyed. The ports keep
 * a reference to their provider, so the tests declare the provider before the manager and it is
 * destroyed after it.
 */
#include "device/transport/MidiManager.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

using namespace std::chrono_literals;

namespace
{
// A port layer with scripted device lists; it records what is opened, sent and destroyed.
class ScriptedPorts : public MidiPortProvider
{
public:
    // Counts itself in its constructor and destructor, so liveOutputs shows whether the manager
    // still owns an output, which a stop or a flag in the manager would not show.
    struct Output : MidiOutputPort
    {
        Output(ScriptedPorts& owner) : ports(owner) { ++ports.liveOutputs; }
        ~Output() override { --ports.liveOutputs; }
        void sendMessageNow(const juce::MidiMessage& message) override
        {
            // The hook runs before the lock is taken: a test can block a send here and
            // sentMessages() still works from another thread.
            if (ports.onSend)
                ports.onSend();
            const std::lock_guard lock(ports.sentLock);
            ports.sent.push_back(message);
        }
        ScriptedPorts& ports;
    };

    struct Input : MidiInputPort
    {
        // The callback is kept by reference and called by receive(), so whoever opened the input
        // must keep the callback alive as long as the port.
        Input(ScriptedPorts& owner, juce::MidiInputCallback& cb) : ports(owner), callback(cb) { ++ports.liveInputs; }
        ~Input() override
        {
            --ports.liveInputs;
            // Cleared here as well as in stop(), so that receive() cannot reach a destroyed input
            // when the owner destroys it without stopping it first.
            ports.startedInput = nullptr;
        }
        void start() override { ports.startedInput = this; }
        void stop() override { ports.startedInput = nullptr; }
        ScriptedPorts& ports;
        juce::MidiInputCallback& callback;
    };

    juce::StringArray getInputNames() override { return inputNames; }
    juce::StringArray getOutputNames() override { return outputNames; }

    std::unique_ptr<MidiOutputPort> openOutput(const juce::String& name) override
    {
        // The name is noted before the check, so refused attempts are listed too; an empty list
        // therefore proves that no open was even tried.
        openedOutputNames.add(name);
        if (!outputNames.contains(name) || failingNames.contains(name))
            return nullptr;
        return std::make_unique<Output>(*this);
    }

    std::unique_ptr<MidiInputPort> openInput(const juce::String& name, juce::MidiInputCallback& callback) override
    {
        openedInputNames.add(name);
        if (!inputNames.contains(name) || failingNames.contains(name))
            return nullptr;
        return std::make_unique<Input>(*this, callback);
    }

    // Plays a message arriving on the started input, as JUCE's MIDI thread would.
    void receive(const juce::MidiMessage& message)
    {
        // A fatal assertion leaves only this function, not the calling test. It keeps a missing
        // start() from becoming a null dereference on the next line.
        ASSERT_NE(startedInput.load(), nullptr);
        startedInput.load()->callback.handleIncomingMidiMessage(nullptr, message);
    }

    // Returns a copy made under the lock, so the caller can look through it while another thread
    // is still sending.
    std::vector<juce::MidiMessage> sentMessages()
    {
        const std::lock_guard lock(sentLock);
        return sent;
    }

    juce::StringArray inputNames, outputNames, failingNames;
    juce::StringArray openedInputNames, openedOutputNames;
    std::atomic<int> liveOutputs { 0 }, liveInputs { 0 };
    // Atomic because ports may be opened or closed on a different thread from the one that plays a
    // message.
    std::atomic<Input*> startedInput { nullptr };
    std::function<void()> onSend;

private:
    std::mutex sentLock;
    std::vector<juce::MidiMessage> sent;
};

// Needs no lock because receive() calls through on the test's own thread, so the message is
// already in the list when receive() returns.
struct RecordingListener : juce::MidiInputCallback
{
    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override
    {
        received.push_back(message);
    }
    std::vector<juce::MidiMessage> received;
};

// Gives the message of a std::runtime_error, or an empty text if nothing was thrown. Exceptions of
// other types pass through and fail the test.
std::string thrownText(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return {};
}

// createSysExMessage copies the bytes and adds the F0 and F7 around them, so the temporary array
// may go and the message is six bytes long.
const juce::MidiMessage identityRequest = juce::MidiMessage::createSysExMessage(
    std::array<uint8_t, 4> {
        0x7E, // universal non-real-time
        0x00, // device
        0x06, // general information
        0x01, // identity request
    }
        .data(),
    4);
} // namespace

// The outer search goes over the fragments and the inner one over the devices. With fragments "VT
// Plus", "VT-60CX+" and devices "KORO VT-60CX+", "KORO VT Plus", the second device wins because it
// matches the first fragment.
TEST(MidiManager, FindsPortsByFragmentsInOrder)
{
    struct Case
    {
        const char* name;
        juce::StringArray fragments;
        juce::StringArray devices; // in the system's order
        juce::String expected;
    };
    const std::vector<Case> cases = {
        { "exact name", { "KORO VT Plus Series" }, { "Synth", "KORO VT Plus Series" }, "KORO VT Plus Series" },
        { "prefix and suffix around the fragment",
          { "KORO VT Plus Series" },
          { "Synth", "2- KORO VT Plus Series MIDI 1" },
          "2- KORO VT Plus Series MIDI 1" },
        { "first in the system's order wins",
          { "KORO VT-60CX+" },
          { "KORO VT-60CX+ B", "KORO VT-60CX+ A" },
          "KORO VT-60CX+ B" },
        { "matching is case-sensitive", { "KORO VT-60CX+" }, { "Koro VT-60CX+", "koro vt-60cx+" }, "" },
        { "fragment order beats device order",
          { "VT Plus", "VT-60CX+" },
          { "KORO VT-60CX+", "KORO VT Plus" },
          "KORO VT Plus" },
        { "later fragment used when the first matches nothing",
          { "VT Plus", "VT-60CX+" },
          { "Synth", "KORO VT-60CX+" },
          "KORO VT-60CX+" },
        { "empty device names are skipped", { "" }, { "", "Synth" }, "Synth" },
        { "no devices at all", { "KORO VT-60CX+" }, {}, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedPorts ports;
        // Both directions get the same list, so one expected name serves for both calls below.
        ports.inputNames = c.devices;
        ports.outputNames = c.devices;
        MidiManager manager(ports, c.fragments);
        EXPECT_EQ(manager.findPortName(true), c.expected);
        EXPECT_EQ(manager.findPortName(false), c.expected);
    }
}

TEST(MidiManager, PresentOnlyWithBothPortsAndAfterANameChange)
{
    ScriptedPorts ports;
    ports.inputNames = { "KORO VT Plus Series" };
    MidiManager manager(ports, { "KORO VT Plus Series" });
    EXPECT_FALSE(manager.isDevicePresent()); // only the input is there

    ports.outputNames = { "KORO VT Plus Series" };
    EXPECT_TRUE(manager.isDevicePresent());

    // The new names replace the old ones: the connected device no longer matches, although the
    // port lists did not change.
    manager.setPortNames({ "KORO VT-60CX+" });
    EXPECT_FALSE(manager.isDevicePresent());
    EXPECT_TRUE(ports.openedOutputNames.isEmpty() && ports.openedInputNames.isEmpty()) << "looking opens nothing";
}

TEST(MidiManager, OpensSendsAndDeliversToListeners)
{
    ScriptedPorts ports;
    // The two directions have different names here, so a mix-up of the input and output lists
    // would show in the opened names.
    ports.inputNames = { "Synth", "KORO VT-60CX+ IN" };
    ports.outputNames = { "KORO VT-60CX+ OUT" };
    MidiManager manager(ports, { "KORO VT-60CX+" });
    RecordingListener listener;
    manager.addListener(&listener);

    manager.open();
    EXPECT_TRUE(manager.isOpen());
    EXPECT_EQ(ports.openedOutputNames, juce::StringArray { "KORO VT-60CX+ OUT" });
    EXPECT_EQ(ports.openedInputNames, juce::StringArray { "KORO VT-60CX+ IN" });
    ASSERT_NE(ports.startedInput.load(), nullptr) << "the input is started";

    manager.send(identityRequest);
    ASSERT_EQ(ports.sentMessages().size(), 1u);
    EXPECT_TRUE(ports.sentMessages()[0].getDescription() == identityRequest.getDescription());

    ports.receive(juce::MidiMessage::controllerEvent(1, 0, 5));
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received[0].getControllerValue(), 5);

    manager.close();
    EXPECT_FALSE(manager.isOpen());
    // A count of zero means that the port objects were destroyed, not merely stopped.
    EXPECT_EQ(ports.liveOutputs, 0);
    EXPECT_EQ(ports.liveInputs, 0);

    // A send after the close reaches no port and does not fail.
    manager.send(identityRequest);
    EXPECT_EQ(ports.sentMessages().size(), 1u);
}

TEST(MidiManager, APortThatFailsToOpenIsReportedAndEverythingIsClosed)
{
    struct Case
    {
        const char* name;
        juce::StringArray failing;
        std::string expected;
    };
    const std::vector<Case> cases = {
        { "output opens, input fails", { "KORO VT-60CX+ IN" }, "Error opening input MIDI port: KORO VT-60CX+ IN" },
        { "output fails", { "KORO VT-60CX+ OUT" }, "Error opening output MIDI port: KORO VT-60CX+ OUT" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedPorts ports;
        ports.inputNames = { "KORO VT-60CX+ IN" };
        ports.outputNames = { "KORO VT-60CX+ OUT" };
        ports.failingNames = c.failing;
        MidiManager manager(ports, { "KORO VT-60CX+" });

        // The output is opened first. In the first case it is therefore already live when the
        // input fails, and open() has to release it before the exception leaves.
        EXPECT_EQ(thrownText([&] { manager.open(); }), c.expected);
        EXPECT_EQ(manager.getErrors(), std::vector<std::string> { c.expected });
        EXPECT_FALSE(manager.isOpen());
        EXPECT_EQ(ports.liveOutputs, 0) << "the output is closed again";
        EXPECT_EQ(ports.liveInputs, 0);
    }
}

TEST(MidiManager, OpenWithThePedalGoneNamesNoPort)
{
    ScriptedPorts ports;
    MidiManager manager(ports, { "KORO VT-60CX+" });
    // Both ports are missing, yet only the output is named in the error, since the failure there
    // ends open() before the input is tried.
    EXPECT_EQ(thrownText([&] { manager.open(); }), "Error opening output MIDI port: ");
    EXPECT_FALSE(manager.isOpen());
}

TEST(MidiManager, CloseWaitsForASendInProgress)
{
    const Watchdog watchdog(10s);
    ScriptedPorts ports;
    ports.inputNames = { "KORO VT-60CX+" };
    ports.outputNames = { "KORO VT-60CX+" };
    MidiManager manager(ports, { "KORO VT-60CX+" });
    manager.open();

    // The first promise tells the test that the send is inside the port; the second keeps it there
    // until the test lets go.
    std::promise<void> sending;
    std::promise<void> release;
    auto released = release.get_future().share();
    ports.onSend = [&, released] {
        sending.set_value();
        released.wait();
        // Evaluated after the release, when a close that had not waited would already have brought
        // the count to 0.
        EXPECT_EQ(ports.liveOutputs, 1) << "the port was destroyed while a message went out on it";
    };
    auto sender = std::async(std::launch::async, [&] { manager.send(identityRequest); });
    sending.get_future().wait();

    auto closer = std::async(std::launch::async, [&] { manager.close(); });
    // Must stay a non-fatal check. Leaving the test here would skip the release, and the
    // destructors of the two async futures would then wait forever for the blocked sender.
    EXPECT_EQ(closer.wait_for(200ms), std::future_status::timeout) << "close did not wait for the send";
    release.set_value();
    sender.get();
    closer.get();
    EXPECT_EQ(ports.liveOutputs, 0);
}

TEST(MidiManager, AListenerMaySendWhileAMessageIsDelivered)
{
    const Watchdog watchdog(10s);
    ScriptedPorts ports;
    ports.inputNames = { "KORO VT-60CX+" };
    ports.outputNames = { "KORO VT-60CX+" };
    MidiManager manager(ports, { "KORO VT-60CX+" });

    // Sends from inside the delivery, on the same thread. If the manager held a non-recursive lock
    // while calling listeners and send() needed it too, this would deadlock.
    struct Replier : juce::MidiInputCallback
    {
        MidiManager& manager;
        explicit Replier(MidiManager& m) : manager(m) {}
        void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage&) override
        {
            manager.send(identityRequest);
        }
    } replier(manager);
    manager.addListener(&replier);
    manager.open();

    ports.receive(juce::MidiMessage::controllerEvent(1, 0, 1));
    EXPECT_EQ(ports.sentMessages().size(), 1u);
    // The replier is destroyed before the manager, so the ports are closed while the listener
    // still exists.
    manager.close();
}
