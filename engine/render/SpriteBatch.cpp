#include "render/SpriteBatch.h"

#include "core/Convert.h"
#include "core/LogManager.h"
#include "platform/RenderDeviceBase.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{
const float UV_BIAS = 0.0001f;

void logLine(int level, const WString& text)
{
    if (iLogManager* logs = iLogManager::getInstance())
        logs->getLog(u"game")->write(level, text);
}

uint32_t wireColor(uint32_t color)
{
    // White with half the alpha, so the solid picture shows its coverage.
    return ((color >> 24) >> 1) << 24 | 0x00FFFFFFu;
}

uint32_t addressOf(uint32_t mapMode)
{
    switch (mapMode) {
    case TMM_WRAP: return TADDRESS_WRAP;
    case TMM_MIRROR: return TADDRESS_MIRROR;
    default: return TADDRESS_CLAMP;
    }
}

template <class T>
void releaseObject(T*& object)
{
    if (object != nullptr) {
        object->release();
        object = nullptr;
    }
}

// What breaks a batch: textures, flags, callbacks, shader and its parameter
// list (never the transform, the stencil value or the map modes).
inline bool sameState(const sSpriteBatch& batch, iRDTexture* const textures[], uint32_t shader,
                      const iGraphics::sSpriteDrawParams& params)
{
    return batch.textures[0] == textures[0] && batch.textures[1] == textures[1] && batch.flags == params.flags &&
           batch.renderSetupCallback == params.renderSetupCallback && batch.renderCallback == params.renderCallback &&
           batch.shaderHandle == shader && batch.shaderParams == params.shaderParams;
}

// A sprite that can leave no pixel behind: all four corners fully
// transparent, in a batch that blends (and so alpha-tests, dropping every
// fragment whose alpha is 0) through the standard combiner, whose alpha is
// the texture's times the corners'. A shader, a render callback or a setup
// callback may compute its pixels otherwise, and the wireframe views show
// every sprite's outline, so those always draw.
inline bool leavesNoPixel(const iGraphics::sSpriteDrawParams& params, int wireframe)
{
    const iGraphics::sCorner* c = params.sprite->corners;
    return ((c[0].color | c[1].color | c[2].color | c[3].color) >> 24) == 0 && wireframe == 0 &&
           !(params.flags & iGraphics::RF_IGNORE_ALPHA) && params.shader == nullptr && params.renderCallback == nullptr &&
           params.renderSetupCallback == nullptr;
}

// A batch whose every pixel comes out fully opaque: plain blending (not
// additive, not overlay) of sprites whose corners are all opaque, with
// textures that are opaque throughout, through the standard combiner. Blending
// it over the target gives just its own colour, so it is drawn without
// blending: on a software rasterizer reading and mixing the target costs more
// than the rest of the pixel's work.
bool drawsOpaque(const sSpriteBatch& batch)
{
    if ((batch.colorFloor >> 24) != 0xFF || batch.shaderHandle != 0 || batch.renderCallback != nullptr ||
        batch.renderSetupCallback != nullptr ||
        (batch.flags & (iGraphics::RF_OVERLAY | iGraphics::RF_ADDITIVE | iGraphics::RF_IGNORE_ALPHA)))
        return false;
    for (iRDTexture* t : batch.textures)
        if (t != nullptr && !static_cast<cRDTextureImpl*>(t)->isOpaque())
            return false;
    return true;
}

inline void adoptState(sSpriteBatch& batch, iRDTexture* const textures[], uint32_t shader,
                       const iGraphics::sSpriteDrawParams& params)
{
    batch.textures[0] = textures[0];
    batch.textures[1] = textures[1];
    batch.flags = params.flags;
    batch.renderSetupCallback = params.renderSetupCallback;
    batch.renderCallback = params.renderCallback;
    batch.shaderHandle = shader;
    batch.shaderParams = params.shaderParams;
    batch.stencilValue = params.stencilValue;
}

// The six indices of a quad whose corners start at base (base + 3 fits in
// 16 bits): base + 0, 2, 1, 1, 2, 3, stored as one 8-byte and one 4-byte
// write. Multiplying copies base into every 16-bit lane; no lane carries.
inline void writeQuadIndices(uint16_t* out, uint32_t base)
{
    static_assert(std::endian::native == std::endian::little, "index packing assumes little endian");
    const uint64_t first = base * 0x0001000100010001ull + 0x0001000100020000ull;
    const uint32_t last = base * 0x00010001u + 0x00030002u;
    std::memcpy(out, &first, sizeof first);
    std::memcpy(out + 4, &last, sizeof last);
}

