#pragma once

// What both render devices share: the state tables and state blocks, the
// CPU side of textures, surfaces and buffers (a texture's pixels can always
// be reached on the CPU, so a reset or a saver finds them: a back end that
// holds the uploaded picture itself may let the CPU copy go and fetch it
// back when something asks for it), vertex shader
// validation and the checks every draw call goes through. The back ends add
// what reaches the screen.

#include "platform/RenderDevice.h"
#include "platform/VertexShader.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class cRenderDeviceBase;

constexpr unsigned RD_MAX_STAGES = 8;
constexpr unsigned RD_MAX_LIGHTS = 8;
constexpr unsigned RD_MAX_CONSTANTS = 96;

// Reference counting shared by every device object.
template <class Interface>
class cRDCounted : public Interface
{
public:
    uint32_t addRef() override { return ++m_refs; }
    uint32_t release() override
    {
        uint32_t left = --m_refs;
        if (left == 0)
            destroy();
        return left;
    }
    uint32_t refCount() const { return m_refs; }

protected:
    virtual void destroy() { delete this; }
    uint32_t m_refs = 1;
};

class TK_API cRDTextureImpl : public cRDCounted<iRDTexture>
{
public:
    // Gives the top level of a texture made without its pixels (packed rows,
    // PixelFormat::imageBytes of them). False when it could not: the texture
    // then stays transparent.
    using Source = std::function<bool(std::vector<uint8_t>& pixels)>;

    cRDTextureImpl(cRenderDeviceBase* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                   uint32_t format, uint32_t pool);
    // A one-level texture whose pixels the source gives the first time
    // anything needs them (a draw, a lock, a read of its data); until then it
    // holds no pixels.
    cRDTextureImpl(cRenderDeviceBase* device, uint32_t width, uint32_t height, uint32_t usage, uint32_t format,
                   uint32_t pool, Source source);

    uint32_t getLevelCount() override { return static_cast<uint32_t>(m_levels.size()); }
    int32_t getLevelDesc(uint32_t level, sSurfaceDesc& desc) override;
    int32_t getSurfaceLevel(uint32_t level, iRDSurface** surface) override;
    int32_t lockRect(uint32_t level, sLockedRect& locked, const sRDRect* rect, uint32_t flags) override;
    int32_t unlockRect(uint32_t level) override;

    uint32_t width(uint32_t level = 0) const;
    uint32_t height(uint32_t level = 0) const;
    uint32_t format() const { return m_format; }
    uint32_t pool() const { return m_pool; }
    uint32_t usage() const { return m_usage; }
    // The CPU copy of a level, rows packed at PixelFormat::rowBytes (fetched
    // back from the device first when it was let go).
    const std::vector<uint8_t>& levelData(uint32_t level = 0) const;
    std::vector<uint8_t>& levelData(uint32_t level = 0);
    // Frees the CPU copy of every level; the device must be able to give the
    // pixels back (cRenderDeviceBase::fetchTexture). Whether the texture is
    // opaque is worked out first, as nothing changes it until a lock.
    void dropCpuCopy();
    // Whether the CPU copy is held now.
    bool holdsCpuCopy() const { return !m_dropped; }
    // Whether the pixels still wait for their source (nothing has needed them yet).
    bool awaitsSource() const { return static_cast<bool>(m_source); }
    // Has the source give the pixels now if it has not yet: a draw calls it
    // first, so a picture is whole on the frame it first shows.
    void takeFromSource() const
    {
        if (m_source)
            fetchBack();
    }
    // Takes back the levels the device fetched (in level order).
    void restoreCpuCopy(std::vector<std::vector<uint8_t>>&& levels);
    // Grows with every unlock; back ends upload when it changed.
    uint64_t version() const { return m_version; }
    void touch() { ++m_version; }
    void detach() { m_device = nullptr; }
    // True when every texel of every level has full alpha (a format without
    // alpha always; block-compressed ones are not looked into and count as
    // not opaque). Worked out once for each version.
    bool isOpaque() const;

