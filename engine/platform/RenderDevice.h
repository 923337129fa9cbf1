#pragma once

// The render device: the subset of a fixed-function, Direct3D 8 shaped device
// that the renderer and the resources use. Every enum carries the numeric
// value of the classic constant of the same meaning, so values stored in data
// (texture descriptions, shader tokens) and the renderer's tables keep their
// meaning. Two implementations: OpenGL 3.3 core (GLRenderDevice) and a null
// device that records every call (NullRenderDevice).

#include "base/Export.h"
#include "platform/ImageBuffer.h"

#include <cstdint>

// ------------------------------------------------------------------ results
// Result codes (32-bit, negative on failure) with the classic values.
enum eRenderResult : int32_t
{
    RD_OK = 0,
    RDERR_WRONGTEXTUREFORMAT = static_cast<int32_t>(0x88760818u),
    RDERR_OUTOFVIDEOMEMORY = static_cast<int32_t>(0x8876017Cu),
    RDERR_NOTAVAILABLE = static_cast<int32_t>(0x8876086Au),
    RDERR_INVALIDCALL = static_cast<int32_t>(0x8876086Cu),
    RDERR_DEVICELOST = static_cast<int32_t>(0x88760868u),
    RDERR_DEVICENOTRESET = static_cast<int32_t>(0x88760869u),
    RDERR_INVALIDDATA = static_cast<int32_t>(0x88760B59u),  // image data the decoder cannot read
    RDERR_OUTOFMEMORY = static_cast<int32_t>(0x8007000Eu),
    RDERR_NOTIMPL = static_cast<int32_t>(0x80004001u),
};

inline bool rdFailed(int32_t result) { return result < 0; }

// ------------------------------------------------------------------ states
enum eRenderState : uint32_t
{
    RS_ZENABLE = 7,
    RS_FILLMODE = 8,
    RS_SHADEMODE = 9,
    RS_ZWRITEENABLE = 14,
    RS_ALPHATESTENABLE = 15,
    RS_LASTPIXEL = 16,
    RS_SRCBLEND = 19,
    RS_DESTBLEND = 20,
    RS_CULLMODE = 22,
    RS_ZFUNC = 23,
    RS_ALPHAREF = 24,
    RS_ALPHAFUNC = 25,
    RS_DITHERENABLE = 26,
    RS_ALPHABLENDENABLE = 27,
    RS_FOGENABLE = 28,
    RS_SPECULARENABLE = 29,
    RS_STENCILENABLE = 52,
    RS_STENCILFUNC = 56,
    RS_STENCILREF = 57,
    RS_TEXTUREFACTOR = 60,
    RS_LIGHTING = 137,
    RS_AMBIENT = 139,
    RS_COLORVERTEX = 141,
    RS_NORMALIZENORMALS = 143,
    RS_DIFFUSEMATERIALSOURCE = 145,
    RS_SPECULARMATERIALSOURCE = 146,
    RS_AMBIENTMATERIALSOURCE = 147,
    RS_EMISSIVEMATERIALSOURCE = 148,
    RS_POINTSIZE = 154,  // a float stored bit for bit
    RS_BLENDOP = 171,
    // Non-zero: the indexed triangle lists drawn are runs of small sprites,
    // four vertices each in order (corners top-left, top-right, bottom-left,
    // bottom-right, indexed 0 2 1, 1 2 3), every one a parallelogram of one
    // colour whose texture coordinates of each set are (u0, v0), (u1, v0),
    // (u0, v1) and (u1, v1) at its corners. A device may fill them in any
    // way that gives the same pixels.
    RS_SPRITEQUADS = 200,
    RS_COUNT = 256,      // size of the state table
};

enum eTextureStageState : uint32_t
{
    TSS_COLOROP = 1,
    TSS_COLORARG1 = 2,
    TSS_COLORARG2 = 3,
    TSS_ALPHAOP = 4,
    TSS_ALPHAARG1 = 5,
    TSS_ALPHAARG2 = 6,
    TSS_TEXCOORDINDEX = 11,
    TSS_ADDRESSU = 13,
    TSS_ADDRESSV = 14,
    TSS_BORDERCOLOR = 15,
    TSS_MAGFILTER = 16,
    TSS_MINFILTER = 17,
    TSS_MIPFILTER = 18,
    TSS_ADDRESSW = 25,
    TSS_COUNT = 32,
};

