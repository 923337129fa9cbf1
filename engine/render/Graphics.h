#pragma once

// The renderer: the one graphics service of the engine. It owns the render
// device, reads its configuration from the settings store, works out the
// game's logical screen size and how that picture is scaled into the back
// buffer (letterboxing with optional side fillers), runs the frame (begin,
// 3D passes, 2D sprite pass, end and present) and survives device loss.

#include "core/Color.h"
#include "base/Export.h"
#include "core/Matrix3.h"
#include "core/Matrix4.h"
#include "core/PictureMapping.h"
#include "core/Point2.h"
#include "core/Singleton.h"
#include "core/Vector2.h"
#include "core/Vector3.h"
#include "core/WString.h"
#include "platform/RenderDevice.h"
#include "platform/ImageBuffer.h"

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

class iTexture;
class iShader;
class iModelInstance;
class iRenderSystem;
class iGraphResourceCreator;
class cSpriteBatcher;
class cFrameDamage;
class cFrameCallbacks;
class cOverlayFont;
class iTextureSaver;

// Texture addressing of a sprite's first stage; any other value clamps.
enum eTextureMapMode : uint32_t
{
    TMM_WRAP = 0,
    TMM_CLAMP = 1,
    TMM_MIRROR = 2,
};

class TK_API iGraphics : public cSingleton<iGraphics>
{
public:
    static const unsigned long LIGHT_COUNT = 8;    // lights per scene
    static const unsigned long TEXTURE_COUNT = 2;  // texture stages per draw

    // Render flags (bits of sDrawParams::flags).
    enum eRenderFlags : unsigned long
    {
        RF_OVERLAY = 1,          // source x destination colour
        RF_ADDITIVE = 2,         // 2D only, unless RF_OVERLAY: adds
        RF_IGNORE_ALPHA = 4,     // blending and alpha test off
        RF_OPAQUE = 8,           // 3D only: the opaque queue
        RF_WRITE_STENCIL = 16,   // carried only
        RF_USE_STENCIL = 32,     // carried only
        RF_CLEAR_STENCIL = 64,   // carried only
        RF_USE_FILTERING = 128,  // linear filtering (else point)
    };

    // Called with the device before a draw (setup) or instead of it (render).
    using RenderCallback = void (*)(iRenderDevice* device);

    // A sprite: four corners with colours, transformed on the CPU.
    struct sCorner
    {
        float x = 0.0f;
        float y = 0.0f;
        uint32_t color = 0xFFFFFFFFu;  // ARGB
    };
    struct sUVRect
    {
        float u0 = 0.0f, v0 = 0.0f;  // at corner 0
        float u1 = 0.0f, v1 = 0.0f;  // u1 along corner 1, v1 along corner 2
    };
    struct sSprite
    {
        // Corner 0 is the first vertex, 1 the next along the first edge, 2
        // along the other edge, 3 opposite corner 0.
        sCorner corners[4];
        Vector2 cornerOffsets[4] = {Vector2(0, 0), Vector2(0, 0), Vector2(0, 0), Vector2(0, 0)};
        Vector2 translation = Vector2(0, 0);  // added after the transform
        unsigned long subdivisions = 1;       // n > 1: an n x n grid
        sUVRect uvRects[TEXTURE_COUNT];       // per texture stage
        uint32_t mapModeU = TMM_CLAMP;        // eTextureMapMode of stage 0
        uint32_t mapModeV = TMM_CLAMP;
    };

    // Vertex-shader constants: count registers of 4 floats from registerIndex.
    struct sShaderParameter
    {
        const float* data = nullptr;
        unsigned long registerIndex = 0;
        unsigned long count = 0;
    };

    // The head the 2D and 3D draw requests share.
    struct sDrawParams
    {
        Color color = Color(1.0f, 1.0f, 1.0f, 1.0f);  // read by the 3D paths only
        iTexture* textures[TEXTURE_COUNT] = {nullptr, nullptr};
        iShader* shader = nullptr;
        const std::list<sShaderParameter>* shaderParams = nullptr;
        unsigned long stencilValue = 0;
        unsigned long flags = 0;
        RenderCallback renderSetupCallback = nullptr;
        RenderCallback renderCallback = nullptr;
    };

    struct sSpriteDrawParams : sDrawParams
    {
        const sSprite* sprite = nullptr;
        const Matrix3* transform = nullptr;  // row-vector convention
    };

    struct sEntityDrawParams : sDrawParams
    {
        Matrix4 transform;  // world matrix
        long renderLayer = 0;
    };

