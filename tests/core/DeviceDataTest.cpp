#include "device/commands/Catalogue.h"
#include "device/model/FL.h"
#include "device/model/IRName.h"
#include "device/model/PushedFileName.h"
#include "device/transport/SevenBitCodec.h"
#include "support/SimulatedDevice.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

// What the device model reads from the pedal's own messages, the IR name rules and the file
// names it accepts from the pedal: outside input that must never index past a buffer or a folder.

namespace
{
// An unasked slot-table message: 52 00 6E 64 43, flag, N, first user slot, 16 group words, then
// `names` as given (each normally 20 bytes) and `tail` extra bytes.
juce::MidiMessage slotTableMessage(uint32_t slotCount, uint32_t firstUserSlot, const std::vector<std::string>& names)
{
    std::vector<uint8_t> bytes { 0xF0, 0x52, 0x00, 0x6E, 0x64, 0x43, 0x00 };
    appendUINT16_L7(bytes, slotCount);
    appendUINT16_L7(bytes, firstUserSlot);
    for (int word = 0; word < 16; ++word)
        appendUINT32_L7(bytes, 0);
    for (const auto& name : names)
        bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0xF7);
    return juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size()));
}

juce::MidiMessage truncated(const juce::MidiMessage& message, int keep)
{
    std::vector<uint8_t> bytes(message.getRawData(), message.getRawData() + keep);
    bytes.push_back(0xF7);
    return juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size()));
}

juce::MidiMessage sysEx(std::vector<uint8_t> bytes)
{
    bytes.insert(bytes.begin(), 0xF0);
    bytes.push_back(0xF7);
    return juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size()));
}

// "f_open": 52 00 6E 60 20, two bytes, two 32-bit numbers, a 12-byte name.
juce::MidiMessage filePushAnnouncement(std::string name)
{
    std::vector<uint8_t> bytes { 0x52, 0x00, 0x6E, 0x60, 0x20, 0x00, 0x00 };
    appendUINT32_L7(bytes, 0);
    appendUINT32_L7(bytes, 0);
    name.resize(12, '\0');
    bytes.insert(bytes.end(), name.begin(), name.end());
    return sysEx(bytes);
}

const std::string blanks(20, ' ');
const std::string zeros(20, '\0');
const std::string named = "Greenback 4x12      ";
} // namespace

TEST(DeviceData, UnaskedSlotTableReplacesTheTable)
{
    // Fault: the pedal's own slot-table messages, whole, cut short and garbled.
    SimulatedDevice sim(SimulatedDevice::makePedal());
    auto& manager = sim.device.getCommandManager();
    const auto& data = sim.device.getDeviceData();

    manager.handleIncomingMidiMessage(nullptr, slotTableMessage(3, 1, { named, blanks, zeros }));
    EXPECT_EQ(data.getFirstUserSlot(), 1);
    EXPECT_EQ(data.getIRSlots(), (std::vector<std::string> { named, blanks, "" }))
        << "20 blanks are a name, 20 zero bytes an empty slot";

    // Announces 100 slots but carries two names and half of a third: two records, no error.
    const auto cut = slotTableMessage(100, 50, { named, named, "Half a name" });
    manager.handleIncomingMidiMessage(nullptr, cut);
    EXPECT_EQ(data.getFirstUserSlot(), 50);
    EXPECT_EQ(data.getIRSlots().size(), 2u);

    // Cut inside the group words: nothing to read a table from, the table stays as it was.
    manager.handleIncomingMidiMessage(nullptr, truncated(cut, 30));
    EXPECT_EQ(data.getIRSlots().size(), 2u);
    EXPECT_EQ(data.getFirstUserSlot(), 50);
}

TEST(IRName, FitsTwentyAllowedBytes)
{
    const std::vector<std::pair<std::string, std::string>> cases {
        { "Cab", "Cab                 " },
        { "Twenty One Characters", "Twenty One Character" },
        { "exactly twenty bytes", "exactly twenty bytes" },
        { "Caf\xC3\xA9", "Caf                 " }, // both bytes of the accented letter become blanks
        { "a/b\\c:d*e?\"<>|", "a b c d e           " },
        { std::string("nul\0byte", 8), "nul byte            " },
        { "!%&'+,-.=_ ok", "!%&'+,-.=_ ok       " },
        { "", std::string(20, ' ') },
    };
    for (const auto& [name, fitted] : cases)
        EXPECT_EQ(fitName(name), fitted) << name;
}

