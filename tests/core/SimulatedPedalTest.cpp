/*
 * Exchanges messages directly with a simulated pedal and compares its replies and stored state
 * byte for byte. Helpers build payloads without F0 and F7; `send` passes one to `receive` and
 * hands back the replies from the same call, so nothing here waits. Opening and writing a file
 * take two steps: the request is acknowledged first, and the continue message `proceed` then
 * fetches its result code. An IR load has its own order: start the load, upload SOURCE.WAV, then
 * send Analyze IR, which otherwise only renames a slot. The last test reverses the roles, with the
 * pedal pushing a file and the test answering.
 */
#include "simulator/SimulatedPedal.h"
#include "device/transport/Crc32.h"
#include "device/transport/SevenBitCodec.h"
#include "simulator/WavValidation.h"
#include "support/TestWav.h"

#include <gtest/gtest.h>

namespace
{
using Bytes = std::vector<uint8_t>;

// Takes the left side by value and appends to that copy, so chained sums leave the named constants
// unchanged.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes repeated(std::size_t count, uint8_t value)
{
    // Parentheses matter: braces would select the initialiser list, not a count and a fill value.
    return Bytes(count, value);
}

Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Sends the bytes between F0 and F7; returns each reply the same way.
std::vector<Bytes> send(SimulatedPedal& pedal, const Bytes& bytes)
{
    std::vector<Bytes> replies;
    for (const auto& reply :
         pedal.receive(juce::MidiMessage::createSysExMessage(bytes.data(), static_cast<int>(bytes.size()))))
    {
        const auto* data = reply.getSysExData();
        replies.emplace_back(data, data + reply.getSysExDataSize());
    }
    return replies;
}

Bytes sendOne(SimulatedPedal& pedal, const Bytes& bytes)
{
    // Only an EXPECT, so the test goes on after a wrong count; the empty result keeps `front` from
    // being called on no replies.
    const auto replies = send(pedal, bytes);
    EXPECT_EQ(replies.size(), 1u);
    return replies.empty() ? Bytes() : replies.front();
}

Bytes status(uint8_t code)
{
    return { 0x52, 0x00, 0x6E, 0x00, code };
}

// Result code of a file-system result 52 00 6E 60 03 + five 7-bit bytes.
int32_t fsCode(const Bytes& reply)
{
    EXPECT_EQ(reply.size(), 10u);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 5), (Bytes { 0x52, 0x00, 0x6E, 0x60, 0x03 }));
    // A reply of the wrong size yields 1, which no test expects as a code, so the caller's
    // comparison fails too. The cast restores negative codes: 7F 7F 7F 7F 0F decodes to FFFFFFFF,
    // or -1.
    return reply.size() == 10 ? static_cast<int32_t>(decodeUINT32_L7(reply.data() + 5)) : 1;
}

const Bytes openSource = {
    0x52, 0x00, 0x6E,                                                           // maker, device, model
    0x60, 0x20,                                                                 // file system: open
    0x01,                                                                       // mode: write
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                       // nine zero bytes
    'S',  'O',  'U',  'R',  'C',  'E',  '.',  'W',  'A',  'V', 0x00, 0x00, 0x00 // name, 13 bytes
};
const Bytes proceed = { 0x52, 0x00, 0x6E, 0x60, 0x05, 0x00 }; // file system: continue
const Bytes startIrLoad = { 0x52, 0x00, 0x6E, 0x64, 0x21 };
const Bytes slotTableRequest = { 0x52, 0x00, 0x6E, 0x64, 0x42 };

// Close needs no continue: its result comes back directly.
Bytes closeFile(const Bytes& handle)
{
    return Bytes { 0x52, 0x00, 0x6E, 0x60, 0x21 } + handle;
}

// 60 23, handle, length (32-bit 7-bit), the packed chunk, its check (32-bit 7-bit).
Bytes writeChunk(const Bytes& handle, const Bytes& chunk, uint32_t length, uint32_t check)
{
    // Length and check are passed separately from the chunk so a test can make either disagree
    // with the data.
    Bytes message = Bytes { 0x52, 0x00, 0x6E, 0x60, 0x23 } + handle;
    appendUINT32_L7(message, length);
    pack7(chunk.data(), chunk.size(), message);
    appendUINT32_L7(message, check);
    return message;
}

