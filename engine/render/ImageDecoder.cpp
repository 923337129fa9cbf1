/*
 * Turns BMP, DDS, PNG and JPEG data held in memory into an sDecodedImage, then converts or pads
 * the result. decode() picks a decoder from the leading bytes and reports failure through its
 * return value, while decodePNG and decodeJPEG raise an error instead. Uncompressed pictures come
 * out as B, G, R, A bytes whatever the file stored, DXT blocks are kept as they are, and
 * fileFormat remembers the nearest texture format so that convert() can choose it later. libpng
 * and libjpeg report errors by longjmp, so their calls are confined to functions that clean up by
 * hand after setjmp.
 */
#include "render/ImageDecoder.h"

#include "core/Exception.h"
#include "core/LogManager.h"
#include "core/WString.h"
#include "platform/PixelConversion.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <zlib.h>

namespace ImageDecoder
{
namespace
{
// Raised before the decoding starts, so attempts that fail are counted too. BMP and DDS pictures
// do not touch it.
std::atomic<uint64_t> s_decoded{0};  // PNG and JPEG pictures decoded
thread_local int t_quiet = 0;         // QuietDecoding objects on this thread
thread_local bool t_spoke = false;    // a decoder had something to log meanwhile
} // namespace

QuietDecoding::QuietDecoding()
{
    // Only the outermost object on a thread clears the flag. A nested one therefore also reports
    // what was logged before it was created, and its end does not lose that for the outer one.
    if (t_quiet++ == 0)
        t_spoke = false;
}

QuietDecoding::~QuietDecoding()
{
    // The counter is thread-local, so an object has to be destroyed on the thread that created it;
    // otherwise one thread stays quiet and the other's count goes below zero.
    --t_quiet;
}

bool QuietDecoding::spoke() const
{
    return t_spoke;
}

namespace
{
uint16_t rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The top byte is widened to unsigned before the shift, because shifting a value of 128 or more by
// 24 would not fit a signed int.
uint32_t rd32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// Returns the error code so that a decoder can refuse its input in one statement. The reason is
// optional: why may be null.
int32_t bad(std::string* why, const char* text)
{
    if (why)
        *why = text;
    return RDERR_INVALIDDATA;
}

// Buffers the C decoders hand over, freed also when a later allocation throws.
struct MallocDeleter
{
    void operator()(void* p) const { std::free(p); }
};

bool sizeOk(unsigned w, unsigned h)
{
    // Each side is limited first, then the size of the picture at 4 bytes per pixel, computed in
    // 64 bits so that the product cannot wrap before it is compared.
    return w > 0 && h > 0 && w <= MAX_DIMENSION && h <= MAX_DIMENSION && static_cast<uint64_t>(w) * h * 4 <= MAX_BYTES;
}

// A channel described by a bit mask (DDS and BMP bit fields).
struct sMaskChannel
{
    uint32_t mask = 0;
    unsigned shift = 0;
    unsigned bits = 0;
    // Finds the lowest run of set bits. For 0xF800 the first loop stops at shift 11 and the second
    // counts 5 bits. A zero mask must return early, since the first loop would find no set bit to
    // stop at.
    explicit sMaskChannel(uint32_t m) : mask(m)
    {
        if (!m)
            return;
        while (!((m >> shift) & 1))
            ++shift;
        // The limit of 32 matters for masks that reach the top bit: with 0xFF000000 the run ends
        // at 24 + 8, and a further test would shift by the full width of the type.
        while (bits + shift < 32 && ((m >> (shift + bits)) & 1))
            ++bits;
    }
    // Gives the channel as 8 bits, or the caller's value when the format has no such channel;
    // callers pass 0 for colours and 0xFF for alpha, which makes the picture opaque.
    uint8_t get(uint32_t pixel, uint8_t missing) const
    {
        if (!mask)
            return missing;
        const uint32_t v = (pixel & mask) >> shift;
        // Wide channels keep their top 8 bits: a 10-bit 1023 is shifted right by 2 and gives 255.
        if (bits >= 8)
            return static_cast<uint8_t>(v >> (bits - 8));
        return PixelConversion::expand(v, bits);
    }
};

void log(int level, const WString& text)
{
    // While a QuietDecoding object lives on this thread, the message is dropped and only the fact
    // that there was one is kept for spoke().
    if (t_quiet > 0) {
        t_spoke = true;
        return;
    }
    if (iLogManager* lm = iLogManager::getInstance())
        if (iLog* l = lm->getLog(u"game"))
            l->write(level, text);
}
} // namespace

// Looks at the leading bytes only, and its size limits are not those of the decoders: DDS data of
// 113 to 127 bytes is recognised here and then refused by decodeDDS. A result other than
// IMAGE_UNKNOWN does not promise that the picture decodes.
eImageType sniff(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    if (!p)
        return IMAGE_UNKNOWN;
    if (size > 54 && p[0] == 'B' && p[1] == 'M')
        return IMAGE_BMP;
    if (size > 112 && std::memcmp(p, "DDS ", 4) == 0)
        return IMAGE_DDS;
    if (size > 4 && p[0] == 0x89 && p[1] == 'P' && p[2] == 'N' && p[3] == 'G')
        return IMAGE_PNG;
    // Matches a JPEG whose first segment is a JFIF header of length 16. One that opens with
    // another segment, such as Exif, is reported as unknown. The twelfth byte of the array is not
    // compared.
    static const uint8_t JFIF[12] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00};
    if (size >= 12 && std::memcmp(p, JFIF, 11) == 0)
        return IMAGE_JPEG;
    return IMAGE_UNKNOWN;
}

