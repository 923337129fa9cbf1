/*
 * Implements the part of a render device that does not depend on a graphics API: pixel format
 * arithmetic, render state, textures, surfaces, state blocks, shaders and draw checks. Most
 * setters write to m_state or, between beginStateBlock and endStateBlock, into a recorded block
 * that applyStateBlock later replays through the same setters. Draw calls fill an sDrawCall, which
 * validateAndDraw checks against the bound buffers before passing it to executeDraw. Textures hold
 * their pixels on the CPU, may drop them and fetch them back on demand. The device tracks live
 * objects, so resetCommon can refuse and the destructor can detach survivors.
 */
#include "platform/RenderDeviceBase.h"

#include <algorithm>
#include <cstring>

// ------------------------------------------------------------------ pixel formats
namespace PixelFormat
{
// Gives the size of one pixel in an uncompressed format. Block-compressed and unknown formats both
// fall through to 0, and callers use that as a test: createImageSurface refuses a format of size
// 0, which keeps compressed data out of the surface code that addresses single pixels.
unsigned bytesPerPixel(uint32_t format)
{
    switch (format) {
    case PF_A8R8G8B8:
    case PF_X8R8G8B8: return 4;
    case PF_R8G8B8: return 3;
    case PF_R5G6B5:
    case PF_X1R5G5B5:
    case PF_A1R5G5B5:
    case PF_A4R4G4B4:
    case PF_X4R4G4B4:
    case PF_A8R3G3B2:
    case PF_INDEX16: return 2;
    case PF_R3G3B2:
    case PF_A8: return 1;
    case PF_INDEX32: return 4;
    default: return 0;
    }
}

bool isCompressed(uint32_t format)
{
    return format == PF_DXT1 || format == PF_DXT2 || format == PF_DXT3 || format == PF_DXT4 || format == PF_DXT5;
}

// Tells whether the format stores alpha at all, not whether the pixels make use of it. For a given
// texture, isOpaque answers the second question by looking at the data.
bool hasAlpha(uint32_t format)
{
    switch (format) {
    case PF_A8R8G8B8:
    case PF_A1R5G5B5:
    case PF_A4R4G4B4:
    case PF_A8:
    case PF_A8R3G3B2:
    case PF_DXT1:
    case PF_DXT2:
    case PF_DXT3:
    case PF_DXT4:
    case PF_DXT5: return true;
    default: return false;
    }
}

// Compressed formats have to be tested first because bytesPerPixel gives 0 for them. The two index
// formats do have a size, so they must be excluded by name.
bool isTextureFormat(uint32_t format)
{
    return isCompressed(format) || (bytesPerPixel(format) != 0 && format != PF_INDEX16 && format != PF_INDEX32);
}

// A row of a compressed image is a row of 4x4 blocks, and a partial block at the edge counts as a
// whole one. DXT1 at width 10 gives (10 + 3) / 4 = 3 blocks of 8 bytes, so 24 bytes; the other
// compressed formats take 16 bytes a block. Locks report this value as the pitch.
unsigned rowBytes(uint32_t format, unsigned width)
{
    if (isCompressed(format))
        return ((width + 3) / 4) * (format == PF_DXT1 ? 8 : 16);
    return width * bytesPerPixel(format);
}

// Counts rows in the same unit as rowBytes, so the two belong together: a compressed image 6
// pixels high has (6 + 3) / 4 = 2 rows of blocks.
unsigned rowCount(uint32_t format, unsigned height)
{
    return isCompressed(format) ? (height + 3) / 4 : height;
}

// The multiplication is done in 64 bits because row size times row count can exceed 32 bits. DXT5
// at 10 x 6 gives 48 * 2 = 96 bytes, and an unknown format gives 0.
uint64_t imageBytes(uint32_t format, unsigned width, unsigned height)
{
    return static_cast<uint64_t>(rowBytes(format, width)) * rowCount(format, height);
}

// An unlisted value yields "?" instead of null, so the result can go straight into a message.
const char* name(uint32_t format)
{
    switch (format) {
    case PF_UNKNOWN: return "UNKNOWN";
    case PF_R8G8B8: return "R8G8B8";
    case PF_A8R8G8B8: return "A8R8G8B8";
    case PF_X8R8G8B8: return "X8R8G8B8";
    case PF_R5G6B5: return "R5G6B5";
    case PF_X1R5G5B5: return "X1R5G5B5";
    case PF_A1R5G5B5: return "A1R5G5B5";
    case PF_A4R4G4B4: return "A4R4G4B4";
    case PF_R3G3B2: return "R3G3B2";
    case PF_A8: return "A8";
    case PF_A8R3G3B2: return "A8R3G3B2";
    case PF_X4R4G4B4: return "X4R4G4B4";
    case PF_INDEX16: return "INDEX16";
    case PF_INDEX32: return "INDEX32";
    case PF_DXT1: return "DXT1";
    case PF_DXT2: return "DXT2";
    case PF_DXT3: return "DXT3";
    case PF_DXT4: return "DXT4";
    case PF_DXT5: return "DXT5";
    default: return "?";
    }
}
} // namespace PixelFormat

const char* renderResultName(int32_t result)
{
    switch (result) {
    case RD_OK: return "OK";
    case RDERR_WRONGTEXTUREFORMAT: return "WRONGTEXTUREFORMAT";
    case RDERR_OUTOFVIDEOMEMORY: return "OUTOFVIDEOMEMORY";
    case RDERR_NOTAVAILABLE: return "NOTAVAILABLE";
    case RDERR_INVALIDCALL: return "INVALIDCALL";
    case RDERR_DEVICELOST: return "DEVICELOST";
    case RDERR_DEVICENOTRESET: return "DEVICENOTRESET";
    case RDERR_INVALIDDATA: return "INVALIDDATA";
    case RDERR_OUTOFMEMORY: return "OUTOFMEMORY";
    case RDERR_NOTIMPL: return "NOTIMPL";
    default: return "Unknown";
    }
}

// Converts a primitive count into the number of vertices, or of indices in an indexed draw, that
// the draw consumes. List primitives share nothing, so 4 triangles need 12; a strip or fan reuses
// two earlier vertices, so 4 need 6. Zero primitives must give 0 and not the one or two leading
// vertices. An unknown type also gives 0.
uint32_t rdVertexCount(uint32_t type, uint32_t n)
{
    switch (type) {
    case PT_POINTLIST: return n;
    case PT_LINELIST: return 2 * n;
    case PT_LINESTRIP: return n ? n + 1 : 0;
    case PT_TRIANGLELIST: return 3 * n;
    case PT_TRIANGLESTRIP:
    case PT_TRIANGLEFAN: return n ? n + 2 : 0;
    default: return 0;
    }
}