Bytes writeChunk(const Bytes& handle, const Bytes& chunk)
{
    return writeChunk(handle, chunk, static_cast<uint32_t>(chunk.size()),
                      crc32WithoutFinalInversion(chunk.data(), chunk.size()));
}

// Opens "SOURCE.WAV" and returns the handle from the acknowledgement.
Bytes openSourceFile(SimulatedPedal& pedal)
{
    // The acknowledgement holds ten header bytes, five of handle and five of file size, so the
    // handle is bytes 10 to 14. The continue collects the open's own result, so the next one
    // fetched belongs to the caller's write. On a wrong size a zero handle lets the test run on.
    const auto ack = sendOne(pedal, openSource);
    EXPECT_EQ(ack.size(), 20u);
    EXPECT_EQ(fsCode(sendOne(pedal, proceed)), 0);
    return ack.size() == 20 ? Bytes(ack.begin() + 10, ack.begin() + 15) : Bytes(5, 0);
}

// The whole write transaction in 760-byte chunks; returns the first non-zero result, or 0.
int32_t uploadSource(SimulatedPedal& pedal, const Bytes& file)
{
    const auto handle = openSourceFile(pedal);
    int32_t result = 0;
    // 1521 bytes go as 760, 760 and 1. The first non-zero result ends the loop, but the file is
    // still closed, and that close must succeed even after a refused chunk. An empty file sends no
    // chunk and returns 0.
    for (std::size_t sent = 0; sent < file.size() && result == 0; sent += 760)
    {
        const Bytes chunk(file.begin() + static_cast<std::ptrdiff_t>(sent),
                          file.begin() + static_cast<std::ptrdiff_t>(std::min(file.size(), sent + 760)));
        send(pedal, writeChunk(handle, chunk));
        result = fsCode(sendOne(pedal, proceed));
    }
    EXPECT_EQ(fsCode(sendOne(pedal, closeFile(handle))), 0);
    return result;
}

// "Analyze IR": slot (14-bit, low 7 bits first) and a 20-byte name.
Bytes analyzeIr(int slot, const std::string& name)
{
    Bytes message { 0x52, 0x00, 0x6E, 0x64, 0x27 };
    // Slot 60 becomes 3C 00 and slot 200 would be 48 01, since 200 is 72 + 128.
    appendUINT16_L7(message, static_cast<uint32_t>(slot));
    auto padded = name;
    // `resize` pads a short name with spaces and cuts one longer than 20, so the field length is
    // fixed.
    padded.resize(20, ' ');
    return message + text(padded);
}

// The form in which the pedal stores and reports a name; an empty slot has no name and is reported
// as zero bytes instead.
std::string name20(const std::string& name)
{
    auto padded = name;
    padded.resize(20, ' ');
    return padded;
}
} // namespace

TEST(SimulatedPedal, AnswersIdentityAndModes)
{
    SimulatedPedal pedal;
    const Bytes identityRequest { 0x7E, 0x00, 0x06, 0x01 }; // universal non-real-time, device 0, identity request
    const Bytes expected {
        0x7E, 0x00, 0x06, 0x02, // identity reply
        0x52,                   // maker
        0x6E, 0x00, 0x28, 0x00, // family and member code: the VT-60CX+
        '1',  '.',  '1',  '0'   // firmware version text
    };
    EXPECT_EQ(sendOne(pedal, identityRequest), expected);

    pedal.setIdentity({ 0x6E, 0x00, 0x10, 0x00 }, "2.00"); // another model of the series
    EXPECT_EQ(sendOne(pedal, identityRequest),
              (Bytes { 0x7E, 0x00, 0x06, 0x02, 0x52, 0x6E, 0x00, 0x10, 0x00, '2', '.', '0', '0' }));

    // Enter async, enter sync, exit async, exit sync: each answered with status 0.
    for (uint8_t command : { 0x52, 0x50, 0x53, 0x51 })
        EXPECT_EQ(sendOne(pedal, { 0x52, 0x00, 0x6E, command }), status(0)) << int(command);
    EXPECT_FALSE(pedal.isAsyncMode());
    EXPECT_FALSE(pedal.isSyncMode());

    EXPECT_EQ(sendOne(pedal, { 0x52, 0x00, 0x6E, 0x64, 0x22, 0x05 }), status(0)); // App Screen Change to 5
    EXPECT_EQ(pedal.getAppScreen(), 5);

    EXPECT_TRUE(send(pedal, { 0x52, 0x00, 0x6F, 0x52 }).empty()); // another model byte: not for this pedal
    EXPECT_EQ(pedal.timesReceived("Identity"), 2);
    EXPECT_EQ(pedal.timesReceived("unrecognised"), 1);
    // Two identity requests, four mode changes, one screen change and the ignored message make 8:
    // an ignored message is still counted.
    EXPECT_EQ(pedal.totalReceived(), 8);
}