// ------------------------------------------------------------------ BMP
int32_t decodeBMP(const void* data, size_t size, sDecodedImage& out, std::string* why)
{
    const auto* p = static_cast<const uint8_t*>(data);
    if (!p || size < 26 || p[0] != 'B' || p[1] != 'M')
        return bad(why, "not a BMP file");
    const uint32_t pixelOffset = rd32(p + 10);
    const uint32_t headerSize = rd32(p + 14);
    // Added in 64 bits, because a header size near the 32-bit limit would otherwise wrap and pass.
    // Every header read below relies on this check.
    if (headerSize < 12 || 14ull + headerSize > size)
        return bad(why, "truncated BMP header");
    int64_t width, height;
    unsigned bits, compression = 0, colorsUsed = 0;
    uint32_t masks[4] = {0, 0, 0, 0};
    unsigned paletteEntrySize = 4;
    // The 12-byte header has 16-bit dimensions, no compression field and palette entries of 3
    // bytes instead of 4.
    if (headerSize == 12) {
        width = rd16(p + 18);
        // Read as signed, since a negative height marks rows stored from the top down.
        height = static_cast<int16_t>(rd16(p + 20));
        bits = rd16(p + 24);
        paletteEntrySize = 3;
    } else {
        if (headerSize < 40)
            return bad(why, "unsupported BMP header");
        width = static_cast<int32_t>(rd32(p + 18));
        height = static_cast<int32_t>(rd32(p + 22));
        bits = rd16(p + 28);
        compression = rd32(p + 30);
        colorsUsed = rd32(p + 46);
        if (compression == 3 || compression == 6) {
            // The masks follow a 40-byte header, or are part of a longer one.
            const size_t at = 14 + 40;
            // The alpha mask is read only where it is sure to be one: with compression 6, or when
            // the header is long enough to contain it. After a plain 40-byte header the fourth
            // value would already be palette or pixel data.
            const unsigned count = compression == 6 || headerSize >= 56 ? 4 : 3;
            if (at + count * 4 > size)
                return bad(why, "truncated BMP bit fields");
            for (unsigned i = 0; i < count; ++i)
                masks[i] = rd32(p + at + i * 4);
        } else if (headerSize >= 56 && compression == 0) {
            masks[3] = 0;  // BI_RGB ignores any alpha mask
        }
    }
    const bool topDown = height < 0;
    // The heights are held in 64 bits so that negating the lowest 32-bit value does not overflow;
    // sizeOk then refuses it if it exceeds the limit.
    if (topDown)
        height = -height;
    if (width <= 0 || !sizeOk(static_cast<unsigned>(width), static_cast<unsigned>(height)))
        return bad(why, "bad BMP dimensions");
    if (compression != 0 && compression != 3 && compression != 6)
        return bad(why, "compressed BMP files are not supported");
    if ((compression == 3 || compression == 6) && bits != 16 && bits != 32)
        return bad(why, "bit fields need 16 or 32 bits per pixel");
    const unsigned w = static_cast<unsigned>(width), h = static_cast<unsigned>(height);
    // Rows are padded to a multiple of 4 bytes. Three pixels of 24 bits are 72 bits: (72 + 31) /
    // 32 is 3, so the row takes 12 bytes, 9 of them pixels.
    const uint64_t stride = ((static_cast<uint64_t>(w) * bits + 31) / 32) * 4;
    // The offset is compared first, so the subtraction cannot wrap. Once this passes, every row
    // read in the loop below lies inside the data.
    if (pixelOffset > size || stride * h > size - pixelOffset)
        return bad(why, "BMP pixel data is truncated");

    // Palette
    std::vector<uint8_t> palette;  // B, G, R per entry
    if (bits <= 8) {
        if (bits != 1 && bits != 4 && bits != 8)
            return bad(why, "unsupported BMP bit depth");
        // A count of zero stands for the full palette of the bit depth, such as 16 entries for 4
        // bits.
        unsigned entries = colorsUsed ? colorsUsed : (1u << bits);
        if (entries > 256)
            return bad(why, "bad BMP palette size");
        const size_t at = 14 + headerSize;
        // The palette has to end where the pixels begin or earlier. As pixelOffset was found to
        // lie within the data, this also bounds the copies below.
        if (at + static_cast<size_t>(entries) * paletteEntrySize > pixelOffset)
            return bad(why, "BMP palette is truncated");
        // Always room for 256 entries, whatever the file supplies: an index beyond its own palette
        // then reads black instead of running past the vector.
        palette.resize(256 * 3, 0);
        for (unsigned i = 0; i < entries; ++i)
            std::memcpy(&palette[i * 3], p + at + i * paletteEntrySize, 3);
    } else if (bits != 16 && bits != 24 && bits != 32) {
        return bad(why, "unsupported BMP bit depth");
    }

    // Without bit fields the layouts are fixed: 5-5-5 for 16 bits and 8-8-8 for 32 bits. Alpha
    // keeps a zero mask, so the fourth byte of a 32-bit pixel is ignored and the picture is
    // opaque.
    if (compression == 0 && bits == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    }
    if (compression == 0 && bits == 32) {
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;
    }
    const sMaskChannel r(masks[0]), g(masks[1]), b(masks[2]), a(masks[3]);

    // The output is first touched here, after the last check, so a refused file leaves it
    // unchanged.
    out = sDecodedImage();
    out.fileType = IFF_BMP;
    out.format = PF_A8R8G8B8;
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<size_t>(w) * h * 4);
    for (unsigned y = 0; y < h; ++y) {
        // Files normally store the bottom row first, so output row 0 comes from stored row h - 1
        // unless the height was negative.
        const uint8_t* row = p + pixelOffset + stride * (topDown ? y : h - 1 - y);
        uint8_t* dst = out.pixels.data() + static_cast<size_t>(y) * w * 4;
        for (unsigned x = 0; x < w; ++x, dst += 4) {
            if (bits <= 8) {
                const unsigned bitPos = x * bits;
                // The leftmost pixel sits in the highest bits of a byte. With 4 bits, x = 2 gives
                // bit position 8, so byte 1 shifted right by 4; x = 3 gives position 12, the same
                // byte unshifted.
                const unsigned index = (row[bitPos / 8] >> (8 - bits - bitPos % 8)) & ((1u << bits) - 1);
                std::memcpy(dst, &palette[index * 3], 3);
                dst[3] = 0xFF;
            } else if (bits == 24) {
                std::memcpy(dst, row + x * 3, 3);
                dst[3] = 0xFF;
            } else {
                const uint32_t v = bits == 16 ? rd16(row + x * 2) : rd32(row + x * 4);
                dst[0] = b.get(v, 0);
                dst[1] = g.get(v, 0);
                dst[2] = r.get(v, 0);
                dst[3] = a.get(v, 0xFF);
            }
        }
    }
    // The pixels are already 8 bits per channel; this only records what the file resembled, for
    // automaticFormat(). In 16 bits, one alpha bit means A1R5G5B5 and any other alpha mask
    // A4R4G4B4; without alpha, the green mask decides.
    if (bits <= 8 || bits == 24)
        out.fileFormat = bits == 24 ? PF_R8G8B8 : PF_X8R8G8B8;
    else if (bits == 16)
        out.fileFormat = masks[3] ? (a.bits == 1 ? PF_A1R5G5B5 : PF_A4R4G4B4)
                         : g.bits == 6 ? PF_R5G6B5
                         : masks[1] == 0x00F0 ? PF_X4R4G4B4
                                              : PF_X1R5G5B5;
    else
        out.fileFormat = masks[3] ? PF_A8R8G8B8 : PF_X8R8G8B8;
    return RD_OK;
}

