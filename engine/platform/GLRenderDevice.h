#pragma once

// The OpenGL 3.3 core render device (through libepoxy on an SDL2 GL
// context). When the window shows the picture at its own size (the usual
// case) the frame is drawn straight into the window's back buffer; otherwise
// it is drawn into a framebuffer object of the device size and scaled into
// the window at present(). Copying a whole frame is not free: on a software
// rasterizer it costs as much as drawing a full-screen picture. Fixed-function work (lighting,
// the two-stage colour and alpha combiner, the alpha test) is done by our own
// shaders; vertex shader token streams are translated to GLSL. The classic
// pixel-centre rule and 0..1 clip depth are reproduced in every vertex shader.
//
// Programs: for each combination of the states that shape the pixel work
// (combiner ops and arguments of the enabled stages, specular add, alpha test
// function) a fragment shader with just those operations is generated, and
// the fixed vertex shader is compiled with its vertex-format and lighting
// switches as constants. They are made on first use and kept, one program per
// vertex and fragment pair. The uniform-driven general programs that handle
// every state stay as the fallback, and tests can force them to check that
// both paths draw the same.

#include "platform/FramePacer.h"
#include "platform/RenderDeviceBase.h"

#include <map>
#include <string>

struct SDL_Window;

class TK_API cGLRenderDevice : public cRenderDeviceBase
{
public:
    // Takes over the context (deleted with the device); the window stays the caller's.
    cGLRenderDevice(const sPresentParams& params, const sDeviceCaps& caps, const sDisplayMode& mode, SDL_Window* window,
                    void* context);
    ~cGLRenderDevice() override;

    // False when the GL objects could not be made; why() says why.
    bool isValid() const { return m_valid; }
    const std::string& why() const { return m_why; }

    int32_t testCooperativeLevel() override { return RD_OK; }
    int32_t reset(const sPresentParams& params) override;
    int32_t present() override;
    bool keepsPicture() override;
    int32_t presentUnchanged() override;
    int32_t clear(uint32_t count, const sRDRect* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil) override;
    void readBackBuffer(std::vector<uint8_t>& pixels) override;
    bool fetchTexture(cRDTextureImpl* texture) override;

    // True when block-compressed textures are uploaded as they are (else
    // they are decoded on the CPU). Tests may force the CPU path.
    bool hasS3TC() const { return m_s3tc; }
    void forceCpuDecoding(bool on) { m_forceCpuDecode = on; }
    // The GLSL made for a vertex shader handle (empty if none).
    std::string translatedSource(uint32_t handle) const;
    // Draw through the general uniform-driven programs instead of the ones
    // made for the current states (tests compare the two).
    void useGeneralPrograms(bool on) { m_generalOnly = on; }
    // Draw sprite runs (see RS_SPRITEQUADS) as triangles like any other
    // list, not as points (tests compare the two). Also off where the
    // driver's points are too small to cover a sprite.
    void drawSpriteQuadsAsPoints(bool on) { m_quadPoints = on && m_pointsFitSprites; }
    bool drawsSpriteQuadsAsPoints() const { return m_quadPoints; }
    // Programs linked so far, and state combinations whose generated program
    // did not build (they draw through the general one).
    size_t programCount() const;
    size_t failedProgramCount() const;
    // Draw into the framebuffer object and scale it into the window even when
    // the sizes match (tests compare the two roads); from the next frame on.
    void forceOffscreenTarget(bool on) { m_forceOffscreen = on; }
    // Whether the frame being drawn (or the last one) went straight into the
    // window. Such a frame can be read back until it is presented.
    bool drawsIntoWindow() const { return m_intoWindow; }
    // Swap interval and frame pacing for these parameters; the device calls it
    // when made and at every reset.
    void configureSwap(const sPresentParams& params);
    const Platform::FramePacer& pacer() const { return m_pacer; }
    // Whether the window's back buffer was found to hold its picture through
    // a swap; without it only the off-screen picture is kept from frame to
    // frame. The first presents after the swap is configured find it out,
    // and until then every frame is drawn whole.
    bool keepsBackBuffer() const { return m_backKept; }
    // Presents that must still find the back buffer kept before it counts as
    // kept (0: found out, either way).
    int keptBackBufferProbesLeft() const { return m_backProbesLeft; }

protected:
    int32_t executeDraw(const sDrawCall& call) override;
    void onTextureDestroyed(cRDTextureImpl* texture) override;
    void onBufferDestroyed(void* buffer, uint32_t backendName) override;
    int32_t onShaderCreated(sVertexShaderEntry& entry) override;
    void onShaderDeleted(sVertexShaderEntry& entry) override;

private:
    bool makeCurrent();
    // The framebuffer the current frame is drawn into; the first call of a
    // frame chooses it.
    uint32_t drawTarget();
    bool createTargets();
    void destroyTargets();
    // Around a present's swap: marks one pixel of the window's back buffer,
    // then reads whether the swap left it there.
    void markBackBuffer();
    void checkBackBufferMark();
    // The red level of this present's mark (green and blue one and two
    // above), another for each of the checks.
    uint8_t backProbeLevel() const { return static_cast<uint8_t>((BACK_PROBES + 1 - m_backProbesLeft) * 3); }
    void applyClip();
    struct sPrograms;
    struct sProgramInfo;

