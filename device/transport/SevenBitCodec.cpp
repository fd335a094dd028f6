/*
 * Converts integers and byte blocks to and from a form in which the top bit of each byte is clear.
 * The append functions and pack7 add to the end of the caller's vector, so a message can be built
 * up field by field. The integer decoders read a fixed two, five or ten bytes, which the caller
 * must have made sure are there.
 */
#include "device/transport/SevenBitCodec.h"

void appendUINT16_L7(std::vector<uint8_t>& out, uint32_t value)
{
    // Keeps the low 14 bits only: 300 (0x12C) becomes 0x2C, 0x02.
    out.push_back(static_cast<uint8_t>(value & 0x7F));
    out.push_back(static_cast<uint8_t>((value >> 7) & 0x7F));
}

void appendUINT32_L7(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 28; shift += 7)
        out.push_back(static_cast<uint8_t>((value >> shift) & 0x7F));
    // Four groups carry 28 bits; the fifth byte holds the remaining four, at most 0x0F.
    out.push_back(static_cast<uint8_t>(value >> 28));
}

void appendUINT64_L7(std::vector<uint8_t>& out, uint64_t value)
{
    for (int shift = 0; shift < 63; shift += 7)
        out.push_back(static_cast<uint8_t>((value >> shift) & 0x7F));
    // Nine groups carry 63 bits, leaving a tenth byte of 0 or 1.
    out.push_back(static_cast<uint8_t>(value >> 63));
}

uint32_t decodeUINT16_L7(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0] & 0x7F) | static_cast<uint32_t>(bytes[1] & 0x7F) << 7;
}

uint32_t decodeUINT32_L7(const uint8_t* bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(bytes[i] & 0x7F) << (7 * i);
    return value | static_cast<uint32_t>(bytes[4] & 0x0F) << 28;
}

uint64_t decodeUINT64_L7(const uint8_t* bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < 9; ++i)
        value |= static_cast<uint64_t>(bytes[i] & 0x7F) << (7 * i);
    return value | static_cast<uint64_t>(bytes[9] & 0x01) << 63;
}

void pack7(const uint8_t* data, std::size_t size, std::vector<uint8_t>& out)
{
    const std::size_t start = out.size();
    // The resize may move the storage, so `data` must not point into `out`, and `dst` is taken
    // only afterwards.
    out.resize(start + packedSize(size));
    uint8_t* dst = out.data() + start;

    // Full groups have a fixed length, which lets the compiler unroll them.
    const auto packGroup = [&dst](const uint8_t* group, std::size_t n) {
        uint8_t header = 0;
        for (std::size_t j = 0; j < n; ++j)
        {
            // Bytes 0x81, 0x02 give header 0x40, followed by 0x01, 0x02.
            header |= static_cast<uint8_t>((group[j] >> 7) << (6 - j));
            dst[1 + j] = group[j] & 0x7F;
        }
        dst[0] = header;
        dst += n + 1;
    };
    const std::size_t fullGroupsEnd = size - size % 7;
    for (std::size_t i = 0; i < fullGroupsEnd; i += 7)
        packGroup(data + i, 7);
    if (fullGroupsEnd < size)
        packGroup(data + fullGroupsEnd, size - fullGroupsEnd);
}

std::vector<uint8_t> pack7(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out;
    pack7(data.data(), data.size(), out);
    return out;
}

void unpack7(const uint8_t* packed, std::size_t size, std::vector<uint8_t>& out)
{
    out.reserve(out.size() + size - (size + 7) / 8);
    for (std::size_t i = 0; i < size; i += 8)
    {
        const uint8_t header = packed[i];
        // The last group may be short: nine packed bytes end in a lone header with n = 0.
        const std::size_t n = size - i - 1 < 7 ? size - i - 1 : 7;
        for (std::size_t j = 0; j < n; ++j)
            out.push_back(static_cast<uint8_t>((packed[i + 1 + j] & 0x7F) | (((header >> (6 - j)) & 1) << 7)));
    }
}

std::vector<uint8_t> unpack7(const std::vector<uint8_t>& packed)
{
    std::vector<uint8_t> out;
    unpack7(packed.data(), packed.size(), out);
    return out;
}