TEST(PushedFileName, StaysInsideItsFolder)
{
    const juce::File folder("/tmp/pedal-files");
    const std::vector<std::pair<std::string, std::string>> accepted {
        { "PATCH01.KD2", "FL/PATCH01.KD2" },
        { "amp.svg", "EffectIcons/amp.svg" },
        { "notes.txt", "notes.txt" },
        { "../../etc/x", "_.._etc_x" },
        { "/etc/passwd", "_etc_passwd" },
        { "C:\\Windows", "C__Windows" },
        { "..\\..\\boot.ini", "_.._boot.ini" },
        { std::string("ok.txt\0/../x", 12), "ok.txt" },
    };
    for (const auto& [name, relative] : accepted)
    {
        const auto file = pushedFileDestination(folder, name);
        ASSERT_TRUE(file.has_value()) << name;
        const auto expected = juce::String(relative).replaceCharacter('/', juce::File::getSeparatorChar());
        EXPECT_EQ(file->getRelativePathFrom(folder), expected) << name;
        EXPECT_TRUE(file->isAChildOf(folder)) << name;
    }
    for (const auto& name : std::vector<std::string> { "", "..", "....", std::string("\0abc", 4) })
        EXPECT_FALSE(pushedFileDestination(folder, name).has_value()) << name;
}

TEST(PushedFile, IsWrittenUnderACleanNameInsideItsFolder)
{
    // Fault: the pedal pushes files whose names try to leave the folder. The pedal's side of the
    // exchange (continue, write, continue, close) is fed to the command manager by hand.
    Watchdog watchdog(std::chrono::seconds(30));
    SimulatedDevice sim(SimulatedDevice::makePedal());
    auto& manager = sim.device.getCommandManager();
    const auto folder = sim.pushedFiles.get();
    const auto* rewrite = manager.findCommand(CommandId::rewriteEffects);

    manager.handleIncomingMidiMessage(nullptr, filePushAnnouncement("..\\a.svg"));
    ASSERT_TRUE(pumpMessagesUntil([&] { return manager.getCurrent() == rewrite; }, std::chrono::seconds(5)));

    const std::string content = "hello";
    std::vector<uint8_t> write { 0x52, 0x00, 0x6E, 0x60, 0x23 };
    appendUINT32_L7(write, 0);
    appendUINT32_L7(write, static_cast<uint32_t>(content.size()));
    pack7(reinterpret_cast<const uint8_t*>(content.data()), content.size(), write);
    for (const auto& message : { sysEx({ 0x52, 0x00, 0x6E, 0x60, 0x05, 0x00 }), sysEx(write),
                                 sysEx({ 0x52, 0x00, 0x6E, 0x60, 0x05, 0x00 }),
                                 sysEx({ 0x52, 0x00, 0x6E, 0x60, 0x21, 0x00, 0x00, 0x00, 0x00, 0x00 }) })
        manager.handleIncomingMidiMessage(nullptr, message);

    const auto expected = folder.getChildFile("EffectIcons").getChildFile("_a.svg");
    ASSERT_TRUE(pumpMessagesUntil([&] { return manager.getCurrent() == nullptr && expected.getSize() == 5; },
                                  std::chrono::seconds(5)));
    EXPECT_EQ(expected.loadFileAsString().toStdString(), content);
    EXPECT_FALSE(folder.getParentDirectory().getChildFile("a.svg").exists());

    manager.handleIncomingMidiMessage(nullptr, filePushAnnouncement("...."));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !sim.device.getErrors().empty(); }, std::chrono::seconds(5)));
    EXPECT_NE(sim.device.getErrors().back().find("not a usable file name"), std::string::npos);
    EXPECT_EQ(folder.findChildFiles(juce::File::findFilesAndDirectories, true).size(), 2) << "EffectIcons/_a.svg only";
}

TEST(DeviceData, IREffectsAreNumberedForTheWholeRun)
{
    DeviceData data;
    data.addEffect("IR Greenback");
    data.addEffect("Delay");
    data.addEffect("IR Greenback"); // known: no second record
    data.addEffect("IR Vintage");
    auto effects = data.getEffects();
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ(effects[0].id, 0x1B000010u);
    EXPECT_EQ(effects[0].category, "IR");
    EXPECT_EQ(effects[1].id, 0u);
    EXPECT_EQ(effects[2].id, 0x1B000011u);

    data.renameEffect(0x1B000011, "Renamed");
    data.removeFirstIREffect();
    effects = data.getEffects();
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[1].name, "Renamed");

    // A new connection forgets the effects but not the numbering.
    data.forgetConnection();
    data.addEffect("IR Next");
    EXPECT_EQ(data.getEffects().at(0).id, 0x1B000012u);
}
