#pragma once

// The 2D sprite pass: sprites are transformed on the CPU, written straight
// into one dynamic vertex buffer and one dynamic 16-bit index buffer locked
// for the whole pass, and runs of like sprites are grouped into batches that
// are drawn with one indexed call each when the frame ends.
//
// Capacity: a pass that writes more than the buffers hold grows them (the
// written part is carried over), so nothing is ever written past their end.
// Indices stay 16-bit: when a batch would address more than 65536 vertices
// from its base, a new batch starts with the same state and its own base
// vertex, which the draw hands to setIndices. Every index the batcher writes
// lies inside its batch's vertex range, so the index buffer is made with
// USAGE_INDICES_IN_RANGE and draws do not search it; the end of a pass hands
// the device only the part of the buffers it wrote.
//
// Per sprite the work is kept near what writing the vertices costs: the
// texture and shader objects are read inline, the room test is inline, and
// a sprite of one quad (the common case) reads all it needs before it
// stores its four vertices and six indices.

#include "base/Export.h"
#include "render/Graphics.h"
#include "render/Shader.h"
#include "render/Texture.h"

#include <cstdint>
#include <vector>

// A sprite vertex: 32 bytes, format XYZ | DIFFUSE | TEX2.
struct sSpriteVertex
{
    float x, y, z;
    uint32_t diffuse;
    float u0, v0;
    float u1, v1;
};
static_assert(sizeof(sSpriteVertex) == 32, "sprite vertex layout");

constexpr uint32_t SPRITE_FVF = FVF_XYZ | FVF_DIFFUSE | FVF_TEX2;

// One run of like sprites.
struct sSpriteBatch
{
    iRDTexture* textures[iGraphics::TEXTURE_COUNT] = {nullptr, nullptr};
    iGraphics::RenderCallback renderSetupCallback = nullptr;
    iGraphics::RenderCallback renderCallback = nullptr;
    uint32_t startIndex = 0;      // indices written in the frame when the batch opened
    uint32_t primitiveCount = 0;  // triangles
    uint32_t vertexCount = 0;
    unsigned long flags = 0;
    uint32_t firstVertex = 0;     // first vertex of the batch in the buffer
    uint32_t baseVertex = 0;      // the batch's indices count from this vertex
    uint32_t shaderHandle = 0;
    const std::list<iGraphics::sShaderParameter>* shaderParams = nullptr;
    unsigned long stencilValue = 0;
    uint32_t mapModeU = TMM_CLAMP, mapModeV = TMM_CLAMP;
    // The AND of its corners' colours: alpha 0xFF when all are opaque, the
    // colour 0xFFFFFF when no vertex is tinted (a subdivided sprite's inner
    // vertices may round below white, so it counts as tinted).
    uint32_t colorFloor = 0xFFFFFFFFu;
    // Every sprite is one small parallelogram of one colour (see
    // RS_SPRITEQUADS): the device may draw the batch its own way.
    bool quads = true;
};

// What the renderer hands the batch rendering.
struct sSpriteRenderContext
{
    iRenderDevice* device = nullptr;
    uint32_t stateBlock = 0;
    bool hasStateBlock = false;
    const Matrix4* world = nullptr;
    const Matrix4* view = nullptr;
    const Matrix4* projection = nullptr;
    const Matrix4* viewProjectionT = nullptr;  // shader constants 0-3
    const sRDMaterial* material = nullptr;
    int wireframe = 0;
    bool scaled = false;
    // Drawing only inside clip: the batches whose rectangle in batchRects
    // (one per batch, in order) misses it are left out.
    const sRDRect* clip = nullptr;
    const std::vector<sRDRect>* batchRects = nullptr;
};

// Engine-internal access to the device objects behind texture and shader
// resources (null resource: none). Every iTexture and iShader of the engine
// is a cTexture or a cShader made by the resource manager. Inline, as the
// sprite batcher reads them for every sprite.
namespace RenderAccess
{
inline iRDTexture* deviceTexture(iTexture* texture)
{
    return texture != nullptr ? static_cast<cTexture*>(texture)->getDeviceTexture() : nullptr;
}

inline Vector2 uvScale(iTexture* texture)
{
    return texture != nullptr ? static_cast<cTexture*>(texture)->cTexture::getUVScale() : Vector2(1.0f, 1.0f);
}

// The picture's own size in texels (the texture may be larger).
inline Point2 imageSize(iTexture* texture)
{
    return texture != nullptr ? static_cast<cTexture*>(texture)->cTexture::getSize() : Point2(0, 0);
}

inline uint32_t shaderHandle(iShader* shader)
{
    return shader != nullptr ? static_cast<cShader*>(shader)->getHandle() : 0;
}
} // namespace RenderAccess