TEST(SimulatedPedal, SlotTableAndSongListLayouts)
{
    // 100 slots, of which 50 and up are user slots; `setSlot` can still fill the protected ones.
    SimulatedPedal pedal(100, 50);
    pedal.setSlot(0, "Factory");
    pedal.setSlot(33, "Cab");
    pedal.setSlot(60, "Mine");

    const auto reply = sendOne(pedal, slotTableRequest);
    // A group word covers 32 slots. 33 is 32 + 1 and 60 is 32 + 28, so word 1 is 10000002 hex,
    // whose bit 28 lands in the fifth 7-bit byte.
    Bytes expected {
        0x52, 0x00, 0x6E, 0x64, 0x43, // AdvancedIR Info reply
        0x00,                         // flag
        0x64, 0x00,                   // 100 slots
        0x32, 0x00,                   // first user slot 50
        0x01, 0x00, 0x00, 0x00, 0x00, // group word 0: slot 0
        0x02, 0x00, 0x00, 0x00, 0x01, // group word 1: slots 33 (bit 1) and 60 (bit 28)
    };
    expected = expected + repeated(14 * 5, 0x00) + text(name20("Factory"));
    // 10 header bytes, 16 words of 5 bytes and 100 names of 20 give 2090. Names start at 90, so
    // slot 33 starts at 90 + 660 = 750.
    ASSERT_EQ(reply.size(), 10u + 16 * 5 + 100 * 20);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
    EXPECT_EQ(Bytes(reply.begin() + 90 + 33 * 20, reply.begin() + 90 + 34 * 20), text(name20("Cab")));
    EXPECT_EQ(Bytes(reply.begin() + 90 + 20, reply.begin() + 90 + 40), repeated(20, 0x00)); // empty slot 1

    const auto plain = sendOne(pedal, { 0x52, 0x00, 0x6E, 0x64, 0x1A }); // IR Info Request: 7 group words
    // Seven words instead of sixteen move the first name to 10 + 35 = 45; each name still takes 20
    // bytes.
    ASSERT_EQ(plain.size(), 10u + 7 * 5 + 100 * 20);
    EXPECT_EQ(plain[4], 0x1B);
    EXPECT_EQ(Bytes(plain.begin() + 45, plain.begin() + 65), text(name20("Factory")));

    // Songlist Name Request for 0 to 100: flag, first, last, name length 16, 101 blank names.
    const auto songs = sendOne(pedal, { 0x52, 0x00, 0x6E, 0x64, 0x18, 0x00, 0x00, 0x64, 0x00 });
    EXPECT_EQ(songs,
              (Bytes { 0x52, 0x00, 0x6E, 0x64, 0x19, 0x00, 0x00, 0x00, 0x64, 0x00, 0x10 } + repeated(101 * 16, 0x00)));
    EXPECT_EQ(sendOne(pedal, { 0x52, 0x00, 0x6E, 0x64, 0x18, 0x05, 0x00, 0x04, 0x00 }), // first above last: no names
              (Bytes { 0x52, 0x00, 0x6E, 0x64, 0x19, 0x00, 0x05, 0x00, 0x04, 0x00, 0x10 }));
}