// ------------------------------------------------------------------ state
void sRDState::setDefaults()
{
    // The bound textures, stream source and index buffer are deliberately not touched here: they
    // hold references, so overwriting the pointers would leak them. unbindAll and resetCommon
    // release them.
    clipped = false;
    clip = sRDRect{};
    // A render state that is not named below keeps the 0 written here.
    std::memset(renderStates, 0, sizeof renderStates);
    auto rs = [&](uint32_t s, uint32_t v) { renderStates[s] = v; };
    rs(RS_ZENABLE, ZB_FALSE);  // no depth buffer is ever created
    rs(RS_FILLMODE, FILL_SOLID);
    rs(RS_SHADEMODE, SHADE_GOURAUD);
    rs(RS_ZWRITEENABLE, 1);
    rs(RS_ALPHATESTENABLE, 0);
    rs(RS_LASTPIXEL, 1);
    rs(RS_SRCBLEND, BLEND_ONE);
    rs(RS_DESTBLEND, BLEND_ZERO);
    rs(RS_CULLMODE, CULL_CCW);
    rs(RS_ZFUNC, CMP_LESSEQUAL);
    rs(RS_ALPHAREF, 0);
    rs(RS_ALPHAFUNC, CMP_ALWAYS);
    rs(RS_DITHERENABLE, 0);
    rs(RS_ALPHABLENDENABLE, 0);
    rs(RS_STENCILFUNC, CMP_ALWAYS);
    rs(RS_TEXTUREFACTOR, 0xFFFFFFFFu);
    rs(RS_LIGHTING, 1);
    rs(RS_AMBIENT, 0);
    rs(RS_COLORVERTEX, 1);
    rs(RS_DIFFUSEMATERIALSOURCE, MCS_COLOR1);
    rs(RS_SPECULARMATERIALSOURCE, MCS_COLOR2);
    rs(RS_AMBIENTMATERIALSOURCE, MCS_MATERIAL);
    rs(RS_EMISSIVEMATERIALSOURCE, MCS_MATERIAL);
    // Render states are 32-bit integers but the point size is a float, so its bits are copied in
    // unchanged: 1.0 is stored as 0x3F800000. A plain assignment would store the integer 1, which
    // pointSize() would read back as a tiny number.
    float one = 1.0f;
    std::memcpy(&renderStates[RS_POINTSIZE], &one, 4);
    rs(RS_BLENDOP, BLENDOP_ADD);

    for (unsigned s = 0; s < RD_MAX_STAGES; ++s) {
        uint32_t* t = stageStates[s];
        std::memset(t, 0, sizeof(uint32_t) * TSS_COUNT);
        // Stage 0 starts active and the later stages start disabled. Stage 0 multiplies the
        // texture with the current colour and takes alpha from its first argument, the texture.
        t[TSS_COLOROP] = s == 0 ? TOP_MODULATE : TOP_DISABLE;
        t[TSS_COLORARG1] = TA_TEXTURE;
        t[TSS_COLORARG2] = TA_CURRENT;
        t[TSS_ALPHAOP] = s == 0 ? TOP_SELECTARG1 : TOP_DISABLE;
        t[TSS_ALPHAARG1] = TA_TEXTURE;
        t[TSS_ALPHAARG2] = TA_CURRENT;
        // Stage s reads texture coordinate set s until told otherwise.
        t[TSS_TEXCOORDINDEX] = s;
        t[TSS_ADDRESSU] = TADDRESS_WRAP;
        t[TSS_ADDRESSV] = TADDRESS_WRAP;
        t[TSS_ADDRESSW] = TADDRESS_WRAP;
        t[TSS_MAGFILTER] = TEXF_POINT;
        t[TSS_MINFILTER] = TEXF_POINT;
        t[TSS_MIPFILTER] = TEXF_NONE;
    }
    world = view = projection = sRDMatrix();
    material = sRDMaterial();
    for (unsigned i = 0; i < RD_MAX_LIGHTS; ++i) {
        lights[i] = sRDLight();
        lights[i].diffuse = {1, 1, 1, 0};
        lights[i].direction = {0, 0, 1};
        lightEnabled[i] = false;
    }
    vertexShader = 0;
    streamStride = 0;
    baseVertexIndex = 0;
    std::memset(constants, 0, sizeof constants);
}

float sRDState::pointSize() const
{
    float f;
    std::memcpy(&f, &renderStates[RS_POINTSIZE], 4);
    return f;
}

