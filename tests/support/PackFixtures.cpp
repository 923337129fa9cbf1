/*
 * Builds archive test bytes: little-endian integers and filler repeatable from its seed.
 */
#include "support/PackFixtures.h"

namespace Fixtures
{
void putU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

std::vector<uint8_t> patternBytes(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top byte is used because this generator's low bits repeat soonest.
        bytes[i] = uint8_t(state >> 24);
    }
    return bytes;
}
} // namespace Fixtures