    // Back-end data (the GL texture name and what was uploaded last).
    uint32_t backendName = 0;
    uint64_t uploadedVersion = ~0ull;

protected:
    void destroy() override;

private:
    cRenderDeviceBase* m_device;
    uint32_t m_width, m_height, m_usage, m_format, m_pool;
    // Ensures the CPU copy is held again (after dropCpuCopy).
    void fetchBack() const;

    mutable std::vector<std::vector<uint8_t>> m_levels;
    mutable bool m_dropped = false;
    mutable Source m_source;  // until the pixels were first needed
    std::vector<bool> m_locked;
    uint64_t m_version = 1;
    mutable uint64_t m_opaqueVersion = 0;  // the version m_opaque holds for
    mutable bool m_opaque = false;
};

class TK_API cRDSurfaceImpl : public cRDCounted<iRDSurface>
{
public:
    enum eKind
    {
        IMAGE,          // owns its pixels (system memory)
        TEXTURE_LEVEL,  // a level of a texture
        RENDER_TARGET,  // the back buffer: reading locks fetch the picture
    };
    // An image surface.
    cRDSurfaceImpl(cRenderDeviceBase* device, uint32_t width, uint32_t height, uint32_t format);
    // A texture level view (holds a reference to the texture).
    cRDSurfaceImpl(cRDTextureImpl* texture, uint32_t level);
    // The render target view.
    explicit cRDSurfaceImpl(cRenderDeviceBase* device);

    int32_t getDesc(sSurfaceDesc& desc) override;
    int32_t lockRect(sLockedRect& locked, const sRDRect* rect, uint32_t flags) override;
    int32_t unlockRect() override;

    eKind kind() const { return m_kind; }
    uint32_t width() const;
    uint32_t height() const;
    uint32_t format() const;
    // Pointer to the pixels and the row pitch (the render target is read back first).
    uint8_t* pixels(int32_t& pitch);
    void detach() { m_device = nullptr; }

protected:
    void destroy() override;

private:
    eKind m_kind;
    cRenderDeviceBase* m_device = nullptr;
    cRDTextureImpl* m_texture = nullptr;
    uint32_t m_level = 0;
    uint32_t m_width = 0, m_height = 0, m_format = PF_UNKNOWN;
    std::vector<uint8_t> m_data;
    bool m_locked = false;
};

template <class Interface>
class cRDBufferImpl : public cRDCounted<Interface>
{
public:
    cRDBufferImpl(cRenderDeviceBase* device, uint32_t length, uint32_t usage, uint32_t formatOrFVF, uint32_t pool)
        : m_device(device), m_usage(usage), m_format(formatOrFVF), m_pool(pool), m_data(length)
    {}

    uint32_t getLength() override { return static_cast<uint32_t>(m_data.size()); }
    int32_t lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override
    {
        if (!data || m_locked || offset > m_data.size() || (size && size > m_data.size() - offset))
            return RDERR_INVALIDCALL;
        m_locked = true;
        m_lockBegin = offset;
        m_lockEnd = size ? offset + size : static_cast<uint32_t>(m_data.size());
        if (flags & LOCK_DISCARD) {
            // Nothing written before counts any more.
            m_discarded = true;
            m_dirtyBegin = m_dirtyEnd = 0;
        }
        *data = m_data.data() + offset;
        return RD_OK;
    }
    int32_t unlock() override { return unlockWritten(m_lockEnd - m_lockBegin); }
    int32_t unlockWritten(uint32_t bytes) override
    {
        if (!m_locked)
            return RDERR_INVALIDCALL;
        m_locked = false;
        ++m_version;
        const uint32_t end = m_lockBegin + std::min(bytes, m_lockEnd - m_lockBegin);
        if (end > m_lockBegin) {
            m_dirtyBegin = m_dirtyEnd > m_dirtyBegin ? std::min(m_dirtyBegin, m_lockBegin) : m_lockBegin;
            m_dirtyEnd = std::max(m_dirtyEnd, end);
        }
        return RD_OK;
    }

    const std::vector<uint8_t>& data() const { return m_data; }
    uint32_t usage() const { return m_usage; }
    uint32_t formatOrFVF() const { return m_format; }
    uint32_t pool() const { return m_pool; }
    bool isLocked() const { return m_locked; }
    uint64_t version() const { return m_version; }
    void detach() { m_device = nullptr; }

