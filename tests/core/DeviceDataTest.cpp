#include "device/commands/Catalogue.h"
#include "device/commands/PedalNames.h"
#include "device/model/Pedal.h"
#include "device/model/PushedFileName.h"
#include "device/transport/SevenBitCodec.h"
#include "support/FileSizeLimit.h"
#include "support/SimulatedDevice.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>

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

TEST(IRName, AccentsAreFoldedAndANameThePedalCannotShowIsKnown)
{
    const struct
    {
        const char* name;
        const char* forPedal;
        bool unshowable;
    } cases[] = {
        { "Caf\xC3\xA9", "Cafe                ", false },
        { "\xC3\x9C"
          "ber Stra\xC3\x9F"
          "e",
          "Uber Strasse        ", false },
        { "\xC3\x86ther \xC5\x81\xC3\xB3"
          "d\xC5\xBA",
          "AEther Lodz         ", false },
        { "\xC8\x98tefan", "Stefan              ", false }, // a mark below, beyond Latin-1
        { "U\xCC\x88"
          "ber",
          "Uber                ", false },                                                 // decomposed, as from a Mac
        { "\xEF\xBC\xA9\xEF\xBC\xB2 Dual \xEF\xAC\x81ve", "IR Dual five        ", false }, // full width, ligature
        { "Cab \xE2\x98\x83", "Cab                 ", false },                             // one sign lost of four
        { "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "                    ", true },
        { "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E IR", "          IR        ", true }, // most lost
        { "   ", "                    ", true },
        { "A very long name that the pedal cuts \xE6\x97\xA5", "A very long name tha", false }, // cut, not lost
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nameForPedal(c.name), c.forPedal);
        EXPECT_EQ(isNameUnshowable(c.name), c.unshowable);
    }
    EXPECT_EQ(showableName("\xE6\x97\xA5\xE6\x9C\xAC  IR \xC3\x9C"
                           "ber \xE2\x98\x83 4x12 "),
              "IR Uber 4x12");
    EXPECT_EQ(showableName("\xE6\x97\xA5\xE6\x9C\xAC"), "");
}

TEST(PushedFileName, StaysInsideItsFolder)
{
    const juce::File folder("/tmp/pedal-files");
    const std::vector<std::pair<std::string, std::string>> accepted {
        { "PATCH01.KD2", "FL/PATCH01.KD2" },    { "amp.svg", "EffectIcons/amp.svg" },
        { "notes.txt", "notes.txt" },           { "../../etc/x", "_.._etc_x" },
        { "/etc/passwd", "_etc_passwd" },       { "C:\\Windows", "C__Windows" },
        { "..\\..\\boot.ini", "_.._boot.ini" }, { std::string("ok.txt\0/../x", 12), "ok.txt" },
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
    for (const auto& message :
         { sysEx({ 0x52, 0x00, 0x6E, 0x60, 0x05, 0x00 }), sysEx(write), sysEx({ 0x52, 0x00, 0x6E, 0x60, 0x05, 0x00 }),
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

TEST(PushedFile, OfSeveralChunksArrivesWholeFromTheSimulatedPedal)
{
    // Fault: only the first write of a push was taken; the second did not match and the file was
    // cut short after a 5 s time-out.
    Watchdog watchdog(std::chrono::seconds(60));
    SimulatedDevice sim;
    ASSERT_TRUE(sim.connect());
    std::vector<uint8_t> contents(2000);
    for (std::size_t i = 0; i < contents.size(); ++i)
        contents[i] = static_cast<uint8_t>((i * 7 + i / 256) & 0xFF);

    sim.ports.pushFile("CAB.KD2", contents);
    const auto destination = pushedFileDestination(sim.pushedFiles.get(), "CAB.KD2");
    ASSERT_TRUE(destination.has_value());
    ASSERT_TRUE(pumpMessagesUntil([&] { return !sim.pedal<bool>([](SimulatedPedal& p) { return p.isPushing(); }); },
                                  std::chrono::seconds(20)));
    // The pedal ends its push before the program has taken its answer to the close: the file is
    // whole once the program's run of the push completed.
    ASSERT_TRUE(pumpMessagesUntil(
        [&] {
            return sim.device.getCommandManager().findCommand(CommandId::rewriteEffects)->getState()
                   == CommandState::Completed;
        },
        std::chrono::seconds(5)));
    const auto results = sim.pedal<std::vector<int32_t>>([](SimulatedPedal& p) { return p.getPushResults(); });
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], 0) << "the close was answered with a failure";
    juce::MemoryBlock written;
    ASSERT_TRUE(destination->loadFileAsData(written));
    ASSERT_EQ(written.getSize(), contents.size());
    EXPECT_EQ(std::memcmp(written.getData(), contents.data(), contents.size()), 0);
}

TEST(PushedFile, CutShortByAFullDiskIsAnsweredAsAFailure)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "file-size limits are a POSIX feature";
#else
    // Fault: the one write of the stream's buffer was cut short at the close, which leaves the
    // stream's status ok, and the pedal was told the file had arrived.
    const int exit = runWithFileSizeLimit(1000, [] {
        SimulatedDevice sim;
        if (!sim.connect())
            return 3;
        sim.ports.pushFile("CAB.KD2", std::vector<uint8_t>(2000, 0x5A));
        if (!pumpMessagesUntil([&] { return !sim.pedal<bool>([](SimulatedPedal& p) { return p.isPushing(); }); },
                               std::chrono::seconds(20)))
            return 4;
        const auto results = sim.pedal<std::vector<int32_t>>([](SimulatedPedal& p) { return p.getPushResults(); });
        return results == std::vector<int32_t> { -1 } ? 1 : results == std::vector<int32_t> { 0 } ? 0 : 2;
    });
    EXPECT_EQ(exit, 1) << "0: the cut file was answered as written; 2: an unexpected answer; 3, 4: no pedal, no close";
#endif
}

namespace
{
class PushedFileCutShort : public ::testing::TestWithParam<std::size_t>
{};
} // namespace

// Fault: a push cut short by a full disk replaced the file received before (it was deleted at the
// announcement and the short file took its place), and a write of the stream's buffer size or
// more went unchecked. Pushes on each side of the 16 KiB buffer, cut short halfway.
TEST_P(PushedFileCutShort, IsAnsweredAsAFailureAndKeepsTheFileReceivedBefore)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "file-size limits are a POSIX feature";
#else
    const auto size = GetParam();
    const int exit = runWithFileSizeLimit(size / 2, [size] {
        SimulatedDevice sim;
        if (!sim.connect())
            return 3;
        const auto destination = pushedFileDestination(sim.pushedFiles.get(), "CAB.KD2");
        if (!destination || !destination->getParentDirectory().createDirectory().wasOk()
            || !destination->replaceWithText("received before"))
            return 5;
        sim.ports.pushFile("CAB.KD2", std::vector<uint8_t>(size, 0x5A));
        if (!pumpMessagesUntil([&] { return !sim.pedal<bool>([](SimulatedPedal& p) { return p.isPushing(); }); },
                               std::chrono::seconds(20)))
            return 4;
        std::string error;
        const auto told = [&] {
            for (const auto& each : sim.device.getErrors())
                if (each.find("pushed") != std::string::npos)
                    error = each;
            return !error.empty();
        };
        if (!pumpMessagesUntil(told, std::chrono::seconds(5)))
            return 6;
        std::cerr << "the failed push says: " << error << std::endl;
        const auto results = sim.pedal<std::vector<int32_t>>([](SimulatedPedal& p) { return p.getPushResults(); });
        if (results != std::vector<int32_t> { -1 })
            return results == std::vector<int32_t> { 0 } ? 0 : 2;
        if (destination->loadFileAsString() != "received before")
            return 7;
        if (error.find(destination->getFullPathName().toStdString()) == std::string::npos)
            return 8;
        return destination->getSiblingFile(destination->getFileName() + ".receiving").exists() ? 9 : 1;
    });
    EXPECT_EQ(exit, 1) << "0: the cut file was answered as written; 2: an unexpected answer; 3, 4, 5: no pedal, no "
                          "close, no old file; 6: nothing was said; 7: the old file was lost; 8: the error does not "
                          "name the file; 9: the partial file stayed";
#endif
}