// ------------------------------------------------------------------ DDS
int32_t decodeDDS(const void* data, size_t size, sDecodedImage& out, std::string* why)
{
    const auto* p = static_cast<const uint8_t*>(data);
    // The 4-byte signature and the 124-byte header make 128 bytes, so all the fixed offsets read
    // below are inside the data.
    if (!p || size < 128 || std::memcmp(p, "DDS ", 4) != 0)
        return bad(why, "not a DDS file");
    const uint8_t* d = p + 4;
    if (rd32(d) != 124)
        return bad(why, "bad DDS header size");
    const unsigned height = rd32(d + 8), width = rd32(d + 12);
    const uint32_t caps2 = rd32(d + 108);
    const uint8_t* pf = d + 72;
    const uint32_t pfFlags = rd32(pf + 4), fourCC = rd32(pf + 8), bitCount = rd32(pf + 12);
    const uint32_t masks[4] = {rd32(pf + 16), rd32(pf + 20), rd32(pf + 24), rd32(pf + 28)};
    if (!sizeOk(width, height))
        return bad(why, "bad DDS dimensions");
    if (caps2 & (0x200 | 0x200000))
        return bad(why, "cube and volume DDS files are not supported");
    const uint8_t* pixels = p + 128;
    const size_t available = size - 128;

    // The output is reset before the pixel format is checked, so a refusal after this point leaves
    // it with the new type and dimensions but no pixels.
    out = sDecodedImage();
    out.fileType = IFF_DDS;
    out.width = width;
    out.height = height;
    if (pfFlags & 0x4) {
        if (fourCC != PF_DXT1 && fourCC != PF_DXT2 && fourCC != PF_DXT3 && fourCC != PF_DXT4 && fourCC != PF_DXT5)
            return bad(why, "unsupported DDS four-character code");
        // Only the bytes of one picture at full size are required and copied; whatever follows
        // them, such as smaller mip levels, is ignored.
        const uint64_t bytes = PixelFormat::imageBytes(fourCC, width, height);
        if (bytes > available)
            return bad(why, "DDS pixel data is truncated");
        // The block formats are compared with the code in the file directly, so that code serves
        // as the format and the blocks need no decoding here.
        out.format = out.fileFormat = fourCC;
        out.pixels.assign(pixels, pixels + bytes);
        return RD_OK;
    }
    const bool rgb = (pfFlags & 0x40) != 0, luminance = (pfFlags & 0x20000) != 0, alphaOnly = (pfFlags & 0x2) != 0;
    if (!rgb && !luminance && !alphaOnly)
        return bad(why, "unsupported DDS pixel format");
    if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return bad(why, "unsupported DDS bit count");
    const unsigned bpp = bitCount / 8;
    // Rows are taken as tightly packed, unlike in BMP: 3 pixels of 24 bits are 9 bytes, with no
    // padding.
    const uint64_t rowBytes = static_cast<uint64_t>(width) * bpp;
    if (rowBytes * height > available)
        return bad(why, "DDS pixel data is truncated");
    // The alpha mask counts only when the flags announce alpha; otherwise its value in the header
    // is ignored and the pixels become opaque.
    const uint32_t alphaMask = (pfFlags & (0x1 | 0x2)) ? masks[3] : 0;
    // A luminance file describes its single channel in the first mask, which is then kept away
    // from red and goes to l instead.
    const sMaskChannel r(luminance || alphaOnly ? 0 : masks[0]), g(luminance || alphaOnly ? 0 : masks[1]),
        b(luminance || alphaOnly ? 0 : masks[2]), a(alphaMask), l(luminance ? masks[0] : 0);
    out.format = PF_A8R8G8B8;
    out.pixels.resize(static_cast<size_t>(width) * height * 4);
    for (unsigned y = 0; y < height; ++y) {
        const uint8_t* row = pixels + rowBytes * y;
        uint8_t* dst = out.pixels.data() + static_cast<size_t>(y) * width * 4;
        for (unsigned x = 0; x < width; ++x, dst += 4) {
            // Cleared for each pixel because the copy fills only bpp bytes; with 24 bits the top
            // byte must be zero. The copied bytes land at the low end on a little-endian machine,
            // which the masks rely on.
            uint32_t v = 0;
            std::memcpy(&v, row + x * bpp, bpp);
            if (luminance) {
                dst[0] = dst[1] = dst[2] = l.get(v, 0);
            } else if (alphaOnly && !rgb) {
                dst[0] = dst[1] = dst[2] = 0;
            } else {
                dst[0] = b.get(v, 0);
                dst[1] = g.get(v, 0);
                dst[2] = r.get(v, 0);
            }
            dst[3] = a.get(v, 0xFF);
        }
    }
    // The file's own format when it is one textures have.
    struct sKnown
    {
        uint32_t bits, r, g, b, a, format;
    };
    static const sKnown KNOWN[] = {
        {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, PF_A8R8G8B8}, {32, 0xFF0000, 0xFF00, 0xFF, 0, PF_X8R8G8B8},
        {24, 0xFF0000, 0xFF00, 0xFF, 0, PF_R8G8B8},            {16, 0xF800, 0x7E0, 0x1F, 0, PF_R5G6B5},
        {16, 0x7C00, 0x3E0, 0x1F, 0x8000, PF_A1R5G5B5},        {16, 0x7C00, 0x3E0, 0x1F, 0, PF_X1R5G5B5},
        {16, 0xF00, 0xF0, 0xF, 0xF000, PF_A4R4G4B4},           {16, 0xF00, 0xF0, 0xF, 0, PF_X4R4G4B4},
        {8, 0xE0, 0x1C, 0x3, 0, PF_R3G3B2},                    {16, 0xE0, 0x1C, 0x3, 0xFF00, PF_A8R3G3B2},
        {8, 0, 0, 0, 0xFF, PF_A8},
    };
    // The fallback for layouts not in the table, which decode through their masks all the same.
    // Luminance pictures always keep it. For alpha-only files the colour masks are compared as
    // zero, so 8 bits with alpha mask 0xFF match PF_A8 whatever the header holds for the colours.
    out.fileFormat = alphaMask ? PF_A8R8G8B8 : PF_X8R8G8B8;
    if (!luminance)
        for (const sKnown& k : KNOWN)
            if (k.bits == bitCount && k.r == (alphaOnly && !rgb ? 0 : masks[0]) && k.g == (alphaOnly && !rgb ? 0 : masks[1]) &&
                k.b == (alphaOnly && !rgb ? 0 : masks[2]) && k.a == alphaMask)
                out.fileFormat = k.format;
    return RD_OK;
}