// Derives byte offsets from the format bits by walking the fields in their fixed order: position,
// normal, point size, diffuse, specular, texture coordinates. For XYZ, normal, diffuse and one
// coordinate set, the normal is at 12, diffuse at 24, the coordinates at 28 and the stride is 36.
// The order of these blocks is the memory layout, so moving one breaks vertex data. Absent fields
// keep the default value of the struct.
sFVFLayout sFVFLayout::of(uint32_t fvf)
{
    sFVFLayout l;
    uint32_t offset = 0;
    // Other position kinds set no position and add no bytes. vertexInputOk refuses a layout whose
    // position is negative. The pretransformed form has a fourth float, hence 16 bytes instead of
    // 12.
    if ((fvf & FVF_POSITION_MASK) == FVF_XYZ) {
        l.position = 0;
        offset = 12;
    } else if ((fvf & FVF_POSITION_MASK) == FVF_XYZRHW) {
        l.position = 0;
        l.pretransformed = true;
        offset = 16;
    }
    if (fvf & FVF_NORMAL) {
        l.normal = static_cast<int>(offset);
        offset += 12;
    }
    if (fvf & FVF_PSIZE) {
        l.pointSize = static_cast<int>(offset);
        offset += 4;
    }
    if (fvf & FVF_DIFFUSE) {
        l.diffuse = static_cast<int>(offset);
        offset += 4;
    }
    if (fvf & FVF_SPECULAR) {
        l.specular = static_cast<int>(offset);
        offset += 4;
    }
    // The count is capped at 8 whatever the bits say, which bounds the writes to texcoord below.
    // Each set is taken as two floats, so 8 bytes.
    l.texcoordCount = std::min(8u, (fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT);
    for (unsigned t = 0; t < l.texcoordCount; ++t) {
        l.texcoord[t] = static_cast<int>(offset);
        offset += 8;
    }
    l.stride = offset;
    return l;
}

// ------------------------------------------------------------------ textures
cRDTextureImpl::cRDTextureImpl(cRenderDeviceBase* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                               uint32_t format, uint32_t pool)
    : m_device(device), m_width(width), m_height(height), m_usage(usage), m_format(format), m_pool(pool)
{
    // Each level halves both sides, rounding down but never below 1, so 8 x 2 continues as 4 x 1,
    // 2 x 1 and 1 x 1. width() and height() must produce the same sizes from a shift, since
    // pitches and offsets are computed from them.
    uint32_t w = width, h = height;
    for (uint32_t l = 0; l < levels; ++l) {
        m_levels.emplace_back(PixelFormat::imageBytes(format, w, h), 0);
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    m_locked.assign(levels, false);
}

// Builds a one-level texture without pixels. The level vector exists but is empty and m_dropped is
// true, so the first access through fetchBack runs the source; reading m_levels directly before
// that would find no data.
cRDTextureImpl::cRDTextureImpl(cRenderDeviceBase* device, uint32_t width, uint32_t height, uint32_t usage, uint32_t format,
                               uint32_t pool, Source source)
    : m_device(device), m_width(width), m_height(height), m_usage(usage), m_format(format), m_pool(pool),
      m_levels(1), m_dropped(true), m_source(std::move(source))
{
    m_locked.assign(1, false);
}

// The shift matches the repeated halving done when the levels were allocated, and the clamp keeps
// the short side of an oblong texture at 1. For a width of 8, level 5 would shift to 0 and is
// reported as 1. Callers check the level against the level count.
uint32_t cRDTextureImpl::width(uint32_t level) const { return std::max(1u, m_width >> level); }
uint32_t cRDTextureImpl::height(uint32_t level) const { return std::max(1u, m_height >> level); }

int32_t cRDTextureImpl::getLevelDesc(uint32_t level, sSurfaceDesc& desc)
{
    if (level >= m_levels.size())
        return RDERR_INVALIDCALL;
    desc.format = m_format;
    desc.usage = m_usage;
    desc.pool = m_pool;
    desc.width = width(level);
    desc.height = height(level);
    desc.size = static_cast<uint32_t>(PixelFormat::imageBytes(m_format, desc.width, desc.height));
    return RD_OK;
}

// Goes through fetchBack first, so even this const access can run the source or ask the back end
// for the pixels. The caller must pass a valid level; it is not checked here.
const std::vector<uint8_t>& cRDTextureImpl::levelData(uint32_t level) const
{
    fetchBack();
    return m_levels[level];
}

std::vector<uint8_t>& cRDTextureImpl::levelData(uint32_t level)
{
    fetchBack();
    return m_levels[level];
}

// Frees the pixels on the assumption that the back end holds them and can return them through
// fetchTexture. Nothing happens without a device, since nobody could give them back, or while a
// level is locked, since the caller still holds a pointer into it.
void cRDTextureImpl::dropCpuCopy()
{
    if (m_dropped || m_device == nullptr || std::find(m_locked.begin(), m_locked.end(), true) != m_locked.end())
        return;
    // Computes and caches the answer while the pixels are still here. Later calls at the same
    // version then need no fetch.
    isOpaque();
    // Swapping with a temporary releases the memory at once; clear() would keep the capacity. The
    // outer vector keeps its length, which still serves as the level count.
    for (std::vector<uint8_t>& level : m_levels)
        std::vector<uint8_t>().swap(level);
    m_dropped = true;
}

// Takes back the levels only if their count and every size match what this texture expects. On a
// mismatch it changes nothing and m_dropped stays true, which fetchBack reads as a failed fetch.
// Accepting a short level would let later locks reach past its end.
void cRDTextureImpl::restoreCpuCopy(std::vector<std::vector<uint8_t>>&& levels)
{
    if (levels.size() != m_levels.size())
        return;
    for (size_t l = 0; l < levels.size(); ++l)
        if (levels[l].size() != PixelFormat::imageBytes(m_format, width(static_cast<uint32_t>(l)), height(static_cast<uint32_t>(l))))
            return;
    m_levels = std::move(levels);
    m_dropped = false;
}

// Makes the CPU copy present, from the source if it has not run yet and otherwise from the back
// end. Whatever fails, it ends with m_dropped false and, for uncompressed and compressed formats
// alike, levels of full size filled with zeros, so callers need no error path.
void cRDTextureImpl::fetchBack() const
{
    if (!m_dropped)
        return;
    if (m_source) {
        // The source goes with its first use: from then on the pixels live in
        // the CPU copy or, once the back end let that go, in the back end.
        Source source = std::move(m_source);
        // A moved-from std::function has an unspecified state, so it is emptied explicitly; the
        // test of m_source above depends on that.
        m_source = nullptr;
        std::vector<uint8_t> pixels;
        if (source(pixels) && pixels.size() == PixelFormat::imageBytes(m_format, m_width, m_height)) {
            m_levels[0] = std::move(pixels);
            m_dropped = false;
            return;
        }
        m_dropped = false;
        m_levels[0].assign(PixelFormat::imageBytes(m_format, m_width, m_height), 0);
        return;
    }
    auto* self = const_cast<cRDTextureImpl*>(this);
    // Success takes both a true result and m_dropped having been cleared, as restoreCpuCopy does
    // once it accepts the data. A back end that reports success with levels of the wrong size
    // therefore still ends in the fallback.
    if (m_device == nullptr || !m_device->fetchTexture(self) || m_dropped) {
        // Nothing can give the pixels back: the texture goes on, transparent,
        // with its size kept, rather than reading freed memory.
        m_dropped = false;
        uint32_t w = m_width, h = m_height;
        for (std::vector<uint8_t>& level : m_levels) {
            level.assign(PixelFormat::imageBytes(m_format, w, h), 0);
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
        }
    }
}

// Makes a new surface object on each call. It is not entered in the device's surface set; it keeps
// the texture alive through the reference its constructor takes, and its lock calls forward to the
// texture.
int32_t cRDTextureImpl::getSurfaceLevel(uint32_t level, iRDSurface** surface)
{
    if (!surface || level >= m_levels.size())
        return RDERR_INVALIDCALL;
    *surface = new cRDSurfaceImpl(this, level);
    return RD_OK;
}

// Hands out a pointer straight into the CPU copy of one level. A level can be locked once at a
// time, and the lock blocks dropCpuCopy, so the pointer stays valid until unlockRect. The pitch is
// that of the full level even if a rect is given.
int32_t cRDTextureImpl::lockRect(uint32_t level, sLockedRect& locked, const sRDRect* rect, uint32_t flags)
{
    if (level >= m_levels.size() || m_locked[level])
        return RDERR_INVALIDCALL;
    fetchBack();
    const uint32_t pitch = PixelFormat::rowBytes(m_format, width(level));
    size_t offset = 0;
    if (rect) {
        const bool compressed = PixelFormat::isCompressed(m_format);
        // The rect is half open: x2 and y2 lie just past the last pixel and may equal the level
        // size. Empty and reversed rects are refused. The signs are checked first because the
        // casts would turn a negative value into a huge one.
        if (rect->x1 < 0 || rect->y1 < 0 || rect->x2 <= rect->x1 || rect->y2 <= rect->y1 ||
            static_cast<uint32_t>(rect->x2) > width(level) || static_cast<uint32_t>(rect->y2) > height(level))
            return RDERR_INVALIDCALL;
        if (compressed) {
            // The corner must sit on a block boundary, as a pointer cannot address the inside of a
            // block. In a DXT1 level 64 wide, the pitch is 128 and the corner (8, 4) gives 1 * 128
            // + 2 * 8 = 144.
            if ((rect->x1 & 3) || (rect->y1 & 3))
                return RDERR_INVALIDCALL;
            offset = static_cast<size_t>(rect->y1 / 4) * pitch + static_cast<size_t>(rect->x1 / 4) * (m_format == PF_DXT1 ? 8 : 16);
        } else {
            // With 4-byte pixels at width 64 the pitch is 256, so the corner (3, 2) gives 2 * 256
            // + 3 * 4 = 524.
            offset = static_cast<size_t>(rect->y1) * pitch + static_cast<size_t>(rect->x1) * PixelFormat::bytesPerPixel(m_format);
        }
    }
    m_locked[level] = true;
    locked.pitch = static_cast<int32_t>(pitch);
    locked.bits = m_levels[level].data() + offset;
    (void)flags;
    return RD_OK;
}

// Ends the lock and counts it as a change, whether or not the caller wrote anything. The new
// version number invalidates the cached opacity, and the device is told that some texture changed.
int32_t cRDTextureImpl::unlockRect(uint32_t level)
{
    if (level >= m_levels.size() || !m_locked[level])
        return RDERR_INVALIDCALL;
    m_locked[level] = false;
    ++m_version;
    if (m_device != nullptr)
        m_device->noteTextureChange();
    return RD_OK;
}

// Tells whether every pixel of every level has full alpha, scanning at most once per version.
// Formats without alpha are opaque with no scan. Compressed formats, A8 and the rest of the
// unlisted ones report false without a look at their data, so false means "not known to be
// opaque".
bool cRDTextureImpl::isOpaque() const
{
    if (m_opaqueVersion == m_version)
        return m_opaque;
    // Texel size, the byte that holds the alpha and the bits of it that must
    // all be set.
    size_t bytes = 0, at = 0;
    uint8_t mask = 0;
    bool opaque = false;
    switch (m_format) {
    case PF_X8R8G8B8:
    case PF_R8G8B8:
    case PF_R5G6B5:
    case PF_X1R5G5B5:
    case PF_X4R4G4B4:
    case PF_R3G3B2: opaque = true; break;
    // Pixels are stored low byte first, so alpha sits in the last byte. In A1R5G5B5 that is the
    // top bit of byte 1, mask 0x80, and in A4R4G4B4 the top four bits, mask 0xF0: a byte 0xF3
    // passes and 0xE3 does not.
    case PF_A8R8G8B8: opaque = true, bytes = 4, at = 3, mask = 0xFF; break;
    case PF_A1R5G5B5: opaque = true, bytes = 2, at = 1, mask = 0x80; break;
    case PF_A4R4G4B4: opaque = true, bytes = 2, at = 1, mask = 0xF0; break;
    default: break;
    }
    for (size_t level = 0; opaque && bytes != 0 && level < m_levels.size(); ++level) {
        const std::vector<uint8_t>& data = levelData(static_cast<uint32_t>(level));
        for (size_t i = at; i < data.size(); i += bytes) {
            if ((data[i] & mask) != mask) {
                opaque = false;
                break;
            }
        }
    }
    m_opaque = opaque;
    m_opaqueVersion = m_version;
    return opaque;
}

// The device is told before the memory goes, so that it can remove the texture from its set and
// the back end can free what belongs to it. A texture without a device skips this.
void cRDTextureImpl::destroy()
{
    if (m_device)
        m_device->forgetTexture(this);
    delete this;
}

// ------------------------------------------------------------------ surfaces
cRDSurfaceImpl::cRDSurfaceImpl(cRenderDeviceBase* device, uint32_t width, uint32_t height, uint32_t format)
    : m_kind(IMAGE), m_device(device), m_width(width), m_height(height), m_format(format),
      m_data(PixelFormat::imageBytes(format, width, height), 0)
{}

// Refers to the texture and holds no pixels of its own. The reference taken here is given back in
// destroy(), so the texture outlives its level surfaces.
cRDSurfaceImpl::cRDSurfaceImpl(cRDTextureImpl* texture, uint32_t level) : m_kind(TEXTURE_LEVEL), m_texture(texture), m_level(level)
{
    texture->addRef();
}

// Stands for the back buffer. The size is only a snapshot of the present parameters, and no pixels
// exist until pixels() reads them back.
cRDSurfaceImpl::cRDSurfaceImpl(cRenderDeviceBase* device) : m_kind(RENDER_TARGET), m_device(device)
{
    if (device) {
        m_width = device->getPresentParams().backBufferWidth;
        m_height = device->getPresentParams().backBufferHeight;
    }
    m_format = PF_X8R8G8B8;
}

uint32_t cRDSurfaceImpl::width() const { return m_kind == TEXTURE_LEVEL ? m_texture->width(m_level) : m_width; }
uint32_t cRDSurfaceImpl::height() const { return m_kind == TEXTURE_LEVEL ? m_texture->height(m_level) : m_height; }
uint32_t cRDSurfaceImpl::format() const { return m_kind == TEXTURE_LEVEL ? m_texture->format() : m_format; }

int32_t cRDSurfaceImpl::getDesc(sSurfaceDesc& desc)
{
    if (m_kind == TEXTURE_LEVEL)
        return m_texture->getLevelDesc(m_level, desc);
    desc.format = m_format;
    desc.width = width();
    desc.height = height();
    desc.pool = m_kind == IMAGE ? POOL_SYSTEMMEM : POOL_DEFAULT;
    desc.usage = m_kind == RENDER_TARGET ? static_cast<uint32_t>(USAGE_RENDERTARGET) : 0u;
    desc.size = static_cast<uint32_t>(PixelFormat::imageBytes(m_format, width(), height()));
    return RD_OK;
}

// Returns the first pixel and the pitch for any of the three kinds of surface, or null for a
// render target without a device. A render target is read back again on every call, so the result
// is a copy: writing to it does not change the back buffer, and the next call may replace it.
uint8_t* cRDSurfaceImpl::pixels(int32_t& pitch)
{
    if (m_kind == TEXTURE_LEVEL) {
        pitch = static_cast<int32_t>(PixelFormat::rowBytes(format(), width()));
        return m_texture->levelData(m_level).data();
    }
    if (m_kind == RENDER_TARGET) {
        if (!m_device)
            return nullptr;
        m_device->readBackBuffer(m_data);
        // The size is taken again along with the pixels, because the present parameters may have
        // changed since the surface was made and the pitch below must fit the new data.
        m_width = m_device->getPresentParams().backBufferWidth;
        m_height = m_device->getPresentParams().backBufferHeight;
        // The read-back is A8R8G8B8; the target is presented as X8R8G8B8
        // with the unused byte set to 255.
        for (size_t i = 3; i < m_data.size(); i += 4)
            m_data[i] = 0xFF;
    }
    pitch = static_cast<int32_t>(PixelFormat::rowBytes(m_format, m_width));
    return m_data.data();
}

// A level surface uses the lock flag of its texture, so two surfaces on the same level exclude
// each other. The other kinds use their own m_locked.
int32_t cRDSurfaceImpl::lockRect(sLockedRect& locked, const sRDRect* rect, uint32_t flags)
{
    if (m_kind == TEXTURE_LEVEL)
        return m_texture->lockRect(m_level, locked, rect, flags);
    if (m_locked)
        return RDERR_INVALIDCALL;
    int32_t pitch = 0;
    uint8_t* base = pixels(pitch);
    if (!base)
        return RDERR_INVALIDCALL;
    size_t offset = 0;
    if (rect) {
        if (rect->x1 < 0 || rect->y1 < 0 || rect->x2 <= rect->x1 || rect->y2 <= rect->y1 ||
            static_cast<uint32_t>(rect->x2) > width() || static_cast<uint32_t>(rect->y2) > height())
            return RDERR_INVALIDCALL;
        offset = static_cast<size_t>(rect->y1) * pitch + static_cast<size_t>(rect->x1) * PixelFormat::bytesPerPixel(m_format);
    }
    m_locked = true;
    locked.pitch = pitch;
    locked.bits = base + offset;
    return RD_OK;
}

int32_t cRDSurfaceImpl::unlockRect()
{
    if (m_kind == TEXTURE_LEVEL)
        return m_texture->unlockRect(m_level);
    if (!m_locked)
        return RDERR_INVALIDCALL;
    m_locked = false;
    return RD_OK;
}

// A level surface gives back its texture reference, which may destroy the texture too. Other
// surfaces leave the device's set, so the device cannot detach a deleted object later.
void cRDSurfaceImpl::destroy()
{
    if (m_kind == TEXTURE_LEVEL)
        m_texture->release();
    else if (m_device)
        m_device->forgetSurface(this);
    delete this;
}

// ------------------------------------------------------------------ device
cRenderDeviceBase::cRenderDeviceBase(const sPresentParams& params, const sDeviceCaps& caps, const sDisplayMode& mode)
    : m_params(params), m_caps(caps), m_mode(mode)
{
    m_state.setDefaults();
}

// Brings back every dropped CPU copy through levelData, so it must run while the back end can
// still answer fetchTexture. Textures still waiting for their source are passed over: the back end
// has no pixels of theirs, and the source stays usable.
void cRenderDeviceBase::fetchAllTextures()
{
    for (cRDTextureImpl* t : m_textures)
        if (!t->holdsCpuCopy() && !t->awaitsSource())
            t->levelData();
}

cRenderDeviceBase::~cRenderDeviceBase()
{
    // Releasing the bindings can destroy objects, and these then remove themselves from the sets
    // below. That has to be over before the loops start, since erasing an element during the
    // iteration would invalidate the iterator.
    unbindAll();
    // Objects that outlive the device keep working on their CPU copies.
    for (cRDTextureImpl* t : m_textures)
        t->detach();
    for (cRDSurfaceImpl* s : m_surfaces)
        s->detach();
    // The map key is an untyped pointer, so the index flag stored with it decides the cast. It
    // must be the same type that the pointer had when it was registered.
    for (auto& b : m_buffers) {
        if (b.second.index)
            static_cast<cRDIndexBufferImpl*>(b.first)->detach();
        else
            static_cast<cRDVertexBufferImpl*>(b.first)->detach();
    }
    m_textures.clear();
    m_surfaces.clear();
    m_buffers.clear();
}

// Gives up every reference the device holds: stage textures, both buffers, and the textures kept
// by finished and half-recorded state blocks.
void cRenderDeviceBase::unbindAll()
{
    for (unsigned s = 0; s < RD_MAX_STAGES; ++s)
        setTexture(s, nullptr);
    if (m_state.streamSource)
        m_state.streamSource->release();
    m_state.streamSource = nullptr;
    if (m_state.indices)
        m_state.indices->release();
    m_state.indices = nullptr;
    for (auto& block : m_blocks)
        releaseBlock(block.second);
    m_blocks.clear();
    releaseBlock(m_recordingBlock);
}

int32_t cRenderDeviceBase::getDeviceCaps(sDeviceCaps& caps)
{
    caps = m_caps;
    return RD_OK;
}

int32_t cRenderDeviceBase::getDisplayMode(sDisplayMode& mode)
{
    mode = m_mode;
    return RD_OK;
}

// Scenes do not nest. m_inScene is also what validateAndDraw checks, so a draw outside the pair is
// refused.
int32_t cRenderDeviceBase::beginScene()
{
    if (m_inScene)
        return RDERR_INVALIDCALL;
    m_inScene = true;
    return RD_OK;
}

int32_t cRenderDeviceBase::endScene()
{
    if (!m_inScene)
        return RDERR_INVALIDCALL;
    m_inScene = false;
    return RD_OK;
}

// Setters offer each change here first. A true result means it went into the block being recorded
// and the live state must stay as it is. A recorded texture gets its own reference, which
// releaseBlock returns, so it survives even if the caller lets it go before the block is applied.
bool cRenderDeviceBase::recording(sBlockEntry entry)
{
    if (!m_recording)
        return false;
    if (entry.kind == sBlockEntry::TEXTURE && entry.texture)
        entry.texture->addRef();
    m_recordingBlock.push_back(entry);
    return true;
}

void cRenderDeviceBase::releaseBlock(StateBlock& block)
{
    for (sBlockEntry& e : block)
        if (e.kind == sBlockEntry::TEXTURE && e.texture)
            e.texture->release();
    block.clear();
}

// Null switches clipping off. A rect with equal edges is accepted and clips everything away; only
// reversed edges are refused. The change is live at once and is not recorded into state blocks.
int32_t cRenderDeviceBase::setClipRect(const sRDRect* rect)
{
    if (rect != nullptr && (rect->x2 < rect->x1 || rect->y2 < rect->y1))
        return RDERR_INVALIDCALL;
    m_state.clipped = rect != nullptr;
    m_state.clip = rect != nullptr ? *rect : sRDRect{};
    return RD_OK;
}

int32_t cRenderDeviceBase::setRenderState(uint32_t state, uint32_t value)
{
    if (state >= RS_COUNT)
        return RDERR_INVALIDCALL;
    sBlockEntry e(sBlockEntry::RENDER_STATE);
    e.a = state;
    e.value = value;
    if (!recording(e))
        m_state.renderStates[state] = value;
    return RD_OK;
}

// Reads the live state, so while a block is being recorded it does not show the recorded value.
int32_t cRenderDeviceBase::getRenderState(uint32_t state, uint32_t* value)
{
    if (state >= RS_COUNT || !value)
        return RDERR_INVALIDCALL;
    *value = m_state.renderStates[state];
    return RD_OK;
}

int32_t cRenderDeviceBase::setTextureStageState(uint32_t stage, uint32_t type, uint32_t value)
{
    if (stage >= RD_MAX_STAGES || type >= TSS_COUNT)
        return RDERR_INVALIDCALL;
    sBlockEntry e(sBlockEntry::STAGE_STATE);
    e.a = stage;
    e.b = type;
    e.value = value;
    if (!recording(e))
        m_state.stageStates[stage][type] = value;
    return RD_OK;
}

int32_t cRenderDeviceBase::getTextureStageState(uint32_t stage, uint32_t type, uint32_t* value)
{
    if (stage >= RD_MAX_STAGES || type >= TSS_COUNT || !value)
        return RDERR_INVALIDCALL;
    *value = m_state.stageStates[stage][type];
    return RD_OK;
}

int32_t cRenderDeviceBase::setTexture(uint32_t stage, iRDTexture* texture)
{
    if (stage >= RD_MAX_STAGES)
        return RDERR_INVALIDCALL;
    sBlockEntry e(sBlockEntry::TEXTURE);
    e.a = stage;
    e.texture = texture;
    if (recording(e))
        return RD_OK;
    // The new reference is taken before the old one is released. If the same texture is set again
    // and the stage holds its last reference, the reverse order would destroy it and then bind it.
    if (texture)
        texture->addRef();
    if (m_state.textures[stage])
        m_state.textures[stage]->release();
    m_state.textures[stage] = texture;
    return RD_OK;
}

// The caller receives a reference of its own and must release it. An empty stage gives null with
// RD_OK.
int32_t cRenderDeviceBase::getTexture(uint32_t stage, iRDTexture** texture)
{
    if (stage >= RD_MAX_STAGES || !texture)
        return RDERR_INVALIDCALL;
    *texture = m_state.textures[stage];
    if (*texture)
        (*texture)->addRef();
    return RD_OK;
}

int32_t cRenderDeviceBase::setTransform(uint32_t state, const sRDMatrix& matrix)
{
    if (state != TS_WORLD && state != TS_VIEW && state != TS_PROJECTION)
        return RDERR_INVALIDCALL;
    sBlockEntry e(sBlockEntry::TRANSFORM);
    e.a = state;
    e.matrix = matrix;
    if (recording(e))
        return RD_OK;
    (state == TS_WORLD ? m_state.world : state == TS_VIEW ? m_state.view : m_state.projection) = matrix;
    return RD_OK;
}

int32_t cRenderDeviceBase::getTransform(uint32_t state, sRDMatrix* matrix)
{
    if (!matrix || (state != TS_WORLD && state != TS_VIEW && state != TS_PROJECTION))
        return RDERR_INVALIDCALL;
    *matrix = state == TS_WORLD ? m_state.world : state == TS_VIEW ? m_state.view : m_state.projection;
    return RD_OK;
}

int32_t cRenderDeviceBase::setMaterial(const sRDMaterial& material)
{
    sBlockEntry e(sBlockEntry::MATERIAL);
    e.material = material;
    if (!recording(e))
        m_state.material = material;
    return RD_OK;
}

int32_t cRenderDeviceBase::getMaterial(sRDMaterial* material)
{
    if (!material)
        return RDERR_INVALIDCALL;
    *material = m_state.material;
    return RD_OK;
}

// The range test relies on the light types being consecutive from LIGHT_POINT to
// LIGHT_DIRECTIONAL. Setting a light does not enable it; lightEnable does that separately.
int32_t cRenderDeviceBase::setLight(uint32_t index, const sRDLight& light)
{
    if (index >= RD_MAX_LIGHTS || light.type < LIGHT_POINT || light.type > LIGHT_DIRECTIONAL)
        return RDERR_INVALIDCALL;
    sBlockEntry e(sBlockEntry::LIGHT);
    e.a = index;
    e.light = light;
    if (!recording(e))
        m_state.lights[index] = light;
    return RD_OK;
}

int32_t cRenderDeviceBase::getLight(uint32_t index, sRDLight* light)
{
    if (index >= RD_MAX_LIGHTS || !light)
        return RDERR_INVALIDCALL;
    *light = m_state.lights[index];
    return RD_OK;
}

int32_t cRenderDeviceBase::lightEnable(uint32_t index, bool enable)
{
    if (index >= RD_MAX_LIGHTS)
        return RDERR_INVALIDCALL;
    sBlockEntry e(sBlockEntry::LIGHT_ENABLE);
    e.a = index;
    e.value = enable;
    if (!recording(e))
        m_state.lightEnabled[index] = enable;
    return RD_OK;
}

int32_t cRenderDeviceBase::getLightEnable(uint32_t index, bool* enable)
{
    if (index >= RD_MAX_LIGHTS || !enable)
        return RDERR_INVALIDCALL;
    *enable = m_state.lightEnabled[index];
    return RD_OK;
}

// Starts redirecting the setters into a new block. Only one recording can run at a time, and it
// lasts until endStateBlock succeeds.
int32_t cRenderDeviceBase::beginStateBlock()
{
    if (m_recording)
        return RDERR_INVALIDCALL;
    m_recording = true;
    releaseBlock(m_recordingBlock);
    return RD_OK;
}

// A null token fails without ending the recording, so the caller can try again.
int32_t cRenderDeviceBase::endStateBlock(uint32_t* token)
{
    if (!m_recording || !token)
        return RDERR_INVALIDCALL;
    m_recording = false;
    *token = m_nextBlock++;
    // The texture references move along with the entries, so nothing is released here. The clear()
    // gives the moved-from vector a defined, empty state for the next recording.
    m_blocks[*token] = std::move(m_recordingBlock);
    m_recordingBlock.clear();
    return RD_OK;
}

// Replays the entries in the order they were recorded, so the last of several writes to one state
// wins. It is refused during a recording because the setters would then append to the new block
// instead of changing the live state. Results are ignored: an entry whose shader was deleted in
// the meantime has no effect and the others still apply.
int32_t cRenderDeviceBase::applyStateBlock(uint32_t token)
{
    auto it = m_blocks.find(token);
    if (it == m_blocks.end() || m_recording)
        return RDERR_INVALIDCALL;
    for (const sBlockEntry& e : it->second) {
        switch (e.kind) {
        case sBlockEntry::RENDER_STATE: setRenderState(e.a, e.value); break;
        case sBlockEntry::STAGE_STATE: setTextureStageState(e.a, e.b, e.value); break;
        case sBlockEntry::TEXTURE: setTexture(e.a, e.texture); break;
        case sBlockEntry::TRANSFORM: setTransform(e.a, e.matrix); break;
        case sBlockEntry::MATERIAL: setMaterial(e.material); break;
        case sBlockEntry::LIGHT: setLight(e.a, e.light); break;
        case sBlockEntry::LIGHT_ENABLE: lightEnable(e.a, e.value != 0); break;
        case sBlockEntry::SHADER: setVertexShader(e.value); break;
        case sBlockEntry::CONSTANT: setVertexShaderConstant(e.a, e.constant, 1); break;
        }
    }
    return RD_OK;
}

int32_t cRenderDeviceBase::deleteStateBlock(uint32_t token)
{
    auto it = m_blocks.find(token);
    if (it == m_blocks.end())
        return RDERR_INVALIDCALL;
    releaseBlock(it->second);
    m_blocks.erase(it);
    return RD_OK;
}

// Holds the checks shared by both ways of creating a texture: non-zero size, a format and pool
// that textures may have, and the limits in the device caps.
bool cRenderDeviceBase::textureFits(uint32_t width, uint32_t height, uint32_t format, uint32_t pool) const
{
    if (width == 0 || height == 0 || !PixelFormat::isTextureFormat(format) || pool > POOL_SCRATCH)
        return false;
    if (width > m_caps.maxTextureWidth || height > m_caps.maxTextureHeight)
        return false;
    // A power of two has a single bit set, so n & (n - 1) is 0: 64 & 63 gives 0, while 96 & 95
    // gives 64 and is refused.
    if (m_caps.pow2Textures && ((width & (width - 1)) || (height & (height - 1))))
        return false;
    return !PixelFormat::isCompressed(format) || m_caps.compressedTextures;
}

int32_t cRenderDeviceBase::createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                                         uint32_t pool, iRDTexture** texture)
{
    if (!texture)
        return RDERR_INVALIDCALL;
    *texture = nullptr;
    if (!textureFits(width, height, format, pool))
        return RDERR_INVALIDCALL;
    // Counts the levels down to 1 x 1, where the longer side decides: 256 x 64 takes 8 halvings
    // and so has 9 levels. A request for 0 levels, or for more than exist, gets the full chain.
    uint32_t maxLevels = 1;
    for (uint32_t w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        ++maxLevels;
    if (levels == 0 || levels > maxLevels)
        levels = levels == 0 ? maxLevels : maxLevels;
    auto* t = new cRDTextureImpl(this, width, height, levels, usage, format, pool);
    m_textures.insert(t);
    noteTextureChange();
    *texture = t;
    return RD_OK;
}

// Registers a one-level texture whose pixels come later. The source is stored, not called, and
// runs when the pixels are first needed, for instance just before a draw that has the texture
// bound.
int32_t cRenderDeviceBase::createTextureFromSource(uint32_t width, uint32_t height, uint32_t usage, uint32_t format,
                                                   uint32_t pool, cRDTextureImpl::Source source, iRDTexture** texture)
{
    if (!texture)
        return RDERR_INVALIDCALL;
    *texture = nullptr;
    if (!source || !textureFits(width, height, format, pool))
        return RDERR_INVALIDCALL;
    auto* t = new cRDTextureImpl(this, width, height, usage, format, pool, std::move(source));
    m_textures.insert(t);
    noteTextureChange();
    *texture = t;
    return RD_OK;
}

int32_t cRenderDeviceBase::createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                              iRDVertexBuffer** buffer)
{
    if (!buffer)
        return RDERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0 || pool > POOL_SCRATCH)
        return RDERR_INVALIDCALL;
    auto* b = new cRDVertexBufferImpl(this, length, usage, fvf, pool);
    // The address is stored untyped from the implementation type, not from the interface, since
    // the two pointers need not be equal. The destructor casts it back to this same type, and
    // forgetBuffer must be given the same address to find the entry.
    registerBuffer(static_cast<void*>(b), pool, false);
    *buffer = b;
    return RD_OK;
}

