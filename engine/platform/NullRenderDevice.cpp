/*
 * Stands in for a graphics device by forwarding calls to cRenderDeviceBase and logging them as
 * text, while clears paint a pixel array on the CPU. The forwarding overrides, apart from
 * applyStateBlock, run the base first and log afterwards, so calls the base makes back into the
 * device appear ahead of the outer one. executeDraw copies the state, vertices and indices of a
 * draw, so later buffer changes do not alter the record. Loss, reset and present share a few flags
 * that decide which of them succeed. The render system at the end builds devices from its public
 * settings, which can also force failures.
 */
#include "platform/NullRenderDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace
{
std::string hex(uint32_t v)
{
    // The longest text, 0xFFFFFFFF with its terminator, takes 11 characters.
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return text;
}

std::string ptr(const void* p)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", p);
    // The spelling of a null %p differs between C libraries, so null gets a fixed word and logs
    // stay comparable.
    return p ? text : "null";
}

// Builds one log line by streaming the arguments through a fold that puts the separator before all
// but the first: the name drawPrimitive with 4, 0 and 2 gives "drawPrimitive(4, 0, 2)". With no
// arguments the brackets stay empty.
template <class... T>
std::string call(const char* name, const T&... args)
{
    std::ostringstream s;
    s << name << "(";
    bool first = true;
    ((s << (first ? "" : ", ") << args, first = false), ...);
    s << ")";
    return s.str();
}
} // namespace

cNullRenderDevice::cNullRenderDevice(const sPresentParams& params, const sDeviceCaps& caps, const sDisplayMode& mode)
    : cRenderDeviceBase(params, caps, mode)
{
    resizeBackBuffer();
}

// Unbinding happens here, while this class's members and overrides still exist; virtual calls made
// from the base destructor would no longer reach them.
cNullRenderDevice::~cNullRenderDevice() { unbindAll(); }

void cNullRenderDevice::resizeBackBuffer()
{
    // The cast widens the product before multiplying, so large sizes do not wrap at 32 bits. The
    // fill is opaque black, and it replaces any clear still waiting, which is why the pending flag
    // is dropped next.
    m_backBuffer.assign(static_cast<size_t>(m_params.backBufferWidth) * m_params.backBufferHeight, 0xFF000000u);
    m_clearPending = false;
}

// Must run before anything reads or partly overwrites m_backBuffer, or stale pixels show through.
// It is const because reads trigger it, hence the mutable members. Several whole clears in a row
// cost one fill, with the last colour.
void cNullRenderDevice::settleClear() const
{
    if (m_clearPending) {
        std::fill(m_backBuffer.begin(), m_backBuffer.end(), m_clearColor);
        m_clearPending = false;
    }
}

const std::vector<uint32_t>& cNullRenderDevice::backBuffer() const
{
    settleClear();
    return m_backBuffer;
}

// Adds the line and hands the result through unchanged; only failures get the arrow and result
// name, so a successful call is logged as its bare text.
int32_t cNullRenderDevice::note(const std::string& text, int32_t result)
{
    if (rdFailed(result))
        m_calls.push_back(text + " -> " + renderResultName(result));
    else
        m_calls.push_back(text);
    return result;
}

size_t cNullRenderDevice::countCalls(const std::string& name) const
{
    size_t n = 0;
    // The bracket right after the name is required so that a prefix does not match: "setTexture"
    // must not count "setTextureStageState(0, 1, 2)". Failed calls count too, since their suffix
    // comes after the bracket.
    for (const std::string& c : m_calls)
        if (c.compare(0, name.size(), name) == 0 && c.size() > name.size() && c[name.size()] == '(')
            ++n;
    return n;
}

// Empties only the logs; the present and reset counters, device state and back buffer carry on.
void cNullRenderDevice::clearRecords()
{
    m_calls.clear();
    m_draws.clear();
}

uint32_t cNullRenderDevice::pixel(uint32_t x, uint32_t y) const
{
    if (x >= m_params.backBufferWidth || y >= m_params.backBufferHeight)
        return 0;
    settleClear();
    // Rows are stored without padding: at width 640, pixel (3, 2) is element 2 * 640 + 3 = 1283.
    return m_backBuffer[static_cast<size_t>(y) * m_params.backBufferWidth + x];
}

void cNullRenderDevice::loseDevice(bool resettable)
{
    m_lost = true;
    m_resettable = resettable;
}