// ------------------------------------------------------------------ PNG
namespace
{
struct sPngSource
{
    const uint8_t* data;
    size_t size;
    // Never greater than size: pngRead checks before it advances, and its subtraction depends on
    // that.
    size_t pos;
};

void pngRead(png_structp png, png_bytep out, png_size_t count)
{
    auto* src = static_cast<sPngSource*>(png_get_io_ptr(png));
    // png_error does not return, so a short read ends the decoding and the copy below is never
    // reached with too large a count.
    if (count > src->size - src->pos)
        png_error(png, "read past the end of the data");
    std::memcpy(out, src->data + src->pos, count);
    src->pos += count;
}

// Every chunk (length, type, data, CRC) lies inside the data. libpng
// allocates and clears a chunk's whole declared length before reading it, so
// a few bytes claiming a 2 GiB text chunk would cost that much first.
bool pngChunksFit(const uint8_t* data, size_t size)
{
    // The walk starts behind the 8-byte signature, which is not examined here.
    size_t pos = 8;
    while (pos + 8 <= size) {
        const uint32_t length = (uint32_t(data[pos]) << 24) | (data[pos + 1] << 16) | (data[pos + 2] << 8) | data[pos + 3];
        // Compared by subtraction, so a huge declared length cannot overflow a sum. With 20 bytes
        // left, a length of 8 just fits: 8 bytes of length and type, 8 of data and 4 of CRC.
        if (length > size - pos - 8 || size - pos - 8 - length < 4)
            return false;
        if (std::memcmp(data + pos + 4, "IEND", 4) == 0)
            return true;
        pos += 12 + size_t(length);
    }
    // Data that ends between chunks is libpng's to report.
    return true;
}

// libpng requires its error handler not to return. The log statement is complete before the jump,
// so its temporary strings are already destroyed and nothing is skipped.
void pngError(png_structp png, png_const_charp message)
{
    log(LOG_ERROR, WString(u"PNG Error: ") + ANSI::fromUTF8(message ? message : ""));
    png_longjmp(png, 1);
}

// Unlike pngError this returns, and libpng goes on decoding.
void pngWarning(png_structp, png_const_charp message)
{
    log(LOG_WARNING, WString(u"PNG warning: ") + ANSI::fromUTF8(message ? message : ""));
}

enum ePngResult
{
    PNG_OK,
    PNG_NO_READ_STRUCT,
    PNG_NO_INFO_STRUCT,
    PNG_FAILED,
};

// Only plain data lives across the setjmp below, so a longjmp out of libpng
// skips no destructor.
// Decodes straight into pixels (resized to the picture), which are left as
// they were when it fails.
ePngResult pngDecode(sPngSource* source, unsigned* widthOut, unsigned* heightOut, std::vector<uint8_t>& pixels)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png)
        return PNG_NO_READ_STRUCT;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return PNG_NO_INFO_STRUCT;
    }
    // The picture is decoded into a buffer of its own, which replaces the
    // pixels once it is whole.
    std::vector<uint8_t>* volatile buffer = nullptr;
    // Both pointers are set after setjmp and read again once a longjmp has come back. Only
    // volatile guarantees that the values seen then are the latest ones.
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        // Every png_error below ends up here. Whatever was not allocated yet is still null, which
        // free and delete accept.
        std::free(rows);
        delete buffer;
        png_destroy_read_struct(&png, &info, nullptr);
        return PNG_FAILED;
    }
    // Has to precede png_read_info, which then refuses larger dimensions while it reads the
    // header.
    png_set_user_limits(png, MAX_DIMENSION, MAX_DIMENSION);
    png_set_read_fn(png, source, pngRead);
    if (!pngChunksFit(source->data, source->size))
        png_error(png, "a chunk runs past the end of the data");
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    if (static_cast<uint64_t>(width) * height * 4 > MAX_BYTES)
        png_error(png, "image too large");

    // The transforms from here on bring every colour type to 8-bit B, G, R, A. Samples of 16 bits
    // lose their low byte, and those below 8 bits are unpacked to one per byte.
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (bitDepth < 8)
        png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    // Unpacking alone would leave small values, such as 0 and 1 for 1-bit grey; this scales them
    // to the full range, 0 and 255.
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    // Stays in use when the file has no gAMA chunk, as png_get_gAMA then leaves it alone.
    // Multiplied by the display gamma of 2.2 it is about 1, which means no correction.
    double fileGamma = 0.45455;
    png_get_gAMA(png, info, &fileGamma);
    png_set_gamma(png, 2.2, fileGamma);
    // An sBIT chunk only records how many bits were significant; the samples
    // are already scaled to the full range, so they are used as they are.
    png_set_bgr(png);
    // Adds an opaque fourth byte to pictures without alpha; alpha from the file or from a tRNS
    // chunk is kept.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Must follow the last transform: only then does png_get_rowbytes describe the converted rows
    // instead of the stored ones.
    png_read_update_info(png, info);
    const png_size_t rowBytes = png_get_rowbytes(png, info);
    // The row pointers and the later users of the pixels count on exactly 4 bytes per pixel, so
    // any other layout is refused before memory is allocated.
    if (rowBytes != static_cast<png_size_t>(width) * 4)
        png_error(png, "unexpected row size after the transforms");
    // Carries the failure out of the try block, so that png_error jumps neither from inside a
    // catch handler nor across an exception in flight.
    bool allocated = false;
    buffer = new (std::nothrow) std::vector<uint8_t>();
    if (buffer != nullptr) {
        try {
            buffer->resize(rowBytes * height);
            allocated = true;
        } catch (const std::bad_alloc&) {
        }
    }
    if (!allocated)
        png_error(png, "out of memory");
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!rows)
        png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = buffer->data() + rowBytes * y;
    png_read_image(png, rows);
    // Reads on to the end chunk, so an error after the pixel data still discards the picture.
    png_read_end(png, nullptr);
    std::free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    pixels = std::move(*buffer);
    delete buffer;
    *widthOut = width;
    *heightOut = height;
    return PNG_OK;
}
} // namespace