int32_t cRenderDeviceBase::createIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool,
                                             iRDIndexBuffer** buffer)
{
    if (!buffer)
        return RDERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0 || pool > POOL_SCRATCH || (format != PF_INDEX16 && format != PF_INDEX32))
        return RDERR_INVALIDCALL;
    auto* b = new cRDIndexBufferImpl(this, length, usage, format, pool);
    registerBuffer(static_cast<void*>(b), pool, true);
    *buffer = b;
    return RD_OK;
}

int32_t cRenderDeviceBase::createImageSurface(uint32_t width, uint32_t height, uint32_t format, iRDSurface** surface)
{
    if (!surface)
        return RDERR_INVALIDCALL;
    *surface = nullptr;
    // A compressed format has a pixel size of 0 and is refused here, so cRDSurfaceImpl can compute
    // offsets per pixel for its own images.
    if (width == 0 || height == 0 || PixelFormat::bytesPerPixel(format) == 0)
        return RDERR_INVALIDCALL;
    auto* s = new cRDSurfaceImpl(this, width, height, format);
    m_surfaces.insert(s);
    *surface = s;
    return RD_OK;
}

// Returns a new surface object each time. While it lives it counts as a default-pool object, so
// the caller must release it before resetCommon can succeed.
int32_t cRenderDeviceBase::getRenderTarget(iRDSurface** surface)
{
    if (!surface)
        return RDERR_INVALIDCALL;
    auto* s = new cRDSurfaceImpl(this);
    m_surfaces.insert(s);
    *surface = s;
    return RD_OK;
}