int32_t cNullRenderDevice::testCooperativeLevel()
{
    // m_resettable matters only while the device is lost; a working device reports RD_OK whatever
    // its value.
    int32_t r = !m_lost ? RD_OK : m_resettable ? RDERR_DEVICENOTRESET : RDERR_DEVICELOST;
    return record("testCooperativeLevel()", r);
}

int32_t cNullRenderDevice::reset(const sPresentParams& params)
{
    auto text = [&] { return call("reset", params.backBufferWidth, params.backBufferHeight, params.windowed ? 1 : 0); };
    // Tested before the forced failures, so a reset refused for this reason does not use up one of
    // them.
    if (m_lost && !m_resettable)
        return record(text, RDERR_DEVICELOST);
    // Counts down one per attempt: with a count of 2, two attempts fail here and the third goes on
    // to resetCommon.
    if (m_failResets > 0) {
        --m_failResets;
        return record(text, RDERR_INVALIDCALL);
    }
    int32_t r = resetCommon(params);
    // Only a successful reset ends the loss and is counted. The new back buffer starts black, so
    // the picture kept from an earlier present no longer applies.
    if (r == RD_OK) {
        m_lost = false;
        ++m_resets;
        m_pictureKept = false;
        resizeBackBuffer();
    }
    return record(text, r);
}

int32_t cNullRenderDevice::present()
{
    // Loss is reported ahead of an open scene, so a caller that is in both states sees DEVICELOST.
    if (m_lost)
        return record("present()", RDERR_DEVICELOST);
    if (m_inScene)
        return record("present()", RDERR_INVALIDCALL);
    ++m_presents;
    // Clipping lasts for one frame at most: a successful present of either kind switches it off.
    m_state.clipped = false;
    m_pictureKept = m_keepsPictures;
    // Remembers the texture change count at this present; keepsPicture compares against it to
    // notice textures altered since.
    m_keptTextureChanges = textureChanges();
    return record("present()", RD_OK);
}

// True only if the last successful present kept its picture, no reset followed, the device is
// neither lost nor inside a scene, and no texture change has been counted since. Turning the
// setting on takes effect after the next present, because m_pictureKept is set there.
bool cNullRenderDevice::keepsPicture()
{
    return m_keepsPictures && m_pictureKept && !m_lost && !m_inScene && m_keptTextureChanges == textureChanges();
}

int32_t cNullRenderDevice::setClipRect(const sRDRect* rect)
{
    const int32_t result = cRenderDeviceBase::setClipRect(rect);
    // The null case has its own text because the other branch reads the rectangle's fields.
    return record([&] { return rect != nullptr ? call("setClipRect", rect->x1, rect->y1, rect->x2, rect->y2) : std::string("setClipRect(null)"); }, result);
}

int32_t cNullRenderDevice::presentUnchanged()
{
    // A lost device is refused here as well, but with INVALIDCALL rather than the DEVICELOST that
    // present gives.
    if (!keepsPicture())
        return record("presentUnchanged()", RDERR_INVALIDCALL);
    // Counted apart from m_presents. The kept picture stays valid, so this call can be repeated
    // for as long as nothing changes.
    ++m_unchangedPresents;
    m_state.clipped = false;
    return record("presentUnchanged()", RD_OK);
}

int32_t cNullRenderDevice::clear(uint32_t count, const sRDRect* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil)
{
    auto text = [&] { return call("clear", count, hex(flags), hex(color)); };
    // Count and rectangles must come together: a count without a pointer, or a pointer with a
    // count of 0, is refused before any pixel is touched.
    if ((count != 0) != (rects != nullptr))
        return record(text, RDERR_INVALIDCALL);
    // An unclipped clear of the whole target overwrites everything, so storing the colour is
    // enough, and it replaces an earlier pending one.
    if ((flags & CLEAR_TARGET) && count == 0 && !m_state.clipped) {
        m_clearPending = true;
        m_clearColor = color;
    } else if (flags & CLEAR_TARGET) {
        // The waiting whole clear has to land first; applied later, it would wipe out the
        // rectangles painted below.
        settleClear();
        const int32_t w = static_cast<int32_t>(m_params.backBufferWidth), h = static_cast<int32_t>(m_params.backBufferHeight);
        const sRDRect whole{0, 0, w, h};
        const sRDRect& clip = m_state.clipped ? m_state.clip : whole;
        // A count of 0 still makes one pass, which uses the whole target as its rectangle; this is
        // the clipped clear without rectangles.
        for (uint32_t i = 0; i < std::max(count, 1u); ++i) {
            const sRDRect& r = count == 0 ? whole : rects[i];
            // Intersects target, rectangle and clip. With a width of 640, a rectangle from 150 to
            // 700 and a clip from 100 to 200 leave x 150 to 199. The right and bottom edges are
            // exclusive, and an empty intersection paints nothing.
            const int32_t x1 = std::max({0, r.x1, clip.x1}), y1 = std::max({0, r.y1, clip.y1});
            const int32_t x2 = std::min({w, r.x2, clip.x2}), y2 = std::min({h, r.y2, clip.y2});
            for (int32_t y = y1; y < y2; ++y)
                for (int32_t x = x1; x < x2; ++x)
                    m_backBuffer[static_cast<size_t>(y) * w + x] = color;
        }
    }
    (void)z;
    (void)stencil;
    return record(text, RD_OK);
}