    // What was written since the back end last took the data: the bytes
    // [dirtyBegin, dirtyEnd), and whether a discarding lock left everything
    // outside them undefined. The back end calls uploaded() once it copied them.
    uint32_t dirtyBegin() const { return m_dirtyBegin; }
    uint32_t dirtyEnd() const { return m_dirtyEnd; }
    bool discarded() const { return m_discarded; }
    void uploaded()
    {
        uploadedVersion = m_version;
        m_dirtyBegin = m_dirtyEnd = 0;
        m_discarded = false;
    }

    uint32_t backendName = 0;
    uint64_t uploadedVersion = ~0ull;
    uint32_t backendSize = 0;  // bytes the back end's copy holds

protected:
    void destroy() override;

    cRenderDeviceBase* m_device;
    uint32_t m_usage, m_format, m_pool;
    std::vector<uint8_t> m_data;
    bool m_locked = false;
    uint64_t m_version = 1;
    uint32_t m_lockBegin = 0, m_lockEnd = 0;
    uint32_t m_dirtyBegin = 0, m_dirtyEnd = 0;
    bool m_discarded = false;
};

class TK_API cRDVertexBufferImpl : public cRDBufferImpl<iRDVertexBuffer>
{
public:
    using cRDBufferImpl::cRDBufferImpl;
};

class TK_API cRDIndexBufferImpl : public cRDBufferImpl<iRDIndexBuffer>
{
public:
    using cRDBufferImpl::cRDBufferImpl;
    uint32_t getFormat() override { return m_format; }
};

// Where one input register of a vertex shader comes from in stream 0.
struct sVertexElement
{
    uint32_t reg = 0;
    uint32_t type = DECLTYPE_FLOAT4;
    uint32_t offset = 0;
};

struct sVertexShaderEntry
{
    uint32_t handle = 0;
    std::vector<sVertexElement> elements;
    uint32_t declaredStride = 0;
    std::vector<uint32_t> tokens;
    VS::sProgram program;
    uint32_t usage = 0;
    uint32_t backendProgram = 0;  // GL program built from the translation
};

// The device state that draws depend on.
struct TK_API sRDState
{
    uint32_t renderStates[RS_COUNT] = {};
    uint32_t stageStates[RD_MAX_STAGES][TSS_COUNT] = {};
    iRDTexture* textures[RD_MAX_STAGES] = {};
    sRDMatrix world, view, projection;
    sRDMaterial material;
    sRDLight lights[RD_MAX_LIGHTS];
    bool lightEnabled[RD_MAX_LIGHTS] = {};
    uint32_t vertexShader = 0;  // handle (odd) or FVF
    iRDVertexBuffer* streamSource = nullptr;
    uint32_t streamStride = 0;
    iRDIndexBuffer* indices = nullptr;
    uint32_t baseVertexIndex = 0;
    float constants[RD_MAX_CONSTANTS][4] = {};
    bool clipped = false;  // draws and clears only inside clip
    sRDRect clip{};

    // The defaults a new or reset device starts with.
    void setDefaults();
    float pointSize() const;
};

// Byte layout of a vertex format.
struct TK_API sFVFLayout
{
    uint32_t stride = 0;
    int position = -1;  // offsets, -1 when absent
    bool pretransformed = false;
    int normal = -1;
    int pointSize = -1;
    int diffuse = -1;
    int specular = -1;
    int texcoord[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    unsigned texcoordCount = 0;

    static sFVFLayout of(uint32_t fvf);
};

// A validated draw call as the back ends receive it.
struct sDrawCall
{
    enum eKind
    {
        PRIMITIVE,
        INDEXED,
        USER_POINTER,
    };
    eKind kind = PRIMITIVE;
    uint32_t type = PT_TRIANGLELIST;
    uint32_t primitiveCount = 0;
    uint32_t vertexCountUsed = 0;  // vertices the primitives take
    uint32_t startVertex = 0;      // PRIMITIVE
    uint32_t minIndex = 0, vertexCount = 0, startIndex = 0;  // INDEXED
    const void* userVertices = nullptr;  // USER_POINTER
    uint32_t userStride = 0;
};

class TK_API cRenderDeviceBase : public cRDCounted<iRenderDevice>
{
public:
    cRenderDeviceBase(const sPresentParams& params, const sDeviceCaps& caps, const sDisplayMode& mode);
    ~cRenderDeviceBase() override;