// Checks a PNG without unpacking it: the header, the limits on its dimensions, the CRC of each
// chunk up to IEND and the presence of image data. The compressed contents may still fail to
// decode. The width and height may have been written even when it returns false.
bool wholePngSize(const void* data, size_t size, unsigned& width, unsigned& height)
{
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const auto* p = static_cast<const uint8_t*>(data);
    // The smallest possible length: 8 bytes of signature, 25 for the IHDR chunk (12 around 13
    // bytes of data) and 12 for an empty IEND. It also covers the fixed reads below.
    if (p == nullptr || size < 8 + 25 + 12 || std::memcmp(p, SIGNATURE, 8) != 0)
        return false;
    auto be32 = [p](size_t at) {
        return (uint32_t(p[at]) << 24) | (uint32_t(p[at + 1]) << 16) | (uint32_t(p[at + 2]) << 8) | uint32_t(p[at + 3]);
    };
    if (be32(8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return false;
    width = be32(16);
    height = be32(20);
    if (width == 0 || height == 0 || width > MAX_DIMENSION || height > MAX_DIMENSION ||
        static_cast<uint64_t>(width) * height * 4 > MAX_BYTES)
        return false;
    bool imageData = false;
    size_t pos = 8;
    while (pos + 12 <= size) {
        const uint32_t length = be32(pos);
        if (length > size - pos - 12)
            return false;
        // The CRC covers the chunk's type and data but not its length field, hence the start at
        // pos + 4 and the 4 extra bytes.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), p + pos + 4, static_cast<uInt>(length + 4));
        if (crc != be32(pos + 8 + length))
            return false;
        if (std::memcmp(p + pos + 4, "IDAT", 4) == 0)
            imageData = true;
        if (std::memcmp(p + pos + 4, "IEND", 4) == 0)
            return imageData;
        pos += 12 + size_t(length);
    }
    // The chunks ran out before IEND, so the file is cut short.
    return false;
}

namespace
{
ePngResult decodePngInto(const void* data, size_t size, sDecodedImage& out)
{
    ++s_decoded;
    // Null data becomes an empty source, which libpng's first read then reports as an ordinary
    // error.
    sPngSource source{static_cast<const uint8_t*>(data), data ? size : 0, 0};
    std::vector<uint8_t> pixels;
    unsigned width = 0, height = 0;
    const ePngResult result = pngDecode(&source, &width, &height, pixels);
    if (result != PNG_OK)
        return result;
    // Replaced only after success, so a failed decode leaves the caller's picture alone.
    out = sDecodedImage();
    out.fileType = IFF_PNG;
    out.format = out.fileFormat = PF_A8R8G8B8;
    out.width = width;
    out.height = height;
    out.pixels = std::move(pixels);
    return PNG_OK;
}
} // namespace

void decodePNG(const void* data, size_t size, sDecodedImage& out)
{
    // The failure cases have no break: they count on raiseText not returning.
    switch (decodePngInto(data, size, out)) {
    case PNG_NO_READ_STRUCT: Debug::raiseText(u"png_create_read_struct: failed");
    case PNG_NO_INFO_STRUCT: Debug::raiseText(u"png_create_info_struct: failed");
    case PNG_FAILED: Debug::raiseText(u"Undefined PNG Error");
    case PNG_OK: break;
    }
}

// ------------------------------------------------------------------ JPEG
namespace
{
struct sJpegError
{
    // Has to stay the first member: the handlers receive a pointer to it and cast that to the
    // whole sJpegError.
    jpeg_error_mgr manager;
    // The library's own emit_message, saved so that jpegEmit can pass on whatever it does not
    // handle itself.
    void (*standardEmit)(j_common_ptr, int);
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces the library's default, which would end the process. The text is formatted before the
// jump, while the decompressor still exists.
void jpegErrorExit(j_common_ptr info)
{
    auto* error = reinterpret_cast<sJpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// The library fills data that ends early with grey and goes on: a few bytes
// of header would then stand for a whole picture of any size. Here that
// ends the decoding like any other error.
void jpegEmit(j_common_ptr info, int level)
{
    // Negative levels are warnings. Other warnings go to the standard handler, which counts them
    // and lets the decoding continue.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        (*info->err->error_exit)(info);
    reinterpret_cast<sJpegError*>(info->err)->standardEmit(info, level);
}

void jpegOutput(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    log(LOG_WARNING, WString(u"JPEG warning: ") + ANSI::fromUTF8(text));
}

// Lets jpegDecode's own checks fail by the same route as library errors, through the cleanup after
// setjmp.
[[noreturn]] void jpegFail(sJpegError* error, const char* text)
{
    std::snprintf(error->message, sizeof error->message, "%s", text);
    std::longjmp(error->jump, 1);
}

enum eJpegResult
{
    JPEG_OK,
    JPEG_NOT_RGB,
    JPEG_FAILED,
};

// On JPEG_OK the caller owns the returned pixels, three bytes each in R, G, B order, and must
// release them with free. With the other results nothing is handed over.
eJpegResult jpegDecode(const uint8_t* data, size_t size, sJpegError* error, uint8_t** pixelsOut, unsigned* widthOut,
                       unsigned* heightOut)
{
    jpeg_decompress_struct info;
    // Cleared so that jpeg_destroy_decompress finds no memory manager, and does nothing, if
    // creating the decompressor is what fails.
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&error->manager);
    error->manager.error_exit = jpegErrorExit;
    error->manager.output_message = jpegOutput;
    error->standardEmit = error->manager.emit_message;
    error->manager.emit_message = jpegEmit;
    error->message[0] = 0;
    uint8_t* volatile pixels = nullptr;
    // Set before jpeg_create_decompress because that call can already report an error, and the
    // jump needs a valid target.
    if (setjmp(error->jump)) {
        std::free(pixels);
        jpeg_destroy_decompress(&info);
        return JPEG_FAILED;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.image_width > MAX_DIMENSION || info.image_height > MAX_DIMENSION)
        jpegFail(error, "Maximum supported image dimension exceeded");
    // A few bytes of header can claim a huge picture: refuse it before any
    // of it is allocated, as the other formats do.
    if (!sizeOk(info.image_width, info.image_height))
        jpegFail(error, "image too large");
    jpeg_start_decompress(&info);
    // Greyscale pictures come out with one component and CMYK ones with four, so both are refused.
    // No pixels have been allocated yet, which leaves only the decompressor to destroy.
    if (info.output_components != 3 || info.out_color_space != JCS_RGB) {
        jpeg_abort_decompress(&info);
        jpeg_destroy_decompress(&info);
        return JPEG_NOT_RGB;
    }
    const unsigned width = info.output_width, height = info.output_height;
    pixels = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width) * height * 3));
    if (!pixels)
        jpegFail(error, "Insufficient memory");
    // jpeg_read_scanlines advances output_scanline, which both ends the loop and selects the
    // destination of the next row.
    while (info.output_scanline < height) {
        JSAMPROW row = pixels + static_cast<size_t>(info.output_scanline) * width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    // Can still raise an error; pixels is handed to the caller only afterwards, so the cleanup
    // above can free it without conflict.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    *pixelsOut = pixels;
    *widthOut = width;
    *heightOut = height;
    return JPEG_OK;
}
} // namespace

namespace
{
eJpegResult decodeJpegInto(const void* data, size_t size, sDecodedImage& out, sJpegError& error)
{
    ++s_decoded;
    uint8_t* decoded = nullptr;
    unsigned width = 0, height = 0;
    const eJpegResult result = jpegDecode(static_cast<const uint8_t*>(data), data ? size : 0, &error, &decoded, &width, &height);
    if (result != JPEG_OK)
        return result;
    // Takes ownership before the resize below, which may throw and would otherwise leak the
    // decoded buffer.
    const std::unique_ptr<uint8_t, MallocDeleter> owned(decoded);
    const uint8_t* rgb = decoded;
    out = sDecodedImage();
    out.fileType = IFF_JPG;
    out.format = PF_A8R8G8B8;
    out.fileFormat = PF_R8G8B8;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * height * 4);
    // Swaps red and blue and adds opaque alpha: the bytes 10, 20, 30 become 30, 20, 10, 255.
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
        out.pixels[i * 4 + 0] = rgb[i * 3 + 2];
        out.pixels[i * 4 + 1] = rgb[i * 3 + 1];
        out.pixels[i * 4 + 2] = rgb[i * 3 + 0];
        out.pixels[i * 4 + 3] = 0xFF;
    }
    return JPEG_OK;
}
} // namespace