TEST(SimulatedPedal, WritesAFileChunkByChunkAndChecksEachChunk)
{
    SimulatedPedal pedal;
    const Bytes unlinkSource = { 0x52, 0x00, 0x6E, 0x60, 0x24, 'S', 'O',  'U',  'R',
                                 'C',  'E',  '.',  'W',  'A',  'V', 0x00, 0x00, 0x00 };
    EXPECT_EQ(fsCode(sendOne(pedal, unlinkSource)), -6); // no such file yet

    const auto ack = sendOne(pedal, openSource);
    const Bytes expectedAck {
        0x52, 0x00, 0x6E, 0x60, 0x04, // acknowledge
        0x20, 0x00, 0x00,             // echo of open, two zero bytes
        0x04, 0x00,                   // field count 4
        0x3D, 0x58, 0x6C, 0x50, 0x00, // handle 0x0A1B2C3D
        0x00, 0x00, 0x00, 0x00, 0x00  // file size 0
    };
    EXPECT_EQ(ack, expectedAck);
    EXPECT_EQ(fsCode(sendOne(pedal, proceed)), 0);
    const Bytes handle(ack.begin() + 10, ack.begin() + 15);

    // Two full chunks and one byte, so the last pass tests a chunk of length 1. The fixed seed
    // repeats the same data on each run.
    Bytes file(1521);
    juce::Random random(7);
    for (auto& b : file)
        b = static_cast<uint8_t>(random.nextInt(256));

    for (std::size_t sent = 0; sent < file.size(); sent += 760)
    {
        const auto length = std::min<std::size_t>(760, file.size() - sent);
        const Bytes chunk(file.begin() + static_cast<std::ptrdiff_t>(sent),
                          file.begin() + static_cast<std::ptrdiff_t>(sent + length));
        Bytes expectedWriteAck { 0x52, 0x00, 0x6E, 0x60, 0x04, 0x23, 0x00, 0x00, 0x04, 0x00 };
        appendUINT32_L7(expectedWriteAck, static_cast<uint32_t>(length)); // bytes written
        // A write acknowledgement has the layout of the open's, with the written count where the
        // handle was and zeros after it.
        EXPECT_EQ(sendOne(pedal, writeChunk(handle, chunk)), expectedWriteAck + repeated(5, 0x00));
        EXPECT_EQ(fsCode(sendOne(pedal, proceed)), 0);
    }

    // A chunk whose check does not match is refused and not written.
    const Bytes abc = text("abc");
    // CADBBE3D is the CRC-32 of "abc" without the final inversion; flipping its lowest bit makes
    // the check wrong while length and data still agree.
    send(pedal, writeChunk(handle, abc, 3, 0xCADBBE3D ^ 1));
    EXPECT_EQ(fsCode(sendOne(pedal, proceed)), -100);

    EXPECT_EQ(fsCode(sendOne(pedal, closeFile(handle))), 0);
    EXPECT_EQ(fsCode(sendOne(pedal, closeFile(handle))), -2); // already closed
    // Equal to the 1521 bytes exactly: the refused "abc" left no trace, and closing ended only the
    // handle, not the file.
    EXPECT_EQ(pedal.getFiles().at("SOURCE.WAV"), file);
    EXPECT_EQ(pedal.getStorageUsed(), file.size());

    EXPECT_EQ(fsCode(sendOne(pedal, unlinkSource)), 0);
    EXPECT_TRUE(pedal.getFiles().empty());

    // The next open hands out another handle; the flush answers with a continue.
    const auto nextAck = sendOne(pedal, openSource);
    EXPECT_NE(Bytes(nextAck.begin() + 10, nextAck.begin() + 15), handle);
    EXPECT_EQ(sendOne(pedal, { 0x52, 0x00, 0x6E, 0x60, 0x09 }), (Bytes { 0x52, 0x00, 0x6E, 0x60, 0x05, 0x00 }));
    EXPECT_EQ(pedal.getFlushCount(), 1);
}

