#include "device/commands/PedalFacts.h"
#include "device/transport/TracingPorts.h"
#include "support/SimulatedDevice.h"
#include "support/TestWav.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

// The traffic log of a load against the simulated pedal: every message, in the order it went.

namespace
{
using namespace std::chrono_literals;

struct TraceLine
{
    bool incoming = false;
    double ms = 0;
    juce::StringArray bytes;
};

TraceLine parse(const juce::String& line)
{
    auto fields = juce::StringArray::fromTokens(line, " ", "");
    fields.removeEmptyStrings();
    TraceLine parsed;
    EXPECT_GE(fields.size(), 3) << line;
    if (fields.size() < 3)
        return parsed;
    EXPECT_TRUE(fields[0] == "in" || fields[0] == "out") << line;
    parsed.incoming = fields[0] == "in";
    parsed.ms = fields[1].getDoubleValue();
    fields.removeRange(0, 2);
    parsed.bytes = fields;
    return parsed;
}

// Bytes 5 and 6 of a System Exclusive message of the pedal (after F0 52 00 6E) say what it is.
juce::String kindOf(const TraceLine& line)
{
    return line.bytes.size() > 5 ? line.bytes[4] + " " + line.bytes[5] : juce::String();
}
} // namespace

TEST(TrafficLog, ListsEveryMessageOfALoadInOrder)
{
    // Fault: none. A 2,000-byte WAV (three chunks) goes to slot 60 while the traffic is logged.
    Watchdog watchdog(30s);
    ScopedTempFolder folder;
    SimulatedPedalPorts ports(SimulatedDevice::makePedal());
    const auto traceFile = folder.get().getChildFile("trace.txt");
    TrafficLog log(traceFile);
    ASSERT_TRUE(log.isOpen()) << log.getFailure();
    TracingPortProvider traced(ports, log);
    Pedal device(traced, fastDeviceTimings(), folder.get());
    device.getMidiManager().setPortNames({ PedalFacts::usualPortName });
    device.start();
    ASSERT_TRUE(pumpMessagesUntil([&] { return device.isConnected(); }, 10s));

    const auto wav = makeTestWav(48000, 1, 16, 948);
    ASSERT_EQ(wav.size(), 2000u);
    const auto file = folder.get().getChildFile("cab.wav");
    ASSERT_TRUE(file.replaceWithData(wav.data(), wav.size()));
    std::string failure;
    ASSERT_TRUE(runWhilePumping([&] { return device.loadIR(60, file, "Cab", failure); })) << failure;

    juce::StringArray lines;
    traceFile.readLines(lines);
    lines.removeEmptyStrings();
    std::vector<TraceLine> trace;
    for (const auto& line : lines)
        trace.push_back(parse(line));

    const auto outgoing = std::count_if(trace.begin(), trace.end(), [](const auto& l) { return !l.incoming; });
    EXPECT_EQ(outgoing, ports.messagesReceived()) << "every message sent is in the log";
    for (std::size_t i = 1; i < trace.size(); ++i)
        EXPECT_GE(trace[i].ms, trace[i - 1].ms) << "line " << i + 1;
    for (const auto& line : trace)
        EXPECT_TRUE(line.bytes.size() >= 2 && line.bytes[0] == "F0" && line.bytes[line.bytes.size() - 1] == "F7");

    const auto start =
        std::find_if(trace.begin(), trace.end(), [](const auto& l) { return !l.incoming && kindOf(l) == "64 21"; });
    ASSERT_NE(start, trace.end()) << "\"Start IR Load\" is logged";
    juce::StringArray sent;
    bool answeredBeforeNext = true;
    for (auto it = start; it != trace.end(); ++it)
    {
        if (it->incoming)
            continue;
        sent.add(kindOf(*it));
        if (std::next(it) != trace.end() && !std::next(it)->incoming)
            answeredBeforeNext = false;
    }
    // "Start IR Load", "FFS Unlink", open, continue, three chunks with their continues, close,
    // "Analyze IR", "FFS Flush".
    EXPECT_EQ(sent.joinIntoString(", "),
              "64 21, 60 24, 60 20, 60 05, 60 23, 60 05, 60 23, 60 05, 60 23, 60 05, 60 21, 64 27, 60 09");
    EXPECT_TRUE(answeredBeforeNext) << "each message of the load is answered before the next goes";
    device.stop();
}