enum eTextureOp : uint32_t
{
    TOP_DISABLE = 1,
    TOP_SELECTARG1 = 2,
    TOP_SELECTARG2 = 3,
    TOP_MODULATE = 4,
    TOP_MODULATE2X = 5,
    TOP_MODULATE4X = 6,
    TOP_ADD = 7,
    TOP_ADDSIGNED = 8,
    TOP_ADDSIGNED2X = 9,
    TOP_SUBTRACT = 10,
    TOP_ADDSMOOTH = 11,
    TOP_BLENDDIFFUSEALPHA = 12,
    TOP_BLENDTEXTUREALPHA = 13,
    TOP_BLENDFACTORALPHA = 14,
    TOP_BLENDCURRENTALPHA = 16,
};

// Combiner arguments; the two modifier bits may be or-ed in.
enum eTextureArg : uint32_t
{
    TA_DIFFUSE = 0,
    TA_CURRENT = 1,
    TA_TEXTURE = 2,
    TA_TFACTOR = 3,
    TA_SPECULAR = 4,
    TA_SELECTMASK = 0x0F,
    TA_COMPLEMENT = 0x10,
    TA_ALPHAREPLICATE = 0x20,
};

enum eTextureAddress : uint32_t
{
    TADDRESS_WRAP = 1,
    TADDRESS_MIRROR = 2,
    TADDRESS_CLAMP = 3,
    TADDRESS_BORDER = 4,
};

enum eTextureFilter : uint32_t
{
    TEXF_NONE = 0,
    TEXF_POINT = 1,
    TEXF_LINEAR = 2,
    TEXF_ANISOTROPIC = 3,
};

enum eBlend : uint32_t
{
    BLEND_ZERO = 1,
    BLEND_ONE = 2,
    BLEND_SRCCOLOR = 3,
    BLEND_INVSRCCOLOR = 4,
    BLEND_SRCALPHA = 5,
    BLEND_INVSRCALPHA = 6,
    BLEND_DESTALPHA = 7,
    BLEND_INVDESTALPHA = 8,
    BLEND_DESTCOLOR = 9,
    BLEND_INVDESTCOLOR = 10,
    BLEND_SRCALPHASAT = 11,
};

enum eBlendOp : uint32_t
{
    BLENDOP_ADD = 1,
    BLENDOP_SUBTRACT = 2,
    BLENDOP_REVSUBTRACT = 3,
    BLENDOP_MIN = 4,
    BLENDOP_MAX = 5,
};

enum eCmpFunc : uint32_t
{
    CMP_NEVER = 1,
    CMP_LESS = 2,
    CMP_EQUAL = 3,
    CMP_LESSEQUAL = 4,
    CMP_GREATER = 5,
    CMP_NOTEQUAL = 6,
    CMP_GREATEREQUAL = 7,
    CMP_ALWAYS = 8,
};

enum eCull : uint32_t
{
    CULL_NONE = 1,
    CULL_CW = 2,
    CULL_CCW = 3,
};

enum eFillMode : uint32_t
{
    FILL_POINT = 1,
    FILL_WIREFRAME = 2,
    FILL_SOLID = 3,
};

enum eZBufferType : uint32_t
{
    ZB_FALSE = 0,
    ZB_TRUE = 1,
    ZB_USEW = 2,
};

enum eShadeMode : uint32_t
{
    SHADE_FLAT = 1,
    SHADE_GOURAUD = 2,
};

enum eMaterialColorSource : uint32_t
{
    MCS_MATERIAL = 0,
    MCS_COLOR1 = 1,
    MCS_COLOR2 = 2,
};

enum ePrimitiveType : uint32_t
{
    PT_POINTLIST = 1,
    PT_LINELIST = 2,
    PT_LINESTRIP = 3,
    PT_TRIANGLELIST = 4,
    PT_TRIANGLESTRIP = 5,
    PT_TRIANGLEFAN = 6,
};