// Four floats (or four 32-bit words) worked on at once; the compiler maps
// them to the machine's vector registers. Each lane does exactly the float
// operation the scalar code would, so the results are the same bit for bit.
typedef float f4 __attribute__((vector_size(16)));
typedef uint32_t u4 __attribute__((vector_size(16)));

// Stores the k-th 16 bytes of a run of vertices.
inline void store4(sSpriteVertex* out, unsigned k, f4 v)
{
    std::memcpy(reinterpret_cast<unsigned char*>(out) + 16 * k, &v, sizeof v);
}

// Widest sprite (in either direction) a device may draw its own way, and
// how far its fourth corner may lie from the parallelogram of the other three.
const float QUAD_SIZE = 16.0f;
const float QUAD_SKEW = 1.0f / 256.0f;

inline bool oneColour(const u4& colors)
{
    return colors[0] == colors[1] && colors[0] == colors[2] && colors[0] == colors[3];
}

// Whether the quad at (px, py) (corners 0 top left, 1 top right, 2 bottom
// left, 3 bottom right) shows every stage's texels one for one on pixels,
// upright and starting at whole texels, in one colour: point sampling then
// draws the same pixels wherever within a pixel its corners lie.
inline bool drawsTexelForPixel(const f4& px, const f4& py, const u4& colors, const iGraphics::sSpriteDrawParams& params)
{
    if (!(px[0] == px[2] && px[1] == px[3] && py[0] == py[1] && py[2] == py[3]) || !oneColour(colors))
        return false;
    const float w = px[1] - px[0], h = py[2] - py[0];
    const auto whole = [](float v) { return std::fabs(v - std::nearbyint(v)) <= 1e-3f; };
    for (unsigned stage = 0; stage < iGraphics::TEXTURE_COUNT; ++stage) {
        if (params.textures[stage] == nullptr)
            continue;
        const Point2 size = RenderAccess::imageSize(params.textures[stage]);
        const iGraphics::sUVRect& r = params.sprite->uvRects[stage];
        const float u0 = r.u0 * float(size.x), u1 = r.u1 * float(size.x);
        const float v0 = r.v0 * float(size.y), v1 = r.v1 * float(size.y);
        if (!whole(u0) || !whole(v0) || std::fabs(std::fabs(u1 - u0) - std::fabs(w)) > 1e-3f ||
            std::fabs(std::fabs(v1 - v0) - std::fabs(h)) > 1e-3f)
            return false;
    }
    return true;
}

