#pragma once

// What changed on screen between two sprite passes. A frame that differs from
// the last one only in a few sprites need not be drawn whole: the renderer
// keeps the last picture and redraws everything only inside the rectangles
// this finds. Two passes are compared batch by batch in order; in batches
// that draw alike (same textures, states, shader constants and triangle
// count) triangle by triangle, and a triangle whose corners moved or changed
// colour or texture coordinates marks where it was and where it is. Where
// the passes part (a batch came, went or draws otherwise) they are joined
// again at the nearest pair of batches that draw alike, and the batches in
// between mark all they covered and cover. Outside the marked
// rectangles both passes draw the same triangles with the same states in the
// same order, so the pixels there are the same.
//
// A pass with a batch that draws through a callback cannot be compared (what
// it draws is not in the vertices), and neither can one after forget(): they
// report the whole screen.

#include "base/Export.h"
#include "core/Matrix4.h"
#include "platform/RenderDevice.h"
#include "render/SpriteBatch.h"

#include <cstdint>
#include <vector>

class TK_API cFrameDamage
{
public:
    // Rectangles kept apart at most; more are merged into the ones whose
    // union grows least.
    static constexpr size_t MAX_RECTS = 12;

    // Compares the pass with the one handed in last and keeps it for the
    // next time. toScreen takes the vertices' positions to clip space; width
    // and height are the target's pixels. True when only rects() changed
    // (none: nothing did); false when the whole picture must be drawn.
    bool compare(const std::vector<sSpriteBatch>& batches, const sSpriteVertex* vertices, uint32_t vertexCount,
                 const uint16_t* indices, uint32_t indexCount, const Matrix4& toScreen, int width, int height);
    const std::vector<sRDRect>& rects() const { return m_rects; }
    // Where each batch of the last pass compared draws on screen (a pass
    // redrawn in one rectangle leaves out the batches that miss it).
    const std::vector<sRDRect>& batchRects() const { return m_batch_rects; }
    // The next compare() reports the whole picture.
    void forget() { m_known = false; }

private:
    struct sKey
    {
        sSpriteBatch batch;
        std::vector<float> constants;  // the shader parameters' registers and values
    };
    struct sBox
    {
        float x1, y1, x2, y2;
    };
    static sKey keyOf(const sSpriteBatch& batch);
    static bool sameDrawing(const sKey& a, const sKey& b);
    // The nearest pair (now + skipNow, was + skipWas) past a parting whose
    // batches draw alike, fewest skipped first; false when none lies within
    // reach.
    static bool nextAlike(const std::vector<sKey>& now, size_t at, const std::vector<sKey>& was, size_t wasAt,
                          size_t& skipNow, size_t& skipWas);
    sBox boxOf(const sSpriteVertex* vertices, const uint16_t* indices, const sSpriteBatch& batch, uint32_t first,
               uint32_t count) const;
    void mark(const sBox& box);
    // Adds the rectangle to the marks, which stay apart.
    void add(const sRDRect& rect);
    sRDRect toRect(const sBox& box) const;
    void mergeOverlaps();

    bool m_known = false;
    std::vector<sKey> m_keys;
    std::vector<sSpriteVertex> m_vertices;
    std::vector<uint16_t> m_indices;
    std::vector<sRDRect> m_rects;
    std::vector<sRDRect> m_batch_rects;
    Matrix4 m_to_screen;
    int m_width = 0, m_height = 0;
};