    // One light of a scene: the enable flag, then the device light's fields.
    struct sLight
    {
        bool enabled = false;
        uint32_t type = LIGHT_DIRECTIONAL;
        Color diffuse = Color(1.0f, 1.0f, 1.0f, 0.0f);
        Color specular = Color(0.0f, 0.0f, 0.0f, 0.0f);
        Color ambient = Color(0.0f, 0.0f, 0.0f, 0.0f);
        Vector3 position = Vector3(0.0f, 0.0f, 0.0f);
        Vector3 direction = Vector3(0.0f, 0.0f, 1.0f);
        float range = 0.0f, falloff = 0.0f;
        float attenuation0 = 0.0f, attenuation1 = 0.0f, attenuation2 = 0.0f;
        float theta = 0.0f, phi = 0.0f;
    };

    struct sSceneParams
    {
        Matrix4 view;
        Matrix4 projection;
        bool lightingEnabled = false;
        Color ambient = Color(1.0f, 1.0f, 1.0f, 1.0f);
        sLight lights[LIGHT_COUNT];
    };

    using FrameCallback = void (*)(void* user);

    ~iGraphics() override = default;

    // Logical size: the size the game draws in.
    virtual unsigned getWidth() const = 0;
    virtual unsigned getHeight() const = 0;
    virtual Point2 getResolution() const = 0;
    // Back-buffer size.
    virtual unsigned getDeviceWidth() const = 0;
    virtual unsigned getDeviceHeight() const = 0;
    virtual Point2 getDeviceResolution() const = 0;
    virtual bool isFullscreen() const = 0;
    // The window size of the settings is smaller than the desktop in both
    // directions.
    virtual bool canUseWindowed() const = 0;
    // The device size differs from the logical size.
    virtual bool isScaled() const = 0;
    // Logical-to-device scale and the logical picture's top-left corner in
    // the back buffer.
    virtual float getScale() const = 0;
    virtual Vector2 getOffset() const = 0;
    virtual bool isResetPending() const = 0;
    // Requests a settings re-read and device reset at the next beginFrame.
    virtual void setResetPending(bool pending) = 0;
    // The device is usable (false while lost).
    virtual bool isDeviceReady() const = 0;
    virtual unsigned getReservedSpriteCount() const = 0;
    virtual void setReservedSpriteCount(unsigned count) = 0;
    // A window point (client pixels) to a logical point, and back.
    virtual Point2 screenToClient(const Point2& point) const = 0;
    virtual Point2 clientToScreen(const Vector2& point) const = 0;
    virtual void* getHWND() const = 0;
    virtual iRenderDevice* getDevice() const = 0;
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
    virtual void begin2D() = 0;
    virtual void end2D() = 0;
    virtual void beginScene(const sSceneParams& params) = 0;
    virtual void endScene() = 0;
    virtual void drawSprite(const sSpriteDrawParams& params) = 0;
    virtual void drawSprite3D(const sSprite* sprite, const sEntityDrawParams& params) = 0;
    virtual void drawModel(iModelInstance* instance, const sEntityDrawParams& params) = 0;
    virtual void drawDebugPoint(const Vector2& point, uint32_t color) = 0;
    virtual void drawDebugLine(const Vector2& a, const Vector2& b, uint32_t color) = 0;
    virtual void addDebugInfo(const WString& text) = 0;
    // 0 off, 1 solid picture plus a wireframe pass, 2 wireframe only.
    virtual void setWireframe(int mode) = 0;
    virtual int getWireframe() const = 0;
    virtual float getFadeAlpha() const = 0;
    virtual void setFadeAlpha(float alpha) = 0;
    virtual bool getReservedFlag() const = 0;
    virtual void setReservedFlag(bool flag) = 0;
    virtual void requestScreenshot() = 0;
    virtual void requestScreenshotUnscaled() = 0;
    virtual const sImageBuffer& getScreenshot() = 0;
    // Stage 0 runs after each frame is rendered, 1 before a device reset,
    // 2 after a successful reset.
    virtual void addFrameCallback(int stage, FrameCallback callback, void* user) = 0;
    virtual void removeFrameCallback(int stage, FrameCallback callback, void* user) = 0;
    // The window's client area took this size (the player resized or
    // maximised it). Once the size has held for a moment, a window (not full
    // screen) keeps it as its size in the settings and the back buffer takes
    // it, the picture scaled into it; until then the device fits the old
    // back buffer into the window.
    virtual void windowResized(unsigned width, unsigned height) = 0;
};

// Frame counters and the batch list of the last sprite pass, for the debug
// overlay, tests and benchmarks.
struct sFrameStats
{
    unsigned vertices = 0;
    unsigned indices = 0;
    unsigned triangles = 0;
    unsigned batches = 0;
    unsigned droppedSprites = 0;
};

