/*
 * Converts whole images between texture formats and 32-bit BGRA bytes. toBGRA and fromBGRA hand
 * compressed formats to the block code and walk the others pixel by pixel. The block code handles
 * 4x4 pixels at a time: colour takes 8 bytes, and formats other than DXT1 put 8 bytes of alpha
 * before it. The encoders run the decoders on a probe block to get their palettes, so indices are
 * chosen against the values decoding will give. Source lengths are not passed in, so the caller
 * must supply enough bytes for the size and format.
 */
#include "platform/PixelConversion.h"

#include "base/LittleEndian.h"
#include "platform/RenderDevice.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace PixelConversion
{
namespace
{
// Red is in the top bits of the word but goes last in the bytes: 0xF800 gives {0, 0, 255}. Green
// has six bits, the others five.
void unpack565(uint16_t c, uint8_t bgr[3])
{
    bgr[2] = expand((c >> 11) & 0x1F, 5);
    bgr[1] = expand((c >> 5) & 0x3F, 6);
    bgr[0] = expand(c & 0x1F, 5);
}

// quant never exceeds the field's maximum for a byte, so the fields cannot overlap and need no
// masks. Red 132 packs to 16, which unpacks to 132 again.
uint16_t pack565(const uint8_t* bgr)
{
    return static_cast<uint16_t>((quant(bgr[2], 5) << 11) | (quant(bgr[1], 6) << 5) | quant(bgr[0], 5));
}

// Decodes one colour block into 16 BGRA pixels (alpha set only in 3-colour mode).
void decodeColorBlock(const uint8_t* block, bool allowThreeColor, uint8_t out[16][4])
{
    const uint16_t c0 = LittleEndian::getU16(block), c1 = LittleEndian::getU16(block + 2);
    uint8_t palette[4][4];
    unpack565(c0, palette[0]);
    unpack565(c1, palette[1]);
    palette[0][3] = palette[1][3] = 0xFF;
    // The order of the raw end points selects the palette. Larger first, or a format with its own
    // alpha, gives two blends at thirds: channel values 255 and 0 yield 170 and 85. Otherwise
    // there is one midpoint, 128 for the same values, and entry 3 is transparent black.
    if (c0 > c1 || !allowThreeColor) {
        for (int k = 0; k < 3; ++k) {
            palette[2][k] = static_cast<uint8_t>((2 * palette[0][k] + palette[1][k] + 1) / 3);
            palette[3][k] = static_cast<uint8_t>((palette[0][k] + 2 * palette[1][k] + 1) / 3);
        }
        palette[2][3] = palette[3][3] = 0xFF;
    } else {
        for (int k = 0; k < 3; ++k)
            palette[2][k] = static_cast<uint8_t>((palette[0][k] + palette[1][k] + 1) / 2);
        palette[2][3] = 0xFF;
        palette[3][0] = palette[3][1] = palette[3][2] = palette[3][3] = 0;
    }
    // Two bits per pixel, row by row from the lowest bits: a first byte of 0xE4 gives the top row
    // entries 0, 1, 2, 3.
    const uint32_t indices = LittleEndian::getU32(block + 4);
    for (int i = 0; i < 16; ++i)
        std::memcpy(out[i], palette[(indices >> (2 * i)) & 3], 4);
}

// Expands two end points and sixteen 3-bit indices. The order of the end points selects the table
// here too: a larger a0 gives six blends between them, otherwise there are four blends plus exact
// 0 and 255.
void decodeAlpha5(const uint8_t* block, uint8_t alpha[16])
{
    const uint32_t a0 = block[0], a1 = block[1];
    uint32_t table[8] = {a0, a1};
    // The added 3 or 2 rounds to nearest. End points 255 and 0 give (6 * 255 + 3) / 7 = 219 as the
    // first blend; 0 and 255 give (255 + 2) / 5 = 51.
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i)
            table[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
    } else {
        for (int i = 1; i < 5; ++i)
            table[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
        table[6] = 0;
        table[7] = 255;
    }
    // Indices cross byte boundaries (pixel 2 uses bits 6 to 8), so all 48 bits are gathered before
    // any is extracted.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        alpha[i] = static_cast<uint8_t>(table[(bits >> (3 * i)) & 7]);
}

// src must hold every block, including partly used ones: a 5x5 image has four, or 32 bytes in
// DXT1. A format other than DXT1, DXT2 or DXT3 is read as interpolated alpha, so callers must have
// checked that it is compressed.
bool decodeDXT(uint32_t format, const uint8_t* src, unsigned width, unsigned height, std::vector<uint8_t>& bgra)
{
    const unsigned bw = (width + 3) / 4, bh = (height + 3) / 4;
    const unsigned blockBytes = format == PF_DXT1 ? 8 : 16;
    bgra.assign(static_cast<size_t>(width) * height * 4, 0);
    for (unsigned by = 0; by < bh; ++by)
        for (unsigned bx = 0; bx < bw; ++bx) {
            const uint8_t* block = src + (static_cast<size_t>(by) * bw + bx) * blockBytes;
            uint8_t px[16][4];
            if (format == PF_DXT1) {
                decodeColorBlock(block, true, px);
            } else {
                // Without 3-colour mode each pixel comes out opaque, and the alpha from the first
                // 8 bytes then replaces byte 3.
                decodeColorBlock(block + 8, false, px);
                if (format == PF_DXT2 || format == PF_DXT3) {
                    // Even pixels use the low nibble. Multiplying by 17 maps 0..15 exactly onto
                    // 0..255, so 8 becomes 136.
                    for (int i = 0; i < 16; ++i)
                        px[i][3] = static_cast<uint8_t>(((block[i / 2] >> (4 * (i & 1))) & 0xF) * 17);
                } else {
                    uint8_t alpha[16];
                    decodeAlpha5(block, alpha);
                    for (int i = 0; i < 16; ++i)
                        px[i][3] = alpha[i];
                }
            }
            for (unsigned i = 0; i < 16; ++i) {
                const unsigned x = bx * 4 + i % 4, y = by * 4 + i / 4;
                // Edge blocks hold pixels outside the image; copying them would overwrite the next
                // row or run past the buffer.
                if (x < width && y < height)
                    std::memcpy(&bgra[(static_cast<size_t>(y) * width + x) * 4], px[i], 4);
            }
        }
    return true;
}

// A simple encoder: the end points are the two block colours farthest
// apart (exact for blocks of one or two colours), each pixel takes the
// nearest palette entry.
void encodeColorBlock(const uint8_t px[16][4], bool dxt1, uint8_t* out)
{
    // The zeros remain when every pixel of a DXT1 block is transparent: both end points are then 0
    // and each index becomes 3.
    uint8_t lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool transparent = false;
    // Starting below zero lets a one-colour block accept its first pair, whose distance is 0.
    int best = -1;
    for (int i = 0; i < 16; ++i) {
        // Transparent pixels are left out of the search so that their unseen colour cannot pull
        // the end points away from the visible ones.
        if (dxt1 && px[i][3] < 128) {
            transparent = true;
            continue;
        }
        // Starting at i pairs a pixel with itself, which a block with a single opaque pixel needs.
        for (int j = i; j < 16; ++j) {
            if (dxt1 && px[j][3] < 128)
                continue;
            int d = 0;
            for (int k = 0; k < 3; ++k)
                d += (int(px[i][k]) - int(px[j][k])) * (int(px[i][k]) - int(px[j][k]));
            if (d > best) {
                best = d;
                std::memcpy(hi, px[i], 3);
                std::memcpy(lo, px[j], 3);
            }
        }
    }
    // Different colours can pack to the same word, so order and equality are tested after packing,
    // on the values the decoder compares.
    uint16_t c0 = pack565(hi), c1 = pack565(lo);
    if (transparent) {
        if (c0 > c1)
            std::swap(c0, c1);  // 3-colour mode needs c0 <= c1
    } else {
        if (c0 < c1)
            std::swap(c0, c1);
        // Equal words would select 3-colour mode in DXT1. Lowering c1 leaves c0 as the wanted
        // colour; at 0 only c0 can move, and black is then matched by c1.
        if (c0 == c1) {
            // Keep 4-colour mode: every index then points at c0 anyway.
            if (c1 > 0)
                --c1;
            else
                ++c0;
        }
    }
    uint8_t block[8];
    block[0] = static_cast<uint8_t>(c0);
    block[1] = static_cast<uint8_t>(c0 >> 8);
    block[2] = static_cast<uint8_t>(c1);
    block[3] = static_cast<uint8_t>(c1 >> 8);
    uint8_t palette[16][4];
    uint8_t entries[4][4];
    {
        // Rebuild the four entries from a block whose indices are 0, 1, 2, 3.
        uint8_t probe[8];
        std::memcpy(probe, block, 4);
        const uint32_t seq = 0 | (1 << 2) | (2 << 4) | (3 << 6);
        probe[4] = static_cast<uint8_t>(seq);
        probe[5] = probe[6] = probe[7] = 0;
        // The first four pixels now hold entries 0 to 3 with the decoder's own rounding. Allowing
        // 3-colour mode suits the other formats as well, because without transparent pixels c0 is
        // larger than c1 by now.
        decodeColorBlock(probe, true, palette);
        for (int e = 0; e < 4; ++e)
            std::memcpy(entries[e], palette[e], 4);
    }
    // In 3-colour mode entry 3 is transparent, so an opaque pixel must not pick it, however dark
    // it is.
    const int usable = transparent ? 3 : 4;
    uint32_t indices = 0;
    for (int i = 0; i < 16; ++i) {
        int best = 0;
        if (transparent && px[i][3] < 128) {
            best = 3;
        } else {
            // Larger than any possible distance, 3 * 255 * 255 = 195075, so entry 0 is always
            // taken first; ties keep the lower index.
            int bestDistance = 1 << 30;
            for (int e = 0; e < usable; ++e) {
                int dist = 0;
                for (int k = 0; k < 3; ++k) {
                    const int d = int(px[i][k]) - int(entries[e][k]);
                    dist += d * d;
                }
                if (dist < bestDistance) {
                    bestDistance = dist;
                    best = e;
                }
            }
        }
        indices |= static_cast<uint32_t>(best) << (2 * i);
    }
    std::memcpy(out, block, 4);
    out[4] = static_cast<uint8_t>(indices);
    out[5] = static_cast<uint8_t>(indices >> 8);
    out[6] = static_cast<uint8_t>(indices >> 16);
    out[7] = static_cast<uint8_t>(indices >> 24);
}

// The largest alpha goes first, so a block with differing alphas gets the table of six blends.
// When all are equal the other table applies, and index 0 still gives the exact value.
void encodeAlpha5(const uint8_t alpha[16], uint8_t* out)
{
    uint8_t lo = 255, hi = 0;
    for (int i = 0; i < 16; ++i) {
        lo = std::min(lo, alpha[i]);
        hi = std::max(hi, alpha[i]);
    }
    out[0] = hi;
    out[1] = lo;
    // decodeAlpha5 writes 16 values, so the array needs that room although only the first eight
    // are searched.
    uint8_t table[16];
    uint8_t probe[8] = {hi, lo, 0, 0, 0, 0, 0, 0};
    // Indices 0..7 in the first 8 pixels give the table.
    uint64_t seq = 0;
    for (int i = 0; i < 8; ++i)
        seq |= static_cast<uint64_t>(i) << (3 * i);
    for (int i = 0; i < 6; ++i)
        probe[2 + i] = static_cast<uint8_t>(seq >> (8 * i));
    decodeAlpha5(probe, table);
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        int best = 0, bestDistance = 1 << 30;
        for (int e = 0; e < 8; ++e) {
            const int d = std::abs(int(alpha[i]) - int(table[e]));
            if (d < bestDistance) {
                bestDistance = d;
                best = e;
            }
        }
        bits |= static_cast<uint64_t>(best) << (3 * i);
    }
    for (int i = 0; i < 6; ++i)
        out[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
}

void encodeDXT(uint32_t format, const uint8_t* bgra, unsigned width, unsigned height, std::vector<uint8_t>& out)
{
    const unsigned bw = (width + 3) / 4, bh = (height + 3) / 4;
    const unsigned blockBytes = format == PF_DXT1 ? 8 : 16;
    // The zero fill matters: the 4-bit alpha path below ors its nibbles into these bytes.
    out.assign(static_cast<size_t>(bw) * bh * blockBytes, 0);
    // These two formats store colour multiplied by alpha. It is done before the end points are
    // chosen: 200 at alpha 128 becomes 100. decodeDXT returns the stored colours without dividing.
    const bool premultiply = format == PF_DXT2 || format == PF_DXT4;
    for (unsigned by = 0; by < bh; ++by)
        for (unsigned bx = 0; bx < bw; ++bx) {
            uint8_t px[16][4];
            for (unsigned i = 0; i < 16; ++i) {
                // Pixels beyond the edge repeat the last row or column.
                const unsigned x = std::min(bx * 4 + i % 4, width - 1), y = std::min(by * 4 + i / 4, height - 1);
                std::memcpy(px[i], bgra + (static_cast<size_t>(y) * width + x) * 4, 4);
                if (premultiply)
                    for (int k = 0; k < 3; ++k)
                        px[i][k] = static_cast<uint8_t>((px[i][k] * px[i][3] + 127) / 255);
            }
            uint8_t* block = out.data() + (static_cast<size_t>(by) * bw + bx) * blockBytes;
            if (format == PF_DXT1) {
                encodeColorBlock(px, true, block);
                continue;
            }
            if (format == PF_DXT2 || format == PF_DXT3) {
                for (int i = 0; i < 16; ++i)
                    block[i / 2] |= static_cast<uint8_t>(quant(px[i][3], 4) << (4 * (i & 1)));
            } else {
                uint8_t alpha[16];
                for (int i = 0; i < 16; ++i)
                    alpha[i] = px[i][3];
                encodeAlpha5(alpha, block);
            }
            // Passing false keeps pixels of low alpha in the colour match, since their alpha is
            // stored separately in the first 8 bytes.
            encodeColorBlock(px, false, block + 8);
        }
}
} // namespace

// Uncompressed rows must be packed without padding, because pixel i is read at i * bpp. Rows from
// a lock with a wider pitch have to be repacked first.
bool toBGRA(uint32_t format, const uint8_t* src, unsigned width, unsigned height, std::vector<uint8_t>& bgra)
{
    if (PixelFormat::isCompressed(format))
        return decodeDXT(format, src, width, height, bgra);
    const unsigned bpp = PixelFormat::bytesPerPixel(format);
    // A format rejected here leaves bgra untouched.
    if (!PixelFormat::isTextureFormat(format))
        return false;
    const size_t n = static_cast<size_t>(width) * height;
    bgra.resize(n * 4);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* s = src + i * bpp;
        uint8_t* d = &bgra[i * 4];
        // Two bytes are read only for 2-byte formats; for a 1-byte format the last pixel would
        // read past the source.
        const uint32_t v16 = bpp == 2 ? LittleEndian::getU16(s) : 0;
        switch (format) {
        case PF_A8R8G8B8: std::memcpy(d, s, 4); break;
        case PF_X8R8G8B8: std::memcpy(d, s, 3), d[3] = 0xFF; break;
        case PF_R8G8B8: std::memcpy(d, s, 3), d[3] = 0xFF; break;
        case PF_R5G6B5:
            d[2] = expand((v16 >> 11) & 0x1F, 5), d[1] = expand((v16 >> 5) & 0x3F, 6), d[0] = expand(v16 & 0x1F, 5), d[3] = 0xFF;
            break;
        case PF_X1R5G5B5:
        case PF_A1R5G5B5:
            d[2] = expand((v16 >> 10) & 0x1F, 5), d[1] = expand((v16 >> 5) & 0x1F, 5), d[0] = expand(v16 & 0x1F, 5);
            // The top bit carries alpha only in A1R5G5B5; with X1 its value is ignored and the
            // pixel is opaque.
            d[3] = format == PF_X1R5G5B5 || (v16 & 0x8000) ? 0xFF : 0;
            break;
        case PF_A4R4G4B4:
        case PF_X4R4G4B4:
            d[2] = expand((v16 >> 8) & 0xF, 4), d[1] = expand((v16 >> 4) & 0xF, 4), d[0] = expand(v16 & 0xF, 4);
            d[3] = format == PF_X4R4G4B4 ? 0xFF : expand((v16 >> 12) & 0xF, 4);
            break;
        case PF_R3G3B2:
            d[2] = expand((s[0] >> 5) & 7, 3), d[1] = expand((s[0] >> 2) & 7, 3), d[0] = expand(s[0] & 3, 2), d[3] = 0xFF;
            break;
        case PF_A8R3G3B2:
            // The low byte is laid out as in R3G3B2 and the high byte is a full 8-bit alpha.
            // Two-bit blue 2 expands to 170.
            d[2] = expand((v16 >> 5) & 7, 3), d[1] = expand((v16 >> 2) & 7, 3), d[0] = expand(v16 & 3, 2);
            d[3] = static_cast<uint8_t>(v16 >> 8);
            break;
        case PF_A8: d[0] = d[1] = d[2] = 0, d[3] = s[0]; break;
        default: return false;
        }
    }
    return true;
}

