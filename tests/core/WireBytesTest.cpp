#include "device/commands/PedalFacts.h"
#include "device/commands/PedalNames.h"
#include "device/model/Pedal.h"
#include "device/transport/TracingPorts.h"
#include "support/ScopedTempFolder.h"
#include "support/SimulatedDevice.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <cstring>

// What the device model puts on the wire, read from the traffic log of a connected simulated
// pedal (256 slots, so slots above 127 exist). The simulated pedal decodes with the project's
// own codec, so a round trip alone cannot catch a misreading both sides share: the expected
// bytes here are written out by hand from the message formats.

namespace
{
using namespace std::chrono_literals;

class TracedDevice
{
public:
    TracedDevice()
    {
        device.getMidiManager().setPortNames({ PedalFacts::usualPortName });
        device.start();
        connected = pumpMessagesUntil([&] { return device.isConnected(); }, 10s);
        sentBefore = sent().size();
    }

    static SimulatedPedal makePedal()
    {
        SimulatedPedal pedal(256, 50);
        pedal.setSlot(128, "Edge Of Seven Bits");
        pedal.setSlot(200, "High Slot");
        return pedal;
    }

    // The messages sent since the connection (or since the last call), as upper-case hex.
    juce::StringArray sentSinceLastLook()
    {
        auto all = sent();
        juce::StringArray fresh;
        for (int i = sentBefore; i < all.size(); ++i)
            fresh.add(all[i]);
        sentBefore = all.size();
        return fresh;
    }

    std::vector<uint8_t> pedalFile(const std::string& name)
    {
        std::vector<uint8_t> bytes;
        ports.withPedal([&](SimulatedPedal& p) { bytes = p.getFiles().at(name); });
        return bytes;
    }

    std::string pedalSlotName(int slot)
    {
        std::string name;
        ports.withPedal([&](SimulatedPedal& p) { name = p.getSlot(slot).name; });
        return name;
    }

    ScopedTempFolder folder;
    SimulatedPedalPorts ports { makePedal() };
    TrafficLog log { folder.get().getChildFile("traffic.txt") };
    TracingPortProvider traced { ports, log };
    Pedal device { traced, fastDeviceTimings(), folder.get().getChildFile("pushed") };
    bool connected = false;

private:
    juce::StringArray sent() const
    {
        juce::StringArray out;
        for (const auto& line :
             juce::StringArray::fromLines(folder.get().getChildFile("traffic.txt").loadFileAsString()))
            if (line.startsWith("out "))
                out.add(line.fromFirstOccurrenceOf(" ", false, false).fromFirstOccurrenceOf(" ", false, false));
        return out;
    }

    int sentBefore = 0;
};

juce::File writeBytes(const juce::File& file, const std::vector<uint8_t>& bytes)
{
    file.replaceWithData(bytes.data(), bytes.size());
    return file;
}
} // namespace

