#include "device/transport/SysExMessage.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>

namespace
{
using Bytes = std::vector<uint8_t>;

juce::MidiMessage midi(const Bytes& raw)
{
    return juce::MidiMessage(raw.data(), static_cast<int>(raw.size()));
}

Bytes rawOf(const juce::MidiMessage& message)
{
    return Bytes(message.getRawData(), message.getRawData() + message.getRawDataSize());
}

// A template whose current bytes are `bytes`, as after a match of a variable-length reply.
SysExMessage captured(const Bytes& bytes)
{
    SysExMessage message({}, true);
    message.bytes = bytes;
    return message;
}

// Runs `read` and returns the text of the runtime error it throws (empty when it does not throw).
template <typename Read>
std::string errorOf(Read read)
{
    try
    {
        read();
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return {};
}

const Bytes statusReplyTemplate = {
    0x52, // maker
    0x00, // device
    0x6E, // model
    0x00, // status reply
    0xFF, // placeholder: status code
};
} // namespace

TEST(SysExMessage, ConstructionRecordsPlaceholders)
{
    const SysExMessage t({ 0x52, 0xFF, 0x6E, 0x64, 0xFF, 0xFF }, true);
    EXPECT_EQ(t.fixedLength, 6u);
    EXPECT_EQ(t.placeholders, (std::vector<int32_t> { 1, 4, 5 }));
    EXPECT_TRUE(t.variableLength);
    EXPECT_TRUE(t.isSysEx);
}

TEST(SysExMessage, MatchingOfFixedAndVariableTemplates)
{
    struct Case
    {
        const char* name;
        Bytes templateBytes;
        bool variableLength;
        bool isSysEx;
        Bytes received;
        bool expectMatch;
        Bytes expectedBytes; // after the attempt
    };
    const std::vector<Case> cases = {
        { "status reply captures its code",
          statusReplyTemplate,
          false,
          true,
          {
              0xF0,             // start
              0x52, 0x00, 0x6E, // maker, device, model
              0x00,             // status reply
              0x05,             // status code
              0xF7,             // end
          },
          true,
          { 0x52, 0x00, 0x6E, 0x00, 0x05 } },
        { "fixed template rejects one byte too many",
          statusReplyTemplate,
          false,
          true,
          { 0xF0, 0x52, 0x00, 0x6E, 0x00, 0x05, 0x06 /* extra */, 0xF7 },
          false,
          statusReplyTemplate },
        { "fixed template rejects a truncated frame",
          statusReplyTemplate,
          false,
          true,
          { 0xF0, 0x52, 0x00, 0x6E, 0x00 /* code missing */, 0xF7 },
          false,
          statusReplyTemplate },
        { "garbled model byte",
          statusReplyTemplate,
          false,
          true,
          { 0xF0, 0x52, 0x00, 0x6F /* another model */, 0x00, 0x05, 0xF7 },
          false,
          statusReplyTemplate },
        { "device ID placeholder accepts any device",
          { 0x52, 0xFF, 0x6E, 0x00 },
          false,
          true,
          { 0xF0, 0x52, 0x09 /* device 9 */, 0x6E, 0x00, 0xF7 },
          true,
          { 0x52, 0x09, 0x6E, 0x00 } },
        { "variable template keeps the tail",
          { 0x52, 0x00, 0x6E, 0x64, 0x1B },
          true,
          true,
          { 0xF0, 0x52, 0x00, 0x6E, 0x64, 0x1B, 0x01, 0x02, 0xF7 /* two bytes of tail */ },
          true,
          { 0x52, 0x00, 0x6E, 0x64, 0x1B, 0x01, 0x02 } },
        { "variable template needs its fixed part",
          { 0x52, 0x00, 0x6E, 0x64, 0x1B },
          true,
          true,
          { 0xF0, 0x52, 0x00, 0x6E, 0x64, 0xF7 },
          false,
          { 0x52, 0x00, 0x6E, 0x64, 0x1B } },
        { "control change 0 with any value",
          { 0xB0, 0x00, 0xFF },
          false,
          false,
          { 0xB0, 0x00, 0x2A },
          true,
          { 0xB0, 0x00, 0x2A } },
        { "control change 32 is not control change 0",
          { 0xB0, 0x00, 0xFF },
          false,
          false,
          { 0xB0, 0x20, 0x2A },
          false,
          { 0xB0, 0x00, 0xFF } },
        { "a short template does not match a SysEx message",
          { 0xB0, 0x00, 0xFF },
          false,
          false,
          { 0xF0, 0x52, 0x00, 0x2A, 0xF7 /* three data bytes, like the template */ },
          false,
          { 0xB0, 0x00, 0xFF } },
        { "a SysEx template never matches a channel message",
          { 0xB0, 0x00, 0xFF },
          false,
          true,
          { 0xB0, 0x00, 0x2A },
          false,
          { 0xB0, 0x00, 0xFF } },
        { "a shorter channel message than the template",
          { 0xC0, 0xFF, 0xFF },
          false,
          false,
          { 0xC0, 0x05 },
          false,
          { 0xC0, 0xFF, 0xFF } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SysExMessage t(c.templateBytes, c.variableLength, c.isSysEx);
        EXPECT_EQ(t.matches(c.received.data(), c.received.size()), c.expectMatch);
        EXPECT_EQ(t.bytes, c.expectedBytes);
        EXPECT_EQ(t.fixedLength, c.templateBytes.size());
    }
}

TEST(SysExMessage, VariableTemplateCapturesALongReplyThroughJuce)
{
    SysExMessage t({ 0x52, 0x00, 0x6E, 0x64, 0x1B }, true);
    Bytes raw = { 0xF0, 0x52, 0x00, 0x6E, 0x64, 0x1B };
    for (int i = 0; i < 300; ++i)
        raw.push_back(static_cast<uint8_t>(i & 0x7F));
    raw.push_back(0xF7);

    ASSERT_TRUE(t.matches(midi(raw)));
    EXPECT_EQ(t.bytes.size(), 305u);
    EXPECT_EQ(t.payloadStart(), 5u);
    EXPECT_EQ(t.bytes[5 + 299], 299 & 0x7F);

    // A later, shorter reply replaces the earlier tail entirely.
    ASSERT_TRUE(t.matches(midi({ 0xF0, 0x52, 0x00, 0x6E, 0x64, 0x1B, 0x11, 0xF7 })));
    EXPECT_EQ(t.bytes, (Bytes { 0x52, 0x00, 0x6E, 0x64, 0x1B, 0x11 }));
}

TEST(SysExMessage, CopiesKeepTheirOwnCaptures)
{
    const SysExMessage original(statusReplyTemplate);
    SysExMessage copy = original;
    ASSERT_TRUE(copy.matches(midi({ 0xF0, 0x52, 0x00, 0x6E, 0x00, 0x7E, 0xF7 })));
    EXPECT_EQ(copy.bytes[4], 0x7E);
    EXPECT_EQ(original.bytes[4], 0xFF);
}

TEST(SysExMessage, FillingAndRendering)
{
    {
        // Parameters go into the placeholders in order; the length never changes.
        SysExMessage request({ 0x52, 0x00, 0x6E, 0x64, 0x12, 0xFF, 0xFF });
        request.fillFromParams({ 0x3B, 0x01, 9, 9, 9, 9, 9, 9, 9, 9 });
        EXPECT_EQ(rawOf(request.toMidiMessage()), (Bytes {
                                                      0xF0,             // start
                                                      0x52, 0x00, 0x6E, // maker, device, model
                                                      0x64, 0x12,       // group and function
                                                      0x3B, 0x01,       // the first two parameters
                                                      0xF7,             // end
                                                  }));
    }
    {
        // Text fills the placeholders, 0x00 where it is shorter.
        SysExMessage request({ 0x52, 0x00, 0x6E, 0x60, 0xFF, 0xFF, 0xFF, 0xFF });
        request.fillFromText("AB");
        EXPECT_EQ(request.bytes, (Bytes { 0x52, 0x00, 0x6E, 0x60, 'A', 'B', 0x00, 0x00 }));
        request.fillFromText("WXYZ-too-long");
        EXPECT_EQ(request.bytes, (Bytes { 0x52, 0x00, 0x6E, 0x60, 'W', 'X', 'Y', 'Z' }));
    }
    {
        // Data: placeholders first, the rest appended after the fixed part and rendered.
        SysExMessage request({ 0x52, 0x00, 0x6E, 0x60, 0xFF, 0xFF }, true);
        request.fillFromData({ 1, 2, 3, 4, 5 });
        EXPECT_EQ(rawOf(request.toMidiMessage()), (Bytes { 0xF0, 0x52, 0x00, 0x6E, 0x60, 1, 2, 3, 4, 5, 0xF7 }));
        // A second, shorter block leaves no tail of the first behind.
        request.fillFromData({ 7 });
        EXPECT_EQ(request.bytes, (Bytes { 0x52, 0x00, 0x6E, 0x60, 7, 0x00 }));
    }
    {
        // A fixed-length template never grows.
        SysExMessage request({ 0x52, 0xFF });
        request.fillFromData({ 1, 2, 3 });
        EXPECT_EQ(request.bytes, (Bytes { 0x52, 1 }));
    }
    {
        // Short channel messages render as their one, two or three bytes.
        SysExMessage programChange({ 0xC0, 0xFF }, false, false);
        programChange.fillFromParams({ 0x05 });
        EXPECT_EQ(rawOf(programChange.toMidiMessage()), (Bytes { 0xC0, 0x05 }));
        SysExMessage controlChange({ 0xB0, 0x20, 0xFF }, false, false);
        controlChange.fillFromParams({ 0x03 });
        EXPECT_EQ(rawOf(controlChange.toMidiMessage()), (Bytes { 0xB0, 0x20, 0x03 }));
    }
}

TEST(SysExMessage, PayloadStartAndShape)
{
    EXPECT_EQ(SysExMessage(statusReplyTemplate).payloadStart(), 4u);
    EXPECT_EQ(SysExMessage({ 0x52, 0x00, 0x6E, 0x64, 0x1B }, true).payloadStart(), 5u);
    EXPECT_EQ(SysExMessage({ 0x52, 0x00, 0x6E, 0x64, 0x1B }).payloadStart(), 0u);

    const SysExMessage a({ 0x52, 0x00, 0x6E, 0x64, 0xFF });
    EXPECT_TRUE(a.sameShape(SysExMessage({ 0x52, 0x00, 0x6E, 0x64, 0xFF })));
    EXPECT_FALSE(a.sameShape(SysExMessage({ 0x52, 0x00, 0x6E, 0x65, 0xFF }))); // other function byte
    EXPECT_FALSE(a.sameShape(SysExMessage({ 0x52, 0x00, 0x6E, 0xFF, 0x01 }))); // placeholder elsewhere

    // A filled copy keeps the shape of its template.
    SysExMessage filled = a;
    filled.fillFromParams({ 0x33 });
    EXPECT_TRUE(a.sameShape(filled));
}

TEST(SysExMessage, ReadersDecodeAndAdvance)
{
    const auto m = captured({
        0x52, 0x00, 0x6E, 0x64,                         // header: maker, device, model, group
        0x34, 0x24,                                     // UINT16_L7 0x1234
        0x7F, 0x7F, 0x7F, 0x7F, 0x0F,                   // UINT32_L7 0xFFFFFFFF
        0x00, 0x00, 0x00, 0x00, 0x7F,                   // UINT32_L7 0xF0000000 (only four bits of the last byte count)
        0,    0,    0,    0,    0,    0, 0, 0, 0, 0x01, // UINT64_L7 with bit 63 only
        0x12, 0x34, 0x56, 0x78,                         // uint32_t, big-endian, bytes as they are
        'A',  'm',  'p',  0,    0,    0, 0, 0, 0, 0,    0,  0,  0,              // STRING of 13: "Amp" and ten 0x00
        'F',  'u',  'l',  'l',                                                  // STRING of 4 with no terminator
        1,    2,    3,    4,    5,    6, 7, 8, 9, 10,   11, 12, 13, 14, 15, 16, // DATA of 16
    });
    std::size_t pos = 4;
    EXPECT_EQ(m.getUINT16_L7(pos), 0x1234u);
    EXPECT_EQ(pos, 6u);
    EXPECT_EQ(m.getUINT32_L7(pos), 0xFFFFFFFFu);
    EXPECT_EQ(m.getUINT32_L7(pos), 0xF0000000u);
    EXPECT_EQ(m.getUINT64_L7(pos), 0x8000000000000000ull);
    EXPECT_EQ(pos, 26u);
    EXPECT_EQ(m.getUINT32(pos), 0x12345678u);
    EXPECT_EQ(m.getSTRING(pos, 13), "Amp");
    EXPECT_EQ(pos, 43u);
    EXPECT_EQ(m.getSTRING(pos, 4), "Full");
    uint8_t data[16] = {};
    m.getDATA(pos, data);
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[15], 16);
    EXPECT_EQ(pos, m.bytes.size());
}

TEST(SysExMessage, ReadersPastTheEndThrowAndKeepTheCursor)
{
    const auto five = captured({ 0x52, 0x00, 0x6E, 0x00, 0x05 });
    uint8_t sink[16] = {};

    struct Case
    {
        const char* reader;
        std::size_t start;
        std::function<void(std::size_t&)> read;
        std::string expectedText;
    };
    const std::vector<Case> cases = {
        { "UINT16_L7", 4, [&](std::size_t& p) { five.getUINT16_L7(p); },
          "ERROR: Fetching UINT16_L7 from message at pos: 6, data size: 5" },
        { "UINT32_L7", 1, [&](std::size_t& p) { five.getUINT32_L7(p); },
          "ERROR: Fetching UINT32_L7 from message at pos: 6, data size: 5" },
        { "UINT64_L7", 0, [&](std::size_t& p) { five.getUINT64_L7(p); },
          "ERROR: Fetching UINT64_L7 from message at pos: 10, data size: 5" },
        { "uint32_t", 2, [&](std::size_t& p) { five.getUINT32(p); },
          "ERROR: Fetching uint32_t from message at pos: 6, data size: 5" },
        { "STRING", 3, [&](std::size_t& p) { five.getSTRING(p, 20); },
          "ERROR: Fetching STRING from message at pos: 23, data size: 5" },
        { "DATA", 0, [&](std::size_t& p) { five.getDATA(p, sink); },
          "ERROR: Fetching DATA from message at pos: 16, data size: 5" },
        { "cursor already past the end", 7, [&](std::size_t& p) { five.getUINT16_L7(p); },
          "ERROR: Fetching UINT16_L7 from message at pos: 9, data size: 5" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reader);
        std::size_t pos = c.start;
        EXPECT_EQ(errorOf([&] { c.read(pos); }), c.expectedText);
        EXPECT_EQ(pos, c.start);
    }

    // A cursor so large that adding the field size would wrap around is still refused.
    std::size_t huge = std::numeric_limits<std::size_t>::max() - 1;
    EXPECT_THROW(five.getUINT16_L7(huge), std::runtime_error);

    // Exactly at the end: a zero-length field is fine, one more byte is not.
    std::size_t end = 5;
    EXPECT_EQ(five.getSTRING(end, 0), "");
    EXPECT_THROW(five.getSTRING(end, 1), std::runtime_error);
}