TEST(SimulatedPedal, RefusesBadChunksWithTheirResult)
{
    const Bytes chunk = text("impulse");
    const auto check = crc32WithoutFinalInversion(chunk.data(), chunk.size());
    struct Case
    {
        const char* what;
        // A function, because the handle is known only after the open.
        std::function<Bytes(const Bytes& handle)> message;
        std::size_t storageLimit;
        int32_t result;
    };
    // Each message breaks one rule. "impulse" is 7 bytes: a limit of 6 cannot hold it, and a
    // declared length of 8 does not match it even though the check does.
    const std::vector<Case> cases {
        { "wrong check", [&](const Bytes& h) { return writeChunk(h, chunk, 7, check + 1); }, 1000, -100 },
        { "storage full", [&](const Bytes& h) { return writeChunk(h, chunk); }, 6, -4 },
        { "chunk above 760 bytes", [&](const Bytes& h) { return writeChunk(h, Bytes(761, 1)); }, 1000, -101 },
        { "unknown handle",
          [&](const Bytes&) {
              return writeChunk({ 1, 2, 3, 4, 5 }, chunk);
          },
          1000, -2 },
        { "length not matching the data", [&](const Bytes& h) { return writeChunk(h, chunk, 8, check); }, 1000, -2 },
        { "no fields", [&](const Bytes&) { return Bytes { 0x52, 0x00, 0x6E, 0x60, 0x23, 0x01 }; }, 1000, -2 },
    };

    for (const auto& c : cases)
    {
        SimulatedPedal pedal;
        pedal.setStorageLimit(c.storageLimit);
        const auto handle = openSourceFile(pedal);
        const auto ack = sendOne(pedal, c.message(handle));
        // A refused chunk is still acknowledged, with 0 bytes written; the reason comes only with
        // the continue.
        EXPECT_EQ(Bytes(ack.begin() + 10, ack.begin() + 15), repeated(5, 0x00)) << c.what; // nothing written
        EXPECT_EQ(fsCode(sendOne(pedal, proceed)), c.result) << c.what;
        // The open created the file, so the entry exists but stays empty.
        EXPECT_TRUE(pedal.getFiles().at("SOURCE.WAV").empty()) << c.what;
    }
}

TEST(SimulatedPedal, AnalyzeIrJudgesTheUploadedWav)
{
    auto cut = [](Bytes file, std::size_t size) {
        file.resize(std::min(file.size(), size));
        return file;
    };
    struct Case
    {
        const char* what;
        Bytes file;
        uint8_t status;
    };
    // A cut file is judged by the length its header declares. The 81920 bytes of the last case
    // hold under half a second, 81920 / 192000, yet it is refused as too long. 40000 mono 24-bit
    // frames need 120000 bytes, and their first 80 KiB are accepted.
    const std::vector<Case> cases {
        { "16-bit mono 48 kHz", makeTestWav(48000, 1, 16, 2000), 0 },
        { "24-bit stereo 44.1 kHz", makeTestWav(44100, 2, 24, 2000), 0 },
        { "32-bit float", makeTestWav(48000, 1, 32, 500), 0 },
        { "first 80 KiB of a longer file", cut(makeTestWav(48000, 1, 24, 40000), 81920), 0 },
        { "not a WAV", text("this is no RIFF file at all"), 14 },
        { "8-bit", makeTestWav(48000, 1, 8, 2000), 14 },
        { "96 kHz", makeTestWav(96000, 1, 16, 2000), 14 },
        { "three channels", makeTestWav(48000, 3, 16, 2000), 14 },
        { "header only", cut(makeTestWav(48000, 1, 16, 2000), 36), 14 },
        { "six seconds of stereo", cut(makeTestWav(48000, 2, 16, 6 * 48000), 81920), 15 },
    };

    for (const auto& c : cases)
    {
        SimulatedPedal pedal(100, 50);
        pedal.setSlot(60, "Old");
        // Sent before the upload, as it arms Analyze IR to take the file rather than rename the
        // slot.
        EXPECT_EQ(sendOne(pedal, startIrLoad), status(0));
        ASSERT_EQ(uploadSource(pedal, c.file), 0) << c.what;

        const auto replies = send(pedal, analyzeIr(60, "My Cab"));
        ASSERT_FALSE(replies.empty()) << c.what;
        EXPECT_EQ(replies[0], status(c.status)) << c.what;
        if (c.status == 0)
        {
            EXPECT_EQ(pedal.getSlot(60).name, name20("My Cab")) << c.what;
            EXPECT_EQ(pedal.getSlot(60).wav, c.file) << c.what;
            ASSERT_EQ(replies.size(), 2u) << c.what; // the unasked slot table follows
            // Compared with a table requested afterwards, so the unasked one must already show the
            // new name.
            EXPECT_EQ(replies[1], sendOne(pedal, slotTableRequest)) << c.what;
        }
        else
        {
            EXPECT_EQ(pedal.getSlot(60).name, name20("Old")) << c.what;
            EXPECT_EQ(replies.size(), 1u) << c.what;
        }
    }
}