// Copies rectangles between two different surfaces of the same uncompressed format, without
// scaling or conversion. The source may be the render target, which is read back first; the
// destination may not, because writing to a read-back copy would not reach the screen.
int32_t cRenderDeviceBase::copyRects(iRDSurface* source, const sRDRect* rects, uint32_t count, iRDSurface* destination,
                                     const sRDPoint* points)
{
    auto* src = dynamic_cast<cRDSurfaceImpl*>(source);
    auto* dst = dynamic_cast<cRDSurfaceImpl*>(destination);
    if (!src || !dst || src == dst || dst->kind() == cRDSurfaceImpl::RENDER_TARGET)
        return RDERR_INVALIDCALL;
    if (src->format() != dst->format() || PixelFormat::isCompressed(src->format()))
        return RDERR_INVALIDCALL;
    const unsigned bpp = PixelFormat::bytesPerPixel(src->format());
    int32_t srcPitch = 0, dstPitch = 0;
    uint8_t* s = src->pixels(srcPitch);
    uint8_t* d = dst->pixels(dstPitch);
    if (!s || !d)
        return RDERR_INVALIDCALL;
    sRDRect whole{0, 0, static_cast<int32_t>(src->width()), static_cast<int32_t>(src->height())};
    // A count of 0 means one copy of the whole source. Without points, each rect lands at its own
    // coordinates in the destination.
    const uint32_t n = count ? count : 1;
    for (uint32_t i = 0; i < n; ++i) {
        const sRDRect r = count && rects ? rects[i] : whole;
        const sRDPoint p = points ? points[i] : sRDPoint{r.x1, r.y1};
        const int32_t w = r.x2 - r.x1, h = r.y2 - r.y1;
        if (r.x1 < 0 || r.y1 < 0 || w <= 0 || h <= 0 || r.x2 > static_cast<int32_t>(src->width()) ||
            r.y2 > static_cast<int32_t>(src->height()) || p.x < 0 || p.y < 0 ||
            p.x + w > static_cast<int32_t>(dst->width()) || p.y + h > static_cast<int32_t>(dst->height()))
            return RDERR_INVALIDCALL;
        // Rows are copied one by one because the two pitches can differ and a rect may be narrower
        // than its surface.
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(d + static_cast<size_t>(p.y + y) * dstPitch + static_cast<size_t>(p.x) * bpp,
                        s + static_cast<size_t>(r.y1 + y) * srcPitch + static_cast<size_t>(r.x1) * bpp, static_cast<size_t>(w) * bpp);
    }
    // The copy wrote through pixels(), which leaves the version alone, and unlockRect is what
    // raises it. If the caller already holds a lock on this level, lockRect refuses and the
    // caller's own unlock raises the version later.
    if (dst->kind() == cRDSurfaceImpl::TEXTURE_LEVEL) {
        sLockedRect lr;
        // Mark the texture changed so a back end uploads it again.
        if (dst->lockRect(lr, nullptr, 0) == RD_OK)
            dst->unlockRect();
    }
    return RD_OK;
}