class TK_API cSpriteBatcher
{
public:
    // Most vertices one batch may address from its base with 16-bit indices.
    static constexpr uint32_t MAX_BATCH_VERTICES = 65536;
    // The buffers never grow beyond this many sprite quads.
    static constexpr unsigned MAX_SPRITE_COUNT = 1u << 18;

    cSpriteBatcher() = default;
    ~cSpriteBatcher();
    cSpriteBatcher(const cSpriteBatcher&) = delete;
    cSpriteBatcher& operator=(const cSpriteBatcher&) = delete;

    // (Re)creates both buffers for count quads on the device; false when the
    // device refuses. While a pass is open the change waits for its end.
    bool create(iRenderDevice* device, unsigned count);
    void release();
    unsigned getReservedCount() const { return m_reserved; }
    uint32_t getVertexCapacity() const { return m_vertex_capacity; }
    uint32_t getIndexCapacity() const { return m_index_capacity; }
    iRDVertexBuffer* getVertexBuffer() const { return m_vb; }
    iRDIndexBuffer* getIndexBuffer() const { return m_ib; }

    // Opens the pass: empties the batch list and locks both buffers whole
    // (discarding them). False when the buffers cannot be locked.
    bool begin();
    // Queues one sprite (see the rules in the .cpp). halfPixel is subtracted
    // from every position; wireframe 1 whitens the vertex colours.
    void add(const iGraphics::sSpriteDrawParams& params, float halfPixel, int wireframe);
    // On: a sprite that point sampling draws texel for pixel (unturned,
    // unscaled, at whole texels, one colour, no shader, no filtering flag) is
    // moved to the whole pixels it covers. It draws the same pixels, and a
    // sprite drifting by fractions of a pixel then changes no vertex until
    // its picture moves, so the frame compare finds nothing to redraw. Only
    // for a picture drawn at its own size (no scaling filters it).
    void setSnapToPixels(bool on) { m_snap = on; }
    // Closes the pass: unlocks and appends the open batch when it draws anything.
    void end();
    bool isOpen() const { return m_locked; }

    // Draws the batch list of the last pass; adds the triangles drawn.
    void render(const sSpriteRenderContext& context);
    // Forgets which textures the stages hold (the stages were cleared).
    void clearTextureCache();

    const std::vector<sSpriteBatch>& batches() const { return m_batches; }
    // On: every pass keeps a copy of the vertices and indices it wrote, for
    // comparing one frame with the next.
    void setKeepCopy(bool on) { m_keep_copy = on; }
    const std::vector<sSpriteVertex>& passVertices() const { return m_copy_vertices; }
    const std::vector<uint16_t>& passIndices() const { return m_copy_indices; }
    // Whether the last pass made that copy.
    bool hasPassCopy() const { return m_pass_copied; }
    uint32_t frameVertices() const { return m_frame_vertices; }
    uint32_t frameIndices() const { return m_frame_indices; }
    uint32_t frameTriangles() const { return m_frame_triangles; }
    unsigned droppedSprites() const { return m_dropped; }
    // Zeroes the frame counters (end of frame).
    void resetCounters();

private:
    void flush();
    // A sprite of a grid of n x n quads (n from 2 to 255).
    void writeGrid(const iGraphics::sSpriteDrawParams& params, iRDTexture* const textures[], unsigned long n,
                   float halfPixel, int wireframe);
    bool reserve(uint32_t vertices, uint32_t indices);
    bool grow(uint32_t vertices, uint32_t indices);
    void drop();

    iRenderDevice* m_device = nullptr;  // not owned
    iRDVertexBuffer* m_vb = nullptr;
    iRDIndexBuffer* m_ib = nullptr;
    unsigned m_reserved = 0;
    unsigned m_pending_count = 0;
    bool m_pending = false;
    uint32_t m_vertex_capacity = 0, m_index_capacity = 0;

    bool m_locked = false;
    sSpriteVertex* m_vertices = nullptr;
    bool m_keep_copy = false;
    bool m_snap = false;
    bool m_pass_copied = false;
    std::vector<sSpriteVertex> m_copy_vertices;
    std::vector<uint16_t> m_copy_indices;
    uint16_t* m_indices = nullptr;

    std::vector<sSpriteBatch> m_batches;
    sSpriteBatch m_open;
    bool m_open_used = false;  // the pass has taken geometry or a render callback
    bool m_grown_warned = false;
    bool m_drop_warned = false;

    uint32_t m_frame_vertices = 0, m_frame_indices = 0, m_frame_triangles = 0;
    unsigned m_dropped = 0;
    iRDTexture* m_stage_cache[iGraphics::TEXTURE_COUNT] = {nullptr, nullptr};
};