INSTANTIATE_TEST_SUITE_P(PushedFile, PushedFileCutShort, ::testing::Values(2000u, 16383u, 16384u, 16385u, 40000u));

TEST(DeviceData, FxParamInfoReadsEveryEffectOfARun)
{
    // The pedal's scan notice makes the model ask; its replies are fed through the reply path:
    // the status, three effects, then the closing message.
    Watchdog watchdog(std::chrono::seconds(30));
    SimulatedDevice sim(SimulatedDevice::makePedal());
    auto& manager = sim.device.getCommandManager();
    const auto* info = manager.findCommand(CommandId::fxParamInfo);
    manager.handleIncomingMidiMessage(nullptr, sysEx({ 0x52, 0x00, 0x6E, 0x64, 0x1C }));
    ASSERT_TRUE(pumpMessagesUntil([&] { return manager.getCurrent() == info; }, std::chrono::seconds(5)));

    const auto effect = [](std::string name) {
        std::vector<uint8_t> bytes { 0x52, 0x00, 0x6E, 0x64, 0x06 };
        name.resize(14, ' ');
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.insert(bytes.end(), { 0x01, 0x02, 0x03 }); // parameters this program does not read
        return sysEx(bytes);
    };
    for (const auto& message : { sysEx({ 0x52, 0x00, 0x6E, 0x00, 0x00 }), effect("IR Greenback"), effect("Delay"),
                                 effect("IR Vintage"), sysEx({ 0x52, 0x00, 0x6E, 0x64, 0x07 }) })
        manager.handleIncomingMidiMessage(nullptr, message);

    ASSERT_TRUE(pumpMessagesUntil([&] { return manager.getCurrent() == nullptr; }, std::chrono::seconds(5)));
    EXPECT_EQ(info->getState(), CommandState::Completed);
    const auto effects = sim.device.getDeviceData().getEffects();
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ(effects[0].name.rfind("IR Greenback", 0), 0u);
    EXPECT_EQ(effects[1].name.rfind("Delay", 0), 0u);
    EXPECT_EQ(effects[2].name.rfind("IR Vintage", 0), 0u);
    EXPECT_EQ(effects[2].category, "IR");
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