    // iRenderDevice (the parts the back ends share)
    int32_t getDeviceCaps(sDeviceCaps& caps) override;
    int32_t getDisplayMode(sDisplayMode& mode) override;
    const sPresentParams& getPresentParams() override { return m_params; }
    int32_t beginScene() override;
    int32_t endScene() override;

    int32_t setClipRect(const sRDRect* rect) override;

    int32_t setRenderState(uint32_t state, uint32_t value) override;
    int32_t getRenderState(uint32_t state, uint32_t* value) override;
    int32_t setTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override;
    int32_t getTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) override;
    int32_t setTexture(uint32_t stage, iRDTexture* texture) override;
    int32_t getTexture(uint32_t stage, iRDTexture** texture) override;
    int32_t setTransform(uint32_t state, const sRDMatrix& matrix) override;
    int32_t getTransform(uint32_t state, sRDMatrix* matrix) override;
    int32_t setMaterial(const sRDMaterial& material) override;
    int32_t getMaterial(sRDMaterial* material) override;
    int32_t setLight(uint32_t index, const sRDLight& light) override;
    int32_t getLight(uint32_t index, sRDLight* light) override;
    int32_t lightEnable(uint32_t index, bool enable) override;
    int32_t getLightEnable(uint32_t index, bool* enable) override;

    int32_t beginStateBlock() override;
    int32_t endStateBlock(uint32_t* token) override;
    int32_t applyStateBlock(uint32_t token) override;
    int32_t deleteStateBlock(uint32_t token) override;

    int32_t createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format, uint32_t pool,
                          iRDTexture** texture) override;
    // A one-level texture whose pixels the source gives when they are first
    // needed (cRDTextureImpl's second constructor); the same checks as
    // createTexture.
    virtual int32_t createTextureFromSource(uint32_t width, uint32_t height, uint32_t usage, uint32_t format,
                                            uint32_t pool, cRDTextureImpl::Source source, iRDTexture** texture);
    int32_t createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool, iRDVertexBuffer** buffer) override;
    int32_t createIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool, iRDIndexBuffer** buffer) override;
    int32_t createImageSurface(uint32_t width, uint32_t height, uint32_t format, iRDSurface** surface) override;
    int32_t getRenderTarget(iRDSurface** surface) override;
    int32_t copyRects(iRDSurface* source, const sRDRect* rects, uint32_t count, iRDSurface* destination,
                      const sRDPoint* points) override;

    int32_t setStreamSource(uint32_t stream, iRDVertexBuffer* buffer, uint32_t stride) override;
    int32_t setIndices(iRDIndexBuffer* buffer, uint32_t baseVertexIndex) override;
    int32_t drawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) override;
    int32_t drawIndexedPrimitive(uint32_t type, uint32_t minIndex, uint32_t vertexCount, uint32_t startIndex,
                                 uint32_t primitiveCount) override;
    int32_t drawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride) override;

    int32_t createVertexShader(const uint32_t* declaration, const uint32_t* function, uint32_t functionBytes,
                               uint32_t* handle, uint32_t usage) override;
    int32_t deleteVertexShader(uint32_t handle) override;
    int32_t setVertexShader(uint32_t handleOrFVF) override;
    int32_t getVertexShader(uint32_t* handleOrFVF) override;
    int32_t setVertexShaderConstant(uint32_t reg, const void* data, uint32_t count) override;
    int32_t getVertexShaderConstant(uint32_t reg, void* data, uint32_t count) override;

    // For tests and back ends
    const sRDState& state() const { return m_state; }
    const std::string& lastShaderError() const { return m_lastShaderError; }
    size_t liveVertexShaderCount() const { return m_shaders.size(); }
    size_t liveTextureCount() const { return m_textures.size(); }
    // Grows whenever a texture is made or its pixels change: a picture kept
    // from an earlier frame may show the old pixels.
    uint64_t textureChanges() const { return m_textureChanges; }
    void noteTextureChange() { ++m_textureChanges; }
    size_t liveDefaultPoolObjectCount() const;
    const sVertexShaderEntry* findShader(uint32_t handle) const;
    bool inScene() const { return m_inScene; }

    // Called by objects as they go.
    void forgetTexture(cRDTextureImpl* texture);
    void forgetSurface(cRDSurfaceImpl* surface);
    void forgetBuffer(void* buffer, uint32_t backendName);
    void registerBuffer(void* buffer, uint32_t pool, bool index) { m_buffers[buffer] = {pool, index}; }

    // The back buffer in A8R8G8B8 (B, G, R, A bytes), top row first: the
    // null device's own copy, the GL device's read-back.
    virtual void readBackBuffer(std::vector<uint8_t>& pixels) = 0;
    // Reads the levels of a texture whose CPU copy was let go back from the
    // back end into it. False when the back end cannot (then the texture's
    // pixels are lost: only a back end that can keeps them alone).
    virtual bool fetchTexture(cRDTextureImpl* texture) = 0;

