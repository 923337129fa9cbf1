#pragma once

#include "base/Export.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The ".tkf" byte layout, little-endian throughout:
//   "TFKT", glyph count N (u16);
//   N x { code u16; left, top, width, height, advance f32 }   (22 bytes each)
//   8 spare bytes;
//   N x { code u16; offset x, offset y f32 }                  (10 bytes each)
//   kerning pairs { first u16; second u16; x f32; y f32 }     (12 bytes each) to the end.
namespace FontFile
{
constexpr uint8_t MAGIC[4] = {'T', 'F', 'K', 'T'};
constexpr size_t HEADER_SIZE = 6;
constexpr size_t GLYPH_SIZE = 22;
constexpr size_t SPACER_SIZE = 8;
constexpr size_t OFFSET_SIZE = 10;
constexpr size_t KERNING_SIZE = 12;

struct sGlyph
{
    uint16_t code = 0;
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float advance = 0.0f;
    float offset_x = 0.0f;
    float offset_y = 0.0f;
};

struct sKerning
{
    uint16_t first = 0;
    uint16_t second = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// The whole file for these glyphs (at most 65535) and pairs.
TK_API std::vector<uint8_t> encode(const std::vector<sGlyph>& glyphs, const std::vector<sKerning>& kerning);

// Little-endian field helpers shared by the reader and the writer.
TK_API void putU16(std::vector<uint8_t>& out, uint16_t value);
TK_API void putF32(std::vector<uint8_t>& out, float value);
TK_API uint16_t getU16(const uint8_t* in);
TK_API uint32_t getU32(const uint8_t* in);
TK_API float getF32(const uint8_t* in);
} // namespace FontFile
