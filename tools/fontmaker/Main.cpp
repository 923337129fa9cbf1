// fontmaker: renders a TrueType font into a bitmap-font atlas.
//
//   fontmaker --font DejaVuSans.ttf --size 24 --out data/fonts/regular
//             [--chars 32-126,160-255,8364] [--width 512] [--padding 1]
//
// writes <out>.tkf (glyph metrics and kerning, every value a fraction of the
// atlas size) and <out>.png (the atlas: white, the glyph coverage in alpha).

#include "resources/FontFile.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// font and out stay empty until given, and parse refuses them so; the other members hold the
// values used when their option is left out.
struct Options
{
    std::string font;
    int size = 24;
    std::string out;
    std::string chars = "32-126,160-255,8211-8212,8216-8217,8220-8221,8226,8230,8364";
    int width = 512;
    int padding = 1;
};

// One rendered character, with sizes and distances in whole pixels. coverage holds width * height
// bytes without gaps between rows. x and y are set by the packing in main and mean nothing before
// it.
struct Glyph
{
    uint16_t code = 0;
    int width = 0, height = 0;
    int left = 0, top = 0; // bearing from the pen and the baseline
    int advance = 0;
    std::vector<uint8_t> coverage;
    int x = 0, y = 0; // place in the atlas
};

[[noreturn]] void fail(const std::string& text)
{
    std::fprintf(stderr, "fontmaker: %s\n", text.c_str());
    std::exit(1);
}

void usage()
{
    std::fprintf(stderr,
                 "usage: fontmaker --font FILE.ttf --size PIXELS --out BASE [--chars RANGES] [--width N] "
                 "[--padding N]\n"
                 "  RANGES: code points or ranges, comma separated (default %s)\n",
                 Options().chars.c_str());
    std::exit(2);
}

// Reads the whole text as a decimal from 0 to 1048576 or ends the program. strtol stops at the
// first character it can't use, so "12px" leaves end on 'p' and is refused; a value too large for
// long comes back as the largest long and fails the upper limit.
int number(const std::string& text, const char* what)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > 1 << 20)
        fail(std::string("bad ") + what + ": " + text);
    return static_cast<int>(value);
}

// Turns "65-67,8364" into {65, 66, 67, 8364}. The set drops code points named twice and keeps them
// in rising order, which is also the order of the glyphs in main.
std::set<uint16_t> parseChars(const std::string& text)
{
    std::set<uint16_t> codes;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        const size_t dash = part.find('-');
        const int first = number(part.substr(0, dash), "character");
        const int last = dash == std::string::npos ? first : number(part.substr(dash + 1), "character");
        // The font file holds UTF-16 code units; surrogates are not characters.
        if (first > last || last > 0xFFFF)
            fail("bad character range: " + part);
        // c has to be wider than uint16_t: with last at 0xFFFF a 16-bit counter would wrap to 0
        // and the loop would not end.
        for (int c = first; c <= last; ++c)
            if (c < 0xD800 || c > 0xDFFF)
                codes.insert(static_cast<uint16_t>(c));
    }
    return codes;
}

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            usage();
        const std::string value = argv[++i];
        if (arg == "--font")
            o.font = value;
        else if (arg == "--size")
            o.size = number(value, "size");
        else if (arg == "--out")
            o.out = value;
        else if (arg == "--chars")
            o.chars = value;
        else if (arg == "--width")
            o.width = number(value, "width");
        else if (arg == "--padding")
            o.padding = number(value, "padding");
        else
            usage();
    }
    if (o.font.empty() || o.out.empty() || o.size < 4 || o.width < 16)
        usage();
    return o;
}

// Smallest power of two not below v: 300 gives 512, 256 stays 256, and 0 or 1 gives 1. v must not
// exceed 2^30, the largest power an int can hold.
int nextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

void writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr))
        fail("cannot write " + path + ": " + image.message);
}
} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    const std::set<uint16_t> codes = parseChars(options.chars);

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        fail("FreeType does not start");
    FT_Face face = nullptr;
    if (FT_New_Face(library, options.font.c_str(), 0, &face) != 0)
        fail("cannot open font " + options.font);
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(options.size)) != 0)
        fail("the font has no size " + std::to_string(options.size));
    // FreeType metrics are in 1/64 pixel. Adding 63 before the shift rounds up: 1409 (22.02
    // pixels) becomes 23.
    const int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);

    // Render every character the font has.
    std::vector<Glyph> glyphs;
    std::map<uint16_t, FT_UInt> indices;
    for (uint16_t code : codes)
    {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        // Index 0 is the font's missing-glyph shape, so such characters are left out rather than
        // drawn as a placeholder.
        if (index == 0)
            continue;
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        Glyph g;
        g.code = code;
        g.width = static_cast<int>(slot->bitmap.width);
        g.height = static_cast<int>(slot->bitmap.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        // The glyph slot is overwritten by the next FT_Load_Glyph, so the pixels are copied out.
        // They go row by row because pitch, the distance between rows in FreeType's buffer, can
        // differ from the width.
        g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
        for (int y = 0; y < g.height; ++y)
        {
            const uint8_t* row = slot->bitmap.buffer + static_cast<ptrdiff_t>(y) * slot->bitmap.pitch;
            std::memcpy(g.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(g.width), row,
                        static_cast<size_t>(g.width));
        }
        glyphs.push_back(std::move(g));
        indices[code] = index;
    }
    if (glyphs.empty())
        fail("the font has none of the requested characters");

    // Shelf packing, tallest first, into rows of the atlas width.
    std::vector<Glyph*> order;
    // The pointers stay valid because glyphs no longer grows. Sorting them instead of the glyphs
    // leaves glyphs in code order for the records below.
    for (Glyph& g : glyphs)
        order.push_back(&g);
    std::stable_sort(order.begin(), order.end(), [](const Glyph* a, const Glyph* b) { return a->height > b->height; });
    const int pad = options.padding;
    int x = pad, y = pad, shelf = 0;
    for (Glyph* g : order)
    {
        if (g->width + 2 * pad > options.width)
            fail("a glyph is wider than the atlas; raise --width");
        // With x at 500, a 12 pixel glyph and padding 1, the right edge would be 513; in a 512
        // wide atlas that starts a new shelf below the tallest glyph of this one.
        if (x + g->width + pad > options.width)
        {
            x = pad;
            y += shelf + pad;
            shelf = 0;
        }
        g->x = x;
        g->y = y;
        x += g->width + pad;
        shelf = std::max(shelf, g->height);
    }
    const int width = options.width;
    // y + shelf + pad is the lower edge of the last shelf with its padding. Only the height is
    // rounded up; the width is used as given.
    const int height = nextPowerOfTwo(y + shelf + pad);

    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    // Colour is white even where alpha stays 0, so texture filtering at a glyph's edge doesn't mix
    // in black.
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    for (const Glyph& g : glyphs)
        for (int gy = 0; gy < g.height; ++gy)
            for (int gx = 0; gx < g.width; ++gx)
            {
                const size_t at = (static_cast<size_t>(g.y + gy) * static_cast<size_t>(width) + static_cast<size_t>(g.x + gx)) * 4;
                rgba[at + 3] = g.coverage[static_cast<size_t>(gy) * static_cast<size_t>(g.width) + static_cast<size_t>(gx)];
            }

    // Metrics as fractions of the atlas: x values of its width, y values of its height.
    const float fw = static_cast<float>(width);
    const float fh = static_cast<float>(height);
    std::vector<FontFile::sGlyph> records;
    for (const Glyph& g : glyphs)
    {
        FontFile::sGlyph r;
        r.code = g.code;
        r.left = static_cast<float>(g.x) / fw;
        r.top = static_cast<float>(g.y) / fh;
        r.width = static_cast<float>(g.width) / fw;
        r.height = static_cast<float>(g.height) / fh;
        r.advance = static_cast<float>(g.advance) / fw;
        r.offset_x = static_cast<float>(g.left) / fw;
        // Distance from the top of the line down to the top of the bitmap: ascender 23 and top 18
        // give 5 pixels, stored as 5 / fh.
        r.offset_y = static_cast<float>(ascender - g.top) / fh;
        records.push_back(r);
    }
    std::vector<FontFile::sKerning> kerning;
    // Every ordered pair is asked for, since the kerning of A then V is separate from V then A;
    // the number of lookups is the square of the glyph count.
    if (FT_HAS_KERNING(face))
        for (const auto& first : indices)
            for (const auto& second : indices)
            {
                FT_Vector delta;
                if (FT_Get_Kerning(face, first.second, second.second, FT_KERNING_DEFAULT, &delta) != 0)
                    continue;
                // Rounds 1/64 pixels to whole ones, for negative values too: -64 gives (-64 + 32)
                // >> 6 = -1. Pairs that come to 0 aren't stored.
                const long dx = (delta.x + 32) >> 6;
                if (dx != 0)
                    kerning.push_back({first.first, second.first, static_cast<float>(dx) / fw, 0.0f});
            }

    const std::vector<uint8_t> bytes = FontFile::encode(records, kerning);
    const std::string tkf = options.out + ".tkf";
    std::ofstream file(tkf, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream keeps its error state, so this one test after the flush also catches a failed
    // open or write.
    if (!file.flush())
        fail("cannot write " + tkf);
    writePng(options.out + ".png", width, height, rgba);

    std::printf("fontmaker: %zu glyphs, %zu kerning pairs, atlas %dx%d -> %s.tkf, %s.png\n", records.size(),
                kerning.size(), width, height, options.out.c_str(), options.out.c_str());
    // The face goes first: FT_Done_FreeType also frees the faces the library still owns, so the
    // other order would release it twice.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