protected:
    // Back-end hooks
    virtual int32_t executeDraw(const sDrawCall& call) = 0;
    virtual void onTextureDestroyed(cRDTextureImpl* texture) {}
    virtual void onBufferDestroyed(void* buffer, uint32_t backendName) {}
    virtual int32_t onShaderCreated(sVertexShaderEntry& entry) { return RD_OK; }
    virtual void onShaderDeleted(sVertexShaderEntry& entry) {}

    // Shared reset work: checks that no default-pool object is alive, then
    // restores the default state.
    int32_t resetCommon(const sPresentParams& params);
    // Drops every bound object reference (destruction).
    void unbindAll();
    // Fetches back the CPU copy of every texture that let it go; a back end
    // calls it before its own store of pictures goes (destruction).
    void fetchAllTextures();

    sPresentParams m_params;
    sDeviceCaps m_caps;
    sDisplayMode m_mode;
    sRDState m_state;
    bool m_inScene = false;

private:
    uint64_t m_textureChanges = 0;

    struct sBlockEntry
    {
        enum eKind
        {
            RENDER_STATE,
            STAGE_STATE,
            TEXTURE,
            TRANSFORM,
            MATERIAL,
            LIGHT,
            LIGHT_ENABLE,
            SHADER,
            CONSTANT,
        };
        explicit sBlockEntry(eKind k) : kind(k) {}
        eKind kind;
        uint32_t a = 0, b = 0, value = 0;
        iRDTexture* texture = nullptr;
        sRDMatrix matrix;
        sRDMaterial material;
        sRDLight light;
        float constant[4] = {};
    };
    using StateBlock = std::vector<sBlockEntry>;

    bool textureFits(uint32_t width, uint32_t height, uint32_t format, uint32_t pool) const;
    bool recording(sBlockEntry entry);
    void releaseBlock(StateBlock& block);
    int32_t validateAndDraw(sDrawCall& call);
    bool vertexInputOk(uint32_t firstVertex, uint32_t count, const sDrawCall& call);

    bool m_recording = false;
    StateBlock m_recordingBlock;
    std::map<uint32_t, StateBlock> m_blocks;
    uint32_t m_nextBlock = 1;

    std::map<uint32_t, sVertexShaderEntry> m_shaders;
    uint32_t m_nextShader = 1;
    std::string m_lastShaderError;

    std::set<cRDTextureImpl*> m_textures;
    std::set<cRDSurfaceImpl*> m_surfaces;
    struct sBufferRecord
    {
        uint32_t pool;
        bool index;
    };
    std::map<void*, sBufferRecord> m_buffers;
};

template <class Interface>
void cRDBufferImpl<Interface>::destroy()
{
    if (m_device)
        m_device->forgetBuffer(this, backendName);
    delete this;
}

// Vertices a primitive list of that type and count takes; 0 for an unknown type.
TK_API uint32_t rdVertexCount(uint32_t type, uint32_t primitiveCount);