// Stream 0 is the only one. As in setTexture, the new buffer is referenced before the old one is
// released. This binding is not recorded into state blocks.
int32_t cRenderDeviceBase::setStreamSource(uint32_t stream, iRDVertexBuffer* buffer, uint32_t stride)
{
    if (stream != 0)
        return RDERR_INVALIDCALL;
    if (buffer)
        buffer->addRef();
    if (m_state.streamSource)
        m_state.streamSource->release();
    m_state.streamSource = buffer;
    m_state.streamStride = stride;
    return RD_OK;
}

int32_t cRenderDeviceBase::setIndices(iRDIndexBuffer* buffer, uint32_t baseVertexIndex)
{
    if (buffer)
        buffer->addRef();
    if (m_state.indices)
        m_state.indices->release();
    m_state.indices = buffer;
    m_state.baseVertexIndex = baseVertexIndex;
    return RD_OK;
}

// Checks that the vertex data covers count vertices from firstVertex on with a stride that holds
// the current layout. Data passed by pointer has no known length, so for it only the pointer and
// the stride can be checked.
bool cRenderDeviceBase::vertexInputOk(uint32_t firstVertex, uint32_t count, const sDrawCall& call)
{
    // Required stride of the current input layout.
    uint32_t need = 0;
    // The lowest bit tells the two uses of this value apart: createVertexShader makes odd handles,
    // and an even value is a set of vertex format bits.
    if (m_state.vertexShader & 1) {
        const sVertexShaderEntry* e = findShader(m_state.vertexShader);
        if (!e)
            return false;
        need = e->declaredStride;
    } else {
        need = sFVFLayout::of(m_state.vertexShader).stride;
        if (need == 0 || sFVFLayout::of(m_state.vertexShader).position < 0)
            return false;
    }
    if (call.kind == sDrawCall::USER_POINTER)
        return call.userVertices && call.userStride >= need && call.userStride > 0;
    auto* vb = static_cast<cRDVertexBufferImpl*>(m_state.streamSource);
    // The separate test for a stride of 0 is needed because a shader declaration without elements
    // has a needed stride of 0, which any stride would satisfy.
    if (!vb || vb->isLocked() || m_state.streamStride < need || m_state.streamStride == 0)
        return false;
    // Computed in 64 bits so that large arguments cannot wrap to a small end. Starting at vertex
    // 10 with 4 vertices of 24 bytes, the buffer must hold at least 14 * 24 = 336 bytes.
    const uint64_t end = (static_cast<uint64_t>(firstVertex) + count) * m_state.streamStride;
    return end <= vb->data().size();
}