void decodeJPEG(const void* data, size_t size, sDecodedImage& out)
{
    sJpegError error;
    // As in decodePNG, the failure cases rely on raiseText not returning. The message was filled
    // in by the error handlers before they jumped.
    switch (decodeJpegInto(data, size, out, error)) {
    case JPEG_NOT_RGB: Debug::raiseText(u"JPEG: only 24-bits RGB");
    case JPEG_FAILED:
        Debug::raiseText(Debug::withLibraryMessage(u"JPEG Internal Error or data corrupt", ANSI::fromUTF8(error.message)));
    case JPEG_OK: break;
    }
}

// ------------------------------------------------------------------ any type
uint64_t decodedPictures()
{
    return s_decoded;
}

// Reports bad data by returning false, with the reason in why if it is not null. The PNG and JPEG
// cases call the inner functions, not decodePNG and decodeJPEG, so that nothing is raised for
// them.
bool decode(const void* data, size_t size, sDecodedImage& out, std::string* why)
{
    auto fail = [why](const std::string& text) {
        if (why != nullptr)
            *why = text;
        return false;
    };
    switch (sniff(data, size)) {
    case IMAGE_BMP:
        return decodeBMP(data, size, out, why) == RD_OK;
    case IMAGE_DDS:
        return decodeDDS(data, size, out, why) == RD_OK;
    case IMAGE_PNG:
        if (decodePngInto(data, size, out) != PNG_OK)
            return fail("the PNG data cannot be decoded");
        return true;
    case IMAGE_JPEG: {
        sJpegError error;
        const eJpegResult result = decodeJpegInto(data, size, out, error);
        if (result == JPEG_NOT_RGB)
            return fail("the JPEG data is not 24-bit RGB");
        if (result != JPEG_OK)
            return fail(std::string("the JPEG data cannot be decoded: ") + error.message);
        return true;
    }
    case IMAGE_UNKNOWN:
        break;
    }
    return fail("no picture of a known type");
}