TEST(WireBytes, OneSmallLoadIsSentAsWrittenOutByHand)
{
    Watchdog watchdog(30s);
    TracedDevice t;
    ASSERT_TRUE(t.connected);
    // A 48-byte mono 16-bit 48 kHz WAV with the two samples 0x1234 and 0xFEDC.
    const std::vector<uint8_t> wav { 0x52, 0x49, 0x46, 0x46, 0x28, 0x00, 0x00, 0x00, 0x57, 0x41, 0x56, 0x45,
                                     0x66, 0x6D, 0x74, 0x20, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                                     0x80, 0xBB, 0x00, 0x00, 0x00, 0x77, 0x01, 0x00, 0x02, 0x00, 0x10, 0x00,
                                     0x64, 0x61, 0x74, 0x61, 0x04, 0x00, 0x00, 0x00, 0x34, 0x12, 0xDC, 0xFE };
    const auto file = writeBytes(t.folder.get().getChildFile("tiny.wav"), wav);

    std::string failure;
    ASSERT_TRUE(runWhilePumping([&] { return t.device.loadIR(200, file, "Cab", failure); })) << failure;

    const juce::StringArray expected {
        "F0 52 00 6E 64 21 F7", // Start IR Load
        // FFS Unlink of "SOURCE.WAV", the name zero-padded to 13 bytes
        "F0 52 00 6E 60 24 53 4F 55 52 43 45 2E 57 41 56 00 00 00 F7",
        // open: mode 01, nine zero bytes, the name
        "F0 52 00 6E 60 20 01 00 00 00 00 00 00 00 00 00 53 4F 55 52 43 45 2E 57 41 56 00 00 00 F7",
        "F0 52 00 6E 60 05 00 F7", // continue
        // write: the handle the pedal gave (0x0A1B2C3D as 3D 58 6C 50 00), the length 48 (30 00 00
        // 00 00), the 48 bytes packed into 55 (a byte of top bits before each group of seven), and
        // the check 0x7E8B3C0F (CRC-32 without the final inversion) as five 7-bit bytes
        "F0 52 00 6E 60 23 3D 58 6C 50 00 30 00 00 00 00 00 52 49 46 46 28 00 00 00 00 57 41 56 45 66 6D 00 74 20 10 "
        "00 00 00 01 0C 00 01 00 00 3B 00 00 00 00 77 01 00 02 00 10 00 00 64 61 74 61 04 00 06 00 00 34 12 5C 7E 0F "
        "78 2C 74 07 F7",
        "F0 52 00 6E 60 05 00 F7",             // continue
        "F0 52 00 6E 60 21 3D 58 6C 50 00 F7", // close with the handle
        // Analyze IR: slot 200 as 48 01 (low seven bits first), "Cab" padded with blanks to 20
        "F0 52 00 6E 64 27 48 01 43 61 62 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 F7",
        "F0 52 00 6E 60 09 F7", // FFS Flush
    };
    EXPECT_EQ(t.sentSinceLastLook(), expected);
    EXPECT_EQ(t.pedalFile("SOURCE.WAV"), wav);
    EXPECT_EQ(t.pedalSlotName(200), fitName("Cab"));
}

TEST(WireBytes, FilesAcrossChunkBoundariesArriveWholeInTheExpectedNumberOfWrites)
{
    const struct
    {
        std::size_t size;
        int writes;
    } cases[] = { { 760, 1 }, { 761, 2 }, { 1520, 2 }, { 1521, 3 }, { 81920, 108 } };
    Watchdog watchdog(60s);
    TracedDevice t;
    ASSERT_TRUE(t.connected);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        auto contents = std::make_shared<juce::MemoryBlock>(c.size);
        for (std::size_t i = 0; i < c.size; ++i)
            static_cast<uint8_t*>(contents->getData())[i] = static_cast<uint8_t>((i * 131 + i / 760) & 0xFF);
        ASSERT_NO_THROW(runWhilePumping([&] { t.device.writeFile("SOURCE.WAV", contents); }));

        int writes = 0;
        for (const auto& message : t.sentSinceLastLook())
            if (message.startsWith("F0 52 00 6E 60 23 "))
                ++writes;
        EXPECT_EQ(writes, c.writes);
        const auto arrived = t.pedalFile("SOURCE.WAV");
        ASSERT_EQ(arrived.size(), c.size);
        EXPECT_EQ(std::memcmp(arrived.data(), contents->getData(), c.size), 0) << "the bytes differ";
    }
}

TEST(WireBytes, SlotsAbove127TravelAsTwoSevenBitBytesInRenameAndDelete)
{
    Watchdog watchdog(30s);
    TracedDevice t;
    ASSERT_TRUE(t.connected);
    ASSERT_EQ(t.device.getDeviceData().getIRSlots().size(), 256u);

    ASSERT_TRUE(runWhilePumping([&] { return t.device.renameIR(200, "Renamed"); }));
    auto sent = t.sentSinceLastLook();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_TRUE(sent[0].startsWith("F0 52 00 6E 64 27 48 01 52 65 6E 61 6D 65 64 20")) << sent[0];
    EXPECT_EQ(t.pedalSlotName(200), fitName("Renamed"));
    EXPECT_EQ(t.device.getDeviceData().getIRSlots().at(200), fitName("Renamed"));

    for (const auto& [slot, bytes] : { std::pair<int, const char*> { 200, "48 01" }, { 128, "00 01" } })
    {
        SCOPED_TRACE(slot);
        std::string failure;
        ASSERT_TRUE(runWhilePumping([&] { return t.device.deleteIR(static_cast<uint16_t>(slot), failure); }))
            << failure;
        sent = t.sentSinceLastLook();
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_EQ(sent[0], "F0 52 00 6E 64 4A " + juce::String(bytes) + " F7");
        EXPECT_EQ(t.pedalSlotName(slot), "");
        EXPECT_EQ(t.device.getDeviceData().getIRSlots().at(static_cast<std::size_t>(slot)), "");
    }
}
