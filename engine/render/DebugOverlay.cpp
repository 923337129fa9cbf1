/*
 * Turns debug text into textured quads, using only the pattern strings in this file. At creation
 * the patterns are expanded into one white pixel sheet with the dots in its alpha, and that sheet
 * is copied into a texture. Drawing lays the text out as triangle-list vertices pointing into the
 * sheet, sets the device state and submits them in one call. The sheet and the layout both number
 * cells through the same column count, so a change of cell or atlas size must suit both. Until
 * creation has succeeded, drawing returns 0 and touches no device state.
 */
#include "render/DebugOverlay.h"

#include <cstring>

namespace
{
// Dot patterns of the codes 32..127, rows top to bottom separated by blanks,
// '#' a set dot; rows left out at the end are empty. Rows 0-6 hold capitals
// and digits, lower case sits on rows 2-6 and descenders use rows 7-8.
const char* const GLYPHS[96] = {
    /* ' ' */ "",
    /* '!' */ "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#..",
    /* '"' */ ".#.#. .#.#.",
    /* '#' */ ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#.",
    /* '$' */ "..#.. .#### #.#.. .###. ..#.# ####. ..#..",
    /* '%' */ "##... ##..# ...#. ..#.. .#... #..## ...##",
    /* '&' */ ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#",
    /* ''' */ "..#.. ..#..",
    /* '(' */ "...#. ..#.. .#... .#... .#... ..#.. ...#.",
    /* ')' */ ".#... ..#.. ...#. ...#. ...#. ..#.. .#...",
    /* '*' */ "..... ..#.. #.#.# .###. #.#.# ..#..",
    /* '+' */ "..... ..#.. ..#.. ##### ..#.. ..#..",
    /* ',' */ "..... ..... ..... ..... ..... ..#.. ..#.. .#...",
    /* '-' */ "..... ..... ..... #####",
    /* '.' */ "..... ..... ..... ..... ..... ..... ..#..",
    /* '/' */ "..... ....# ...#. ..#.. .#... #....",
    /* '0' */ ".###. #...# #..## #.#.# ##..# #...# .###.",
    /* '1' */ "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.",
    /* '2' */ ".###. #...# ....# ...#. ..#.. .#... #####",
    /* '3' */ "##### ...#. ..#.. ...#. ....# #...# .###.",
    /* '4' */ "...#. ..##. .#.#. #..#. ##### ...#. ...#.",
    /* '5' */ "##### #.... ####. ....# ....# #...# .###.",
    /* '6' */ "..##. .#... #.... ####. #...# #...# .###.",
    /* '7' */ "##### ....# ...#. ..#.. .#... .#... .#...",
    /* '8' */ ".###. #...# #...# .###. #...# #...# .###.",
    /* '9' */ ".###. #...# #...# .#### ....# ...#. .##..",
    /* ':' */ "..... ..#.. ..... ..... ..... ..#..",
    /* ';' */ "..... ..#.. ..... ..... ..#.. ..#.. .#...",
    /* '<' */ "...#. ..#.. .#... #.... .#... ..#.. ...#.",
    /* '=' */ "..... ..... ##### ..... #####",
    /* '>' */ ".#... ..#.. ...#. ....# ...#. ..#.. .#...",
    /* '?' */ ".###. #...# ....# ...#. ..#.. ..... ..#..",
    /* '@' */ ".###. #...# ....# .##.# #.#.# #.#.# .###.",
    /* 'A' */ ".###. #...# #...# ##### #...# #...# #...#",
    /* 'B' */ "####. #...# #...# ####. #...# #...# ####.",
    /* 'C' */ ".###. #...# #.... #.... #.... #...# .###.",
    /* 'D' */ "###.. #..#. #...# #...# #...# #..#. ###..",
    /* 'E' */ "##### #.... #.... ####. #.... #.... #####",
    /* 'F' */ "##### #.... #.... ####. #.... #.... #....",
    /* 'G' */ ".###. #...# #.... #.### #...# #...# .####",
    /* 'H' */ "#...# #...# #...# ##### #...# #...# #...#",
    /* 'I' */ ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",
    /* 'J' */ "..### ...#. ...#. ...#. ...#. #..#. .##..",
    /* 'K' */ "#...# #..#. #.#.. ##... #.#.. #..#. #...#",
    /* 'L' */ "#.... #.... #.... #.... #.... #.... #####",
    /* 'M' */ "#...# ##.## #.#.# #.#.# #...# #...# #...#",
    /* 'N' */ "#...# #...# ##..# #.#.# #..## #...# #...#",
    /* 'O' */ ".###. #...# #...# #...# #...# #...# .###.",
    /* 'P' */ "####. #...# #...# ####. #.... #.... #....",
    /* 'Q' */ ".###. #...# #...# #...# #.#.# #..#. .##.#",
    /* 'R' */ "####. #...# #...# ####. #.#.. #..#. #...#",
    /* 'S' */ ".#### #.... #.... .###. ....# ....# ####.",
    /* 'T' */ "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",
    /* 'U' */ "#...# #...# #...# #...# #...# #...# .###.",
    /* 'V' */ "#...# #...# #...# #...# #...# .#.#. ..#..",
    /* 'W' */ "#...# #...# #...# #.#.# #.#.# #.#.# .#.#.",
    /* 'X' */ "#...# #...# .#.#. ..#.. .#.#. #...# #...#",
    /* 'Y' */ "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..",
    /* 'Z' */ "##### ....# ...#. ..#.. .#... #.... #####",
    /* '[' */ ".###. .#... .#... .#... .#... .#... .###.",
    /* '\' */ "..... #.... .#... ..#.. ...#. ....#",
    /* ']' */ ".###. ...#. ...#. ...#. ...#. ...#. .###.",
    /* '^' */ "..#.. .#.#. #...#",
    /* '_' */ "..... ..... ..... ..... ..... ..... ..... #####",
    /* '`' */ ".#... ..#..",
    /* 'a' */ "..... ..... .###. ....# .#### #...# .####",
    /* 'b' */ "#.... #.... #.##. ##..# #...# #...# ####.",
    /* 'c' */ "..... ..... .###. #.... #.... #...# .###.",
    /* 'd' */ "....# ....# .##.# #..## #...# #...# .####",
    /* 'e' */ "..... ..... .###. #...# ##### #.... .###.",
    /* 'f' */ "..##. .#..# .#... ###.. .#... .#... .#...",
    /* 'g' */ "..... ..... .#### #...# #...# #...# .#### ....# .###.",
    /* 'h' */ "#.... #.... #.##. ##..# #...# #...# #...#",
    /* 'i' */ "..#.. ..... .##.. ..#.. ..#.. ..#.. .###.",
    /* 'j' */ "...#. ..... ..##. ...#. ...#. ...#. ...#. #..#. .##..",
    /* 'k' */ "#.... #.... #..#. #.#.. ##... #.#.. #..#.",
    /* 'l' */ ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",
    /* 'm' */ "..... ..... ##.#. #.#.# #.#.# #.#.# #.#.#",
    /* 'n' */ "..... ..... #.##. ##..# #...# #...# #...#",
    /* 'o' */ "..... ..... .###. #...# #...# #...# .###.",
    /* 'p' */ "..... ..... ####. #...# #...# #...# ####. #.... #....",
    /* 'q' */ "..... ..... .#### #...# #...# #...# .#### ....# ....#",
    /* 'r' */ "..... ..... #.##. ##..# #.... #.... #....",
    /* 's' */ "..... ..... .#### #.... .###. ....# ####.",
    /* 't' */ ".#... .#... ###.. .#... .#... .#..# ..##.",
    /* 'u' */ "..... ..... #...# #...# #...# #..## .##.#",
    /* 'v' */ "..... ..... #...# #...# #...# .#.#. ..#..",
    /* 'w' */ "..... ..... #...# #...# #.#.# #.#.# .#.#.",
    /* 'x' */ "..... ..... #...# .#.#. ..#.. .#.#. #...#",
    /* 'y' */ "..... ..... #...# #...# #...# #...# .#### ....# .###.",
    /* 'z' */ "..... ..... ##### ...#. ..#.. .#... #####",
    /* '{' */ "...#. ..#.. ..#.. .#... ..#.. ..#.. ...#.",
    /* '|' */ "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",
    /* '}' */ ".#... ..#.. ..#.. ...#. ..#.. ..#.. .#...",
    /* '~' */ "..... ..... .#... #.#.# ...#.",
    /* stand-in: a hollow box */ "##### #...# #...# #...# #...# #...# #####",
};

// The glyph cell of a code in the atlas.
unsigned cellOf(char16_t code)
{
    // Codes below 32, such as a tab, and codes from 127 up all share the last cell, so the result
    // stays within 0..95 and can index GLYPHS unchecked. 'A' (65) gives cell 33.
    if (code < cOverlayFont::FIRST_CODE || code >= cOverlayFont::MISSING_CODE)
        code = cOverlayFont::MISSING_CODE;
    return static_cast<unsigned>(code - cOverlayFont::FIRST_CODE);
}

// The dots of a row of a glyph pattern (bit 4 the leftmost), 0 for rows the
// pattern leaves out.
unsigned rowBits(const char* pattern, unsigned row)
{
    const char* p = pattern;
    // Each pass moves p just behind the next blank, so after row passes it stands at the first dot
    // of the wanted row. Running out of blanks means the pattern ended earlier and the row is
    // empty.
    for (unsigned r = 0; r < row; ++r) {
        p = std::strchr(p, ' ');
        if (p == nullptr)
            return 0;
        ++p;
    }
    unsigned bits = 0;
    for (unsigned x = 0; x < cOverlayFont::GLYPH_WIDTH; ++x) {
        // An empty pattern or a short row ends here, before the scan could run into the next row
        // or past the terminator.
        if (p[x] == '\0' || p[x] == ' ')
            break;
        // The leftmost dot takes the highest bit: "#..#." sets bits 4 and 1, which is 18.
        if (p[x] == '#')
            bits |= 1u << (cOverlayFont::GLYPH_WIDTH - 1 - x);
    }
    return bits;
}
} // namespace

