#include "device/transport/SevenBitCodec.h"
#include "device/transport/Crc32.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{
using Bytes = std::vector<uint8_t>;

// One of the little-endian 7-bit number fields, widened to 64 bits for the tables.
struct Field
{
    const char* name;
    void (*append)(Bytes& out, uint64_t value);
    uint64_t (*decode)(const uint8_t* bytes);
};

const Field uint16L7 { "UINT16_L7",
                       [](Bytes& out, uint64_t value) { appendUINT16_L7(out, static_cast<uint32_t>(value)); },
                       [](const uint8_t* bytes) -> uint64_t { return decodeUINT16_L7(bytes); } };
const Field uint32L7 { "UINT32_L7",
                       [](Bytes& out, uint64_t value) { appendUINT32_L7(out, static_cast<uint32_t>(value)); },
                       [](const uint8_t* bytes) -> uint64_t { return decodeUINT32_L7(bytes); } };
const Field uint64L7 { "UINT64_L7", [](Bytes& out, uint64_t value) { appendUINT64_L7(out, value); },
                       [](const uint8_t* bytes) { return decodeUINT64_L7(bytes); } };

std::string hex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof(text), "0x%llX", static_cast<unsigned long long>(value));
    return text;
}
} // namespace

TEST(SevenBitFields, EncodeAndDecodeBoundaryValues)
{
    struct Case
    {
        const Field& field;
        uint64_t value;
        Bytes encoded; // least significant 7-bit group first
    };
    const std::vector<Case> cases = {
        { uint16L7, 0x0000, { 0x00, 0x00 } },
        { uint16L7, 0x007F, { 0x7F, 0x00 } }, // largest value of the first group
        { uint16L7, 0x0080, { 0x00, 0x01 } }, // first value that carries into the second group
        { uint16L7, 0x1234, { 0x34, 0x24 } }, // 0x1234 = 0x24 << 7 | 0x34
        { uint16L7, 0x3FFF, { 0x7F, 0x7F } }, // largest 14-bit value

        { uint32L7, 0x00000000, { 0x00, 0x00, 0x00, 0x00, 0x00 } },
        { uint32L7, 0x0000007F, { 0x7F, 0x00, 0x00, 0x00, 0x00 } },
        { uint32L7, 0x00000080, { 0x00, 0x01, 0x00, 0x00, 0x00 } },
        { uint32L7, 0x0FFFFFFF, { 0x7F, 0x7F, 0x7F, 0x7F, 0x00 } }, // largest value without the fifth byte
        { uint32L7, 0x10000000, { 0x00, 0x00, 0x00, 0x00, 0x01 } }, // bit 28 is bit 0 of the fifth byte
        { uint32L7, 0xF0000000, { 0x00, 0x00, 0x00, 0x00, 0x0F } },
        { uint32L7, 0x12345678, { 0x78, 0x2C, 0x51, 0x11, 0x01 } },
        { uint32L7, 0xFFFFFFFF, { 0x7F, 0x7F, 0x7F, 0x7F, 0x0F } },

        { uint64L7, 0, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        { uint64L7, 0x7F, { 0x7F, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        { uint64L7, 0x80, { 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0 } },
        { uint64L7, 0x00000000FFFFFFFFull, { 0x7F, 0x7F, 0x7F, 0x7F, 0x0F, 0, 0, 0, 0, 0 } },
        { uint64L7,
          0x7FFFFFFFFFFFFFFFull,
          { 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x00 } },       // 63 bits in nine groups
        { uint64L7, 0x8000000000000000ull, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01 } }, // bit 63 alone in the tenth byte
        { uint64L7, 0xFFFFFFFFFFFFFFFFull, { 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x01 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.field.name) + " " + hex(c.value));
        Bytes out;
        c.field.append(out, c.value);
        EXPECT_EQ(out, c.encoded);
        EXPECT_EQ(c.field.decode(c.encoded.data()), c.value);
    }
}

TEST(SevenBitFields, DecodingIgnoresBitsOutsideTheValue)
{
    struct Case
    {
        const Field& field;
        const char* why;
        Bytes received;
        uint64_t value;
    };
    const std::vector<Case> cases = {
        { uint16L7, "a set top bit in a received byte is not part of the value", { 0xFF, 0x80 }, 0x7F },
        { uint32L7,
          "only the low four bits of the fifth byte exist in a 32-bit value",
          { 0x00, 0x00, 0x00, 0x00, 0x7F },
          0xF0000000 },
        { uint64L7,
          "the tenth byte contributes bit 63 only",
          { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x7F },
          0x8000000000000000ull },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.field.decode(c.received.data()), c.value) << c.field.name << ": " << c.why;
}

TEST(Pack7, KnownVectors)
{
    struct Case
    {
        const char* name;
        Bytes data;
        Bytes packed;
    };
    const std::vector<Case> cases = {
        { "empty", {}, {} },
        { "one byte, top bit set", { 0x80 }, { 0x40, 0x00 } },
        { "one byte, top bit clear", { 0x7F }, { 0x00, 0x7F } },
        { "full group, all top bits",
          { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF },
          { 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F } },
        { "seventh byte only has its top bit",
          { 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x81 },
          { 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01 } },
        { "eight bytes: full group and a group of one",
          { 0x80, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x87 },
          {
              0x40,                                     // header: top bit of byte 0 only
              0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, // bytes 0-6, top bits cleared
              0x40,                                     // header of the last group: its one byte had its top bit set
              0x07,                                     // byte 7 without its top bit
          } },
        { "short last group of three",
          { 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x09, 0xAA },
          {
              0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, // no top bits in the first group
              0x50,                                           // header: bits 6 (0x88) and 4 (0xAA) set
              0x08, 0x09, 0x2A,                               // 0x88, 0x09, 0xAA without their top bits
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pack7(c.data), c.packed);
        EXPECT_EQ(unpack7(c.packed), c.data);
    }
}

TEST(Pack7, SizeLawAndRandomRoundTrips)
{
    std::mt19937 random(20261212);
    for (std::size_t size : { 0, 1, 6, 7, 8, 13, 14, 15, 760, 761, 81920 })
    {
        SCOPED_TRACE(size);
        Bytes data(size);
        for (auto& b : data)
            b = static_cast<uint8_t>(random());

        const auto packed = pack7(data);
        EXPECT_EQ(packed.size(), size + (size + 6) / 7); // len + ceil(len / 7)
        EXPECT_EQ(packedSize(size), packed.size());
        for (auto b : packed)
            ASSERT_LT(b, 0x80) << "a packed byte is not a 7-bit SysEx data byte";
        EXPECT_EQ(unpack7(packed), data);
    }
}

TEST(Pack7, AppendsAfterExistingBytes)
{
    Bytes out = { 0x60, 0x03 }; // a header written before the block
    const Bytes data = { 0x80, 0x01 };
    pack7(data.data(), data.size(), out);
    EXPECT_EQ(out, (Bytes { 0x60, 0x03, 0x40, 0x00, 0x01 }));

    Bytes unpacked = { 0xAB };
    unpack7(out.data() + 2, 3, unpacked);
    EXPECT_EQ(unpacked, (Bytes { 0xAB, 0x80, 0x01 }));
}

TEST(Crc32, CheckValuesOfTheVariantWithoutFinalInversion)
{
    const auto crcOf = [](const std::string& text) {
        return crc32WithoutFinalInversion(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    };

    EXPECT_EQ(crcOf("123456789"), 0x340BC6D9u); // the standard check value of this variant
    EXPECT_EQ(crcOf("abc"), 0xCADBBE3Du);
    EXPECT_EQ(crcOf(""), 0xFFFFFFFFu); // nothing processed: the initial value, not inverted
}
