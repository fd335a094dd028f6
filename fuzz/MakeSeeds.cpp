/*
 * Plays one scripted exchange with a simulated pedal and turns the answers into seed files, then
 * adds WAV, database and text seeds built by the support code. main runs the session once and uses
 * its replies twice: joined into one stream for the routing and device targets, and picked out by
 * their header bytes for the slot-table and status targets. Each seed has the layout its target
 * reads, so a change of layout there needs the same change here.
 */
#include "device/transport/Crc32.h"
#include "device/transport/SevenBitCodec.h"
#include "ir/storage/LibraryDatabase.h"
#include "ir/storage/SlotSets.h"
#include "simulator/SimulatedPedal.h"
#include "support/DeviceUnderFuzz.h"
#include "support/FuzzMessages.h"
#include "support/RiffWav.h"
#include "support/SampleLibrary.h"
#include "support/TestWav.h"

#include <iostream>
#include <string_view>

// Writes the starting corpus of every fuzz target into <folder>/<target>/: messages the
// simulated pedal really sends during a session and a load, files the program writes itself.

namespace
{
using Bytes = std::vector<uint8_t>;

// The text is cut or padded with zeros to exactly `textBytes`: "SOURCE.WAV" with 13 gives its ten
// letters and three zeros. With the default of 0 no text is added.
Bytes body(std::initializer_list<uint8_t> bytes, std::string_view text = {}, std::size_t textBytes = 0)
{
    Bytes out(bytes);
    for (std::size_t i = 0; i < textBytes; ++i)
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    return out;
}

juce::MidiMessage sysEx(const Bytes& bytes)
{
    return juce::MidiMessage::createSysExMessage(bytes.data(), static_cast<int>(bytes.size()));
}

// A session as the pedal sees it: identity, modes, tables, then a whole IR load and a delete.
std::vector<juce::MidiMessage> sessionReplies()
{
    SimulatedPedal pedal(100, 50);
    pedal.setSlot(0, "Factory Green");
    pedal.setSlot(50, "My Cab");
    std::vector<juce::MidiMessage> replies;
    // Keeps each answer for the corpus and also returns it, because a later request may need a
    // value from it.
    const auto ask = [&](const Bytes& request) {
        auto answers = pedal.receive(sysEx(request));
        replies.insert(replies.end(), answers.begin(), answers.end());
        return answers;
    };

    ask(body({ 0x7E, 0x7F, 0x06, 0x01 }));
    ask(body({ 0x52, 0x00, 0x6E, 0x52 }));
    ask(body({ 0x52, 0x00, 0x6E, 0x64, 0x18, 0x00, 0x00, 0x02, 0x00 }));
    ask(body({ 0x52, 0x00, 0x6E, 0x64, 0x1A }));
    ask(body({ 0x52, 0x00, 0x6E, 0x64, 0x42 }));
    ask(body({ 0x52, 0x00, 0x6E, 0x64, 0x21 }));
    ask(body({ 0x52, 0x00, 0x6E, 0x60, 0x24 }, "SOURCE.WAV", 13));
    const auto acknowledged =
        ask(body({ 0x52, 0x00, 0x6E, 0x60, 0x20, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, "SOURCE.WAV", 13));
    ask(body({ 0x52, 0x00, 0x6E, 0x60, 0x05, 0x00 }));

    // The handle sits after F0 52 00 6E 60 04 20 00 00 04 00.
    const auto* ack = acknowledged.front().getRawData();
    // With F0 counted the header is 11 bytes, so the handle is the five bytes at offsets 11 to 15.
    // The write and close requests must carry it.
    const Bytes handle(ack + 11, ack + 16);
    const auto wav = makeTestWav(48000, 1, 16, 200);
    // The order is header, handle, size, packed data, checksum. Size and checksum are those of the
    // WAV before packing; pack7 is needed because a SysEx body may only hold bytes below 0x80.
    Bytes write { 0x52, 0x00, 0x6E, 0x60, 0x23 };
    write.insert(write.end(), handle.begin(), handle.end());
    appendUINT32_L7(write, static_cast<uint32_t>(wav.size()));
    pack7(wav.data(), wav.size(), write);
    appendUINT32_L7(write, crc32WithoutFinalInversion(wav.data(), wav.size()));
    ask(write);
    ask(body({ 0x52, 0x00, 0x6E, 0x60, 0x05, 0x00 }));
    Bytes close { 0x52, 0x00, 0x6E, 0x60, 0x21 };
    close.insert(close.end(), handle.begin(), handle.end());
    ask(close);
    ask(body({ 0x52, 0x00, 0x6E, 0x64, 0x27, 0x3C, 0x00 }, "New Cab", 20));
    ask(body({ 0x52, 0x00, 0x6E, 0x60, 0x09 }));
    ask(body({ 0x52, 0x00, 0x6E, 0x64, 0x4A, 0x32, 0x00 }));

    // No request leads to these messages, so they are added by hand.
    replies.push_back(pedal.reconnectHwMessage());
    replies.push_back(pedal.powerdownListenerMessage());
    replies.push_back(pedal.startFilePush("EFFECT.KD2", Bytes(40, 0x11)));
    return replies;
}

// Skips F0 and the header and drops the closing F7. With a header of 5, F0 52 00 6E 64 43 AA F7
// gives AA. The message must hold at least headerBytes + 2 bytes.
Bytes afterHeader(const juce::MidiMessage& message, std::size_t headerBytes)
{
    const auto* raw = message.getRawData();
    return Bytes(raw + 1 + headerBytes, raw + message.getRawDataSize() - 1);
}

// A seed of the same name is replaced, so the corpus can be written again into the same folder.
void write(const juce::File& folder, const juce::String& target, const juce::String& name, const Bytes& bytes)
{
    const auto file = folder.getChildFile(target).getChildFile(name);
    file.getParentDirectory().createDirectory();
    file.replaceWithData(bytes.data(), bytes.size());
}

Bytes bytesOf(const juce::String& text)
{
    return Bytes(text.toRawUTF8(), text.toRawUTF8() + text.getNumBytesAsUTF8());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: fuzz_seeds <corpus folder>\n";
        return 2;
    }
    // getChildFile also takes an absolute path, so the argument may be either kind.
    const juce::File folder(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    const auto replies = sessionReplies();
    const auto joined = joinMessages(replies);

    write(folder, "CommandRoutingFuzz", "session", joined);

    const auto commandCount = DeviceUnderFuzz::get().parsingCommands().size();
    for (std::size_t i = 0; i < commandCount; ++i)
    {
        // The target takes the first byte modulo the number of commands, so a leading i offers the
        // whole session to command i.
        Bytes seed { static_cast<uint8_t>(i) };
        seed.insert(seed.end(), joined.begin(), joined.end());
        write(folder, "DeviceRepliesFuzz", "command" + juce::String(i), seed);
    }

    int status = 0;
    for (const auto& reply : replies)
    {
        const auto* raw = reply.getRawData();
        // raw[0] is F0, so the header starts at raw[1]. The size is tested first to keep these
        // reads inside the message.
        if (reply.getRawDataSize() > 6 && raw[1] == 0x52 && raw[4] == 0x64 && (raw[5] == 0x43 || raw[5] == 0x1B))
        {
            auto seed = afterHeader(reply, 5);
            // The target puts the header back itself and picks it by the lowest bit of the first
            // byte: 0 for 0x43, 1 for 0x1B.
            seed.insert(seed.begin(), raw[5] == 0x43 ? 0 : 1);
            write(folder, "SlotTableFuzz", raw[5] == 0x43 ? "advanced" : "plain", seed);
        }
        // These seeds keep the whole message with F0 and F7, since their target adds nothing to
        // what it is given.
        if (reply.getRawDataSize() > 5 && raw[1] == 0x52 && (raw[4] == 0x00 || (raw[4] == 0x60 && raw[5] == 0x03)))
            write(folder, "StatusReplyFuzz", "status" + juce::String(status++),
                  Bytes(raw, raw + reply.getRawDataSize()));
    }

    for (const auto& [name, wav] : { std::pair { "mono16", makeTestWav(48000, 1, 16, 64) },
                                     std::pair { "stereo24", makeTestWav(44100, 2, 24, 64) },
                                     std::pair { "float32", makeTestWav(48000, 1, 32, 64) } })
    {
        write(folder, "WavCheckFuzz", name, wav);
        write(folder, "WavReadFuzz", name, wav);
    }
    for (const auto& damaged : RiffWav::damagedHeaders())
        write(folder, "WavReadFuzz", damaged.name, damaged.bytes);
    // Metadata stands before the format and again before the samples, so a reader has to walk the
    // chunks. The odd length of 9 is the case for which RIFF asks for a pad byte.
    write(folder, "WavReadFuzz", "extensible-with-metadata",
          RiffWav::file({ { "LIST", RiffWav::Bytes(9, 'a') },
                          RiffWav::extensibleFormat(3, 2, 44100, 32),
                          { "bext", RiffWav::Bytes(20, 'b') },
                          RiffWav::data(64) }));

    for (const auto& [name, library] :
         { std::pair { "small", makeSampleLibrary(1, 2, 1) }, std::pair { "nested", makeSampleLibrary(2, 3, 2) } })
    {
        // The library writer takes a file, not bytes, so the target's folder is made here instead
        // of by write().
        const auto file = folder.getChildFile("LibraryDatabaseFuzz").getChildFile(name);
        file.getParentDirectory().createDirectory();
        writeLibraryDatabase(library, file);
    }

    {
        // A record of two slots and a set saved from it, as the program writes them.
        const auto scratch = juce::File::createTempFile("cabvault-seed-slotsets");
        SlotSetStore store { LibraryFolders(scratch) };
        store.noteLoaded(50, "Greenback", { SlotSource::Kind::library, "Greenback-1700000000000.wav" });
        store.noteLoaded(51, "Room", { SlotSource::Kind::file, "/home/user/IRs/Room.wav" });
        // The list is indexed by slot and needs 52 entries to reach slot 51; those below 50 stay
        // empty.
        std::vector<std::string> names(52);
        names[50] = "Greenback";
        names[51] = "Room";
        store.saveSet("Gig", names, 50);
        const auto seed = folder.getChildFile("SlotSetsFuzz").getChildFile("gig");
        seed.getParentDirectory().createDirectory();
        // The store's file has to be copied out before the scratch folder is deleted.
        LibraryFolders(scratch).getSlotSetsFile().copyFileTo(seed);
        scratch.deleteRecursively();
    }

    write(folder, "AppVersionListFuzz", "list",
          bytesOf(R"({"apps":[{"appName":"Pedalforge","appVersionWin":"1.0.0.16","appVersionMac":"1.0.0.16"},)"
                  R"({"appName":"Other","appVersionWin":"2.1","appVersionMac":"2.0"}]})"));

    // The seed's content is the pushed name; the seed file is named by a hash, since
    // "../../etc/passwd" used as a file name would lead out of the corpus folder.
    for (const auto* name : { "EFFECT.KD2", "ICON.svg", "../../etc/passwd", "C:\\x.KD2" })
        write(folder, "PushedFileNameFuzz", juce::String::toHexString(juce::String(name).hashCode()), bytesOf(name));
    return 0;
}