// All draw calls pass through here. The order matters: a draw of zero primitives succeeds without
// any look at the buffers, but only inside a scene and with a known primitive type.
int32_t cRenderDeviceBase::validateAndDraw(sDrawCall& call)
{
    if (!m_inScene)
        return RDERR_INVALIDCALL;
    call.vertexCountUsed = rdVertexCount(call.type, call.primitiveCount);
    if (call.type < PT_POINTLIST || call.type > PT_TRIANGLEFAN)
        return RDERR_INVALIDCALL;
    if (call.primitiveCount == 0)
        return RD_OK;
    // Pictures made without their pixels get them now, before this draw.
    for (iRDTexture* texture : m_state.textures)
        if (texture)
            static_cast<const cRDTextureImpl*>(texture)->takeFromSource();
    switch (call.kind) {
    case sDrawCall::PRIMITIVE:
        if (!vertexInputOk(call.startVertex, call.vertexCountUsed, call))
            return RDERR_INVALIDCALL;
        break;
    case sDrawCall::USER_POINTER:
        if (!vertexInputOk(0, call.vertexCountUsed, call))
            return RDERR_INVALIDCALL;
        break;
    case sDrawCall::INDEXED: {
        auto* ib = static_cast<cRDIndexBufferImpl*>(m_state.indices);
        if (!ib || ib->isLocked())
            return RDERR_INVALIDCALL;
        const unsigned isize = ib->getFormat() == PF_INDEX32 ? 4 : 2;
        // vertexCountUsed counts indices here. Starting at index 6 with 12 indices of 16 bits, the
        // index buffer must hold (6 + 12) * 2 = 36 bytes.
        const uint64_t endIndex = static_cast<uint64_t>(call.startIndex) + call.vertexCountUsed;
        if (endIndex * isize > ib->data().size())
            return RDERR_INVALIDCALL;
        if (!vertexInputOk(m_state.baseVertexIndex + call.minIndex, call.vertexCount, call))
            return RDERR_INVALIDCALL;
        // Every index must fall inside the declared vertex range, or the
        // draw would read vertices the caller did not promise; a buffer
        // whose maker keeps that promise itself is not searched.
        if (ib->usage() & USAGE_INDICES_IN_RANGE)
            break;
        const uint8_t* p = ib->data().data() + static_cast<size_t>(call.startIndex) * isize;
        for (uint32_t i = 0; i < call.vertexCountUsed; ++i) {
            uint32_t v;
            if (isize == 2) {
                uint16_t s;
                std::memcpy(&s, p + i * 2, 2);
                v = s;
            } else {
                std::memcpy(&v, p + i * 4, 4);
            }
            // Indices are compared before the base vertex is added. With minIndex 10 and
            // vertexCount 5, the values 10 to 14 pass. The sum is made in 64 bits so that it
            // cannot wrap.
            if (v < call.minIndex || v >= static_cast<uint64_t>(call.minIndex) + call.vertexCount)
                return RDERR_INVALIDCALL;
        }
        break;
    }
    }
    return executeDraw(call);
}

int32_t cRenderDeviceBase::drawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount)
{
    sDrawCall c;
    c.kind = sDrawCall::PRIMITIVE;
    c.type = type;
    c.startVertex = startVertex;
    c.primitiveCount = primitiveCount;
    return validateAndDraw(c);
}

int32_t cRenderDeviceBase::drawIndexedPrimitive(uint32_t type, uint32_t minIndex, uint32_t vertexCount, uint32_t startIndex,
                                                uint32_t primitiveCount)
{
    sDrawCall c;
    c.kind = sDrawCall::INDEXED;
    c.type = type;
    c.minIndex = minIndex;
    c.vertexCount = vertexCount;
    c.startIndex = startIndex;
    c.primitiveCount = primitiveCount;
    return validateAndDraw(c);
}

int32_t cRenderDeviceBase::drawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride)
{
    sDrawCall c;
    c.kind = sDrawCall::USER_POINTER;
    c.type = type;
    c.primitiveCount = primitiveCount;
    c.userVertices = vertices;
    c.userStride = stride;
    // Like the classic call, this unbinds the stream source.
    int32_t r = validateAndDraw(c);
    // This happens after the draw whether it succeeded or not, so the caller has to set the stream
    // source again before the next drawPrimitive.
    setStreamSource(0, nullptr, 0);
    return r;
}

namespace
{
// Gives the bytes one declared element takes in the vertex. Unknown types give 0, which
// createVertexShader treats as a bad binding.
uint32_t declTypeSize(uint32_t type)
{
    switch (type) {
    case DECLTYPE_FLOAT1: return 4;
    case DECLTYPE_FLOAT2: return 8;
    case DECLTYPE_FLOAT3: return 12;
    case DECLTYPE_FLOAT4: return 16;
    case DECLTYPE_COLOR: return 4;
    case DECLTYPE_UBYTE4: return 4;
    case DECLTYPE_SHORT2: return 4;
    case DECLTYPE_SHORT4: return 8;
    default: return 0;
    }
}
} // namespace