void cNullRenderDevice::readBackBuffer(std::vector<uint8_t>& pixels)
{
    settleClear();
    pixels.resize(m_backBuffer.size() * 4);
    for (size_t i = 0; i < m_backBuffer.size(); ++i) {
        // Shifting fixes the byte order as blue, green, red, alpha on any processor: 0xFF112233
        // becomes 33 22 11 FF.
        const uint32_t c = m_backBuffer[i];
        pixels[i * 4 + 0] = static_cast<uint8_t>(c);
        pixels[i * 4 + 1] = static_cast<uint8_t>(c >> 8);
        pixels[i * 4 + 2] = static_cast<uint8_t>(c >> 16);
        pixels[i * 4 + 3] = static_cast<uint8_t>(c >> 24);
    }
}

int32_t cNullRenderDevice::beginScene() { return record("beginScene()", cRenderDeviceBase::beginScene()); }
int32_t cNullRenderDevice::endScene() { return record("endScene()", cRenderDeviceBase::endScene()); }

int32_t cNullRenderDevice::setRenderState(uint32_t state, uint32_t value)
{
    return record([&] { return call("setRenderState", state, value); }, cRenderDeviceBase::setRenderState(state, value));
}

int32_t cNullRenderDevice::setTextureStageState(uint32_t stage, uint32_t type, uint32_t value)
{
    return record([&] { return call("setTextureStageState", stage, type, value); }, cRenderDeviceBase::setTextureStageState(stage, type, value));
}

int32_t cNullRenderDevice::setTexture(uint32_t stage, iRDTexture* texture)
{
    // The texture is logged by address, which identifies it within a run but can differ between
    // runs.
    return record([&] { return call("setTexture", stage, ptr(texture)); }, cRenderDeviceBase::setTexture(stage, texture));
}

int32_t cNullRenderDevice::setTransform(uint32_t state, const sRDMatrix& matrix)
{
    // Only the state number is logged; the matrix values can be seen in the state copied at a
    // draw.
    return record([&] { return call("setTransform", state); }, cRenderDeviceBase::setTransform(state, matrix));
}

int32_t cNullRenderDevice::setMaterial(const sRDMaterial& material)
{
    return record("setMaterial()", cRenderDeviceBase::setMaterial(material));
}

int32_t cNullRenderDevice::setLight(uint32_t index, const sRDLight& light)
{
    return record([&] { return call("setLight", index, light.type); }, cRenderDeviceBase::setLight(index, light));
}

int32_t cNullRenderDevice::lightEnable(uint32_t index, bool enable)
{
    return record([&] { return call("lightEnable", index, enable ? 1 : 0); }, cRenderDeviceBase::lightEnable(index, enable));
}

int32_t cNullRenderDevice::beginStateBlock() { return record("beginStateBlock()", cRenderDeviceBase::beginStateBlock()); }

int32_t cNullRenderDevice::endStateBlock(uint32_t* token)
{
    // The base has to run first, since the token exists only after success; a failure or a null
    // pointer is logged as 0.
    int32_t r = cRenderDeviceBase::endStateBlock(token);
    return record([&] { return call("endStateBlock", token && r == RD_OK ? *token : 0); }, r);
}

int32_t cNullRenderDevice::applyStateBlock(uint32_t token)
{
    // The calls the block makes are recorded too, after this line.
    m_calls.push_back(call("applyStateBlock", token));
    // The result is known only after the block's own calls are logged, so a failure gets a second
    // line behind them.
    int32_t r = cRenderDeviceBase::applyStateBlock(token);
    if (rdFailed(r))
        m_calls.push_back(call("applyStateBlock", token) + " -> " + renderResultName(r));
    return r;
}

int32_t cNullRenderDevice::deleteStateBlock(uint32_t token)
{
    return record([&] { return call("deleteStateBlock", token); }, cRenderDeviceBase::deleteStateBlock(token));
}