enum eTransformState : uint32_t
{
    TS_VIEW = 2,
    TS_PROJECTION = 3,
    TS_WORLD = 256,
};

// Flexible vertex format bits. Shader handles made by createVertexShader are
// odd, so a value passed to setVertexShader is a handle when bit 0 is set and
// a vertex format otherwise.
enum eFVF : uint32_t
{
    FVF_XYZ = 0x002,
    FVF_XYZRHW = 0x004,
    FVF_POSITION_MASK = 0x00E,
    FVF_NORMAL = 0x010,
    FVF_PSIZE = 0x020,
    FVF_DIFFUSE = 0x040,
    FVF_SPECULAR = 0x080,
    FVF_TEX0 = 0x000,
    FVF_TEX1 = 0x100,
    FVF_TEX2 = 0x200,
    FVF_TEXCOUNT_MASK = 0xF00,
    FVF_TEXCOUNT_SHIFT = 8,
};

enum eClearFlags : uint32_t
{
    CLEAR_TARGET = 1,
    CLEAR_ZBUFFER = 2,
    CLEAR_STENCIL = 4,
};

enum eLockFlags : uint32_t
{
    LOCK_READONLY = 0x0010,
    LOCK_NOSYSLOCK = 0x0800,
    LOCK_NOOVERWRITE = 0x1000,
    LOCK_DISCARD = 0x2000,
    LOCK_NO_DIRTY_UPDATE = 0x8000,
};

enum eUsage : uint32_t
{
    USAGE_RENDERTARGET = 0x001,
    USAGE_WRITEONLY = 0x008,
    USAGE_SOFTWAREPROCESSING = 0x010,
    USAGE_DYNAMIC = 0x200,
    // Ours, for index buffers: whoever fills the buffer keeps every index
    // inside the vertex range of each draw made from it, so draws skip the
    // check of each index (the checks of the buffers' sizes stay). Only for
    // indices the engine makes itself, never for indices read from files or
    // handed in by callers.
    USAGE_INDICES_IN_RANGE = 0x10000000,
};

enum ePool : uint32_t
{
    POOL_DEFAULT = 0,
    POOL_MANAGED = 1,
    POOL_SYSTEMMEM = 2,
    POOL_SCRATCH = 3,
};

enum eLightType : uint32_t
{
    LIGHT_POINT = 1,
    LIGHT_SPOT = 2,
    LIGHT_DIRECTIONAL = 3,
};

enum ePresentInterval : uint32_t
{
    PRESENT_INTERVAL_DEFAULT = 0,
    PRESENT_INTERVAL_ONE = 1,
    PRESENT_INTERVAL_IMMEDIATE = 0x80000000u,
};

enum eCreateFlags : uint32_t
{
    CREATE_SOFTWARE_VERTEXPROCESSING = 0x20,
    CREATE_HARDWARE_VERTEXPROCESSING = 0x40,
};

// Vertex shader declaration tokens (stream selection and register binding).
enum eDeclType : uint32_t
{
    DECLTYPE_FLOAT1 = 0,
    DECLTYPE_FLOAT2 = 1,
    DECLTYPE_FLOAT3 = 2,
    DECLTYPE_FLOAT4 = 3,
    DECLTYPE_COLOR = 4,   // 4 bytes B, G, R, A normalised to 0..1 as (r, g, b, a)
    DECLTYPE_UBYTE4 = 5,
    DECLTYPE_SHORT2 = 6,
    DECLTYPE_SHORT4 = 7,
};
constexpr uint32_t declStream(uint32_t stream) { return (1u << 29) | stream; }
constexpr uint32_t declReg(uint32_t reg, uint32_t type) { return (2u << 29) | (type << 16) | reg; }
constexpr uint32_t declEnd() { return 0xFFFFFFFFu; }

// Vertex shader usage that asks for software processing when the adapter has
// no hardware vertex shaders.
constexpr uint32_t VS_SOFTWARE_USAGE = 0x99;

// ------------------------------------------------------------------ records
struct sRDColor
{
    float r = 0, g = 0, b = 0, a = 0;
};