// A sprite of one quad: four vertices at out and six indices at indices,
// counted from base. Lanes hold the four corners while their positions are
// worked out; the vertices are then assembled from them half by half
// (x, y, z, colour and the two stages' u, v), which are stored whole.
// True when the sprite is one small parallelogram of one colour.
inline bool writeQuad(sSpriteVertex* out, uint16_t* indices, uint32_t base, const iGraphics::sSpriteDrawParams& params,
                      iRDTexture* const textures[], float halfPixel, int wireframe, bool snap)
{
    const iGraphics::sSprite& sprite = *params.sprite;
    const iGraphics::sCorner* c = sprite.corners;
    const Vector2* o = sprite.cornerOffsets;
    const f4 x = f4{c[0].x, c[1].x, c[2].x, c[3].x} + f4{o[0].x, o[1].x, o[2].x, o[3].x};
    const f4 y = f4{c[0].y, c[1].y, c[2].y, c[3].y} + f4{o[0].y, o[1].y, o[2].y, o[3].y};
    u4 colors = u4{c[0].color, c[1].color, c[2].color, c[3].color};
    if (wireframe == 1)
        colors = (colors >> 25) << 24 | 0x00FFFFFFu;  // see wireColor
    const float tx = sprite.translation.x, ty = sprite.translation.y;
    // Corner positions through the 3x3 transform (row vector), then the
    // translation and the half-pixel offset.
    f4 px, py;
    if (const Matrix3* m = params.transform) {
        const float* e = (*m)[0];
        px = x * e[0] + y * e[3] + e[6] + tx;
        py = x * e[1] + y * e[4] + e[7] + ty;
    } else {
        px = x + tx;
        py = y + ty;
    }
    if (snap && drawsTexelForPixel(px, py, colors, params)) {
        // A pixel is covered when its centre lies on or right of (below) the
        // left (top) edge and left of (above) the right (bottom) one, so an
        // edge anywhere in (n - 0.5, n + 0.5] covers what an edge at n does.
        for (unsigned k = 0; k < 4; ++k) {
            px[k] = std::ceil(px[k] - 0.5f);
            py[k] = std::ceil(py[k] - 0.5f);
        }
    }
    px -= halfPixel;
    py -= halfPixel;
    // Texture coordinates per stage as (u0, v0, u1, v1): corner 0 takes
    // (u0, v0), 1 (u1, v0), 2 (u0, v1), 3 (u1, v1). A stage without a
    // texture gets zeros, which nothing samples.
    f4 uv[2] = {f4{0, 0, 0, 0}, f4{0, 0, 0, 0}};
    for (unsigned stage = 0; stage < iGraphics::TEXTURE_COUNT; ++stage) {
        if (textures[stage] == nullptr && params.textures[stage] == nullptr)
            continue;
        const Vector2 scale = RenderAccess::uvScale(params.textures[stage]);
        const iGraphics::sUVRect& r = sprite.uvRects[stage];
        uv[stage] = f4{scale.x, scale.y, scale.x, scale.y} * f4{r.u0, r.v0, r.u1, r.v1} + UV_BIAS;
    }

    // (x, y) of corners 0, 1 and of 2, 3; (0, colour) likewise.
    const f4 xy01 = __builtin_shufflevector(px, py, 0, 4, 1, 5);
    const f4 xy23 = __builtin_shufflevector(px, py, 2, 6, 3, 7);
    const f4 colorBits = std::bit_cast<f4>(colors);
    const f4 zero = {0, 0, 0, 0};
    const f4 zc01 = __builtin_shufflevector(zero, colorBits, 0, 4, 1, 5);
    const f4 zc23 = __builtin_shufflevector(zero, colorBits, 2, 6, 3, 7);
    static_assert(offsetof(sSpriteVertex, u0) == 16, "a vertex is two halves of four 32-bit values");
    store4(out, 0, __builtin_shufflevector(xy01, zc01, 0, 1, 4, 5));
    store4(out, 1, __builtin_shufflevector(uv[0], uv[1], 0, 1, 4, 5));
    store4(out, 2, __builtin_shufflevector(xy01, zc01, 2, 3, 6, 7));
    store4(out, 3, __builtin_shufflevector(uv[0], uv[1], 2, 1, 6, 5));
    store4(out, 4, __builtin_shufflevector(xy23, zc23, 0, 1, 4, 5));
    store4(out, 5, __builtin_shufflevector(uv[0], uv[1], 0, 3, 4, 7));
    store4(out, 6, __builtin_shufflevector(xy23, zc23, 2, 3, 6, 7));
    store4(out, 7, __builtin_shufflevector(uv[0], uv[1], 2, 3, 6, 7));
    writeQuadIndices(indices, base);

    const auto spread = [](f4 v) {
        return std::max(std::max(v[0], v[1]), std::max(v[2], v[3])) - std::min(std::min(v[0], v[1]), std::min(v[2], v[3]));
    };
    return oneColour(colors) && spread(px) <= QUAD_SIZE &&
           spread(py) <= QUAD_SIZE && std::fabs(px[0] + px[3] - px[1] - px[2]) <= QUAD_SKEW &&
           std::fabs(py[0] + py[3] - py[1] - py[2]) <= QUAD_SKEW;
}
} // namespace

cSpriteBatcher::~cSpriteBatcher()
{
    release();
}

bool cSpriteBatcher::create(iRenderDevice* device, unsigned count)
{
    if (m_locked) {
        // The buffers are in use by the open pass; replace them after it.
        m_pending = true;
        m_pending_count = count;
        m_device = device;
        return true;
    }
    release();
    m_device = device;
    m_reserved = count;
    m_vertex_capacity = 0;
    m_index_capacity = 0;
    if (device == nullptr)
        return false;
    // At least one quad, so a pass always has buffers to lock; more sprites
    // than reserved make the buffers grow.
    unsigned quads = std::max(1u, std::min(count, MAX_SPRITE_COUNT));
    uint32_t usage = USAGE_WRITEONLY | USAGE_DYNAMIC;
    if (rdFailed(device->createIndexBuffer(quads * 6 * sizeof(uint16_t), usage | USAGE_INDICES_IN_RANGE, PF_INDEX16,
                                           POOL_DEFAULT, &m_ib)) ||
        rdFailed(device->createVertexBuffer(quads * 4 * sizeof(sSpriteVertex), usage, SPRITE_FVF, POOL_DEFAULT, &m_vb))) {
        release();
        m_reserved = count;
        return false;
    }
    m_vertex_capacity = quads * 4;
    m_index_capacity = quads * 6;
    return true;
}