TEST(SimulatedPedal, AnalyzeIrWithoutACleanUploadRenames)
{
    SimulatedPedal pedal(100, 50);
    pedal.setSlot(60, "Old");
    const auto wav = makeTestWav(48000, 1, 16, 1000);

    // A plain rename: slot 60 (3C 00) named "Cab".
    auto replies = send(pedal, analyzeIr(60, "Cab"));
    EXPECT_EQ(replies.at(0), status(0));
    EXPECT_EQ(replies.size(), 2u);
    EXPECT_EQ(pedal.getSlot(60).name, name20("Cab"));
    EXPECT_TRUE(pedal.getSlot(60).wav.empty());

    EXPECT_EQ(sendOne(pedal, analyzeIr(61, "Cab")), status(14)); // empty slot: nothing to name

    // "Start IR Load" followed by no upload: a rename again.
    sendOne(pedal, startIrLoad);
    EXPECT_EQ(send(pedal, analyzeIr(60, "Renamed")).at(0), status(0));
    EXPECT_TRUE(pedal.getSlot(60).wav.empty());

    // An upload with a refused chunk disarms the load.
    uploadSource(pedal, wav);
    sendOne(pedal, startIrLoad);
    // A complete SOURCE.WAV was uploaded before this load began; it must not count as this load's
    // upload.
    const auto handle = openSourceFile(pedal);
    send(pedal, writeChunk(handle, Bytes(wav.begin(), wav.begin() + 760), 760, 0));
    EXPECT_EQ(fsCode(sendOne(pedal, proceed)), -100);
    sendOne(pedal, closeFile(handle));
    // With the load disarmed this is a rename, and empty slot 61 has nothing to rename, as above.
    EXPECT_EQ(sendOne(pedal, analyzeIr(61, "Never")), status(14));
    EXPECT_TRUE(pedal.getSlot(61).name.empty());

    // Refused requests: a protected slot, a slot past the table, a short payload, a name byte
    // outside the allowed characters.
    const std::vector<std::pair<Bytes, uint8_t>> refused {
        { analyzeIr(49, "Cab"), 10 },
        { analyzeIr(100, "Cab"), 10 },
        { { 0x52, 0x00, 0x6E, 0x64, 0x27, 0x3C, 0x00, 'C', 'a', 'b' }, 7 },
        { analyzeIr(60, "Caf\xC3\xA9"), 9 },
    };
    // 49 and 100 lie just outside the user slots 50 to 99. The short request has 3 name bytes
    // instead of 20, and the last name contains C3 and A9, both above 7F.
    for (const auto& [message, code] : refused)
        EXPECT_EQ(sendOne(pedal, message), status(code)) << int(code);
    EXPECT_EQ(pedal.getSlot(60).name, name20("Renamed"));
}

TEST(SimulatedPedal, DeletesUserSlotsOnly)
{
    SimulatedPedal pedal(100, 50);
    pedal.setSlot(10, "Factory");
    pedal.setSlot(60, "Mine", { 1, 2, 3 });

    const auto replies = send(pedal, { 0x52, 0x00, 0x6E, 0x64, 0x4A, 0x3C, 0x00 }); // IR Delete, slot 60
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0], status(0));
    EXPECT_EQ(replies[1], sendOne(pedal, slotTableRequest));
    EXPECT_TRUE(pedal.getSlot(60).name.empty());
    EXPECT_TRUE(pedal.getSlot(60).wav.empty());

    EXPECT_EQ(send(pedal, { 0x52, 0x00, 0x6E, 0x64, 0x4A, 0x3C, 0x00 }),
              std::vector<Bytes> { status(0) });                                         // already empty: no resend
    EXPECT_EQ(sendOne(pedal, { 0x52, 0x00, 0x6E, 0x64, 0x4A, 0x0A, 0x00 }), status(10)); // protected slot 10
    // 48 01 is 72 + 128 = 200, past the 100 slots; it gets the same status as a protected slot.
    EXPECT_EQ(sendOne(pedal, { 0x52, 0x00, 0x6E, 0x64, 0x4A, 0x48, 0x01 }), status(10)); // slot 200
    EXPECT_EQ(pedal.getSlot(10).name, name20("Factory"));
}

