#include "resources/FontFile.h"

#include "base/LittleEndian.h"

#include <cstring>
#include <stdexcept>

namespace FontFile
{
void putU16(std::vector<uint8_t>& out, uint16_t value)
{
    LittleEndian::putU16(out, value);
}

void putF32(std::vector<uint8_t>& out, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    LittleEndian::putU32(out, bits);
}

uint16_t getU16(const uint8_t* in)
{
    return LittleEndian::getU16(in);
}

uint32_t getU32(const uint8_t* in)
{
    return LittleEndian::getU32(in);
}

float getF32(const uint8_t* in)
{
    const uint32_t bits = getU32(in);
    float value = 0.0f;
    std::memcpy(&value, &bits, 4);
    return value;
}

std::vector<uint8_t> encode(const std::vector<sGlyph>& glyphs, const std::vector<sKerning>& kerning)
{
    if (glyphs.size() > 0xFFFF)
        throw std::length_error("a font file holds at most 65535 glyphs");
    std::vector<uint8_t> out;
    out.reserve(HEADER_SIZE + glyphs.size() * (GLYPH_SIZE + OFFSET_SIZE) + SPACER_SIZE + kerning.size() * KERNING_SIZE);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(MAGIC[i]));
    putU16(out, static_cast<uint16_t>(glyphs.size()));
    for (const sGlyph& g : glyphs)
    {
        putU16(out, g.code);
        putF32(out, g.left);
        putF32(out, g.top);
        putF32(out, g.width);
        putF32(out, g.height);
        putF32(out, g.advance);
    }
    out.insert(out.end(), SPACER_SIZE, 0);
    for (const sGlyph& g : glyphs)
    {
        putU16(out, g.code);
        putF32(out, g.offset_x);
        putF32(out, g.offset_y);
    }
    for (const sKerning& k : kerning)
    {
        putU16(out, k.first);
        putU16(out, k.second);
        putF32(out, k.x);
        putF32(out, k.y);
    }
    return out;
}
} // namespace FontFile