struct sRDVector
{
    float x = 0, y = 0, z = 0;
};

// A row-major 4x4 matrix (_11 .. _44), row vectors multiplied from the left.
struct sRDMatrix
{
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

struct sRDMaterial
{
    sRDColor diffuse, ambient, specular, emissive;
    float power = 0;
};

struct sRDLight
{
    uint32_t type = LIGHT_DIRECTIONAL;
    sRDColor diffuse, specular, ambient;
    sRDVector position, direction;
    float range = 0, falloff = 0, attenuation0 = 0, attenuation1 = 0, attenuation2 = 0, theta = 0, phi = 0;
};

// A rectangle [x1, x2) x [y1, y2) of device pixels.
struct sRDRect
{
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct sRDPoint
{
    int32_t x = 0, y = 0;
};

struct sPresentParams
{
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    uint32_t backBufferFormat = PF_UNKNOWN;
    uint32_t backBufferCount = 1;
    bool windowed = true;
    uint32_t fullscreenRefreshRate = 0;
    uint32_t presentationInterval = PRESENT_INTERVAL_DEFAULT;
    bool lockableBackBuffer = true;
};

struct sDisplayMode
{
    uint32_t width = 0, height = 0, refreshRate = 0;
    uint32_t format = PF_X8R8G8B8;
    uint32_t bitsPerPixel = 32;
};

struct sDeviceCaps
{
    uint32_t vertexShaderVersion = 0xFFFE0101u;  // vs.1.1
    uint32_t maxVertexShaderConst = 96;
    uint32_t maxTextureWidth = 4096;
    uint32_t maxTextureHeight = 4096;
    bool pow2Textures = false;          // textures must have power-of-two sizes
    bool compressedTextures = true;     // block-compressed formats are accepted
};

struct sSurfaceDesc
{
    uint32_t format = PF_UNKNOWN;
    uint32_t usage = 0;
    uint32_t pool = POOL_DEFAULT;
    uint32_t size = 0;    // bytes
    uint32_t width = 0, height = 0;
};

struct sLockedRect
{
    int32_t pitch = 0;     // bytes per row (per row of 4x4 blocks for compressed formats)
    void* bits = nullptr;
};

// Image information filled by texture creation from files or pixels.
enum eImageFileFormat : uint32_t
{
    IFF_BMP = 0,
    IFF_JPG = 1,
    IFF_TGA = 2,
    IFF_PNG = 3,
    IFF_DDS = 4,
    IFF_RAW = 0xFFFF,  // made from raw pixels
};

struct sImageInfo
{
    uint32_t width = 0, height = 0, depth = 0, mipLevels = 0;
    uint32_t format = PF_UNKNOWN;
    uint32_t imageFileFormat = IFF_RAW;
};

// ------------------------------------------------------------------ pixel formats
namespace PixelFormat
{
// Bytes per pixel of an uncompressed format; 0 for block-compressed or unknown.
TK_API unsigned bytesPerPixel(uint32_t format);
TK_API bool isCompressed(uint32_t format);      // DXT1..DXT5
TK_API bool hasAlpha(uint32_t format);
TK_API bool isTextureFormat(uint32_t format);   // a format textures may have
// Bytes of one row of the format at the width (rows of 4x4 blocks when compressed).
TK_API unsigned rowBytes(uint32_t format, unsigned width);
// Number of rows rowBytes() describes for the height.
TK_API unsigned rowCount(uint32_t format, unsigned height);
// Size in bytes of a packed image of the format.
TK_API uint64_t imageBytes(uint32_t format, unsigned width, unsigned height);
// Short name for messages ("A8R8G8B8", "DXT1", ...).
TK_API const char* name(uint32_t format);
} // namespace PixelFormat

// ------------------------------------------------------------------ objects
// Device objects are reference counted: the creator holds one reference;
// release() drops one and frees the object at zero. A device keeps working
// objects alive only while someone holds them.
class TK_API iRDObject
{
public:
    virtual uint32_t addRef() = 0;
    virtual uint32_t release() = 0;

protected:
    virtual ~iRDObject() = default;
};

class TK_API iRDSurface : public iRDObject
{
public:
    virtual int32_t getDesc(sSurfaceDesc& desc) = 0;
    virtual int32_t lockRect(sLockedRect& locked, const sRDRect* rect, uint32_t flags) = 0;
    virtual int32_t unlockRect() = 0;
};

class TK_API iRDTexture : public iRDObject
{
public:
    virtual uint32_t getLevelCount() = 0;
    virtual int32_t getLevelDesc(uint32_t level, sSurfaceDesc& desc) = 0;
    // The level's surface; the caller releases it.
    virtual int32_t getSurfaceLevel(uint32_t level, iRDSurface** surface) = 0;
    virtual int32_t lockRect(uint32_t level, sLockedRect& locked, const sRDRect* rect, uint32_t flags) = 0;
    virtual int32_t unlockRect(uint32_t level) = 0;
};

class TK_API iRDVertexBuffer : public iRDObject
{
public:
    virtual uint32_t getLength() = 0;
    // size 0 locks from offset to the end.
    virtual int32_t lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual int32_t unlock() = 0;
    // Unlocks after writing only the first bytes of the locked range, so the
    // device copies just those (ours; the rest of the range keeps what it
    // held, or nothing defined after a discarding lock).
    virtual int32_t unlockWritten(uint32_t bytes) = 0;
};

class TK_API iRDIndexBuffer : public iRDObject
{
public:
    virtual uint32_t getLength() = 0;
    virtual uint32_t getFormat() = 0;  // PF_INDEX16 or PF_INDEX32
    virtual int32_t lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual int32_t unlock() = 0;
    // As for vertex buffers.
    virtual int32_t unlockWritten(uint32_t bytes) = 0;
};

// The device. Calls follow the classic semantics: states persist until
// changed, textures in the managed pool survive reset(), objects in the
// default pool must be released before reset() (reset fails otherwise).
class TK_API iRenderDevice : public iRDObject
{
public:
    // Device state
    virtual int32_t testCooperativeLevel() = 0;
    virtual int32_t reset(const sPresentParams& params) = 0;
    virtual int32_t present() = 0;
    virtual int32_t getDeviceCaps(sDeviceCaps& caps) = 0;
    virtual int32_t getDisplayMode(sDisplayMode& mode) = 0;
    virtual const sPresentParams& getPresentParams() = 0;