// A vertex of the debug point and line lists: the sprite vertex layout
// (32 bytes) in logical coordinates.
struct sDebugVertex
{
    float x, y, z;
    uint32_t color;
    float u0, v0, u1, v1;
};

// The input reaches the picture's size and mapping as iPictureMapping.
class TK_API cGraphics : public iGraphics, public iPictureMapping
{
public:
    // Creates the device on the window (a Platform::WindowHandle): the GL
    // device on an SDL window, the null device on a null one.
    explicit cGraphics(void* hwnd);
    // Uses the given render system instead of choosing one (tests pass a
    // null system they configured); takes ownership.
    cGraphics(void* hwnd, iRenderSystem* system);
    ~cGraphics() override;

    unsigned getWidth() const override { return m_width; }
    unsigned getHeight() const override { return m_height; }
    Point2 getResolution() const override;
    unsigned getDeviceWidth() const override { return m_device_width; }
    unsigned getDeviceHeight() const override { return m_device_height; }
    Point2 getDeviceResolution() const override;
    bool isFullscreen() const override { return m_fullscreen; }
    bool canUseWindowed() const override;
    bool isScaled() const override { return m_scaled; }
    float getScale() const override { return m_scale; }
    Vector2 getOffset() const override { return m_offset; }
    bool isResetPending() const override { return m_reset_pending; }
    void setResetPending(bool pending) override { m_reset_pending = pending; }
    void windowResized(unsigned width, unsigned height) override;
    // How long a new window size must hold before the back buffer follows
    // it: a drag of the window's edge resizes it many times a second.
    static constexpr uint32_t RESIZE_SETTLE_MS = 250;
    bool isDeviceReady() const override { return m_device_ready; }
    unsigned getReservedSpriteCount() const override;
    void setReservedSpriteCount(unsigned count) override;
    Point2 screenToClient(const Point2& point) const override;
    Point2 clientToScreen(const Vector2& point) const override;
    void* getHWND() const override { return m_hwnd; }
    iRenderDevice* getDevice() const override { return m_device; }
    void beginFrame() override;
    void endFrame() override;
    void begin2D() override;
    void end2D() override;
    void beginScene(const sSceneParams& params) override;
    void endScene() override;
    void drawSprite(const sSpriteDrawParams& params) override;
    void drawSprite3D(const sSprite* sprite, const sEntityDrawParams& params) override;
    void drawModel(iModelInstance* instance, const sEntityDrawParams& params) override;
    void drawDebugPoint(const Vector2& point, uint32_t color) override;
    void drawDebugLine(const Vector2& a, const Vector2& b, uint32_t color) override;
    void addDebugInfo(const WString& text) override;
    void setWireframe(int mode) override { m_wireframe = mode; }
    int getWireframe() const override { return m_wireframe; }
    float getFadeAlpha() const override { return m_fade_alpha; }
    void setFadeAlpha(float alpha) override;
    // A slot of the interface this system gives no meaning: always false.
    bool getReservedFlag() const override { return false; }
    void setReservedFlag(bool) override {}
    void requestScreenshot() override;
    void requestScreenshotUnscaled() override;
    const sImageBuffer& getScreenshot() override;
    void addFrameCallback(int stage, FrameCallback callback, void* user) override;
    void removeFrameCallback(int stage, FrameCallback callback, void* user) override;

    // ---- engine-internal
    int getLetterboxMode() const { return m_letterbox_mode; }
    const Matrix4& getLetterboxMatrix() const { return m_letterbox_matrix; }
    float getHalfPixelOffset() const { return m_half_pixel; }
    const Matrix4& get2DProjection() const { return m_projection_2d; }
    // Transposed 2D view-projection (vertex-shader constants 0-3).
    const Matrix4& get2DViewProjectionT() const { return m_view_proj_2d_t; }
    // The side-filler bars in device pixels; count is 0, or 2 when letterboxed.
    unsigned getFillerRects(sRDRect rects[2]) const;
    uint32_t getFillerColor() const { return m_filler_color; }
    bool isFillerTextured() const { return m_filler_textured; }
    unsigned getColorIndex() const { return m_color_index; }
    bool isVSync() const { return m_v_sync; }
    bool isWidescreen() const { return m_widescreen; }
    const sPresentParams& getPresentParams() const { return m_present; }
    // Counters of the frame being built (zeroed at the end of endFrame) and
    // of the last rendered frame.
    sFrameStats getFrameStats() const;
    const sFrameStats& getLastFrameStats() const { return m_last_stats; }
    int getDrawState() const { return m_draw_state; }
    bool isFrameOpen() const { return m_frame_open; }
    // Where the back buffer appears in the window's client area (the device
    // fits it in, keeping its shape): client = device * scale + offset.
    void getWindowMapping(Vector2& scale, Vector2& offset) const;