void cSpriteBatcher::release()
{
    if (m_locked) {
        if (m_vb)
            m_vb->unlock();
        if (m_ib)
            m_ib->unlock();
        m_locked = false;
    }
    m_vertices = nullptr;
    m_indices = nullptr;
    releaseObject(m_vb);
    releaseObject(m_ib);
    m_vertex_capacity = 0;
    m_index_capacity = 0;
    m_batches.clear();
    m_open = sSpriteBatch();
    m_open_used = false;
    clearTextureCache();
}

bool cSpriteBatcher::begin()
{
    m_batches.clear();
    m_pass_copied = false;
    m_open = sSpriteBatch();
    m_open_used = false;
    m_drop_warned = false;
    if (m_vb == nullptr || m_ib == nullptr || m_locked)
        return false;
    void* vertices = nullptr;
    void* indices = nullptr;
    if (rdFailed(m_ib->lock(0, 0, &indices, LOCK_DISCARD)))
        return false;
    if (rdFailed(m_vb->lock(0, 0, &vertices, LOCK_DISCARD))) {
        m_ib->unlock();
        return false;
    }
    m_indices = static_cast<uint16_t*>(indices);
    m_vertices = static_cast<sSpriteVertex*>(vertices);
    m_locked = true;
    return true;
}

void cSpriteBatcher::end()
{
    if (!m_locked)
        return;
    m_pass_copied = m_keep_copy;
    if (m_keep_copy) {
        m_copy_vertices.assign(m_vertices, m_vertices + m_frame_vertices);
        m_copy_indices.assign(m_indices, m_indices + m_frame_indices);
    }
    // Only what the pass wrote needs to reach the device.
    m_vb->unlockWritten(m_frame_vertices * uint32_t(sizeof(sSpriteVertex)));
    m_ib->unlockWritten(m_frame_indices * uint32_t(sizeof(uint16_t)));
    m_locked = false;
    m_vertices = nullptr;
    m_indices = nullptr;
    // A render-callback batch draws without triangles, so it is kept too.
    if (m_open.primitiveCount > 0 || (m_open_used && m_open.renderCallback != nullptr))
        m_batches.push_back(m_open);
    if (m_pending) {
        m_pending = false;
        create(m_device, m_pending_count);
    }
}

void cSpriteBatcher::flush()
{
    m_batches.push_back(m_open);
    m_open.firstVertex += m_open.vertexCount;
    m_open.startIndex = m_frame_indices;
    m_open.primitiveCount = 0;
    m_open.vertexCount = 0;
    m_open.colorFloor = 0xFFFFFFFFu;
    m_open.quads = true;
}

void cSpriteBatcher::drop()
{
    ++m_dropped;
    if (!m_drop_warned) {
        m_drop_warned = true;
        logLine(LOG_WARNING, u"Sprite dropped: the sprite buffers cannot hold it");
    }
}