int32_t cNullRenderDevice::createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                                         uint32_t pool, iRDTexture** texture)
{
    return record([&] { return call("createTexture", width, height, levels, usage, PixelFormat::name(format), pool); },
                cRenderDeviceBase::createTexture(width, height, levels, usage, format, pool, texture));
}

int32_t cNullRenderDevice::createTextureFromSource(uint32_t width, uint32_t height, uint32_t usage, uint32_t format,
                                                   uint32_t pool, cRDTextureImpl::Source source, iRDTexture** texture)
{
    return record(
        [&] { return call("createTextureFromSource", width, height, usage, PixelFormat::name(format), pool); },
        cRenderDeviceBase::createTextureFromSource(width, height, usage, format, pool, std::move(source), texture));
}

int32_t cNullRenderDevice::createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                              iRDVertexBuffer** buffer)
{
    return record([&] { return call("createVertexBuffer", length, hex(usage), hex(fvf), pool); },
                cRenderDeviceBase::createVertexBuffer(length, usage, fvf, pool, buffer));
}

int32_t cNullRenderDevice::createIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool,
                                             iRDIndexBuffer** buffer)
{
    return record([&] { return call("createIndexBuffer", length, hex(usage), PixelFormat::name(format), pool); },
                cRenderDeviceBase::createIndexBuffer(length, usage, format, pool, buffer));
}

int32_t cNullRenderDevice::createImageSurface(uint32_t width, uint32_t height, uint32_t format, iRDSurface** surface)
{
    return record([&] { return call("createImageSurface", width, height, PixelFormat::name(format)); },
                cRenderDeviceBase::createImageSurface(width, height, format, surface));
}

int32_t cNullRenderDevice::getRenderTarget(iRDSurface** surface)
{
    return record("getRenderTarget()", cRenderDeviceBase::getRenderTarget(surface));
}

int32_t cNullRenderDevice::copyRects(iRDSurface* source, const sRDRect* rects, uint32_t count, iRDSurface* destination,
                                     const sRDPoint* points)
{
    return record([&] { return call("copyRects", count); }, cRenderDeviceBase::copyRects(source, rects, count, destination, points));
}

int32_t cNullRenderDevice::setStreamSource(uint32_t stream, iRDVertexBuffer* buffer, uint32_t stride)
{
    return record([&] { return call("setStreamSource", stream, ptr(buffer), stride); }, cRenderDeviceBase::setStreamSource(stream, buffer, stride));
}

int32_t cNullRenderDevice::setIndices(iRDIndexBuffer* buffer, uint32_t baseVertexIndex)
{
    return record([&] { return call("setIndices", ptr(buffer), baseVertexIndex); }, cRenderDeviceBase::setIndices(buffer, baseVertexIndex));
}

int32_t cNullRenderDevice::drawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount)
{
    auto text = [&] { return call("drawPrimitive", type, startVertex, primitiveCount); };
    return record(text, cRenderDeviceBase::drawPrimitive(type, startVertex, primitiveCount));
}

int32_t cNullRenderDevice::drawIndexedPrimitive(uint32_t type, uint32_t minIndex, uint32_t vertexCount, uint32_t startIndex,
                                                uint32_t primitiveCount)
{
    auto text = [&] { return call("drawIndexedPrimitive", type, minIndex, vertexCount, startIndex, primitiveCount); };
    return record(text, cRenderDeviceBase::drawIndexedPrimitive(type, minIndex, vertexCount, startIndex, primitiveCount));
}

int32_t cNullRenderDevice::drawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride)
{
    auto text = [&] { return call("drawPrimitiveUP", type, primitiveCount, stride); };
    int32_t r = cRenderDeviceBase::drawPrimitiveUP(type, primitiveCount, vertices, stride);
    // The base unbinds the stream through setStreamSource, which recorded itself first.
    return record(text, r);
}

int32_t cNullRenderDevice::createVertexShader(const uint32_t* declaration, const uint32_t* function, uint32_t functionBytes,
                                              uint32_t* handle, uint32_t usage)
{
    // As in endStateBlock, the handle is read for the log only after the base has succeeded.
    int32_t r = cRenderDeviceBase::createVertexShader(declaration, function, functionBytes, handle, usage);
    return record([&] { return call("createVertexShader", functionBytes, hex(usage), handle && r == RD_OK ? *handle : 0); }, r);
}

int32_t cNullRenderDevice::deleteVertexShader(uint32_t handle)
{
    return record([&] { return call("deleteVertexShader", handle); }, cRenderDeviceBase::deleteVertexShader(handle));
}