    // Drawing a queued model instance: the meshes of the instance with their
    // materials' diffuse and ambient colours multiplied by the colour, each
    // mesh with its own vertex format. The renderer has set the item's world
    // transform, blending, textures and callbacks. The model module installs
    // it; without one, model items draw nothing.
    using ModelDrawer = void (*)(iRenderDevice* device, iModelInstance* instance, const Color& color);
    static void setModelDrawer(ModelDrawer drawer);
    static ModelDrawer getModelDrawer();

    // 3D passes queued in the frame being built, and their queue sizes.
    size_t getScenePassCount() const { return m_passes.size(); }
    size_t getOpaqueCount(size_t pass) const;
    size_t getBlendedCount(size_t pass) const;
    const std::vector<sDebugVertex>& getDebugPoints() const { return m_debug_points; }
    const std::vector<sDebugVertex>& getDebugLines() const { return m_debug_lines; }
    // The overlay text of the last frame that drew one (empty when the last
    // frame drew none), and the number of glyphs it drew.
    const WString& getOverlayText() const { return m_overlay_text; }
    unsigned getOverlayGlyphCount() const { return m_overlay_glyphs; }
    // The overlay's rectangle of device pixels.
    sRDRect getOverlayRect() const;
    const cOverlayFont* getOverlayFont() const { return m_overlay_font.get(); }
    // Reads the render target's logical part into an A8R8G8B8 image (alpha
    // 255); the caller frees out.data with delete[].
    void captureRenderTarget(sImageBuffer& out);

private:
    // A request of a 3D pass: a model instance or a sprite (the other null)
    // and a copy of its parameters.
    struct sQueuedEntity
    {
        iModelInstance* model = nullptr;
        const sSprite* sprite = nullptr;
        sEntityDrawParams params;
    };
    // Layer, then texture, then depth near to far, then the items' addresses.
    struct sOpaqueOrder
    {
        bool operator()(const sQueuedEntity& a, const sQueuedEntity& b) const;
    };
    // Layer, then depth far to near, then the items' addresses.
    struct sBlendedOrder
    {
        bool operator()(const sQueuedEntity& a, const sQueuedEntity& b) const;
    };
    struct sScenePass
    {
        sSceneParams params;
        std::set<sQueuedEntity, sOpaqueOrder> opaque;
        std::set<sQueuedEntity, sBlendedOrder> blended;
    };

    // Holds a given render system until the object takes it, so a renderer
    // refused before its body runs (a second one) still deletes it.
    struct sOwnedSystem
    {
        std::unique_ptr<iRenderSystem> system;
    };
    cGraphics(void* hwnd, sOwnedSystem owned);
    void construct(iRenderSystem* system);
    void destroy();
    void readSettings();
    void computeSizes();
    void computeScale();
    // Takes a resized window's size once it has held (see windowResized).
    void followWindowSize();
    void compute2DMatrices();
    void preparePresentParams();
    void setupStandardStates();
    void buildSideFillers();
    void releaseSideFillers();
    void createFadeBuffer();
    void releaseFadeBuffer();
    void create3DSpriteBuffers();
    void release3DSpriteBuffers();
    void resetDevice();
    // clip: a partial frame's rectangle (batches that miss it are left out).
    void renderSprites(const sRDRect* clip = nullptr);
    // Decides whether this frame redraws only what changed (the rectangles in
    // m_damage; none: nothing did).
    bool drawsChangesOnly();
    bool hasFrameExtras() const;
    void drawSideFillers();
    void writeSettings();
    void updateFade();
    void drawFade();
    void renderScenes();
    void renderPass(const sScenePass& pass, int wireframe);
    void renderItem(const sQueuedEntity& item, int wireframe);
    void draw3DSprite(const sQueuedEntity& item, int wireframe);
    void drawDebugPrimitives();
    void drawDebugText();
    WString composeDebugText() const;
    void createOverlayFont();
    void releaseOverlayFont();
    void releaseServices();
    void log(int level, const WString& text) const;

    // Window
    void* m_hwnd = nullptr;
    int m_desktop_width = 0, m_desktop_height = 0;
    int m_frame_extra_width = 0, m_frame_extra_height = 0;