    // Frame
    virtual int32_t beginScene() = 0;
    virtual int32_t endScene() = 0;
    // Fills the rectangles (or the whole target when count is 0 / rects null)
    // of the back buffer with the ARGB colour; z and stencil are stored only.
    virtual int32_t clear(uint32_t count, const sRDRect* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil) = 0;

    // Frames that change little. keepsPicture() is true when the back buffer
    // will still hold the last presented picture when the next frame begins
    // (no reset, no texture changed, nothing covered the window since), so a
    // frame may redraw only the rectangles that changed, each under
    // setClipRect(), which limits draws and clears to it (nullptr: the whole
    // target; present() lifts it). A frame that changes nothing calls
    // presentUnchanged() instead of present(): the picture stays and the call
    // waits for the next frame as present() would; it fails when the device
    // cannot keep the picture, and the frame must then be drawn whole.
    virtual bool keepsPicture() = 0;
    virtual int32_t setClipRect(const sRDRect* rect) = 0;
    virtual int32_t presentUnchanged() = 0;

    // States
    virtual int32_t setRenderState(uint32_t state, uint32_t value) = 0;
    virtual int32_t getRenderState(uint32_t state, uint32_t* value) = 0;
    virtual int32_t setTextureStageState(uint32_t stage, uint32_t type, uint32_t value) = 0;
    virtual int32_t getTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) = 0;
    virtual int32_t setTexture(uint32_t stage, iRDTexture* texture) = 0;
    virtual int32_t getTexture(uint32_t stage, iRDTexture** texture) = 0;  // adds a reference
    virtual int32_t setTransform(uint32_t state, const sRDMatrix& matrix) = 0;
    virtual int32_t getTransform(uint32_t state, sRDMatrix* matrix) = 0;
    virtual int32_t setMaterial(const sRDMaterial& material) = 0;
    virtual int32_t getMaterial(sRDMaterial* material) = 0;
    virtual int32_t setLight(uint32_t index, const sRDLight& light) = 0;
    virtual int32_t getLight(uint32_t index, sRDLight* light) = 0;
    virtual int32_t lightEnable(uint32_t index, bool enable) = 0;
    virtual int32_t getLightEnable(uint32_t index, bool* enable) = 0;

