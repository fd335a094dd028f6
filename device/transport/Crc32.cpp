#include "device/transport/Crc32.h"

#include <zlib.h>

uint32_t crc32WithoutFinalInversion(const uint8_t* data, std::size_t size)
{
    // zlib's crc32 applies the final inversion; undo it. crc32_z takes the whole size_t length.
    return ~static_cast<uint32_t>(crc32_z(crc32_z(0L, Z_NULL, 0), data, size));
}