    sProgramInfo* programForDraw(const sVertexShaderEntry* entry, bool quads);
    bool drawsAsPoints(const sDrawCall& call, const sVertexShaderEntry* entry) const;
    void deletePrograms(bool all, uint64_t vertexId);
    void invalidateStateCache();
    void setActiveUnit(unsigned unit);
    void uploadTexture(cRDTextureImpl* texture, unsigned unit);
    void bindTextures();
    void applyStates();
    void setCommonUniforms(sProgramInfo& program);
    void setFixedFunctionUniforms(sProgramInfo& program, uint32_t fvf);
    // stride is the vertex's; with quads every point reads four vertices
    // from byte first on.
    void setAttributes(const sVertexShaderEntry* entry, uint32_t stride, bool quads = false, uintptr_t first = 0);

    SDL_Window* m_window;
    void* m_context;
    bool m_valid = false;
    std::string m_why;
    bool m_s3tc = false;
    bool m_forceCpuDecode = false;
    bool m_uploadFailed = false;  // a texture upload of this draw failed
    // Vertices drawn since the GL commands were last flushed.
    static constexpr uint32_t FLUSH_VERTICES = 4096;
    uint32_t m_verticesSinceFlush = 0;

    uint32_t m_fbo = 0, m_colorBuffer = 0;
    bool m_frameStarted = false;  // the current frame chose its target
    bool m_intoWindow = false;    // ... and it is the window's back buffer
    bool m_forceOffscreen = false;
    bool m_backKept = false;       // the window's back buffer survives a swap
    static constexpr int BACK_PROBES = 3;
    int m_backProbesLeft = 0;      // presents still to check it
    bool m_pictureKept = false;    // the target holds the last presented picture
    bool m_keptIntoWindow = false; // ... and that target is the window
    uint64_t m_keptTextureChanges = 0;
    int m_eventObserver = -1;
    uint32_t m_vao = 0;
    uint32_t m_scratchVbo = 0;
    uint32_t m_white = 0;
    uint32_t m_samplers[2] = {0, 0};
    std::map<uint32_t, std::string> m_sources;  // shader handle -> GLSL
    sPrograms* m_programs = nullptr;            // generated shaders and programs
    bool m_generalOnly = false;
    bool m_pointsFitSprites = false;  // the largest point covers a sprite run's sprites
    bool m_quadPoints = false;
    Platform::FramePacer m_pacer;

    // What the GL context holds, so draws skip calls that change nothing
    // (invalidateStateCache() forgets it).
    struct sGLCache
    {
        uint32_t program = ~0u;
        unsigned activeUnit = ~0u;
        uint32_t texture[2] = {~0u, ~0u};
        int32_t sampler[2][4] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}};
        bool attributesKnown = false;
        uint32_t enabledAttributes = 0;
        int32_t blend = -1;
        uint32_t blendSrc = ~0u, blendDst = ~0u, blendEquation = ~0u;
        int32_t cull = -1;
        uint32_t cullFace = ~0u, polygonMode = ~0u;
    } m_cache;
};

// The GL back end's render system.
class TK_API cGLRenderSystem : public iRenderSystem
{
public:
    int32_t getAdapterDisplayMode(sDisplayMode& mode) override;
    int32_t getDeviceCaps(sDeviceCaps& caps) override;
    // window: a Platform::WindowHandle of the SDL window back end.
    int32_t createDevice(void* window, uint32_t createFlags, const sPresentParams& params, iRenderDevice** device) override;
    const char* lastError() override { return m_error.c_str(); }

    // The same on an SDL window made elsewhere (tests); it needs SDL_WINDOW_OPENGL.
    int32_t createDeviceOnSDLWindow(SDL_Window* window, const sPresentParams& params, iRenderDevice** device);

private:
    std::string m_error;
};

namespace VS
{
struct sProgram;
// GLSL 3.30 source of a vertex shader program: inputs v0-v15 at attribute
// locations 0-15, constants in "uniform vec4 c[96]", outputs as the fixed
// vertex shader writes them.
TK_API std::string translateToGLSL(const sProgram& program, const std::vector<uint32_t>& declaredRegisters);
} // namespace VS
