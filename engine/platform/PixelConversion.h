#pragma once

// Pixels of every texture format to 32-bit B, G, R, A bytes and back:
// block-compressed (DXT) pixels both ways, and colour quantised on the CPU so
// a texture looks as its format makes it look. The devices widen what the
// hardware cannot take; the image decoder converts files to texture formats.

#include "base/Export.h"

#include <cstdint>
#include <vector>

namespace PixelConversion
{
// Quantising and expanding channels with rounding, so q -> expand -> q is exact.
inline uint32_t quant(uint32_t v8, uint32_t bits)
{
    const uint32_t max = (1u << bits) - 1;
    return (v8 * max + 127) / 255;
}
inline uint8_t expand(uint32_t q, uint32_t bits)
{
    const uint32_t max = (1u << bits) - 1;
    return static_cast<uint8_t>((q * 255 + max / 2) / max);
}

// Pixels of any texture format to A8R8G8B8 (B, G, R, A bytes), and back.
// False for a format a texture cannot have.
TK_API bool toBGRA(uint32_t format, const uint8_t* pixels, unsigned width, unsigned height, std::vector<uint8_t>& bgra);
TK_API bool fromBGRA(const uint8_t* bgra, unsigned width, unsigned height, uint32_t format, std::vector<uint8_t>& pixels);
} // namespace PixelConversion