// The object owns its texture reference; copying is deleted in the class, so the reference is
// given back once.
cOverlayFont::~cOverlayFont()
{
    release();
}

bool cOverlayFont::glyphDot(char16_t code, unsigned x, unsigned y)
{
    // Must come before the shift below: with x of 5 or more the unsigned shift count would wrap
    // round to a huge value.
    if (x >= GLYPH_WIDTH || y >= GLYPH_HEIGHT)
        return false;
    // Reads the plain pattern, without the extra pixel that buildAtlas adds to the right of each
    // dot.
    return (rowBits(GLYPHS[cellOf(code)], y) >> (GLYPH_WIDTH - 1 - x)) & 1u;
}

void cOverlayFont::buildAtlas(std::vector<uint32_t>& pixels)
{
    // Clears whatever the vector held. The background is white with zero alpha, so it differs from
    // a dot in alpha alone.
    pixels.assign(static_cast<size_t>(ATLAS_SIZE) * ATLAS_SIZE, 0x00FFFFFFu);
    const unsigned columns = ATLAS_SIZE / CELL_WIDTH;
    for (unsigned cell = 0; cell < 96; ++cell) {
        // The offset of 1 leaves a blank texel at the left and top of the cell. A bold glyph is 6
        // wide and 9 high, so column 7 and rows 10 and 11 stay blank too. Cell 33 lies in column
        // 1, row 2, and its dots start at (9, 25).
        unsigned cx = (cell % columns) * CELL_WIDTH + 1;
        unsigned cy = (cell / columns) * CELL_HEIGHT + 1;
        for (unsigned y = 0; y < GLYPH_HEIGHT; ++y) {
            unsigned bits = rowBits(GLYPHS[cell], y);
            // Bold: every dot also covers the pixel to its right.
            unsigned bold = (bits << 1) | bits;
            // The bold row has six bits, hence the <= and the shift from bit 5 downwards. The row
            // 18 (010010) becomes 36 | 18 = 54 (110110), drawn as "##.##.".
            for (unsigned x = 0; x <= GLYPH_WIDTH; ++x) {
                if ((bold >> (GLYPH_WIDTH - x)) & 1u)
                    pixels[static_cast<size_t>(cy + y) * ATLAS_SIZE + cx + x] = 0xFFFFFFFFu;
            }
        }
    }
}

