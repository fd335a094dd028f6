#pragma once

#include <cstddef>
#include <cstdint>

// The pedal checks file chunks with the reflected CRC-32 (polynomial 0xEDB88320, start
// 0xFFFFFFFF) but without the final inversion: the bitwise complement of the common CRC-32.
uint32_t crc32WithoutFinalInversion(const uint8_t* data, std::size_t size);
