#pragma once

// Helpers for the file and pack tests: byte-level building of archives, on
// top of the temporary folder and file helpers.

#include "support/FileFixtures.h"

#include <cstdint>
#include <vector>

namespace Fixtures
{
// Little-endian 32-bit append, for hand-made archives.
void putU32(std::vector<uint8_t>& out, uint32_t value);
// Deterministic test body of the given size.
std::vector<uint8_t> patternBytes(size_t size, uint32_t seed);
} // namespace Fixtures