bool cOverlayFont::create(iRenderDevice* device)
{
    // Dropping the old texture first lets create be called again without leaking it. After any
    // failure below, isCreated is therefore false, even if an earlier call had succeeded.
    release();
    if (device == nullptr)
        return false;
    iRDTexture* texture = nullptr;
    if (rdFailed(device->createTexture(ATLAS_SIZE, ATLAS_SIZE, 1, 0, PF_A8R8G8B8, POOL_MANAGED, &texture)) ||
        texture == nullptr)
        return false;
    sLockedRect locked;
    if (rdFailed(texture->lockRect(0, locked, nullptr, 0))) {
        // The member does not hold the texture yet, so this path has to give back the reference
        // itself.
        texture->release();
        return false;
    }
    std::vector<uint32_t> pixels;
    buildAtlas(pixels);
    for (unsigned y = 0; y < ATLAS_SIZE; ++y) {
        // The pitch is the byte distance between rows and may exceed the 512 bytes of pixels in
        // one, so each row start is computed from it.
        auto* row = static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch;
        for (unsigned x = 0; x < ATLAS_SIZE; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y) * ATLAS_SIZE + x];
            // A8R8G8B8 lies in memory as blue, green, red, alpha; writing byte by byte gives that
            // order whatever the byte order of the processor.
            row[x * 4 + 0] = static_cast<uint8_t>(p);
            row[x * 4 + 1] = static_cast<uint8_t>(p >> 8);
            row[x * 4 + 2] = static_cast<uint8_t>(p >> 16);
            row[x * 4 + 3] = static_cast<uint8_t>(p >> 24);
        }
    }
    texture->unlockRect(0);
    // Stored only once filled and unlocked, so draw never sees a half-made atlas.
    m_texture = texture;
    return true;
}