TEST(SimulatedPedal, PowersDownOnlyAfterAnnouncingIt)
{
    SimulatedPedal pedal;
    const Bytes done { 0x52, 0x00, 0x6E, 0x64, 0x2D }; // HW Powerdown Done
    const Bytes identityRequest { 0x7E, 0x00, 0x06, 0x01 };

    EXPECT_TRUE(send(pedal, done).empty());
    EXPECT_FALSE(pedal.isPoweredDown()); // not announced

    const auto reconnect = pedal.reconnectHwMessage();
    EXPECT_EQ(Bytes(reconnect.getSysExData(), reconnect.getSysExData() + 5), (Bytes { 0x52, 0x00, 0x6E, 0x64, 0x2A }));
    // Asking for this message also changes state: from here the pedal accepts Powerdown Done,
    // which it ignored above.
    const auto listener = pedal.powerdownListenerMessage();
    EXPECT_EQ(Bytes(listener.getSysExData(), listener.getSysExData() + 5), (Bytes { 0x52, 0x00, 0x6E, 0x64, 0x2C }));

    sendOne(pedal, { 0x52, 0x00, 0x6E, 0x52 });
    EXPECT_TRUE(send(pedal, done).empty());
    EXPECT_TRUE(pedal.isPoweredDown());
    EXPECT_TRUE(send(pedal, identityRequest).empty());

    pedal.powerOn();
    EXPECT_FALSE(pedal.isAsyncMode()); // modes are lost with the power
    EXPECT_EQ(sendOne(pedal, identityRequest).size(), 13u);
}

TEST(SimulatedPedal, JudgesEveryCutOfAWavWithinItsBytes)
{
    const auto wav = makeTestWav(48000, 2, 24, 100);
    // 24-bit stereo takes 2 * 3 = 6 bytes a frame, so everything before the last 600 bytes is
    // header.
    const std::size_t dataStart = wav.size() - 100 * 6; // 100 frames of 6 bytes end the file
    for (std::size_t size = 0; size <= wav.size(); ++size)
    {
        // Copied to its own buffer of exactly `size` bytes, so a read past the cut leaves the
        // allocation instead of finding the rest of `wav`.
        const Bytes cut(wav.begin(), wav.begin() + static_cast<std::ptrdiff_t>(size));
        const auto check = checkImpulseResponseWav(cut.data(), cut.size());
        // One whole frame is the least that is usable: 5 data bytes give 0 frames and an invalid
        // format, 6 to 11 give 1, and 12 give 2.
        const bool wholeFrame = size >= dataStart + 6;
        EXPECT_EQ(check.verdict, wholeFrame ? WavVerdict::usable : WavVerdict::invalidFormat) << size;
        EXPECT_EQ(check.framesPresent, wholeFrame ? (size - dataStart) / 6 : 0) << size;
        EXPECT_EQ(check.reason.empty(), wholeFrame) << size;
    }
}

TEST(SimulatedPedal, GarbledRequestsOfEveryShapeGetNoCrash)
{
    // Every request shape the pedal knows, followed by 0 to 40 random bytes.
    const std::vector<Bytes> shapes {
        { 0x7E, 0x00, 0x06, 0x01 },       { 0x52, 0x00, 0x6E, 0x64, 0x18 }, { 0x52, 0x00, 0x6E, 0x64, 0x22 },
        { 0x52, 0x00, 0x6E, 0x64, 0x27 }, { 0x52, 0x00, 0x6E, 0x64, 0x4A }, { 0x52, 0x00, 0x6E, 0x60, 0x24 },
        { 0x52, 0x00, 0x6E, 0x60, 0x20 }, { 0x52, 0x00, 0x6E, 0x60, 0x23 }, { 0x52, 0x00, 0x6E, 0x60, 0x21 },
    };
    // One pedal serves all rounds, starting with a load armed and a file open, so garbled requests
    // meet live state and their effects carry over between rounds.
    SimulatedPedal pedal(100, 50);
    sendOne(pedal, startIrLoad);
    openSourceFile(pedal);
    juce::Random random(11);
    for (int round = 0; round < 2000; ++round)
    {
        auto message = shapes[static_cast<std::size_t>(random.nextInt(static_cast<int>(shapes.size())))];
        // `nextInt(128)` stays below 80 hex, so the bytes remain valid SysEx data; only their
        // meaning is random.
        for (int n = random.nextInt(41); n > 0; --n)
            message.push_back(static_cast<uint8_t>(random.nextInt(128)));
        send(pedal, message);
    }
    EXPECT_EQ(sendOne(pedal, { 0x7E, 0x00, 0x06, 0x01 }).size(), 13u); // still answering
}