// The format to use when the caller names none: the file's own, except that 24-bit pixels are
// widened to 32 bits with an unused byte.
uint32_t automaticFormat(const sDecodedImage& image)
{
    return image.fileFormat == PF_R8G8B8 ? PF_X8R8G8B8 : image.fileFormat;
}

// Hands the pixels over without copying when they already have the wanted format. Otherwise the
// other overload does the work and the source stays as it was.
bool convert(sDecodedImage&& source, uint32_t format, sDecodedImage& out)
{
    const uint32_t target = format == PF_UNKNOWN ? automaticFormat(source) : format;
    // The cast selects the const overload; without it, the call could not share the work with the
    // copying version.
    if (source.format != target || !PixelFormat::isTextureFormat(target))
        return convert(static_cast<const sDecodedImage&>(source), format, out);
    // Moving through a local lets out be the same object as source. The source is reset before out
    // is assigned, so it ends up empty, or holding the result if the two are one.
    sDecodedImage result = std::move(source);
    source = sDecodedImage();
    out = std::move(result);
    return true;
}

bool convert(const sDecodedImage& source, uint32_t format, sDecodedImage& out)
{
    if (format == PF_UNKNOWN)
        format = automaticFormat(source);
    if (!PixelFormat::isTextureFormat(format))
        return false;
    sDecodedImage result;
    result.fileFormat = source.fileFormat;
    result.fileType = source.fileType;
    result.width = source.width;
    result.height = source.height;
    result.format = format;
    if (source.format == format) {
        result.pixels = source.pixels;
    } else {
        // Formats are converted by way of 8-bit B, G, R, A. From DXT1 to R5G6B5, for instance, the
        // blocks are first decoded into bgra and then packed; a source already in A8R8G8B8 skips
        // the first step.
        std::vector<uint8_t> bgra;
        const std::vector<uint8_t>* from = &source.pixels;
        if (source.format != PF_A8R8G8B8) {
            if (!PixelConversion::toBGRA(source.format, source.pixels.data(), source.width, source.height, bgra))
                return false;
            from = &bgra;
        }
        if (!PixelConversion::fromBGRA(from->data(), source.width, source.height, format, result.pixels))
            return false;
    }
    // Assigned last, so a failed conversion leaves out unchanged and out may be the source itself.
    out = std::move(result);
    return true;
}