void cOverlayFont::release()
{
    if (m_texture != nullptr) {
        m_texture->release();
        // Clearing the pointer makes a second call do nothing, as when the destructor follows an
        // explicit release.
        m_texture = nullptr;
    }
}

void cOverlayFont::layout(const WString& text, const sRDRect& rect, uint32_t color, std::vector<sVertex>& out)
{
    out.clear();
    const unsigned columns = ATLAS_SIZE / CELL_WIDTH;
    const float texel = 1.0f / static_cast<float>(ATLAS_SIZE);
    // The pen position, which is the top left corner of the next cell.
    int32_t x = rect.x1, y = rect.y1;
    for (char16_t c : text) {
        if (c == u'\n') {
            x = rect.x1;
            y += static_cast<int32_t>(CELL_HEIGHT);
            continue;
        }
        if (c == u'\r')
            continue;
        // The pen advances before any test, so spaces and clipped glyphs keep their width. Lines
        // are not wrapped: in a rectangle from x 10 to 30, "ABC" draws A at 10 and B at 18, while
        // C would end at 34 and is dropped. A later line starts at the left edge again.
        int32_t left = x;
        x += static_cast<int32_t>(CELL_WIDTH);
        if (c == u' ')
            continue;
        // Only glyphs that fit the rectangle whole are drawn.
        if (left < rect.x1 || left + static_cast<int32_t>(CELL_WIDTH) > rect.x2 || y < rect.y1 ||
            y + static_cast<int32_t>(CELL_HEIGHT) > rect.y2)
            continue;
        unsigned cell = cellOf(c);
        // The whole cell is mapped, blank border included. For cell 33 this gives u 8/128 to
        // 16/128 and v 24/128 to 36/128.
        float u0 = static_cast<float>((cell % columns) * CELL_WIDTH) * texel;
        float v0 = static_cast<float>((cell / columns) * CELL_HEIGHT) * texel;
        float u1 = u0 + static_cast<float>(CELL_WIDTH) * texel;
        float v1 = v0 + static_cast<float>(CELL_HEIGHT) * texel;
        // Pixel centres: a texel lands on a device pixel exactly.
        float x0 = static_cast<float>(left) - 0.5f, y0 = static_cast<float>(y) - 0.5f;
        float x1 = x0 + static_cast<float>(CELL_WIDTH), y1 = y0 + static_cast<float>(CELL_HEIGHT);
        // Top left, top right, bottom left, bottom right. The second coordinate pair is unused but
        // has to be there, because the vertex format in draw declares two sets.
        const sVertex corners[4] = {
            {x0, y0, 0.0f, color, u0, v0, 0.0f, 0.0f},
            {x1, y0, 0.0f, color, u1, v0, 0.0f, 0.0f},
            {x0, y1, 0.0f, color, u0, v1, 0.0f, 0.0f},
            {x1, y1, 0.0f, color, u1, v1, 0.0f, 0.0f},
        };
        // Two triangles of the same winding that share the edge between corners 1 and 2. There is
        // no index buffer, so those two corners are stored twice.
        static const int order[6] = {0, 2, 1, 1, 2, 3};
        for (int k : order)
            out.push_back(corners[k]);
    }
}