    // Device
    std::unique_ptr<iRenderSystem> m_system;
    iRenderDevice* m_device = nullptr;
    unsigned m_desktop_mode_width = 800, m_desktop_mode_height = 600, m_desktop_mode_refresh = 0;
    uint32_t m_desktop_format = PF_X8R8G8B8;
    unsigned m_desktop_bpp = 32;

    // Sizes and settings
    unsigned m_width = 800, m_height = 600;
    unsigned m_device_width = 800, m_device_height = 600;
    unsigned m_color_index = 0, m_device_color_index = 0;
    uint32_t m_color_formats[2] = {PF_R5G6B5, PF_X8R8G8B8};
    bool m_v_sync = false, m_widescreen = false, m_fullscreen = false;
    float m_base_width = 0.0f, m_base_height = 0.0f;
    bool m_scaled = false;
    float m_scale = 1.0f;
    Vector2 m_offset = Vector2(0.0f, 0.0f);
    int m_letterbox_mode = 0;
    Matrix4 m_letterbox_matrix;
    float m_base_half_pixel = 0.5f, m_half_pixel = 0.5f;

    // Side fillers
    bool m_filler_textured = false;
    uint32_t m_filler_color = 0xFF000000u;
    sRDRect m_filler_rects[2];
    WString m_filler_texture_names[2];
    WString m_filler_loaded_names[2];  // what the fillers last loaded
    iTexture* m_filler_textures[2] = {nullptr, nullptr};
    iRDVertexBuffer* m_filler_buffer = nullptr;

    // Frame
    bool m_reset_pending = false, m_device_ready = false, m_frame_open = false;
    int m_draw_state = 0;
    bool m_sprite_pass_done = false;  // one sprite pass per frame
    bool m_second_pass_warned = false;
    unsigned m_reserved_count = 1024;
    uint32_t m_clear_color = 0xFF000000u;
    sPresentParams m_present;

    // Matrices
    Matrix4 m_identity;
    Matrix4 m_world_2d, m_view_2d, m_projection_2d, m_view_proj_2d_t;
    float m_near_2d = -1000.0f, m_far_2d = 1000.0f;
    sRDMaterial m_material;
    uint32_t m_state_block = 0;
    bool m_has_state_block = false;

    // Buffers
    std::unique_ptr<cSpriteBatcher> m_sprites;
    // What changed since the last frame, when the device keeps its picture.
    std::unique_ptr<cFrameDamage> m_damage;
    bool m_last_frame_extras = true;
    uint32_t m_last_clear_color = 0;
    unsigned m_quad3d_capacity = 1;
    iRDIndexBuffer* m_index_3d = nullptr;
    iRDVertexBuffer* m_vertex_3d = nullptr;
    iRDVertexBuffer* m_fade_buffer = nullptr;

    // Services
    iGraphResourceCreator* m_creator = nullptr;
    iTextureSaver* m_saver = nullptr;

    // 3D passes of the frame; the stage textures the 3D items last set
    std::vector<sScenePass> m_passes;
    iRDTexture* m_stage_cache_3d[TEXTURE_COUNT] = {nullptr, nullptr};
    unsigned m_triangles_3d = 0;

    // Debug primitives of the frame
    std::vector<sDebugVertex> m_debug_points;
    std::vector<sDebugVertex> m_debug_lines;

    // Overlay
    std::unique_ptr<cOverlayFont> m_overlay_font;
    bool m_overlay_font_warned = false;
    WString m_overlay_text;
    unsigned m_overlay_glyphs = 0;

    // Overlay switches
    uint32_t m_sys_font_color = 0xFFFFFFFFu;
    bool m_show_triangles = false, m_show_fps = false, m_show_cursor_pos = false;
    bool m_show_custom_info = false, m_show_sys_primitives = false;
    int m_wireframe = 0;
    WString m_custom_info;

    // Fade
    float m_fade_alpha = 255.0f;
    bool m_fade_dirty = true;

    // Screenshot
    bool m_screenshot_requested = false, m_screenshot_unscaled = false;
    sImageBuffer m_screenshot;

    // Callbacks
    std::unique_ptr<cFrameCallbacks> m_callbacks;
    sFrameStats m_last_stats;

    // The window's size in the settings, whatever the mode.
    unsigned m_window_width = 800, m_window_height = 600;
    // A size the player gave the window, waiting to settle, and the time it
    // was last seen; and whether the player has sized the window in this run
    // (then a window as large as the desktop stays a window).
    bool m_resize_waiting = false, m_resized_by_player = false;
    unsigned m_resize_width = 0, m_resize_height = 0;
    uint32_t m_resize_seen_at = 0;
};
