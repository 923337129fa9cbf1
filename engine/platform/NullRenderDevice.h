#pragma once

// The null render device: everything a device does except putting pixels on
// a screen. It records every call and the full state at each draw, keeps
// buffers, textures and a back buffer (which honours clear) on the CPU, and
// can be told to lose the device or to fail resets, so the renderer's device
// handling can be tested without a display. Recording can be switched off,
// for runs that only need a device that works (benchmarks, long sessions).

#include "platform/RenderDeviceBase.h"

#include <string>
#include <vector>

struct sRecordedDraw
{
    sDrawCall call;
    sRDState state;                 // texture and buffer pointers are for identity only
    uint32_t stride = 0;            // bytes per vertex of the copied vertices
    std::vector<uint8_t> vertices;  // the vertices the draw reads, from its first one
    uint32_t firstVertex = 0;       // index of vertices[0] in the stream
    std::vector<uint32_t> indices;  // the index values (indexed draws)
};

class TK_API cNullRenderDevice : public cRenderDeviceBase
{
public:
    cNullRenderDevice(const sPresentParams& params, const sDeviceCaps& caps, const sDisplayMode& mode);
    ~cNullRenderDevice() override;

    // Device state
    int32_t testCooperativeLevel() override;
    int32_t reset(const sPresentParams& params) override;
    int32_t present() override;
    bool keepsPicture() override;
    int32_t setClipRect(const sRDRect* rect) override;
    int32_t presentUnchanged() override;
    int32_t clear(uint32_t count, const sRDRect* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil) override;
    void readBackBuffer(std::vector<uint8_t>& pixels) override;
    // Textures keep their CPU copy here: it is the only one.
    bool fetchTexture(cRDTextureImpl*) override { return false; }

    // Every call of the interface is recorded by name with its arguments.
    int32_t beginScene() override;
    int32_t endScene() override;
    int32_t setRenderState(uint32_t state, uint32_t value) override;
    int32_t setTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override;
    int32_t setTexture(uint32_t stage, iRDTexture* texture) override;
    int32_t setTransform(uint32_t state, const sRDMatrix& matrix) override;
    int32_t setMaterial(const sRDMaterial& material) override;
    int32_t setLight(uint32_t index, const sRDLight& light) override;
    int32_t lightEnable(uint32_t index, bool enable) override;
    int32_t beginStateBlock() override;
    int32_t endStateBlock(uint32_t* token) override;
    int32_t applyStateBlock(uint32_t token) override;
    int32_t deleteStateBlock(uint32_t token) override;
    int32_t createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format, uint32_t pool,
                          iRDTexture** texture) override;
    int32_t createTextureFromSource(uint32_t width, uint32_t height, uint32_t usage, uint32_t format, uint32_t pool,
                                    cRDTextureImpl::Source source, iRDTexture** texture) override;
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
    int32_t setVertexShaderConstant(uint32_t reg, const void* data, uint32_t count) override;

    // ---- test controls
    // The device is lost: present() reports DEVICELOST; testCooperativeLevel()
    // reports DEVICELOST until resettable, then DEVICENOTRESET.
    void loseDevice(bool resettable = true);
    void setResettable(bool resettable) { m_resettable = resettable; }
    bool isLost() const { return m_lost; }
    // The next count resets fail with INVALIDCALL (state untouched).
    void failNextReset(unsigned count = 1) { m_failResets = count; }
    // Off (the default): the device keeps no picture from frame to frame and
    // every frame is drawn whole. On: it keeps the presented one, as a window
    // whose back buffer survives the swap does.
    void setKeepsPictures(bool on) { m_keepsPictures = on; }

    // ---- what happened
    // On (the default): calls and draws are kept until clearRecords(). Off:
    // nothing is kept and no call text is made.
    void setRecording(bool on) { m_recording = on; }
    bool isRecording() const { return m_recording; }
    // "name(arg, arg, ...)" for every call in order, with its result when it failed.
    const std::vector<std::string>& calls() const { return m_calls; }
    // Calls whose name (the text before '(') equals name.
    size_t countCalls(const std::string& name) const;
    const std::vector<sRecordedDraw>& draws() const { return m_draws; }
    void clearRecords();
    unsigned presentCount() const { return m_presents; }
    unsigned unchangedPresentCount() const { return m_unchangedPresents; }
    unsigned resetCount() const { return m_resets; }
    // The back buffer, ARGB, top row first.
    const std::vector<uint32_t>& backBuffer() const;
    uint32_t pixel(uint32_t x, uint32_t y) const;

protected:
    int32_t executeDraw(const sDrawCall& call) override;

private:
    int32_t note(const std::string& text, int32_t result);
    // Notes the call when recording; text() makes its text only then.
    template <class Text>
    int32_t record(const Text& text, int32_t result)
    {
        if (m_recording)
            note(text(), result);
        return result;
    }
    int32_t record(const char* text, int32_t result)
    {
        if (m_recording)
            note(text, result);
        return result;
    }
    void resizeBackBuffer();
    // Applies a whole-target clear that waits for the back buffer to be read.
    void settleClear() const;

    bool m_recording = true;
    std::vector<std::string> m_calls;
    std::vector<sRecordedDraw> m_draws;
    // A clear of the whole target only notes its colour; the pixels are
    // filled when something reads or partly clears the back buffer.
    mutable std::vector<uint32_t> m_backBuffer;
    mutable bool m_clearPending = false;
    mutable uint32_t m_clearColor = 0;
    bool m_lost = false;
    bool m_resettable = true;
    unsigned m_failResets = 0;
    unsigned m_presents = 0;
    unsigned m_unchangedPresents = 0;
    bool m_keepsPictures = false;
    bool m_pictureKept = false;
    uint64_t m_keptTextureChanges = 0;
    unsigned m_resets = 0;
};

// Render system of the null back end. Its adapter mode and capabilities can
// be set before createDevice, and creation can be made to fail.
class TK_API cNullRenderSystem : public iRenderSystem
{
public:
    int32_t getAdapterDisplayMode(sDisplayMode& mode) override;
    int32_t getDeviceCaps(sDeviceCaps& caps) override;
    int32_t createDevice(void* window, uint32_t createFlags, const sPresentParams& params, iRenderDevice** device) override;
    const char* lastError() override { return m_error.c_str(); }

    sDisplayMode displayMode{1024, 768, 60, PF_X8R8G8B8, 32};
    sDeviceCaps caps;
    int32_t createResult = RD_OK;  // a failure code makes createDevice fail with it
    unsigned noDeviceTimes = 0;  // the next n creations report success but yield no device
    uint32_t lastCreateFlags = 0;
    cNullRenderDevice* lastDevice = nullptr;  // not owned

private:
    std::string m_error;
};