// Reads the declaration into elements and a stride, has VS::parse check the program, offers the
// result to the back end and only then registers it. A failure up to that point leaves m_shaders
// and the constants unchanged and the handle, if given, mostly at 0; parse and declaration errors
// leave a text in m_lastShaderError.
int32_t cRenderDeviceBase::createVertexShader(const uint32_t* declaration, const uint32_t* function, uint32_t functionBytes,
                                              uint32_t* handle, uint32_t usage)
{
    if (!handle || !declaration || !function) {
        m_lastShaderError = "missing declaration, function or handle";
        return RDERR_INVALIDCALL;
    }
    *handle = 0;
    sVertexShaderEntry entry;
    // Declaration: stream 0 only, register bindings, skips and constants.
    std::vector<std::pair<uint32_t, std::vector<float>>> initialConstants;
    bool streamSet = false;
    uint32_t offset = 0;
    for (size_t i = 0;; ++i) {
        // Bounds the walk through a declaration that lacks its end token. The limit applies to the
        // dword position, including constant data that was skipped.
        if (i > 1024) {
            m_lastShaderError = "declaration has no end token";
            return RDERR_INVALIDCALL;
        }
        const uint32_t t = declaration[i];
        if (t == declEnd())
            break;
        if (t == 0)
            continue;  // nop
        // The top three bits give the kind of token: 1 selects a stream, 2 binds a register or
        // skips data, 4 carries constants.
        const uint32_t kind = t >> 29;
        if (kind == 1) {
            if ((t & 0x1FFFFFFF) != 0) {
                m_lastShaderError = "only stream 0 is supported";
                return RDERR_INVALIDCALL;
            }
            streamSet = true;
        } else if (kind == 2) {
            if (!streamSet) {
                m_lastShaderError = "register binding before a stream token";
                return RDERR_INVALIDCALL;
            }
            if (t & (1u << 28)) {
                // A skip moves the offset without creating an element, in steps of 4 bytes: a
                // count of 3 adds 12. This is how a declaration passes over fields the shader does
                // not read.
                offset += ((t >> 16) & 0xF) * 4;  // skip dwords
                continue;
            }
            sVertexElement e;
            // The register is in the low five bits and the type in bits 16 to 19, so 0x40020001
            // binds register 1 with type 2. Elements are packed: each starts where the last one or
            // a skip ended.
            e.reg = t & 0x1F;
            e.type = (t >> 16) & 0xF;
            e.offset = offset;
            const uint32_t size = declTypeSize(e.type);
            if (size == 0 || e.reg >= VS::INPUT_COUNT) {
                m_lastShaderError = "bad register binding in the declaration";
                return RDERR_INVALIDCALL;
            }
            for (const sVertexElement& other : entry.elements)
                if (other.reg == e.reg) {
                    m_lastShaderError = "register bound twice in the declaration";
                    return RDERR_INVALIDCALL;
                }
            entry.elements.push_back(e);
            offset += size;
        } else if (kind == 4) {
            const uint32_t count = (t >> 25) & 0xF;
            const uint32_t reg = t & 0x7F;
            if (reg + count > RD_MAX_CONSTANTS) {
                m_lastShaderError = "declaration constants out of range";
                return RDERR_INVALIDCALL;
            }
            // The values follow the token directly, four floats to a register. With a count of 2
            // at position 5 they fill positions 6 to 13; i is moved to 13 and the loop step goes
            // on to 14. Without that move the floats would be read as tokens.
            std::vector<float> values(count * 4);
            std::memcpy(values.data(), declaration + i + 1, count * 16);
            initialConstants.emplace_back(reg, values);
            i += count * 4;
        } else {
            m_lastShaderError = "unsupported declaration token";
            return RDERR_INVALIDCALL;
        }
    }
    entry.declaredStride = offset;
    std::string why;
    if (!VS::parse(function, functionBytes, entry.program, &why)) {
        m_lastShaderError = why;
        return RDERR_INVALIDCALL;
    }
    // The stream up to its end token; comment blocks may hold any value.
    size_t tokenCount = 1;
    // The search has no bound of its own and relies on VS::parse having accepted the program. A
    // comment token carries its length in bits 16 to 30, so a length of 5 advances by 6, which
    // keeps comment data from being taken for the end token.
    while (function[tokenCount] != VS::END_TOKEN)
        tokenCount += (function[tokenCount] & 0xFFFF) == VS::COMMENT_OPCODE ? 1 + ((function[tokenCount] >> 16) & 0x7FFF) : 1;
    ++tokenCount;
    entry.tokens.assign(function, function + tokenCount);
    entry.usage = usage;
    // Shifting and setting the lowest bit makes each handle odd, so it cannot be confused with
    // vertex format bits: counter value 5 gives handle 11.
    entry.handle = (m_nextShader++ << 1) | 1u;
    int32_t r = onShaderCreated(entry);
    if (rdFailed(r))
        return r;
    // The constants wait until the back end has accepted the shader, so a refused one does not
    // disturb the current values.
    for (auto& c : initialConstants)
        setVertexShaderConstant(c.first, c.second.data(), static_cast<uint32_t>(c.second.size() / 4));
    *handle = entry.handle;
    m_shaders[entry.handle] = std::move(entry);
    m_lastShaderError.clear();
    return RD_OK;
}

// If the shader is the current one, the state falls back to 0. That is neither a handle nor a
// usable vertex format, so draws are refused until another shader or format is set.
int32_t cRenderDeviceBase::deleteVertexShader(uint32_t handle)
{
    auto it = m_shaders.find(handle);
    if (it == m_shaders.end())
        return RDERR_INVALIDCALL;
    onShaderDeleted(it->second);
    m_shaders.erase(it);
    if (m_state.vertexShader == handle)
        m_state.vertexShader = 0;
    return RD_OK;
}

const sVertexShaderEntry* cRenderDeviceBase::findShader(uint32_t handle) const
{
    auto it = m_shaders.find(handle);
    return it == m_shaders.end() ? nullptr : &it->second;
}

int32_t cRenderDeviceBase::setVertexShader(uint32_t handleOrFVF)
{
    if ((handleOrFVF & 1) && !findShader(handleOrFVF))
        return RDERR_INVALIDCALL;
    sBlockEntry e(sBlockEntry::SHADER);
    e.value = handleOrFVF;
    if (!recording(e))
        m_state.vertexShader = handleOrFVF;
    return RD_OK;
}

int32_t cRenderDeviceBase::getVertexShader(uint32_t* handleOrFVF)
{
    if (!handleOrFVF)
        return RDERR_INVALIDCALL;
    *handleOrFVF = m_state.vertexShader;
    return RD_OK;
}

int32_t cRenderDeviceBase::setVertexShaderConstant(uint32_t reg, const void* data, uint32_t count)
{
    // Comparing count with the room left after reg avoids the sum reg + count, which could wrap
    // for a huge count and pass the test.
    if (!data || reg >= RD_MAX_CONSTANTS || count > RD_MAX_CONSTANTS - reg)
        return RDERR_INVALIDCALL;
    if (m_recording) {
        // Each register becomes an entry of its own, four floats or 16 bytes, because
        // applyStateBlock replays constants one register at a time.
        for (uint32_t i = 0; i < count; ++i) {
            sBlockEntry e(sBlockEntry::CONSTANT);
            e.a = reg + i;
            std::memcpy(e.constant, static_cast<const float*>(data) + 4 * i, 16);
            recording(e);
        }
        return RD_OK;
    }
    std::memcpy(m_state.constants[reg], data, static_cast<size_t>(count) * 16);
    return RD_OK;
}

int32_t cRenderDeviceBase::getVertexShaderConstant(uint32_t reg, void* data, uint32_t count)
{
    if (!data || reg >= RD_MAX_CONSTANTS || count > RD_MAX_CONSTANTS - reg)
        return RDERR_INVALIDCALL;
    std::memcpy(data, m_state.constants[reg], static_cast<size_t>(count) * 16);
    return RD_OK;
}

// Counts the objects that stand in the way of a reset: textures and buffers in the default pool,
// and render target surfaces. Image surfaces do not count.
size_t cRenderDeviceBase::liveDefaultPoolObjectCount() const
{
    size_t n = 0;
    for (cRDTextureImpl* t : m_textures)
        if (t->pool() == POOL_DEFAULT)
            ++n;
    for (auto& b : m_buffers)
        if (b.second.pool == POOL_DEFAULT)
            ++n;
    for (cRDSurfaceImpl* s : m_surfaces)
        if (s->kind() == cRDSurfaceImpl::RENDER_TARGET)
            ++n;
    return n;
}

void cRenderDeviceBase::forgetTexture(cRDTextureImpl* texture)
{
    // The back end is told first, while the texture is still registered and intact.
    onTextureDestroyed(texture);
    m_textures.erase(texture);
}

void cRenderDeviceBase::forgetSurface(cRDSurfaceImpl* surface) { m_surfaces.erase(surface); }

void cRenderDeviceBase::forgetBuffer(void* buffer, uint32_t backendName)
{
    onBufferDestroyed(buffer, backendName);
    m_buffers.erase(buffer);
}

// Prepares the shared state for new present parameters. A refusal still leaves the stream source
// and indices unbound, but the rest of the state is untouched.
int32_t cRenderDeviceBase::resetCommon(const sPresentParams& params)
{
    // Bound buffers hold references of their own; drop them first so only
    // the caller's references count.
    setStreamSource(0, nullptr, 0);
    setIndices(nullptr, 0);
    if (liveDefaultPoolObjectCount() != 0)
        return RDERR_INVALIDCALL;
    if (params.backBufferWidth == 0 || params.backBufferHeight == 0)
        return RDERR_INVALIDCALL;
    // Stage textures are released only after the checks, so a default-pool texture that is still
    // bound to a stage counts as live and makes the reset fail.
    for (unsigned s = 0; s < RD_MAX_STAGES; ++s)
        setTexture(s, nullptr);
    m_params = params;
    // Shaders and finished state blocks are kept; only the current state goes back to its
    // defaults.
    m_state.setDefaults();
    m_inScene = false;
    return RD_OK;
}