unsigned cOverlayFont::draw(iRenderDevice* device, const WString& text, const sRDRect& rect, uint32_t color)
{
    if (device == nullptr || m_texture == nullptr)
        return 0;
    // The member vector is refilled on each call, which keeps its memory from one text to the
    // next.
    layout(text, rect, color, m_vertices);
    // Leaves before any state is changed when the text is empty, all blanks or wholly clipped.
    if (m_vertices.empty())
        return 0;
    device->setTexture(0, m_texture);
    device->setTexture(1, nullptr);
    // With texture and vertex colour as the stage's arguments, a white texel passes the text
    // colour on, and its alpha scales the colour's alpha, so a colour with zero alpha shows
    // nothing.
    device->setTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device->setTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    device->setTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
    device->setTextureStageState(0, TSS_ADDRESSU, TADDRESS_CLAMP);
    device->setTextureStageState(0, TSS_ADDRESSV, TADDRESS_CLAMP);
    // Texels map one to one onto pixels, so point sampling keeps the dots sharp and takes nothing
    // from neighbouring cells.
    device->setTextureStageState(0, TSS_MAGFILTER, TEXF_POINT);
    device->setTextureStageState(0, TSS_MINFILTER, TEXF_POINT);
    device->setRenderState(RS_ALPHABLENDENABLE, 1);
    device->setRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device->setRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    device->setRenderState(RS_ALPHATESTENABLE, 1);
    device->setRenderState(RS_FILLMODE, FILL_SOLID);
    device->setRenderState(RS_LIGHTING, 0);
    device->setRenderState(RS_CULLMODE, CULL_NONE);
    // The text neither tests nor writes depth, so it covers what was drawn before it and leaves
    // the depth buffer alone. None of these states is restored on return.
    device->setRenderState(RS_ZENABLE, ZB_FALSE);
    device->setRenderState(RS_ZWRITEENABLE, 0);
    // Has to match the member order of sVertex: position, diffuse, then two texture coordinate
    // pairs.
    device->setVertexShader(FVF_XYZ | FVF_DIFFUSE | FVF_TEX2);
    // Six vertices make one quad of two triangles, so 12 vertices return 2 and submit 4 triangles.
    unsigned quads = static_cast<unsigned>(m_vertices.size() / 6);
    device->drawPrimitiveUP(PT_TRIANGLELIST, quads * 2, m_vertices.data(), sizeof(sVertex));
    return quads;
}
