#pragma once

// The OpenGL 3.3 core render device (through libepoxy on an SDL2 GL
// context). The picture is drawn into a framebuffer object of the device size
// and scaled into the window at present(). Fixed-function work (lighting,
// the two-stage colour and alpha combiner, the alpha test) is done by our own
// shaders; vertex shader token streams are translated to GLSL. The classic
// pixel-centre rule and 0..1 clip depth are reproduced in every vertex shader.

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
    int32_t clear(uint32_t count, const sRDRect* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil) override;
    void readBackBuffer(std::vector<uint8_t>& pixels) override;

    // True when block-compressed textures are uploaded as they are (else
    // they are decoded on the CPU). Tests may force the CPU path.
    bool hasS3TC() const { return m_s3tc; }
    void forceCpuDecoding(bool on) { m_forceCpuDecode = on; }
    // The GLSL made for a vertex shader handle (empty if none).
    std::string translatedSource(uint32_t handle) const;

protected:
    int32_t executeDraw(const sDrawCall& call) override;
    void onTextureDestroyed(cRDTextureImpl* texture) override;
    void onBufferDestroyed(void* buffer, uint32_t backendName) override;
    int32_t onShaderCreated(sVertexShaderEntry& entry) override;
    void onShaderDeleted(sVertexShaderEntry& entry) override;

private:
    bool makeCurrent();
    bool createTargets();
    void destroyTargets();
    uint32_t buildProgram(const std::string& vertex, std::string* error);
    void uploadTexture(cRDTextureImpl* texture);
    void bindTextures(uint32_t program);
    void applyStates();
    void setCommonUniforms(uint32_t program);
    void setFixedFunctionUniforms(uint32_t program, uint32_t fvf);

    SDL_Window* m_window;
    void* m_context;
    bool m_valid = false;
    std::string m_why;
    bool m_s3tc = false;
    bool m_forceCpuDecode = false;

    uint32_t m_fbo = 0, m_colorBuffer = 0;
    uint32_t m_vao = 0;
    uint32_t m_scratchVbo = 0;
    uint32_t m_white = 0;
    uint32_t m_samplers[2] = {0, 0};
    uint32_t m_fixedProgram = 0;
    std::map<uint32_t, std::string> m_sources;  // shader handle -> GLSL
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