bool cSpriteBatcher::grow(uint32_t vertices, uint32_t indices)
{
    uint64_t needQuads = std::max<uint64_t>((uint64_t(m_frame_vertices) + vertices + 3) / 4,
                                            (uint64_t(m_frame_indices) + indices + 5) / 6);
    uint64_t quads = std::max<uint64_t>(1, std::max(m_reserved, m_vertex_capacity / 4));
    while (quads < needQuads)
        quads *= 2;
    if (quads > MAX_SPRITE_COUNT) {
        if (needQuads > MAX_SPRITE_COUNT)
            return false;
        quads = MAX_SPRITE_COUNT;
    }
    uint32_t usage = USAGE_WRITEONLY | USAGE_DYNAMIC;
    iRDVertexBuffer* vb = nullptr;
    iRDIndexBuffer* ib = nullptr;
    void* vdata = nullptr;
    void* idata = nullptr;
    if (rdFailed(m_device->createVertexBuffer(uint32_t(quads * 4 * sizeof(sSpriteVertex)), usage, SPRITE_FVF, POOL_DEFAULT, &vb)) ||
        rdFailed(m_device->createIndexBuffer(uint32_t(quads * 6 * sizeof(uint16_t)), usage | USAGE_INDICES_IN_RANGE,
                                             PF_INDEX16, POOL_DEFAULT, &ib)) ||
        rdFailed(vb->lock(0, 0, &vdata, LOCK_DISCARD))) {
        releaseObject(vb);
        releaseObject(ib);
        return false;
    }
    if (rdFailed(ib->lock(0, 0, &idata, LOCK_DISCARD))) {
        vb->unlock();
        releaseObject(vb);
        releaseObject(ib);
        return false;
    }
    // Carry over what the pass wrote so far.
    std::memcpy(vdata, m_vertices, size_t(m_frame_vertices) * sizeof(sSpriteVertex));
    std::memcpy(idata, m_indices, size_t(m_frame_indices) * sizeof(uint16_t));
    m_vb->unlock();
    m_ib->unlock();
    releaseObject(m_vb);
    releaseObject(m_ib);
    m_vb = vb;
    m_ib = ib;
    m_vertices = static_cast<sSpriteVertex*>(vdata);
    m_indices = static_cast<uint16_t*>(idata);
    m_vertex_capacity = uint32_t(quads * 4);
    m_index_capacity = uint32_t(quads * 6);
    m_reserved = unsigned(quads);
    if (!m_grown_warned) {
        m_grown_warned = true;
        logLine(LOG_WARNING, u"Sprite buffers grown to " + Utils::toWString(m_reserved) +
                                 u" sprites; raise \"reserve_sprite_count\" to avoid this");
    }
    return true;
}

bool cSpriteBatcher::reserve(uint32_t vertices, uint32_t indices)
{
    if (vertices > MAX_BATCH_VERTICES)
        return false;
    if (uint64_t(m_frame_vertices) + vertices > m_vertex_capacity ||
        uint64_t(m_frame_indices) + indices > m_index_capacity) {
        if (!grow(vertices, indices))
            return false;
    }
    // 16-bit indices: start a new base when the batch would address too far.
    if (m_frame_vertices + vertices - m_open.baseVertex > MAX_BATCH_VERTICES) {
        if (m_open.primitiveCount > 0 || m_open.renderCallback != nullptr)
            flush();
        m_open.baseVertex = m_frame_vertices;
        m_open.firstVertex = m_frame_vertices;
        m_open.startIndex = m_frame_indices;
    }
    return true;
}

void cSpriteBatcher::add(const iGraphics::sSpriteDrawParams& params, float halfPixel, int wireframe)
{
    if (!m_locked || params.sprite == nullptr)
        return;
    // Faded-out layers often stay in the picture at alpha 0 and may cover
    // the whole screen: their fill would cost as much as a visible one.
    if (leavesNoPixel(params, wireframe))
        return;

    iRDTexture* const textures[iGraphics::TEXTURE_COUNT] = {RenderAccess::deviceTexture(params.textures[0]),
                                                            RenderAccess::deviceTexture(params.textures[1])};
    const uint32_t shader = RenderAccess::shaderHandle(params.shader);

    // Batch break: only once the pass has taken something. While the batch
    // list is empty the open batch takes each request's state.
    if (m_open_used && !sameState(m_open, textures, shader, params)) {
        flush();
        adoptState(m_open, textures, shader, params);
    } else if (!m_open_used || m_batches.empty()) {
        adoptState(m_open, textures, shader, params);
    }

    const iGraphics::sSprite& sprite = *params.sprite;
    m_open.mapModeU = sprite.mapModeU;
    m_open.mapModeV = sprite.mapModeV;

    if (params.renderCallback != nullptr) {
        m_open_used = true;
        return;
    }
    const iGraphics::sCorner* corners = sprite.corners;
    m_open.colorFloor &= corners[0].color & corners[1].color & corners[2].color & corners[3].color;

    const unsigned long n = sprite.subdivisions;
    if (n == 1) {
        // The common case: room is tested here, the rare growth out of line.
        const bool room = m_frame_vertices + 4 <= m_vertex_capacity && m_frame_indices + 6 <= m_index_capacity &&
                          m_frame_vertices + 4 - m_open.baseVertex <= MAX_BATCH_VERTICES;
        if (!room && !reserve(4, 6)) {
            drop();
            return;
        }
        m_open_used = true;
        const uint32_t first = m_frame_vertices, firstIndex = m_frame_indices;
        const bool snap = m_snap && wireframe == 0 && shader == 0 && !(params.flags & iGraphics::RF_USE_FILTERING);
        const bool quad = writeQuad(m_vertices + first, m_indices + firstIndex, first - m_open.baseVertex, params,
                                    textures, halfPixel, wireframe, snap);
        m_open.quads = m_open.quads && quad;
        m_open.primitiveCount += 2;
        m_open.vertexCount += 4;
        m_frame_vertices = first + 4;
        m_frame_indices = firstIndex + 6;
        return;
    }
    if (n == 0 || n >= 256) {
        // 0 has no grid (every step would divide by zero); above 255 one
        // sprite would need more vertices than 16-bit indices reach.
        drop();
        return;
    }
    const uint32_t vertexCount = uint32_t((n + 1) * (n + 1));
    const uint32_t indexCount = uint32_t(6 * n * n);
    if (!reserve(vertexCount, indexCount)) {
        drop();
        return;
    }
    m_open_used = true;
    m_open.colorFloor &= 0xFF000000u;
    m_open.quads = false;
    writeGrid(params, textures, n, halfPixel, wireframe);
}