// Writes packed rows. Narrow formats lose precision and those without alpha drop it, so only
// pixels the format can represent survive a round trip.
bool fromBGRA(const uint8_t* bgra, unsigned width, unsigned height, uint32_t format, std::vector<uint8_t>& out)
{
    if (PixelFormat::isCompressed(format)) {
        encodeDXT(format, bgra, width, height, out);
        return true;
    }
    if (!PixelFormat::isTextureFormat(format))
        return false;
    const unsigned bpp = PixelFormat::bytesPerPixel(format);
    const size_t n = static_cast<size_t>(width) * height;
    out.resize(n * bpp);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* s = bgra + i * 4;
        uint8_t* d = &out[i * bpp];
        uint32_t v = 0;
        const uint32_t r = s[2], g = s[1], b = s[0], a = s[3];
        // Cases that continue have already written their bytes; those that break leave a 16-bit
        // value in v for the store after the switch.
        switch (format) {
        case PF_A8R8G8B8: std::memcpy(d, s, 4); continue;
        case PF_X8R8G8B8: std::memcpy(d, s, 3), d[3] = 0xFF; continue;
        case PF_R8G8B8: std::memcpy(d, s, 3); continue;
        case PF_A8: d[0] = static_cast<uint8_t>(a); continue;
        case PF_R3G3B2: d[0] = static_cast<uint8_t>((quant(r, 3) << 5) | (quant(g, 3) << 2) | quant(b, 2)); continue;
        case PF_R5G6B5: v = (quant(r, 5) << 11) | (quant(g, 6) << 5) | quant(b, 5); break;
        // Unused bits are written as ones, so the pixel also reads as opaque if taken for the
        // matching format with alpha.
        case PF_X1R5G5B5: v = 0x8000 | (quant(r, 5) << 10) | (quant(g, 5) << 5) | quant(b, 5); break;
        case PF_A1R5G5B5: v = (a >= 128 ? 0x8000 : 0) | (quant(r, 5) << 10) | (quant(g, 5) << 5) | quant(b, 5); break;
        case PF_A4R4G4B4: v = (quant(a, 4) << 12) | (quant(r, 4) << 8) | (quant(g, 4) << 4) | quant(b, 4); break;
        case PF_X4R4G4B4: v = 0xF000 | (quant(r, 4) << 8) | (quant(g, 4) << 4) | quant(b, 4); break;
        case PF_A8R3G3B2: v = (a << 8) | (quant(r, 3) << 5) | (quant(g, 3) << 2) | quant(b, 2); break;
        default: return false;
        }
        // Low byte first, whatever the host's byte order: pure red in R5G6B5 is 0xF800 and is
        // stored as 00 F8.
        d[0] = static_cast<uint8_t>(v);
        d[1] = static_cast<uint8_t>(v >> 8);
    }
    return true;
}
} // namespace PixelConversion
