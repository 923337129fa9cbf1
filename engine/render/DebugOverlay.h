#pragma once

// The renderer's overlay font: a small built-in fixed-pitch bitmap font for
// the debug text (frame rate, cursor position, counters, custom info). It
// needs no data files, so the overlay works before any resource is loaded
// and whatever the data set holds. The glyphs (printable ASCII) are 5 x 9
// dot patterns, drawn bold into cells of 8 x 12 device pixels from one
// alpha texture; text is left and top aligned, "\n" starts a new line, and
// glyphs that do not fit the rectangle whole are left out.

#include "base/Export.h"
#include "core/WString.h"
#include "platform/RenderDevice.h"

#include <cstdint>
#include <vector>

class TK_API cOverlayFont
{
public:
    // Advance and line height in device pixels.
    static constexpr unsigned CELL_WIDTH = 8;
    static constexpr unsigned CELL_HEIGHT = 12;
    // The dot pattern of a glyph.
    static constexpr unsigned GLYPH_WIDTH = 5;
    static constexpr unsigned GLYPH_HEIGHT = 9;
    // The atlas: 16 x 6 cells of the codes 32..127 (127 is the stand-in for
    // codes the font lacks).
    static constexpr unsigned ATLAS_SIZE = 128;
    static constexpr char16_t FIRST_CODE = 32;
    static constexpr char16_t MISSING_CODE = 127;

    cOverlayFont() = default;
    ~cOverlayFont();
    cOverlayFont(const cOverlayFont&) = delete;
    cOverlayFont& operator=(const cOverlayFont&) = delete;

    // Makes the atlas texture on the device (managed pool). False when the
    // device refuses it; the overlay then draws nothing.
    bool create(iRenderDevice* device);
    void release();
    bool isCreated() const { return m_texture != nullptr; }
    iRDTexture* getTexture() const { return m_texture; }

    // Draws the text into the rectangle of device pixels in the colour
    // (ARGB). The caller has set the transforms to device pixels; this sets
    // the texture, blending and vertex format. Returns the glyph quads drawn.
    unsigned draw(iRenderDevice* device, const WString& text, const sRDRect& rect, uint32_t color);

    // The quads draw would make, six sprite vertices (32 bytes) each, as
    // triangle-list vertices; spaces and clipped glyphs make none.
    struct sVertex
    {
        float x, y, z;
        uint32_t diffuse;
        float u0, v0, u1, v1;
    };
    static void layout(const WString& text, const sRDRect& rect, uint32_t color, std::vector<sVertex>& out);

    // True when the dot (x, y) of the glyph of code is set (x < 5, y < 9);
    // codes outside 32..126 give the stand-in glyph.
    static bool glyphDot(char16_t code, unsigned x, unsigned y);
    // The atlas pixels (A8R8G8B8, white with the glyph coverage in alpha).
    static void buildAtlas(std::vector<uint32_t>& pixels);

private:
    iRDTexture* m_texture = nullptr;
    std::vector<sVertex> m_vertices;
};