TEST(SimulatedPedal, PushesAFileDrivenByTheComputersAnswers)
{
    SimulatedPedal pedal;
    Bytes file(1000);
    // The values repeat every 256 bytes, and 760 is not a multiple of that, so a chunk taken from
    // the wrong offset shows.
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<uint8_t>(i * 7);

    // 1000 is 7 * 128 + 104, hence 68 07. The announcement only begins the push; each later
    // message is drawn out by an answer.
    const auto announcement = pedal.startFilePush("a.svg", file);
    const auto* raw = announcement.getSysExData();
    const Bytes expected {
        0x52, 0x00, 0x6E, 0x60, 0x20, 0x00, 0x00,               // f_open, two zero bytes
        0x68, 0x07, 0x00, 0x00, 0x00,                           // size 1000
        0x00, 0x00, 0x00, 0x00, 0x00,                           // 0
        'a',  '.',  's',  'v',  'g',  0,    0,    0, 0, 0, 0, 0 // name, 12 bytes
    };
    EXPECT_EQ(Bytes(raw, raw + announcement.getSysExDataSize()), expected);

    const Bytes continueStep { 0x52, 0x00, 0x6E, 0x60, 0x05, 0x00 };
    const Bytes resultOk { 0x52, 0x00, 0x6E, 0x60, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00 };
    auto acknowledge = [](uint8_t echo) {
        // The echo byte names the request being acknowledged: 20 for the open, 23 for a write.
        return Bytes { 0x52, 0x00, 0x6E, 0x60, 0x04, echo, 0x00, 0x00, 0x04, 0x00 } + repeated(10, 0);
    };

    EXPECT_TRUE(send(pedal, acknowledge(0x23)).empty()); // not the acknowledgement it waits for
    EXPECT_EQ(sendOne(pedal, acknowledge(0x20)), continueStep);

    Bytes received;
    for (std::size_t offset : { 0u, 760u })
    {
        // The result answers the pedal's continue and draws out the next write: 760 bytes at
        // offset 0, then 240 at 760.
        const auto write = sendOne(pedal, resultOk);
        ASSERT_GE(write.size(), 15u);
        EXPECT_EQ(Bytes(write.begin(), write.begin() + 5), (Bytes { 0x52, 0x00, 0x6E, 0x60, 0x23 }));
        // Pushed writes carry an offset where the computer's carry a handle; the count follows at
        // 10 and the packed data at 15, with no check after it.
        EXPECT_EQ(decodeUINT32_L7(write.data() + 5), offset);
        const auto count = decodeUINT32_L7(write.data() + 10);
        EXPECT_EQ(count, std::min<std::size_t>(760, file.size() - offset));
        unpack7(write.data() + 15, write.size() - 15, received);
        EXPECT_EQ(sendOne(pedal, acknowledge(0x23)), continueStep);
    }
    EXPECT_EQ(received, file);

    EXPECT_EQ(sendOne(pedal, resultOk),
              (Bytes { 0x52, 0x00, 0x6E, 0x60, 0x21, 0x00, 0x00, 0x00, 0x00, 0x00 })); // close
    EXPECT_TRUE(send(pedal, resultOk).empty());
    EXPECT_FALSE(pedal.isPushing());
    EXPECT_EQ(pedal.getPushResults(), std::vector<int32_t> { 0 });

    // A refusal from the computer ends the push with the close.
    pedal.startFilePush("b.svg", file);
    sendOne(pedal, acknowledge(0x20));
    EXPECT_EQ(sendOne(pedal, { 0x52, 0x00, 0x6E, 0x60, 0x03, 0x7F, 0x7F, 0x7F, 0x7F, 0x0F }).at(4), 0x21); // result -1
    // The refusal already brought the close; this second result answers that close, and the push
    // is recorded as -1 after the earlier 0.
    send(pedal, { 0x52, 0x00, 0x6E, 0x60, 0x03, 0x7F, 0x7F, 0x7F, 0x7F, 0x0F });
    EXPECT_EQ(pedal.getPushResults(), (std::vector<int32_t> { 0, -1 }));
}