int32_t cNullRenderDevice::setVertexShader(uint32_t handleOrFVF)
{
    return record([&] { return call("setVertexShader", hex(handleOrFVF)); }, cRenderDeviceBase::setVertexShader(handleOrFVF));
}

int32_t cNullRenderDevice::setVertexShaderConstant(uint32_t reg, const void* data, uint32_t count)
{
    return record([&] { return call("setVertexShaderConstant", reg, count); }, cRenderDeviceBase::setVertexShaderConstant(reg, data, count));
}

int32_t cNullRenderDevice::executeDraw(const sDrawCall& c)
{
    // Reports success without copying, so the caller sees the same result with recording on or
    // off.
    if (!m_recording)
        return RD_OK;
    sRecordedDraw d;
    d.call = c;
    // A full copy, because the live state goes on changing after the draw.
    d.state = state();
    if (c.kind == sDrawCall::USER_POINTER) {
        d.stride = c.userStride;
        const auto* p = static_cast<const uint8_t*>(c.userVertices);
        // The caller's memory is copied at once, as only a pointer to it is held. firstVertex
        // stays 0 and indices stays empty for this kind.
        d.vertices.assign(p, p + static_cast<size_t>(c.vertexCountUsed) * c.userStride);
    } else {
        auto* vb = static_cast<cRDVertexBufferImpl*>(state().streamSource);
        d.stride = state().streamStride;
        uint32_t first = 0, count = 0;
        if (c.kind == sDrawCall::PRIMITIVE) {
            first = c.startVertex;
            count = c.vertexCountUsed;
        } else {
            // Index values are relative to baseVertexIndex, so the lowest vertex read is base plus
            // minIndex. With base 100, minIndex 4, 8 vertices and stride 32, the copy starts at
            // vertex 104, byte 3328, and is 256 bytes long.
            first = state().baseVertexIndex + c.minIndex;
            count = c.vertexCount;
            auto* ib = static_cast<cRDIndexBufferImpl*>(state().indices);
            const unsigned isize = ib->getFormat() == PF_INDEX32 ? 4 : 2;
            // For an indexed draw vertexCountUsed is the number of indices, while vertexCount is
            // the size of the vertex range.
            for (uint32_t i = 0; i < c.vertexCountUsed; ++i) {
                uint32_t v = 0;
                // v starts at zero because a 16-bit index fills only two of its four bytes; on a
                // little-endian machine those are the low ones.
                std::memcpy(&v, ib->data().data() + (static_cast<size_t>(c.startIndex) + i) * isize, isize);
                // Values are stored as read, without the base added. An index i therefore refers
                // to entry i - minIndex of the copied vertices: with minIndex 4, index 6 is entry
                // 2.
                d.indices.push_back(v);
            }
        }
        d.firstVertex = first;
        const uint8_t* p = vb->data().data() + static_cast<size_t>(first) * d.stride;
        d.vertices.assign(p, p + static_cast<size_t>(count) * d.stride);
    }
    m_draws.push_back(std::move(d));
    return RD_OK;
}

// ------------------------------------------------------------------ system
int32_t cNullRenderSystem::getAdapterDisplayMode(sDisplayMode& mode)
{
    mode = displayMode;
    return RD_OK;
}

int32_t cNullRenderSystem::getDeviceCaps(sDeviceCaps& out)
{
    out = caps;
    return RD_OK;
}

int32_t cNullRenderSystem::createDevice(void* window, uint32_t createFlags, const sPresentParams& params, iRenderDevice** device)
{
    (void)window;
    // Noted before any check, so the flags of a failed creation can be inspected too.
    lastCreateFlags = createFlags;
    if (!device)
        return RDERR_INVALIDCALL;
    *device = nullptr;
    // Stays in force until createResult is changed, unlike noDeviceTimes below, which counts
    // itself down.
    if (rdFailed(createResult)) {
        m_error = "device creation refused (test setting)";
        return createResult;
    }
    if (noDeviceTimes > 0) {
        --noDeviceTimes;
        m_error = "no device (test setting)";
        // Success with a null device is deliberate here: callers must test the pointer as well as
        // the result.
        return RD_OK;
    }
    if (params.backBufferWidth == 0 || params.backBufferHeight == 0) {
        m_error = "empty back buffer";
        return RDERR_INVALIDCALL;
    }
    // lastDevice is a plain pointer for inspection and changes only on success, so after a failed
    // creation it still names the earlier device.
    lastDevice = new cNullRenderDevice(params, caps, displayMode);
    *device = lastDevice;
    return RD_OK;
}