void cSpriteBatcher::writeGrid(const iGraphics::sSpriteDrawParams& params, iRDTexture* const textures[], unsigned long n,
                               float halfPixel, int wireframe)
{
    const iGraphics::sSprite& sprite = *params.sprite;
    // Corner positions through the 3x3 transform (row vector), then the translation.
    float px[4], py[4];
    const Matrix3* m = params.transform;
    for (int k = 0; k < 4; ++k) {
        float x = sprite.corners[k].x + sprite.cornerOffsets[k].x;
        float y = sprite.corners[k].y + sprite.cornerOffsets[k].y;
        if (m != nullptr) {
            const float* e = (*m)[0];
            px[k] = x * e[0] + y * e[3] + e[6] + sprite.translation.x;
            py[k] = x * e[1] + y * e[4] + e[7] + sprite.translation.y;
        } else {
            px[k] = x + sprite.translation.x;
            py[k] = y + sprite.translation.y;
        }
    }

    bool hasTex[2] = {textures[0] != nullptr || params.textures[0] != nullptr,
                      textures[1] != nullptr || params.textures[1] != nullptr};
    Vector2 uvs[2] = {hasTex[0] ? RenderAccess::uvScale(params.textures[0]) : Vector2(1, 1),
                      hasTex[1] ? RenderAccess::uvScale(params.textures[1]) : Vector2(1, 1)};

    sSpriteVertex* out = m_vertices + m_frame_vertices;
    uint16_t* idx = m_indices + m_frame_indices;
    const uint32_t base = m_frame_vertices - m_open.baseVertex;

    Color c[4] = {Color(sprite.corners[0].color), Color(sprite.corners[1].color), Color(sprite.corners[2].color),
                  Color(sprite.corners[3].color)};
    const float dx1 = px[1] - px[0], dy1 = py[1] - py[0];
    const float dx2 = px[2] - px[0], dy2 = py[2] - py[0];
    const float dx3 = px[3] - px[1] - px[2] + px[0], dy3 = py[3] - py[1] - py[2] + py[0];
    sSpriteVertex* v = out;
    for (unsigned long i = 0; i <= n; ++i) {
        const float t = float(i) / float(n);
        for (unsigned long j = 0; j <= n; ++j, ++v) {
            const float s = float(j) / float(n);
            v->x = px[0] + s * dx1 + t * dx2 + s * t * dx3 - halfPixel;
            v->y = py[0] + s * dy1 + t * dy2 + s * t * dy3 - halfPixel;
            v->z = 0.0f;
            Color mix = c[0] * ((1 - s) * (1 - t)) + c[1] * (s * (1 - t)) + c[2] * ((1 - s) * t) + c[3] * (s * t);
            uint32_t packed = mix.getDXColor();
            v->diffuse = wireframe == 1 ? wireColor(packed) : packed;
            v->u0 = v->v0 = v->u1 = v->v1 = 0.0f;
            if (hasTex[0]) {
                const iGraphics::sUVRect& r = sprite.uvRects[0];
                v->u0 = uvs[0].x * (r.u0 + s * (r.u1 - r.u0)) + UV_BIAS;
                v->v0 = uvs[0].y * (r.v0 + t * (r.v1 - r.v0)) + UV_BIAS;
            }
            if (hasTex[1]) {
                const iGraphics::sUVRect& r = sprite.uvRects[1];
                v->u1 = uvs[1].x * (r.u0 + s * (r.u1 - r.u0)) + UV_BIAS;
                v->v1 = uvs[1].y * (r.v0 + t * (r.v1 - r.v0)) + UV_BIAS;
            }
        }
    }
    const uint32_t row = uint32_t(n + 1);
    for (uint32_t i = 0; i < n; ++i) {
        for (uint32_t j = 0; j < n; ++j) {
            uint32_t a = base + row * i + j;
            uint32_t b = base + row * (i + 1) + j;
            idx[0] = uint16_t(a);
            idx[1] = uint16_t(b);
            idx[2] = uint16_t(a + 1);
            idx[3] = uint16_t(a + 1);
            idx[4] = uint16_t(b);
            idx[5] = uint16_t(b + 1);
            idx += 6;
        }
    }

    const uint32_t vertexCount = uint32_t((n + 1) * (n + 1));
    m_open.primitiveCount += uint32_t(2 * n * n);
    m_open.vertexCount += vertexCount;
    m_frame_vertices += vertexCount;
    m_frame_indices += uint32_t(6 * n * n);
}