    // State blocks record the state calls made between begin and end.
    virtual int32_t beginStateBlock() = 0;
    virtual int32_t endStateBlock(uint32_t* token) = 0;
    virtual int32_t applyStateBlock(uint32_t token) = 0;
    virtual int32_t deleteStateBlock(uint32_t token) = 0;

    // Resources
    virtual int32_t createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                                  uint32_t pool, iRDTexture** texture) = 0;
    virtual int32_t createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool, iRDVertexBuffer** buffer) = 0;
    virtual int32_t createIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool, iRDIndexBuffer** buffer) = 0;
    virtual int32_t createImageSurface(uint32_t width, uint32_t height, uint32_t format, iRDSurface** surface) = 0;
    // The back buffer as a surface (adds a reference); its lockRect reads the picture.
    virtual int32_t getRenderTarget(iRDSurface** surface) = 0;
    // Copies rectangles between surfaces of the same format (all of the
    // source to (0,0) when count is 0).
    virtual int32_t copyRects(iRDSurface* source, const sRDRect* rects, uint32_t count, iRDSurface* destination,
                              const sRDPoint* points) = 0;

    // Geometry
    virtual int32_t setStreamSource(uint32_t stream, iRDVertexBuffer* buffer, uint32_t stride) = 0;
    virtual int32_t setIndices(iRDIndexBuffer* buffer, uint32_t baseVertexIndex) = 0;
    virtual int32_t drawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    virtual int32_t drawIndexedPrimitive(uint32_t type, uint32_t minIndex, uint32_t vertexCount, uint32_t startIndex,
                                         uint32_t primitiveCount) = 0;
    virtual int32_t drawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride) = 0;

    // Vertex shaders: declaration tokens (declStream/declReg/declEnd) and a
    // vs.1.0/1.1 token stream; the handle is odd (see eFVF).
    virtual int32_t createVertexShader(const uint32_t* declaration, const uint32_t* function, uint32_t functionBytes,
                                       uint32_t* handle, uint32_t usage) = 0;
    virtual int32_t deleteVertexShader(uint32_t handle) = 0;
    // A shader handle or a vertex format.
    virtual int32_t setVertexShader(uint32_t handleOrFVF) = 0;
    virtual int32_t getVertexShader(uint32_t* handleOrFVF) = 0;
    virtual int32_t setVertexShaderConstant(uint32_t reg, const void* data, uint32_t count) = 0;
    virtual int32_t getVertexShaderConstant(uint32_t reg, void* data, uint32_t count) = 0;
};

// The factory of devices (the adapter), one per back end.
class TK_API iRenderSystem
{
public:
    virtual ~iRenderSystem() = default;
    virtual int32_t getAdapterDisplayMode(sDisplayMode& mode) = 0;
    virtual int32_t getDeviceCaps(sDeviceCaps& caps) = 0;
    // window: a Platform::WindowHandle. On success *device holds one reference.
    virtual int32_t createDevice(void* window, uint32_t createFlags, const sPresentParams& params,
                                 iRenderDevice** device) = 0;
    // Why the last createDevice failed (for logs).
    virtual const char* lastError() = 0;
};

namespace Platform
{
enum class RenderBackend
{
    Null,
    GL,
};
// Chooses the back end createRenderSystem makes; the default follows the
// window back end (SDL -> GL, Null -> Null).
TK_API void selectRenderBackend(RenderBackend backend);
TK_API RenderBackend renderBackend();
// A new render system of the selected back end; the caller deletes it.
TK_API iRenderSystem* createRenderSystem();
} // namespace Platform

// Result code name for error texts ("D3DERR_DEVICELOST" style names are kept
// by the error table of the exceptions; this gives our short names).
TK_API const char* renderResultName(int32_t result);
