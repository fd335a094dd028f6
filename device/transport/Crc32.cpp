#include "device/transport/Crc32.h"

#include <zlib.h>

uint32_t crc32WithoutFinalInversion(const uint8_t* data, std::size_t size)
{
    // zlib's crc32 applies the final inversion; undo it. Blocks larger than uInt are fed in parts.
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0)
    {
        const uInt part = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        crc = crc32(crc, data, part);
        data += part;
        size -= part;
    }
    return ~static_cast<uint32_t>(crc);
}