void cSpriteBatcher::clearTextureCache()
{
    m_stage_cache[0] = nullptr;
    m_stage_cache[1] = nullptr;
}

void cSpriteBatcher::resetCounters()
{
    m_frame_vertices = 0;
    m_frame_indices = 0;
    m_frame_triangles = 0;
    m_dropped = 0;
}

void cSpriteBatcher::render(const sSpriteRenderContext& context)
{
    iRenderDevice* device = context.device;
    if (device == nullptr)
        return;
    if (context.hasStateBlock)
        device->applyStateBlock(context.stateBlock);
    if (context.world)
        device->setTransform(TS_WORLD, *context.world);
    if (context.view)
        device->setTransform(TS_VIEW, *context.view);
    if (context.projection)
        device->setTransform(TS_PROJECTION, *context.projection);
    if (context.material)
        device->setMaterial(*context.material);
    device->setRenderState(RS_LIGHTING, 0);
    device->setRenderState(RS_CULLMODE, CULL_NONE);
    device->setRenderState(RS_ZENABLE, ZB_FALSE);
    device->setRenderState(RS_ZWRITEENABLE, 0);
    device->setRenderState(RS_FILLMODE, context.wireframe == 2 ? FILL_WIREFRAME : FILL_SOLID);

    device->setTexture(0, nullptr);
    device->setTexture(1, nullptr);
    clearTextureCache();

    const bool culls = context.clip != nullptr && context.batchRects != nullptr && context.batchRects->size() == m_batches.size();
    // Stage 0's ops as the standard states leave them; changed only for
    // untinted batches and put back after them.
    uint32_t colorOp = TOP_MODULATE, alphaOp = TOP_MODULATE;
    bool quads = false;
    device->setRenderState(RS_SPRITEQUADS, 0);
    for (size_t b = 0; b < m_batches.size(); ++b) {
        const sSpriteBatch& batch = m_batches[b];
        if (culls) {
            const sRDRect& r = (*context.batchRects)[b];
            const sRDRect& c = *context.clip;
            if (r.x2 <= c.x1 || c.x2 <= r.x1 || r.y2 <= c.y1 || c.y2 <= r.y1)
                continue;
        }
        uint32_t src = BLEND_SRCALPHA, dst = BLEND_INVSRCALPHA;
        if (batch.flags & iGraphics::RF_OVERLAY) {
            src = BLEND_DESTCOLOR;
            dst = BLEND_SRCALPHA;
        } else if (batch.flags & iGraphics::RF_ADDITIVE) {
            src = BLEND_SRCALPHA;
            dst = BLEND_ONE;
        }
        device->setRenderState(RS_SRCBLEND, src);
        device->setRenderState(RS_DESTBLEND, dst);
        // The wireframe views change the corners' colours (or draw outlines
        // only), so they keep blending as asked.
        bool blend = !(batch.flags & iGraphics::RF_IGNORE_ALPHA) && context.wireframe != 2 &&
                     (context.wireframe != 0 || !drawsOpaque(batch));
        device->setRenderState(RS_ALPHABLENDENABLE, blend ? 1 : 0);
        device->setRenderState(RS_ALPHATESTENABLE, blend ? 1 : 0);

        device->setTextureStageState(0, TSS_ADDRESSU, addressOf(batch.mapModeU));
        device->setTextureStageState(0, TSS_ADDRESSV, addressOf(batch.mapModeV));

        uint32_t filter = (batch.flags & iGraphics::RF_USE_FILTERING) || context.scaled ? TEXF_LINEAR : TEXF_POINT;
        for (uint32_t stage = 0; stage < iGraphics::TEXTURE_COUNT; ++stage) {
            if (batch.textures[stage] != nullptr) {
                device->setTextureStageState(stage, TSS_MAGFILTER, filter);
                device->setTextureStageState(stage, TSS_MINFILTER, filter);
            }
        }

        if (batch.shaderHandle != 0) {
            device->setVertexShader(batch.shaderHandle);
            if (context.viewProjectionT)
                device->setVertexShaderConstant(0, context.viewProjectionT->data(), 4);
            if (batch.shaderParams != nullptr) {
                for (const iGraphics::sShaderParameter& p : *batch.shaderParams)
                    device->setVertexShaderConstant(uint32_t(p.registerIndex), p.data, uint32_t(p.count));
            }
        } else {
            device->setVertexShader(SPRITE_FVF);
        }

        for (uint32_t stage = 0; stage < iGraphics::TEXTURE_COUNT; ++stage) {
            if (m_stage_cache[stage] != batch.textures[stage]) {
                device->setTexture(stage, batch.textures[stage]);
                m_stage_cache[stage] = batch.textures[stage];
            }
        }
        device->setTextureStageState(1, TSS_COLOROP, batch.textures[1] != nullptr ? TOP_MODULATE : TOP_DISABLE);
        // White corners leave the texture as it is: the stage takes the
        // texture alone and the pixel work has no colour to carry.
        const bool plain = context.hasStateBlock && context.wireframe == 0 && batch.shaderHandle == 0 &&
                           batch.renderCallback == nullptr && batch.renderSetupCallback == nullptr;
        const uint32_t wantColor = plain && (batch.colorFloor & 0xFFFFFFu) == 0xFFFFFFu ? TOP_SELECTARG1 : TOP_MODULATE;
        const uint32_t wantAlpha = plain && batch.colorFloor == 0xFFFFFFFFu ? TOP_SELECTARG1 : TOP_MODULATE;
        if (wantColor != colorOp) {
            device->setTextureStageState(0, TSS_COLOROP, wantColor);
            colorOp = wantColor;
        }
        if (wantAlpha != alphaOp) {
            device->setTextureStageState(0, TSS_ALPHAOP, wantAlpha);
            alphaOp = wantAlpha;
        }

        // Runs of small sprites the device may fill its own way; not where
        // a shader, a callback or a wireframe view decides (a callback's
        // own draws are no sprite runs).
        const bool wantQuads = batch.quads && batch.shaderHandle == 0 && batch.renderSetupCallback == nullptr &&
                               batch.renderCallback == nullptr && context.wireframe == 0;
        if (wantQuads != quads) {
            device->setRenderState(RS_SPRITEQUADS, wantQuads ? 1 : 0);
            quads = wantQuads;
        }

        if (batch.renderSetupCallback != nullptr)
            batch.renderSetupCallback(device);

        if (batch.renderCallback != nullptr) {
            batch.renderCallback(device);
        } else if (batch.primitiveCount > 0) {
            device->setIndices(m_ib, batch.baseVertex);
            device->setStreamSource(0, m_vb, sizeof(sSpriteVertex));
            device->drawIndexedPrimitive(PT_TRIANGLELIST, batch.firstVertex - batch.baseVertex, batch.vertexCount,
                                         batch.startIndex, batch.primitiveCount);
            m_frame_triangles += batch.primitiveCount;
        }

        if (batch.renderSetupCallback != nullptr && context.hasStateBlock) {
            device->applyStateBlock(context.stateBlock);
            colorOp = alphaOp = TOP_MODULATE;
            // The block resets the stage textures' states, not the bindings; the
            // cache stays valid.
        }
    }
    // What draws after the pass finds the standard ops.
    if (quads)
        device->setRenderState(RS_SPRITEQUADS, 0);
    if (colorOp != TOP_MODULATE)
        device->setTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    if (alphaOp != TOP_MODULATE)
        device->setTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
}