// Keeps the picture at the top left and fills the rest with zero bytes, which is transparent black
// in A8R8G8B8. A smaller width or height cuts the picture off instead.
void pad(sDecodedImage& image, unsigned width, unsigned height)
{
    if (width == image.width && height == image.height)
        return;
    if (PixelFormat::isCompressed(image.format)) {
        // Blocks cannot be shifted apart: pad the decoded pixels and encode again.
        std::vector<uint8_t> bgra;
        PixelConversion::toBGRA(image.format, image.pixels.data(), image.width, image.height, bgra);
        sDecodedImage plain = image;
        plain.format = PF_A8R8G8B8;
        plain.pixels = std::move(bgra);
        const uint32_t format = image.format;
        // The copy is no longer in a compressed format, so this call takes the plain path below
        // and does not recurse again.
        pad(plain, width, height);
        PixelConversion::fromBGRA(plain.pixels.data(), width, height, format, image.pixels);
        image.width = width;
        image.height = height;
        return;
    }
    const unsigned bpp = PixelFormat::bytesPerPixel(image.format);
    std::vector<uint8_t> padded(static_cast<size_t>(width) * height * bpp, 0);
    // Rows are copied one at a time because their length changes. Going from 3 to 4 pixels at 4
    // bytes each, row 1 moves from offset 12 to offset 16.
    for (unsigned y = 0; y < image.height && y < height; ++y)
        std::memcpy(&padded[static_cast<size_t>(y) * width * bpp], &image.pixels[static_cast<size_t>(y) * image.width * bpp],
                    static_cast<size_t>(std::min(width, image.width)) * bpp);
    image.pixels = std::move(padded);
    image.width = width;
    image.height = height;
}
} // namespace ImageDecoder
