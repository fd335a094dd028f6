#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The pedal's SysEx payloads carry only 7-bit bytes: numbers are split into 7-bit groups,
// least significant first, and binary blocks are packed eight bytes for every seven.

void appendUINT16_L7(std::vector<uint8_t>& out, uint32_t value);
void appendUINT32_L7(std::vector<uint8_t>& out, uint32_t value);
void appendUINT64_L7(std::vector<uint8_t>& out, uint64_t value);

uint32_t decodeUINT16_L7(const uint8_t* bytes);
uint32_t decodeUINT32_L7(const uint8_t* bytes);
uint64_t decodeUINT64_L7(const uint8_t* bytes);

// Packed size of a block of `size` bytes: one header byte for every group of up to seven.
constexpr std::size_t packedSize(std::size_t size)
{
    return size + (size + 6) / 7;
}

// Each group of up to seven bytes becomes a header holding their top bits (bit 6 for the
// first byte) followed by the bytes with their top bit cleared. Appends to `out`.
void pack7(const uint8_t* data, std::size_t size, std::vector<uint8_t>& out);
std::vector<uint8_t> pack7(const std::vector<uint8_t>& data);

// Reverse of pack7. A trailing header with no data bytes adds nothing.
void unpack7(const uint8_t* packed, std::size_t size, std::vector<uint8_t>& out);
std::vector<uint8_t> unpack7(const std::vector<uint8_t>& packed);
