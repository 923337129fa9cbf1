/*
 * Collects what a frame wants drawn and turns it into device calls at the frame's end.
 * beginFrame() follows window changes and resets the device where needed; then sprites are queued
 * between begin2D() and end2D(), 3D items between beginScene() and endScene(), and endFrame()
 * draws it all, whole or only where the picture changed. m_draw_state tells the open pass: 0 none,
 * 1 a scene, 2 sprites. The game works in a logical size fitted into the back buffer; the scale,
 * offset and letterbox matrix derived from the settings are shared by the projections, the side
 * bars and the cursor conversions.
 */
#include "render/Graphics.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "core/Input.h"
#include "core/LogManager.h"
#include "core/Settings.h"
#include "core/Time.h"
#include "core/Utils.h"
#include "platform/Clock.h"
#include "platform/FramePacer.h"
#include "platform/NullRenderDevice.h"
#include "platform/Window.h"
#include "render/DebugOverlay.h"
#include "render/FrameCallbacks.h"
#include "render/FrameDamage.h"
#include "render/GraphResCreator.h"
#include "render/SpriteBatch.h"
#include "render/Texture.h"
#include "render/TextureSaver.h"
#include "resources/ResourceManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <functional>

namespace
{
// The renderer is a singleton: whether the device it made is the null one.
bool& checkingTextures()
{
    static bool checking = false;
    return checking;
}

// Raises when a texture of the request was released: a control still holds
// the pointer it fetched before its owner let the texture go.
void checkTextures(const iGraphics::sDrawParams& params)
{
    // construct() switches the check on for the null device alone, so on a screen a request costs
    // one test here.
    if (!checkingTextures())
        return;
    for (iTexture* texture : params.textures)
        if (texture != nullptr && !cTexture::isLive(texture)) {
            const WString name = cTexture::releasedName(texture);
            Debug::raiseText(u"Drawing with a released texture: " + (name.empty() ? WString(u"(unknown)") : name));
        }
}

// Resource group of the side-filler textures.
const int FILLER_GROUP = 443556;

const uint32_t FADE_FVF = FVF_XYZ | FVF_DIFFUSE;
const uint32_t FILLER_FVF = FVF_XYZ | FVF_DIFFUSE | FVF_TEX1;

// Must match FADE_FVF: three floats of position, then the packed colour, with no gaps between
// them.
struct sFadeVertex
{
    float x, y, z;
    uint32_t color;
};
static_assert(sizeof(sFadeVertex) == 16, "fade vertex layout");

// Must match FILLER_FVF: the fade vertex followed by one pair of texture coordinates.
struct sFillerVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(sFillerVertex) == 24, "filler vertex layout");

WString pointerText(const void* pointer)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%p", pointer);
    WString text;
    // The printed address is plain ASCII, so widening it character by character is a full
    // conversion.
    for (const char* c = buffer; *c; ++c)
        text.push_back(static_cast<char16_t>(*c));
    return text;
}

// Clears the pointer after the release, so a second call does nothing and later null tests see
// that the object is gone.
template <class T>
void releaseObject(T*& object)
{
    if (object != nullptr) {
        object->release();
        object = nullptr;
    }
}

// The left-handed orthographic projection of the rectangle left..right,
// top..bottom onto the device's clip space, depth near..far to 0..1.
Matrix4 orthoOffCenterLH(float l, float r, float b, float t, float zn, float zf)
{
    // Made for row vectors, so the translation stands in the last row. For 0..800 by 0..600, x =
    // 400 gives 400 * 2 / 800 - 1 = 0, the middle, and y = 0 gives 600 / 600 = 1, the top edge.
    // Opposite sides must differ, or the divisions fail; the callers pass a side of at least 1.
    return Matrix4(2.0f / (r - l), 0, 0, 0,
                   0, 2.0f / (t - b), 0, 0,
                   0, 0, 1.0f / (zf - zn), 0,
                   (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1);
}

unsigned truncUnsigned(float value)
{
    // Negative or NaN sizes would be undefined as unsigned; they mean none.
    if (!(value > 0.0f))
        return 0;
    // 4294967040 is the largest float below 2^32, where floats lie 256 apart. From there on the
    // result is pinned to that number, because casting 2^32 or more would be undefined.
    if (value >= 4294967040.0f)
        return 0xFFFFFF00u;
    return static_cast<unsigned>(value);
}
} // namespace

// ------------------------------------------------------------------ construction
cGraphics::cGraphics(void* hwnd) : cGraphics(hwnd, sOwnedSystem{})
{
}

// Takes ownership of system. A null one makes construct() create the platform's own.
cGraphics::cGraphics(void* hwnd, iRenderSystem* system) : cGraphics(hwnd, sOwnedSystem{std::unique_ptr<iRenderSystem>(system)})
{
}

cGraphics::cGraphics(void* hwnd, sOwnedSystem owned) : m_hwnd(hwnd)
{
    construct(owned.system.release());
}

void cGraphics::log(int level, const WString& text) const
{
    if (iLogManager* logs = iLogManager::getInstance())
        logs->getLog(u"game")->write(level, text);
}

// The steps depend on each other: the settings are weighed against the desktop mode, the present
// parameters come from the sizes found there, the device is made from those, and the saver,
// creator, buffers and states need the device.
void cGraphics::construct(iRenderSystem* system)
{
    m_identity.makeIdentity();
    m_letterbox_matrix.makeIdentity();
    m_world_2d.makeIdentity();
    m_view_2d.makeIdentity();
    m_projection_2d.makeIdentity();
    m_view_proj_2d_t.makeIdentity();
    m_callbacks = std::make_unique<cFrameCallbacks>();
    m_sprites = std::make_unique<cSpriteBatcher>();
    m_damage = std::make_unique<cFrameDamage>();
    m_system.reset(system);

    try {
        log(LOG_NOTICE, u"  init Direct3D");
        if (!m_system)
            m_system.reset(Platform::createRenderSystem());
        if (!m_system)
            Debug::raise(u"error_cannot_create_d3d");

        log(LOG_NOTICE, u"  check desktop mode");
        sDisplayMode mode;
        if (!rdFailed(m_system->getAdapterDisplayMode(mode))) {
            m_desktop_mode_width = mode.width;
            m_desktop_mode_height = mode.height;
            m_desktop_mode_refresh = mode.refreshRate;
            m_desktop_format = mode.format;
            m_desktop_bpp = mode.bitsPerPixel;
        }
        // The desktop is the adapter's mode; the window system draws the
        // frame, so a window's client area is its full size.
        m_desktop_width = static_cast<int>(m_desktop_mode_width);
        m_desktop_height = static_cast<int>(m_desktop_mode_height);
        m_frame_extra_width = 0;
        m_frame_extra_height = 0;

        log(LOG_NOTICE, u"  read graphics parameters");
        readSettings();

        log(LOG_NOTICE, u"  prepare Direct3D presentation parameters");
        preparePresentParams();

        log(LOG_NOTICE, u"  read device caps");
        sDeviceCaps caps;
        m_system->getDeviceCaps(caps);
        unsigned vsMajor = (caps.vertexShaderVersion >> 8) & 0xFFu;

        log(LOG_NOTICE, u"  create device");
        // A failure code ends the construction here. The software device below is tried when
        // hardware shaders are lacking, or when this call succeeds and yet gives no device.
        if (vsMajor >= 1) {
            int32_t hr = m_system->createDevice(m_hwnd, CREATE_HARDWARE_VERTEXPROCESSING, m_present, &m_device);
            if (rdFailed(hr))
                Debug::throwDXError("m_direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_hwnd, "
                                    "D3DCREATE_HARDWARE_VERTEXPROCESSING, &m_d3d_parameters, &m_device)",
                                    hr);
            if (m_device == nullptr)
                log(LOG_WARNING, u"Can't create device with hardware vertex processing. Force software.");
        }
        if (m_device == nullptr) {
            int32_t hr = m_system->createDevice(m_hwnd, CREATE_SOFTWARE_VERTEXPROCESSING, m_present, &m_device);
            if (rdFailed(hr))
                Debug::throwDXError("m_direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_hwnd, "
                                    "D3DCREATE_SOFTWARE_VERTEXPROCESSING, &m_d3d_parameters, &m_device)",
                                    hr);
        }
        if (m_device == nullptr)
            Debug::raise(u"error_cannot_create_device");
        log(LOG_NOTICE, u"m_hwnd : " + pointerText(m_hwnd));
        log(LOG_NOTICE, u"Device : " + pointerText(m_device));
        // Headless runs (the null device) refuse a released texture at the
        // draw request, where the fault is still visible; on a screen it
        // would only show as a missing picture.
        checkingTextures() = dynamic_cast<cNullRenderDevice*>(m_device) != nullptr;

        log(LOG_NOTICE, u"  initializing texture saver");
        m_saver = new cTextureSaver(m_device);
        log(LOG_NOTICE, u"  initializing graphic resource creator");
        m_creator = new cGraphResCreator(m_device);

        log(LOG_NOTICE, u"  prepare buffers");
        m_sprites->create(m_device, m_reserved_count);
        create3DSpriteBuffers();

        log(LOG_NOTICE, u"  init common material");
        m_material.diffuse = sRDColor{1, 1, 1, 1};
        m_material.ambient = sRDColor{1, 1, 1, 1};
        m_material.specular = sRDColor{1, 1, 1, 1};
        m_material.emissive = sRDColor{1, 1, 1, 1};
        m_material.power = 1.0f;

        log(LOG_NOTICE, u"  init common matrices");
        m_identity.makeIdentity();

        log(LOG_NOTICE, u"  setup standard render states");
        setupStandardStates();

        log(LOG_NOTICE, u"  prepare fade sprite");
        createFadeBuffer();
        // Uses the offset and scale that readSettings() has worked out above.
        buildSideFillers();
        createOverlayFont();
    } catch (...) {
        // Nothing of a half-made renderer stays alive.
        releaseServices();
        // No destructor runs for an object whose constructor throws, which is why the parts are
        // released by hand first.
        throw;
    }
}

// What the device made goes before the device, and the device before the system that made it. The
// settings come last; they are written from plain members and need no device.
cGraphics::~cGraphics()
{
    log(LOG_NOTICE, u"  release texture saver");
    delete m_saver;
    m_saver = nullptr;
    log(LOG_NOTICE, u"  release graphic resource creator");
    delete m_creator;
    m_creator = nullptr;
    log(LOG_NOTICE, u"  release fade sprite");
    releaseFadeBuffer();
    log(LOG_NOTICE, u"  release buffers");
    m_sprites->release();
    release3DSpriteBuffers();
    releaseSideFillers();
    delete[] m_screenshot.data;
    m_screenshot = sImageBuffer();
    log(LOG_NOTICE, u"  release system font");
    releaseOverlayFont();
    m_passes.clear();
    log(LOG_NOTICE, u"  release device");
    if (m_device != nullptr) {
        // The block belongs to the device, so it is deleted while the device still lives.
        if (m_has_state_block)
            m_device->deleteStateBlock(m_state_block);
        m_has_state_block = false;
        releaseObject(m_device);
    }
    log(LOG_NOTICE, u"  release Direct3D");
    m_system.reset();
    log(LOG_NOTICE, u"  save graphics parameters");
    writeSettings();
}

// The release for a construct() that failed at any point, so it has to cope with parts that were
// not made. Unlike the destructor it saves no settings, so a failed start does not overwrite the
// player's.
void cGraphics::releaseServices()
{
    releaseOverlayFont();
    delete m_saver;
    m_saver = nullptr;
    delete m_creator;
    m_creator = nullptr;
    releaseFadeBuffer();
    if (m_sprites)
        m_sprites->release();
    release3DSpriteBuffers();
    releaseSideFillers();
    if (m_device != nullptr) {
        if (m_has_state_block)
            m_device->deleteStateBlock(m_state_block);
        m_has_state_block = false;
        releaseObject(m_device);
    }
    m_system.reset();
}

void cGraphics::writeSettings()
{
    iSettings* settings = iSettings::getInstance();
    if (settings == nullptr)
        return;
    settings->set(u"Graphics", u"widescreen", m_widescreen ? u"1" : u"0");
    settings->set(u"Graphics", u"fullscreen", Utils::toWString(m_fullscreen));
    // A size the player gave the window just before the end is kept too.
    if (m_resize_waiting && !m_fullscreen) {
        settings->set(u"Graphics", u"width", Utils::toWString(m_resize_width));
        settings->set(u"Graphics", u"height", Utils::toWString(m_resize_height));
    }
    bool debug = false;
    // The debug switches are stored only while the debug features are on, just as readSettings()
    // reads them only then; otherwise the stored ones stay untouched.
    Utils::fromWString(debug, settings->get(u"Debug", u"enable_debug_features"));
    if (!debug)
        return;
    settings->set(u"Debug", u"wireframe", Utils::toWString(m_wireframe));
    settings->set(u"Debug", u"show_triangles", Utils::toWString(m_show_triangles));
    settings->set(u"Debug", u"show_fps", Utils::toWString(m_show_fps));
    settings->set(u"Debug", u"show_cursor_pos", Utils::toWString(m_show_cursor_pos));
    settings->set(u"Debug", u"show_custom_info", Utils::toWString(m_show_custom_info));
    settings->set(u"Debug", u"show_sys_primitives", Utils::toWString(m_show_sys_primitives));
}

// ------------------------------------------------------------------ settings and sizes
void cGraphics::readSettings()
{
    // Indexed by m_color_index: 0 for 16 bits, 1 for 32. Only a colorbit of exactly 16 chooses the
    // first.
    m_color_formats[0] = PF_R5G6B5;
    m_color_formats[1] = PF_X8R8G8B8;
    if (iSettings* settings = iSettings::getInstance()) {
        auto get = [settings](const char16_t* section, const char16_t* key) { return settings->get(section, key); };
        Utils::fromWString(m_base_width, get(u"Graphics", u"base_width"));
        Utils::fromWString(m_base_height, get(u"Graphics", u"base_height"));
        Utils::fromWString(m_width, get(u"Graphics", u"width"));
        Utils::fromWString(m_height, get(u"Graphics", u"height"));
        unsigned colorbit = 32;
        Utils::fromWString(colorbit, get(u"Graphics", u"colorbit"));
        m_color_index = colorbit == 16 ? 0 : 1;
        Utils::fromWString(m_v_sync, get(u"Graphics", u"v_sync"));
        // A cap below the display's rate, for machines that should work less.
        uint32_t maxFps = 0;
        Utils::fromWString(maxFps, get(u"Graphics", u"max_fps"));
        Platform::setFrameRateCap(maxFps);
        Utils::fromWString(m_widescreen, get(u"Graphics", u"widescreen"));
        Utils::fromWString(m_fullscreen, get(u"Graphics", u"fullscreen"));
        Utils::fromWString(m_reserved_count, get(u"Graphics", u"reserve_sprite_count"));

        bool debug = false;
        Utils::fromWString(debug, get(u"Debug", u"enable_debug_features"));
        if (debug) {
            Utils::fromWString(m_wireframe, get(u"Debug", u"wireframe"));
            Utils::fromWString(m_show_triangles, get(u"Debug", u"show_triangles"));
            Utils::fromWString(m_show_fps, get(u"Debug", u"show_fps"));
            Utils::fromWString(m_show_cursor_pos, get(u"Debug", u"show_cursor_pos"));
            Utils::fromWString(m_show_custom_info, get(u"Debug", u"show_custom_info"));
            Utils::fromWString(m_show_sys_primitives, get(u"Debug", u"show_sys_primitives"));
            Color font(1.0f, 1.0f, 1.0f, 1.0f);
            Utils::fromWString(font, get(u"Graphics", u"sys_font_color"));
            m_sys_font_color = font.getDXColor();
        }

        m_filler_textured = get(u"SideFiller", u"filler_type") == u"texture";
        m_filler_color = Utils::parseColor(Color(0xFF000000u), get(u"SideFiller", u"color")).getDXColor();
        m_filler_texture_names[0] = get(u"SideFiller", u"texture_left");
        m_filler_texture_names[1] = get(u"SideFiller", u"texture_right");
    }
    // The order matters: the scale is derived from the sizes, and the projection from the logical
    // size and the letterbox matrix that computeScale() sets.
    computeSizes();
    computeScale();
    compute2DMatrices();
}

// Splits the settings' size into three: the window's, the back buffer's (m_device_width,
// m_device_height) and the logical one the game draws in (m_width, m_height). It expects m_width
// and m_height to hold the settings' size when it starts, as readSettings() has just put it there,
// and overwrites them with the logical size. Settings of 1280 by 720 with a base of 1024 by 768 on
// a desktop of 1920 by 1080 give a window and back buffer of 1280 by 720 and a logical size of
// 1024 by 768.
void cGraphics::computeSizes()
{
    m_window_width = m_width;
    m_window_height = m_height;
    m_device_width = m_width;
    m_device_height = m_height;
    m_device_color_index = m_color_index;
    // The settings' size is the window's; the game draws its picture at the
    // base size in a window and in full screen alike, scaled into the back
    // buffer with bars where the shapes differ. Where no base size is set,
    // the settings' size stands for it.
    if (truncUnsigned(m_base_width) > 0)
        m_width = truncUnsigned(m_base_width);
    if (truncUnsigned(m_base_height) > 0)
        m_height = truncUnsigned(m_base_height);

    if (!m_fullscreen) {
        // A window the player has sized in this run stays a window, even
        // as large as the desktop; the next start makes that full screen.
        if (m_resized_by_player || (m_window_width < m_desktop_mode_width && m_window_height < m_desktop_mode_height))
            return;  // the back buffer is the window
        // The window would not fit the desktop: full screen instead.
        m_fullscreen = true;
    }

    // Whole division makes the test slightly loose: 1366 by 1024 gives 341 on both sides and
    // counts as 4:3. On a 4:3 desktop the back buffer keeps the settings' size.
    if (m_desktop_mode_width / 4 != m_desktop_mode_height / 3) {
        // A desktop that is not 4:3 keeps its own mode.
        m_device_width = m_desktop_mode_width;
        m_device_height = m_desktop_mode_height;
        if (m_widescreen) {
            // Keeps the base height and takes the width from the desktop's shape: 1920 by 1080
            // with a base height of 768 gives 1365 logical pixels across.
            m_height = truncUnsigned(m_base_height);
            m_width = truncUnsigned(static_cast<float>(m_device_width) / static_cast<float>(m_device_height) *
                                    static_cast<float>(m_height));
        }
    }
    // The base width is the least the game gets. On a desktop of 1280 by 1024 a base of 1024 by
    // 768 would shrink to 960 across above; this brings it back to 1024, and bars fill the
    // difference.
    m_width = std::max(m_width, truncUnsigned(m_base_width));
}

// Fits the logical picture into the back buffer with one scale for both directions and centres it.
// 1024 by 768 in 1920 by 1080 gives sx = 1.875 and sy = 1.40625; the smaller one wins, the picture
// is 1440 wide, and the offset is 240 to the left and 0 at the top.
void cGraphics::computeScale()
{
    m_scaled = m_device_width != m_width || m_device_height != m_height;
    // Equal sizes need no fitting, and a logical side of 0 would divide by zero below.
    if (!m_scaled || m_width == 0 || m_height == 0) {
        m_scale = 1.0f;
        m_offset = Vector2(0.0f, 0.0f);
        m_half_pixel = m_base_half_pixel;
        m_letterbox_mode = 0;
        m_letterbox_matrix.makeIdentity();
        return;
    }
    float sx = static_cast<float>(m_device_width) / static_cast<float>(m_width);
    float sy = static_cast<float>(m_device_height) / static_cast<float>(m_height);
    m_scale = std::min(sx, sy);
    // Measured in logical units, so dividing by the scale keeps the shift the same on the device
    // however large the picture is drawn.
    m_half_pixel = m_base_half_pixel / m_scale;
    m_offset = Vector2((static_cast<float>(m_device_width) - static_cast<float>(m_width) * m_scale) / 2.0f,
                       (static_cast<float>(m_device_height) - static_cast<float>(m_height) * m_scale) / 2.0f);
    if (sx > sy) {
        // Mode 1 has bars left and right. The projection alone would stretch the picture over the
        // whole target; scaling x by sy / sx, 0.75 in the example, narrows it again around the
        // middle, where clip space has its origin.
        m_letterbox_mode = 1;
        m_letterbox_matrix.makeScaling(Vector3(sy / sx, 1.0f, 1.0f));
    } else if (sx < sy) {
        // Mode 2 has bars above and below, so y is narrowed instead.
        m_letterbox_mode = 2;
        m_letterbox_matrix.makeScaling(Vector3(1.0f, sx / sy, 1.0f));
    } else {
        m_letterbox_mode = 0;
        m_letterbox_matrix.makeIdentity();
    }
}

void cGraphics::compute2DMatrices()
{
    m_world_2d.makeIdentity();
    m_view_2d.makeIdentity();
    // An empty side counts as 1 to keep the projection's divisions defined.
    float w = m_width > 0 ? static_cast<float>(m_width) : 1.0f;
    float h = m_height > 0 ? static_cast<float>(m_height) : 1.0f;
    // The letterbox matrix comes second, so it acts in clip space, after the picture has been
    // projected.
    m_projection_2d = orthoOffCenterLH(0.0f, w, h, 0.0f, m_near_2d, m_far_2d) * m_letterbox_matrix;
    m_view_proj_2d_t = m_view_2d * m_projection_2d;
    // Vertex shaders build each output component as a dot product with one constant register, so
    // the registers must hold the columns of a matrix made for row vectors.
    m_view_proj_2d_t.transpose();
}

void cGraphics::preparePresentParams()
{
    m_present = sPresentParams();
    m_present.backBufferCount = 1;
    m_present.lockableBackBuffer = true;
    m_present.backBufferWidth = m_device_width;
    m_present.backBufferHeight = m_device_height;
    if (m_fullscreen) {
        // The device puts the window in full screen over the desktop.
        m_present.windowed = false;
        // The mask keeps the index within the two formats that readSettings() fills in.
        m_present.backBufferFormat = m_color_formats[m_device_color_index & 1];
        m_present.fullscreenRefreshRate = 0;
        // The v_sync setting acts in full screen; a window takes the default interval.
        m_present.presentationInterval = m_v_sync ? PRESENT_INTERVAL_ONE : PRESENT_INTERVAL_IMMEDIATE;
    } else {
        // A window shares the desktop's format and so cannot have more colours than the desktop;
        // full screen brings a format of its own.
        if (m_desktop_bpp < 16)
            Debug::raise(u"error_256_color_mode");
        // The device sizes the window's client area to the back buffer and
        // centres it on the desktop.
        m_present.windowed = true;
        m_present.backBufferFormat = m_desktop_format;
        m_present.presentationInterval = PRESENT_INTERVAL_DEFAULT;
    }
}

// The same test as in computeSizes(): a window that reaches the desktop's size in either direction
// does not count as one.
bool cGraphics::canUseWindowed() const
{
    return m_window_width < m_desktop_mode_width && m_window_height < m_desktop_mode_height;
}

// Only notes the size and the time. Each further change starts the wait anew, so dragging the
// border leads to one device reset after it has come to rest, not to one at every step. An empty
// size is ignored and leaves an earlier one waiting.
void cGraphics::windowResized(unsigned width, unsigned height)
{
    if (width == 0 || height == 0)
        return;
    m_resize_waiting = true;
    m_resize_width = width;
    m_resize_height = height;
    m_resize_seen_at = Platform::timeGetTime();
}

// Runs at the start of a frame, before anything is queued, and turns a size that has settled for
// RESIZE_SETTLE_MS into a request for a reset.
void cGraphics::followWindowSize()
{
    if (!m_resize_waiting || Platform::timeGetTime() - m_resize_seen_at < RESIZE_SETTLE_MS)
        return;
    m_resize_waiting = false;
    // In full screen the window covers the desktop: that is not the size of
    // the window to come back to. A window of the back buffer's size (the
    // one the device gave it) needs nothing.
    if (m_fullscreen || (m_resize_width == m_device_width && m_resize_height == m_device_height))
        return;
    // resetDevice() reads the size back from the settings, so it must be stored there before the
    // reset is asked for.
    if (iSettings* settings = iSettings::getInstance()) {
        settings->set(u"Graphics", u"width", Utils::toWString(m_resize_width));
        settings->set(u"Graphics", u"height", Utils::toWString(m_resize_height));
    }
    m_resized_by_player = true;
    m_reset_pending = true;
}

Point2 cGraphics::getResolution() const
{
    return Point2(static_cast<int32_t>(m_width), static_cast<int32_t>(m_height));
}

Point2 cGraphics::getDeviceResolution() const
{
    return Point2(static_cast<int32_t>(m_device_width), static_cast<int32_t>(m_device_height));
}

// ------------------------------------------------------------------ device objects
void cGraphics::setupStandardStates()
{
    if (m_device == nullptr)
        return;
    // The old block is deleted first, or each device reset would leave one behind.
    if (m_has_state_block) {
        m_device->deleteStateBlock(m_state_block);
        m_has_state_block = false;
    }
    iRenderDevice* d = m_device;
    // From here to endStateBlock() the calls are recorded into the block and not carried out.
    d->beginStateBlock();
    d->setRenderState(RS_ALPHAFUNC, CMP_GREATER);
    d->setRenderState(RS_BLENDOP, BLENDOP_ADD);
    d->setRenderState(RS_ALPHAREF, 0);
    float pointSize = 3.0f;
    uint32_t pointBits;
    // The state takes a 32-bit word holding the float's bits; memcpy reads them without breaking
    // the aliasing rules.
    std::memcpy(&pointBits, &pointSize, sizeof(pointBits));
    d->setRenderState(RS_POINTSIZE, pointBits);
    d->setTextureStageState(0, TSS_TEXCOORDINDEX, 0);
    d->setTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    d->setTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    d->setTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
    d->setTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    d->setTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    d->setTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
    d->setTextureStageState(0, TSS_ADDRESSU, TADDRESS_CLAMP);
    d->setTextureStageState(0, TSS_ADDRESSV, TADDRESS_CLAMP);
    // Stage 1 multiplies a second texture onto the result of stage 0, but its colour operation
    // starts switched off; renderItem() turns it on for items that have such a texture.
    d->setTextureStageState(1, TSS_TEXCOORDINDEX, 1);
    d->setTextureStageState(1, TSS_ALPHAOP, TOP_MODULATE);
    d->setTextureStageState(1, TSS_ALPHAARG1, TA_TEXTURE);
    d->setTextureStageState(1, TSS_ALPHAARG2, TA_CURRENT);
    d->setTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
    d->setTextureStageState(1, TSS_COLORARG1, TA_TEXTURE);
    d->setTextureStageState(1, TSS_COLORARG2, TA_CURRENT);
    d->setTextureStageState(1, TSS_ADDRESSU, TADDRESS_CLAMP);
    d->setTextureStageState(1, TSS_ADDRESSV, TADDRESS_CLAMP);
    uint32_t token = 0;
    // Recording has not changed the device, so the new block is applied at once. renderItem()
    // applies it again after callbacks.
    if (!rdFailed(d->endStateBlock(&token))) {
        m_state_block = token;
        m_has_state_block = true;
        d->applyStateBlock(token);
    }
}

// Room for m_quad3d_capacity quads, at least one, with 6 indices and 4 vertices each. The buffers
// lie in the default pool, so they must be released before a device reset and made again after it.
void cGraphics::create3DSpriteBuffers()
{
    release3DSpriteBuffers();
    if (m_device == nullptr)
        return;
    uint32_t usage = USAGE_WRITEONLY | USAGE_DYNAMIC;
    unsigned quads = std::max(1u, m_quad3d_capacity);
    m_device->createIndexBuffer(quads * 6 * sizeof(uint16_t), usage, PF_INDEX16, POOL_DEFAULT, &m_index_3d);
    m_device->createVertexBuffer(quads * 4 * sizeof(sSpriteVertex), usage, SPRITE_FVF, POOL_DEFAULT, &m_vertex_3d);
}

void cGraphics::release3DSpriteBuffers()
{
    releaseObject(m_index_3d);
    releaseObject(m_vertex_3d);
}

void cGraphics::createFadeBuffer()
{
    releaseFadeBuffer();
    if (m_device == nullptr)
        return;
    m_device->createVertexBuffer(4 * sizeof(sFadeVertex), USAGE_WRITEONLY | USAGE_DYNAMIC, FADE_FVF, POOL_DEFAULT,
                                 &m_fade_buffer);
    // The new buffer holds nothing yet; this makes updateFade() fill it, with the logical size
    // that applies now.
    m_fade_dirty = true;
}

void cGraphics::releaseFadeBuffer()
{
    releaseObject(m_fade_buffer);
}

void cGraphics::releaseSideFillers()
{
    releaseObject(m_filler_buffer);
}

// Without bars it returns 0 and leaves rects untouched.
unsigned cGraphics::getFillerRects(sRDRect rects[2]) const
{
    if (m_letterbox_mode == 0)
        return 0;
    rects[0] = m_filler_rects[0];
    rects[1] = m_filler_rects[1];
    return 2;
}

// Works out the bars in device pixels. For textured bars at the sides it also loads the two
// textures and fills a buffer with a strip of four vertices for each; bars above and below are
// plain colour.
void cGraphics::buildSideFillers()
{
    releaseSideFillers();
    int dw = static_cast<int>(m_device_width);
    int dh = static_cast<int>(m_device_height);
    m_filler_rects[0] = sRDRect();
    m_filler_rects[1] = sRDRect();
    if (m_letterbox_mode == 1) {
        int ox = static_cast<int>(m_offset.x);
        // With an offset of 240 in a back buffer of 1920 by 1080 the bars cover x from 0 to 240
        // and from 1680 to 1920.
        m_filler_rects[0] = sRDRect{0, 0, ox, dh};
        m_filler_rects[1] = sRDRect{dw - ox, 0, dw, dh};
    } else if (m_letterbox_mode == 2) {
        int oy = static_cast<int>(m_offset.y);
        m_filler_rects[0] = sRDRect{0, 0, dw, oy};
        m_filler_rects[1] = sRDRect{0, dh - oy, dw, dh};
    }
    if (m_letterbox_mode != 1 || !m_filler_textured)
        return;

    iResourceManager* resources = iResourceManager::getInstance();
    for (int side = 0; side < 2; ++side) {
        m_filler_textures[side] = nullptr;
        if (resources == nullptr)
            continue;
        // Let go of what the filler held before (by the name it was loaded
        // under, which a settings change may have replaced since).
        if (!m_filler_loaded_names[side].empty())
            resources->release(m_filler_loaded_names[side]);
        m_filler_loaded_names[side].clear();
        const WString& name = m_filler_texture_names[side];
        if (name.empty())
            continue;
        resources->load(name, FILLER_GROUP);
        m_filler_loaded_names[side] = name;
        m_filler_textures[side] = resources->getTexture(name);
    }

    // Without the buffer the bars still appear, in the plain colour drawSideFillers() clears them
    // to.
    if (m_device == nullptr ||
        rdFailed(m_device->createVertexBuffer(8 * sizeof(sFillerVertex), USAGE_WRITEONLY | USAGE_DYNAMIC, FILLER_FVF,
                                              POOL_DEFAULT, &m_filler_buffer)))
        return;
    void* data = nullptr;
    if (rdFailed(m_filler_buffer->lock(0, 0, &data, LOCK_DISCARD)))
        return;
    auto* v = static_cast<sFillerVertex*>(data);
    // The vertices pass through the 2D projection, so the bar's width goes back to logical units:
    // 240 / 1.40625 is about 170.7, and the left bar runs from -170.7 to 0, outside the picture.
    float ox = m_offset.x / m_scale;
    float w = static_cast<float>(m_width);
    float h = static_cast<float>(m_height);
    float x0[2] = {-ox, w - 1.0f};
    float x1[2] = {0.0f, w + ox};
    for (int side = 0; side < 2; ++side) {
        Vector2 uv = m_filler_textures[side] ? RenderAccess::uvScale(m_filler_textures[side]) : Vector2(1.0f, 1.0f);
        sFillerVertex* q = v + side * 4;
        // The order a strip of two triangles needs: top left, top right, bottom left, bottom
        // right.
        q[0] = sFillerVertex{x0[side], 0.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
        q[1] = sFillerVertex{x1[side], 0.0f, 0.0f, 0xFFFFFFFFu, uv.x, 0.0f};
        q[2] = sFillerVertex{x0[side], h, 0.0f, 0xFFFFFFFFu, 0.0f, uv.y};
        q[3] = sFillerVertex{x1[side], h, 0.0f, 0xFFFFFFFFu, uv.x, uv.y};
    }
    m_filler_buffer->unlock();
}

unsigned cGraphics::getReservedSpriteCount() const
{
    return m_sprites ? m_sprites->getReservedCount() : m_reserved_count;
}

void cGraphics::setReservedSpriteCount(unsigned count)
{
    m_reserved_count = count;
    if (m_sprites)
        m_sprites->create(m_device, count);
}

// ------------------------------------------------------------------ frame
void cGraphics::resetDevice()
{
    // Stage 1 tells the callbacks that the device objects are about to go, stage 2 at the end that
    // they are back. Stage 2 runs only after a reset that worked.
    m_callbacks->run(1);

    // A device refuses to reset while objects of the default pool are alive, so the renderer's own
    // go here and the resource manager is told to let go of its share.
    releaseFadeBuffer();
    releaseSideFillers();
    m_sprites->release();
    release3DSpriteBuffers();
    releaseOverlayFont();

    iResourceManager* resources = iResourceManager::getInstance();
    if (resources != nullptr)
        resources->onDeviceLost();

    // Read anew, so that changed settings, a new window size among them, shape the back buffer of
    // the reset.
    readSettings();
    preparePresentParams();

    // A failure leaves m_reset_pending and m_device_ready as they were, so a later beginFrame()
    // tries again.
    if (m_device == nullptr || rdFailed(m_device->reset(m_present)))
        return;

    // The device is usable again from here; the objects come back in much the order construct()
    // made them, the states first.
    setupStandardStates();
    if (resources != nullptr)
        resources->onDeviceReset();
    m_sprites->create(m_device, m_reserved_count);
    create3DSpriteBuffers();
    createFadeBuffer();
    buildSideFillers();
    createOverlayFont();

    // The input service confines the cursor again for the new mode.
    if (iInput* input = iInput::getInstance())
        input->onActivateApp();

    m_reset_pending = false;
    m_device_ready = true;
    m_callbacks->run(2);
}

// Opens the frame only when the device can draw. Otherwise m_frame_open stays false, and
// begin2D(), beginScene() and endFrame() do nothing until a later call succeeds.
void cGraphics::beginFrame()
{
    if (m_frame_open)
        return;
    followWindowSize();
    if (m_reset_pending) {
        m_device_ready = false;
        resetDevice();
    }
    if (!m_device_ready && m_device != nullptr) {
        // RD_OK leads to a reset as well: after a reset that failed the device may answer well
        // again while the buffers are still gone.
        int32_t hr = m_device->testCooperativeLevel();
        if (hr == RDERR_DEVICENOTRESET || hr == RD_OK)
            resetDevice();
    }
    if (!m_device_ready)
        return;
    m_frame_open = true;
    m_draw_state = 0;
    m_sprite_pass_done = false;
}

void cGraphics::begin2D()
{
    // Passes do not nest: an open scene or sprite pass has to be closed first.
    if (!m_frame_open || m_draw_state != 0)
        return;
    if (m_sprite_pass_done) {
        // A second pass would discard the first one's vertices.
        if (!m_second_pass_warned) {
            m_second_pass_warned = true;
            log(LOG_WARNING, u"begin2D called twice in one frame; the second sprite pass is ignored");
        }
        return;
    }
    // Filtering blends neighbouring texels by where the pixel lies, so only
    // a picture drawn at its own size may move sprites to whole pixels.
    m_sprites->setSnapToPixels(!m_scaled);
    m_sprites->begin();
    m_sprite_pass_done = true;
    m_draw_state = 2;
}

void cGraphics::end2D()
{
    if (!m_frame_open || m_draw_state != 2)
        return;
    m_sprites->end();
    m_draw_state = 0;
}

// Dropped without a word outside a sprite pass. The half pixel handed on is the one for the
// current scale.
void cGraphics::drawSprite(const sSpriteDrawParams& params)
{
    if (m_draw_state != 2)
        return;
    checkTextures(params);
    m_sprites->add(params, m_half_pixel, m_wireframe);
}

// A frame may hold several scenes, one after the other; endFrame() draws them in the order they
// were begun, all of them before the sprites.
void cGraphics::beginScene(const sSceneParams& params)
{
    if (!m_frame_open || m_draw_state != 0)
        return;
    m_passes.emplace_back();
    m_passes.back().params = params;
    m_draw_state = 1;
}

void cGraphics::endScene()
{
    if (m_draw_state != 1)
        return;
    m_draw_state = 0;
}

// Queues the item for endFrame(). Only the pointer to the sprite is kept, so the sprite must live
// until the frame has been drawn; the parameters are copied. Opaque and blended items go into
// separate queues, as they are sorted by different rules.
void cGraphics::drawSprite3D(const sSprite* sprite, const sEntityDrawParams& params)
{
    if (m_draw_state != 1 || m_passes.empty() || sprite == nullptr)
        return;
    checkTextures(params);
    sQueuedEntity item;
    item.sprite = sprite;
    item.params = params;
    if (params.flags & RF_OPAQUE)
        m_passes.back().opaque.insert(item);
    else
        m_passes.back().blended.insert(item);
}

// As drawSprite3D(), for a model: the instance too must live until the frame has been drawn.
void cGraphics::drawModel(iModelInstance* instance, const sEntityDrawParams& params)
{
    if (m_draw_state != 1 || m_passes.empty() || instance == nullptr)
        return;
    checkTextures(params);
    sQueuedEntity item;
    item.model = instance;
    item.params = params;
    if (params.flags & RF_OPAQUE)
        m_passes.back().opaque.insert(item);
    else
        m_passes.back().blended.insert(item);
}

// Takes logical coordinates, as the shapes are drawn with the transforms of the sprites. While the
// shapes are switched off nothing is stored.
void cGraphics::drawDebugPoint(const Vector2& point, uint32_t color)
{
    if (!m_show_sys_primitives)
        return;
    m_debug_points.push_back(sDebugVertex{point.x, point.y, 0.0f, color, -0.1f, -0.1f, -0.1f, -0.1f});
}

void cGraphics::drawDebugLine(const Vector2& a, const Vector2& b, uint32_t color)
{
    if (!m_show_sys_primitives)
        return;
    // Two vertices for each line; drawDebugPrimitives() counts the lines as half the list.
    m_debug_lines.push_back(sDebugVertex{a.x, a.y, 0.0f, color, -0.1f, -0.1f, -0.1f, -0.1f});
    m_debug_lines.push_back(sDebugVertex{b.x, b.y, 0.0f, color, -0.1f, -0.1f, -0.1f, -0.1f});
}

void cGraphics::addDebugInfo(const WString& text)
{
    if (m_show_custom_info) {
        m_custom_info += text;
        m_custom_info += u"\n";
    }
}

// 255 shows the picture as it is and 0 covers it in black, because updateFade() uses 255 minus
// this value as the cover's alpha.
void cGraphics::setFadeAlpha(float alpha)
{
    m_fade_alpha = std::clamp(alpha, 0.0f, 255.0f);
    // A NaN, the one value unequal to itself, passes the clamp unchanged; it counts as no fade.
    if (alpha != alpha)
        m_fade_alpha = 255.0f;
    m_fade_dirty = true;
}

// Holds for one frame: the next endFrame() takes the request back.
void cGraphics::requestScreenshot()
{
    m_screenshot_requested = true;
}

// To be called before the sprites are added, since the half pixel is applied as each one is handed
// to the batcher. endFrame() restores the one for the scale.
void cGraphics::requestScreenshotUnscaled()
{
    m_half_pixel = m_base_half_pixel;
    m_screenshot_unscaled = true;
    requestScreenshot();
}

// Captured at the first call and then kept until the next endFrame() frees it, so neither the
// reference's data nor a pointer into it may be used beyond that.
const sImageBuffer& cGraphics::getScreenshot()
{
    if (m_screenshot.data == nullptr)
        captureRenderTarget(m_screenshot);
    return m_screenshot;
}

// Stage 0 runs in endFrame(), after the drawing and before the picture is presented; 1 and 2 run
// before and after a device reset.
void cGraphics::addFrameCallback(int stage, FrameCallback callback, void* user)
{
    if (!m_callbacks->add(stage, callback, user))
        log(LOG_WARNING, u"Frame callback ignored: stage " + Utils::toWString(stage) + u" is not 0, 1 or 2");
}

void cGraphics::removeFrameCallback(int stage, FrameCallback callback, void* user)
{
    if (stage < 0 || stage >= cFrameCallbacks::STAGE_COUNT) {
        log(LOG_WARNING, u"Frame callback removal ignored: stage " + Utils::toWString(stage) + u" is not 0, 1 or 2");
        return;
    }
    m_callbacks->remove(stage, callback, user);
}

sFrameStats cGraphics::getFrameStats() const
{
    sFrameStats stats;
    stats.vertices = m_sprites->frameVertices();
    stats.indices = m_sprites->frameIndices();
    stats.triangles = m_sprites->frameTriangles() + m_triangles_3d;
    stats.batches = static_cast<unsigned>(m_sprites->batches().size());
    stats.droppedSprites = m_sprites->droppedSprites();
    return stats;
}

// Hands the queued sprites to the batcher with all the state it needs. clip is one changed
// rectangle, or null for the whole picture.
void cGraphics::renderSprites(const sRDRect* clip)
{
    Matrix4 unscaled;
    sSpriteRenderContext context;
    context.device = m_device;
    context.stateBlock = m_state_block;
    context.hasStateBlock = m_has_state_block;
    context.world = &m_world_2d;
    context.view = &m_view_2d;
    if (m_screenshot_unscaled) {
        // One logical pixel per device pixel, for the unscaled capture.
        unscaled = orthoOffCenterLH(0.0f, static_cast<float>(std::max(1u, m_device_width)),
                                    static_cast<float>(std::max(1u, m_device_height)), 0.0f, m_near_2d, m_far_2d);
        context.projection = &unscaled;
    } else {
        context.projection = &m_projection_2d;
    }
    context.viewProjectionT = &m_view_proj_2d_t;
    context.material = &m_material;
    context.wireframe = m_wireframe;
    context.scaled = m_scaled;
    context.clip = clip;
    context.batchRects = &m_damage->batchRects();
    m_sprites->render(context);
    // Wireframe 1 means the filled sprites with their edges over them, so a second round draws the
    // edges alone.
    if (m_wireframe == 1) {
        context.wireframe = 2;
        m_sprites->render(context);
    }
}

void cGraphics::updateFade()
{
    if (!m_fade_dirty || m_fade_buffer == nullptr)
        return;
    void* data = nullptr;
    if (rdFailed(m_fade_buffer->lock(0, 0, &data, LOCK_DISCARD)))
        return;
    auto* v = static_cast<sFadeVertex*>(data);
    float w = static_cast<float>(m_width);
    float h = static_cast<float>(m_height);
    // Black, with the alpha in the top byte: an m_fade_alpha of 155 gives 100, so the colour is
    // 0x64000000.
    uint32_t color = static_cast<uint32_t>(255.0f - m_fade_alpha) << 24;
    // The quad reaches beyond the picture on all four sides, so no edge pixel is left uncovered.
    v[0] = sFadeVertex{-1.0f, -1.0f, 0.0f, color};
    v[1] = sFadeVertex{w + 2.0f, -1.0f, 0.0f, color};
    v[2] = sFadeVertex{-1.0f, h + 2.0f, 0.0f, color};
    v[3] = sFadeVertex{w + 2.0f, h + 2.0f, 0.0f, color};
    m_fade_buffer->unlock();
    // Cleared only after the buffer was written: when the lock fails, the next frame tries again.
    m_fade_dirty = false;
}

// Lays the black quad over what has been drawn so far. It sets no transforms, because its vertices
// are logical and the sprite pass before it has left the 2D ones in place.
void cGraphics::drawFade()
{
    if (m_fade_alpha >= 255.0f || m_fade_buffer == nullptr)
        return;
    iRenderDevice* d = m_device;
    d->setTexture(0, nullptr);
    // A two-texture batch before leaves stage 1 on; it would tint the fade.
    d->setTexture(1, nullptr);
    d->setTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
    // The textures were changed past the batcher, so what it remembers of them no longer holds.
    m_sprites->clearTextureCache();
    d->setRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    d->setRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    // The last sprite batch may have switched blending off (ignore_alpha or
    // wireframe); the fade must blend whatever came before it.
    d->setRenderState(RS_ALPHABLENDENABLE, 1);
    d->setRenderState(RS_ALPHATESTENABLE, 0);
    d->setRenderState(RS_FILLMODE, FILL_SOLID);
    d->setVertexShader(FADE_FVF);
    d->setStreamSource(0, m_fade_buffer, sizeof(sFadeVertex));
    d->drawPrimitive(PT_TRIANGLESTRIP, 0, 2);
}

// Comes after the fade, so the bars keep their brightness while the picture darkens, and covers
// whatever sprites drew beyond the logical picture. An unscaled capture has no bars.
void cGraphics::drawSideFillers()
{
    if (!m_frame_open || m_screenshot_unscaled || m_letterbox_mode == 0)
        return;
    iRenderDevice* d = m_device;
    d->clear(2, m_filler_rects, CLEAR_TARGET, m_filler_color, 1.0f, 0);
    if (m_letterbox_mode != 1 || !m_filler_textured || m_filler_buffer == nullptr)
        return;
    // Set again here, so the bars land in the right place whatever transforms were used last.
    d->setTransform(TS_WORLD, m_world_2d);
    d->setTransform(TS_VIEW, m_view_2d);
    d->setTransform(TS_PROJECTION, m_projection_2d);
    d->setRenderState(RS_ZENABLE, ZB_FALSE);
    d->setRenderState(RS_ZWRITEENABLE, 0);
    d->setRenderState(RS_SRCBLEND, BLEND_ONE);
    d->setRenderState(RS_DESTBLEND, BLEND_ZERO);
    // Blending with ONE/ZERO replaces; the enable states are set so that the
    // bars do not depend on the last batch.
    d->setRenderState(RS_ALPHABLENDENABLE, 1);
    d->setRenderState(RS_ALPHATESTENABLE, 0);
    d->setRenderState(RS_FILLMODE, FILL_SOLID);
    d->setVertexShader(FILLER_FVF);
    d->setStreamSource(0, m_filler_buffer, sizeof(sFillerVertex));
    d->setTextureStageState(0, TSS_ADDRESSU, TADDRESS_CLAMP);
    d->setTextureStageState(0, TSS_ADDRESSV, TADDRESS_CLAMP);
    d->setTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
    d->setTexture(0, RenderAccess::deviceTexture(m_filler_textures[0]));
    d->drawPrimitive(PT_TRIANGLESTRIP, 0, 2);
    d->setTexture(0, RenderAccess::deviceTexture(m_filler_textures[1]));
    // Starts at vertex 4, where the right bar's strip begins.
    d->drawPrimitive(PT_TRIANGLESTRIP, 4, 2);
    m_sprites->clearTextureCache();
}

// Tells whether the frame holds more than plain sprites. Whatever endFrame() learns to draw
// besides them must be added here, or a partial redraw would not notice its changes and would
// leave old pixels standing. A scene without items does not count.
bool cGraphics::hasFrameExtras() const
{
    const bool items3d = std::any_of(m_passes.begin(), m_passes.end(),
                                     [](const sScenePass& p) { return !p.opaque.empty() || !p.blended.empty(); });
    return items3d || m_fade_alpha < 255.0f || m_wireframe != 0 || m_screenshot_requested ||
           m_screenshot_unscaled || (m_show_sys_primitives && (!m_debug_points.empty() || !m_debug_lines.empty())) ||
           m_show_fps || m_show_cursor_pos || m_show_triangles || !m_custom_info.empty();
}

// True when redrawing the rectangles of m_damage is enough. The last frame's extras and clear
// colour are replaced before any return, so the next call compares with this frame whatever the
// answer was.
bool cGraphics::drawsChangesOnly()
{
    // Only a picture of sprites alone is compared: 3D items, the fade, the
    // overlay and the debug views are drawn whole, and so is the frame after
    // them (its picture holds them).
    const bool extras = hasFrameExtras();
    const bool lastHadExtras = m_last_frame_extras;
    m_last_frame_extras = extras;
    const bool clearColorSame = m_clear_color == m_last_clear_color;
    m_last_clear_color = m_clear_color;
    const bool keeps = m_device->keepsPicture();
    // Copies are made only while they can be of use; the first pass after
    // they start has none to compare.
    m_sprites->setKeepCopy(keeps);
    if (extras || !keeps || !m_sprites->hasPassCopy()) {
        // This pass is not handed in for comparison, so the one kept from before must not be
        // compared with the next either.
        m_damage->forget();
        return false;
    }
    const std::vector<sSpriteVertex>& vertices = m_sprites->passVertices();
    const std::vector<uint16_t>& indices = m_sprites->passIndices();
    // Compared even when the answer will be false because of the last frame or the clear colour:
    // the call also stores this pass, which the next frame needs.
    const bool comparable = m_damage->compare(m_sprites->batches(), vertices.data(), uint32_t(vertices.size()),
                                             indices.data(), uint32_t(indices.size()),
                                             m_world_2d * m_view_2d * m_projection_2d, int(m_device_width),
                                             int(m_device_height));
    return comparable && !lastHadExtras && clearColorSame;
}

void cGraphics::endFrame()
{
    if (!m_frame_open || !m_device_ready)
        return;
    // A pass left open would still hold its buffers locked while they draw.
    if (m_draw_state == 2)
        end2D();
    else if (m_draw_state == 1)
        endScene();

    // Filled before the scene begins, as the fade may be drawn several times from the same buffer.
    updateFade();
    const bool partly = drawsChangesOnly();
    const std::vector<sRDRect> whole;
    const std::vector<sRDRect>& rects = partly ? m_damage->rects() : whole;
    // A whole frame runs the loop below once, a partial one with three rectangles three times.
    // With none the loop does not run, and the picture the device keeps stands as it is.
    const bool unchanged = partly && rects.empty();
    m_device->beginScene();
    // A whole frame is one pass without a clip; a partial one a pass in each
    // changed rectangle.
    for (size_t i = 0; i < std::max<size_t>(rects.size(), partly ? 0 : 1); ++i) {
        if (partly)
            m_device->setClipRect(&rects[i]);
        m_device->clear(0, nullptr, CLEAR_TARGET, m_clear_color, 1.0f, 0);
        // Empties the list of scenes, so a second round would find none. That costs nothing: 3D
        // items count as extras, and a frame with extras is drawn whole in a single round.
        renderScenes();
        renderSprites(partly ? &rects[i] : nullptr);
        drawDebugPrimitives();
        drawFade();
        drawSideFillers();
        drawDebugText();
    }
    // Lifted again, so the callbacks and the next frame have the whole target.
    m_device->setClipRect(nullptr);
    m_passes.clear();
    m_custom_info.clear();
    m_device->endScene();

    m_callbacks->run(0);
    // The captured picture is out of date from here, even one a callback has just asked for; the
    // next getScreenshot() captures this frame.
    delete[] m_screenshot.data;
    m_screenshot = sImageBuffer();

    // A frame asked for as a screenshot is not presented. It stays in the render target, where
    // getScreenshot() reads it.
    if (m_screenshot_requested) {
        m_screenshot_requested = false;
    } else if (unchanged && !rdFailed(m_device->presentUnchanged())) {
        // The picture on screen is this frame's already.
    } else if (m_device->present() == RDERR_DEVICELOST) {
        // beginFrame() sees this and opens no frame until the device has been reset.
        m_device_ready = false;
    }

    // Taken before the counters start again, so the figures of the finished frame remain at hand.
    m_last_stats = getFrameStats();
    m_frame_open = false;
    m_screenshot_unscaled = false;
    m_sprites->resetCounters();
    m_triangles_3d = 0;
    // Undoes the unscaled half pixel a screenshot request may have set for this frame.
    m_half_pixel = m_base_half_pixel / m_scale;
}

// ------------------------------------------------------------------ coordinates
void cGraphics::getWindowMapping(Vector2& scale, Vector2& offset) const
{
    // The answer when there is nothing to fit: no real window, an empty side, or a window of
    // exactly the back buffer's size.
    scale = Vector2(1.0f, 1.0f);
    offset = Vector2(0.0f, 0.0f);
    // Only a real window shows the back buffer; the device fits it into the
    // client area, centred, keeping its shape, in whole pixels.
    if (Platform::getSDLWindow(m_hwnd) == nullptr || m_device_width == 0 || m_device_height == 0)
        return;
    int ww = 0, wh = 0;
    Platform::getClientSize(m_hwnd, ww, wh);
    const int64_t bw = m_device_width, bh = m_device_height;
    if (ww <= 0 || wh <= 0 || (ww == bw && wh == bh))
        return;
    // The shapes are compared by cross multiplication in 64 bits, free of rounding and overflow. A
    // back buffer of 1920 by 1080 in a window of 1000 by 1000: 1000 * 1080 is less than 1000 *
    // 1920, so the height becomes 1000 * 1080 / 1920 = 562, and offset.y is (1000 - 562) / 2 =
    // 219.
    int64_t dw = ww, dh = wh;
    if (int64_t(ww) * bh > int64_t(wh) * bw)
        dw = int64_t(wh) * bw / bh;
    else
        dh = int64_t(ww) * bh / bw;
    scale = Vector2(float(dw) / float(bw), float(dh) / float(bh));
    offset = Vector2(float((ww - dw) / 2), float((wh - dh) / 2));
}

// Turns a window position into a logical one by undoing first the fit into the window, then the
// fit into the back buffer. With a scale of 1.40625, an offset of 240 and a window of the back
// buffer's size, x = 960 gives (960 - 240) / 1.40625 = 512. A point on a bar falls outside the
// logical picture, such as x = 0 at -170.
Point2 cGraphics::screenToClient(const Point2& point) const
{
    if (m_hwnd == nullptr)
        Debug::raise(u"error_screen_to_client");
    Vector2 windowScale, windowOffset;
    getWindowMapping(windowScale, windowOffset);
    // Window client pixels to back-buffer pixels.
    float x = (static_cast<float>(point.x) - windowOffset.x) / windowScale.x;
    float y = (static_cast<float>(point.y) - windowOffset.y) / windowScale.y;
    // A scaled picture is converted in a window as well as in full screen.
    if (m_scaled) {
        x = (x - m_offset.x) / m_scale;
        y = (y - m_offset.y) / m_scale;
    }
    return Point2(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

// The steps of screenToClient() in reverse: 512 * 1.40625 + 240 = 960. Both cut the fraction off,
// so a point taken there and back may end up one unit away.
Point2 cGraphics::clientToScreen(const Vector2& point) const
{
    float x = point.x;
    float y = point.y;
    if (m_scaled) {
        x = x * m_scale + m_offset.x;
        y = y * m_scale + m_offset.y;
    }
    Vector2 windowScale, windowOffset;
    getWindowMapping(windowScale, windowOffset);
    x = x * windowScale.x + windowOffset.x;
    y = y * windowScale.y + windowOffset.y;
    return Point2(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

// ------------------------------------------------------------------ 3D passes
namespace
{
// Shared by all renderers and null until set. While it is null, models are queued and sorted but
// not drawn, apart from those with a render callback.
cGraphics::ModelDrawer g_model_drawer = nullptr;

// The depth key of an item: the z translation of its world matrix. A NaN
// would break the queue's order; it sorts as 0.
float depthOf(const iGraphics::sEntityDrawParams& params)
{
    float z = params.transform._43;
    return z == z ? z : 0.0f;
}

sRDColor rdColor(const Color& c)
{
    return sRDColor{c.r, c.g, c.b, c.a};
}

// The enabled flag is not carried over; renderPass() switches the light itself.
sRDLight rdLight(const iGraphics::sLight& l)
{
    sRDLight out;
    out.type = l.type;
    out.diffuse = rdColor(l.diffuse);
    out.specular = rdColor(l.specular);
    out.ambient = rdColor(l.ambient);
    out.position = sRDVector{l.position.x, l.position.y, l.position.z};
    out.direction = sRDVector{l.direction.x, l.direction.y, l.direction.z};
    out.range = l.range;
    out.falloff = l.falloff;
    out.attenuation0 = l.attenuation0;
    out.attenuation1 = l.attenuation1;
    out.attenuation2 = l.attenuation2;
    out.theta = l.theta;
    out.phi = l.phi;
    return out;
}

// Text of a number as a wide text stream writes it (six significant digits).
WString numberText(double value)
{
    char buffer[64];
    // 59.94 stays 59.94, while 1234567 comes out as 1.23457e+06.
    std::snprintf(buffer, sizeof(buffer), "%g", value);
    return ANSI::fromUTF8(buffer);
}

// Releases its object when the scope ends, so captureRenderTarget() can raise at any step without
// keeping a surface.
template <class T>
struct sSurfaceHolder
{
    T* object = nullptr;
    ~sSurfaceHolder()
    {
        if (object != nullptr)
            object->release();
    }
};
} // namespace

void cGraphics::setModelDrawer(ModelDrawer drawer)
{
    g_model_drawer = drawer;
}

cGraphics::ModelDrawer cGraphics::getModelDrawer()
{
    return g_model_drawer;
}

// Within a layer, items with the same first texture come together, which saves texture changes;
// among those the smaller z comes first. The sprite and model pointers only settle ties. std::less
// orders unrelated pointers, for which a plain < promises nothing.
bool cGraphics::sOpaqueOrder::operator()(const sQueuedEntity& a, const sQueuedEntity& b) const
{
    if (a.params.renderLayer != b.params.renderLayer)
        return a.params.renderLayer < b.params.renderLayer;
    if (a.params.textures[0] != b.params.textures[0])
        return std::less<iTexture*>()(a.params.textures[0], b.params.textures[0]);
    float za = depthOf(a.params), zb = depthOf(b.params);
    if (za != zb)
        return za < zb;
    if (a.sprite != b.sprite)
        return std::less<const sSprite*>()(a.sprite, b.sprite);
    return std::less<iModelInstance*>()(a.model, b.model);
}

// Within a layer depth comes first and textures play no part: an item at z = 10 is drawn before
// one at z = 2, because blending needs what lies behind to be in the target already.
bool cGraphics::sBlendedOrder::operator()(const sQueuedEntity& a, const sQueuedEntity& b) const
{
    if (a.params.renderLayer != b.params.renderLayer)
        return a.params.renderLayer < b.params.renderLayer;
    float za = depthOf(a.params), zb = depthOf(b.params);
    if (za != zb)
        return za > zb;  // far first
    if (a.sprite != b.sprite)
        return std::less<const sSprite*>()(a.sprite, b.sprite);
    return std::less<iModelInstance*>()(a.model, b.model);
}

// A pass number past the end gives 0, and after endFrame() they all are, since the list is empty
// then.
size_t cGraphics::getOpaqueCount(size_t pass) const
{
    return pass < m_passes.size() ? m_passes[pass].opaque.size() : 0;
}

size_t cGraphics::getBlendedCount(size_t pass) const
{
    return pass < m_passes.size() ? m_passes[pass].blended.size() : 0;
}

void cGraphics::renderScenes()
{
    for (const sScenePass& pass : m_passes) {
        renderPass(pass, m_wireframe);
        // Wireframe 1: the solid picture, then its edges over it.
        if (m_wireframe == 1)
            renderPass(pass, 2);
    }
    m_passes.clear();
}

// Draws one scene: projection and lights, then the opaque items, then the blended ones. It sets
// the states it relies on itself, as the scene before may have left others.
void cGraphics::renderPass(const sScenePass& pass, int wireframe)
{
    iRenderDevice* d = m_device;
    // Applied after the scene's own projection, so the 3D picture is narrowed to the same area as
    // the 2D one.
    Matrix4 projection = pass.params.projection * m_letterbox_matrix;
    d->setTransform(TS_PROJECTION, projection);
    // The scene hands over world matrices already in view space.
    d->setTransform(TS_VIEW, m_identity);
    d->setRenderState(RS_CULLMODE, CULL_CCW);

    if (pass.params.lightingEnabled) {
        // Each slot is either filled or switched off, or a light of the scene before would go on
        // shining.
        for (uint32_t i = 0; i < LIGHT_COUNT; ++i) {
            const sLight& light = pass.params.lights[i];
            if (!light.enabled) {
                d->lightEnable(i, false);
                continue;
            }
            d->lightEnable(i, true);
            d->setLight(i, rdLight(light));
        }
        d->setRenderState(RS_LIGHTING, 1);
        d->setRenderState(RS_AMBIENT, pass.params.ambient.getDXColor());
    } else {
        d->setRenderState(RS_LIGHTING, 0);
        d->setRenderState(RS_AMBIENT, 0xFFFFFFFFu);
    }

    d->setRenderState(RS_FILLMODE, wireframe == 2 ? FILL_WIREFRAME : FILL_SOLID);
    d->setTexture(0, nullptr);
    d->setTexture(1, nullptr);
    // Matches the two stages just emptied. renderItem() trusts this record and sets only textures
    // that differ from it.
    m_stage_cache_3d[0] = m_stage_cache_3d[1] = nullptr;

    // (There is no depth buffer: the z states are kept for what they say.)
    d->setRenderState(RS_ZENABLE, ZB_USEW);
    d->setRenderState(RS_ZWRITEENABLE, 1);
    d->setRenderState(RS_ZFUNC, CMP_LESSEQUAL);
    for (const sQueuedEntity& item : pass.opaque)
        renderItem(item, wireframe);
    // Blended items come after all opaque ones and mix with what those have drawn.
    d->setRenderState(RS_ZWRITEENABLE, 0);
    for (const sQueuedEntity& item : pass.blended)
        renderItem(item, wireframe);
    // The items set their textures on the device directly, so the batcher must set its own anew.
    m_sprites->clearTextureCache();
}

// Sets the item's blending, filtering, shader and textures, then lets exactly one drawer work: its
// render callback, the model drawer or draw3DSprite(). wireframe is 0 for filled, 1 for the filled
// round under the edges and 2 for the edges.
void cGraphics::renderItem(const sQueuedEntity& item, int wireframe)
{
    iRenderDevice* d = m_device;
    const sEntityDrawParams& p = item.params;

    // No additive blending in 3D.
    if (p.flags & RF_OVERLAY) {
        d->setRenderState(RS_SRCBLEND, BLEND_DESTCOLOR);
        d->setRenderState(RS_DESTBLEND, BLEND_SRCALPHA);
    } else {
        d->setRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
        d->setRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    }
    // The edges and items that ignore alpha are drawn solid, without blending and without the
    // alpha test.
    bool blend = !(p.flags & RF_IGNORE_ALPHA) && wireframe != 2;
    d->setRenderState(RS_ALPHABLENDENABLE, blend ? 1 : 0);
    d->setRenderState(RS_ALPHATESTENABLE, blend ? 1 : 0);

    iRDTexture* textures[TEXTURE_COUNT];
    uint32_t filter = (p.flags & RF_USE_FILTERING) ? TEXF_LINEAR : TEXF_POINT;
    for (uint32_t stage = 0; stage < TEXTURE_COUNT; ++stage) {
        textures[stage] = RenderAccess::deviceTexture(p.textures[stage]);
        if (textures[stage] != nullptr) {
            d->setTextureStageState(stage, TSS_MAGFILTER, filter);
            d->setTextureStageState(stage, TSS_MINFILTER, filter);
        }
    }

    uint32_t shader = RenderAccess::shaderHandle(p.shader);
    // A handle of 0 means no shader: the fixed pipeline then reads the vertices by their format.
    if (shader != 0) {
        d->setVertexShader(shader);
        // Registers 0 to 3 take the 2D matrix first, so a parameter of the item with such a number
        // replaces it.
        d->setVertexShaderConstant(0, m_view_proj_2d_t.data(), 4);
        if (p.shaderParams != nullptr) {
            for (const sShaderParameter& parameter : *p.shaderParams)
                d->setVertexShaderConstant(uint32_t(parameter.registerIndex), parameter.data, uint32_t(parameter.count));
        }
    } else {
        d->setVertexShader(SPRITE_FVF);
    }

    for (uint32_t stage = 0; stage < TEXTURE_COUNT; ++stage) {
        if (m_stage_cache_3d[stage] != textures[stage]) {
            d->setTexture(stage, textures[stage]);
            m_stage_cache_3d[stage] = textures[stage];
        }
    }
    // Left on without a second texture, stage 1 would still change the colour.
    d->setTextureStageState(1, TSS_COLOROP, textures[1] != nullptr ? TOP_MODULATE : TOP_DISABLE);
    if (item.model != nullptr) {
        // Models draw with the standard addressing, not with what the last
        // item or batch left; a setup callback may still change it.
        d->setTextureStageState(0, TSS_ADDRESSU, TADDRESS_CLAMP);
        d->setTextureStageState(0, TSS_ADDRESSV, TADDRESS_CLAMP);
    }

    if (p.renderSetupCallback != nullptr)
        p.renderSetupCallback(d);
    // A render callback takes the place of the item's own drawing, while the setup callback above
    // only prepares it.
    if (p.renderCallback != nullptr) {
        p.renderCallback(d);
    } else if (item.model != nullptr) {
        d->setTransform(TS_WORLD, p.transform);
        Color color = p.color;
        // The filled model is made fainter, so the edges drawn over it in the second round stand
        // out.
        if (wireframe == 1)
            color.a *= 0.25f;
        if (g_model_drawer != nullptr)
            g_model_drawer(d, item.model, color);
    } else if (item.sprite != nullptr) {
        draw3DSprite(item, wireframe);
    }
    // A callback may leave any state behind; the block brings the standard ones back for the next
    // item.
    if ((p.renderSetupCallback != nullptr || p.renderCallback != nullptr) && m_has_state_block)
        d->applyStateBlock(m_state_block);
}

// Writes one quad into the shared buffers and draws it at once, so each sprite starts at vertex 0
// and index 0. Locking with LOCK_DISCARD gives new memory, which leaves the data of sprites
// already handed to the device intact.
void cGraphics::draw3DSprite(const sQueuedEntity& item, int wireframe)
{
    iRenderDevice* d = m_device;
    const sSprite& sprite = *item.sprite;
    const sEntityDrawParams& p = item.params;
    d->setTextureStageState(0, TSS_ADDRESSU, TADDRESS_CLAMP);
    d->setTextureStageState(0, TSS_ADDRESSV, TADDRESS_CLAMP);
    Color color = p.color;
    if (wireframe == 1)
        color.a *= 0.5f;
    uint32_t diffuse = color.getDXColor();
    d->setTransform(TS_WORLD, p.transform);
    // Only whole quads are drawn in 3D.
    if (sprite.subdivisions != 1 || m_vertex_3d == nullptr || m_index_3d == nullptr)
        return;

    void* vertexData = nullptr;
    if (rdFailed(m_vertex_3d->lock(0, 0, &vertexData, LOCK_DISCARD)))
        return;
    auto* v = static_cast<sSpriteVertex*>(vertexData);
    Vector2 uvScale[TEXTURE_COUNT];
    for (uint32_t stage = 0; stage < TEXTURE_COUNT; ++stage)
        uvScale[stage] = RenderAccess::uvScale(p.textures[stage]);
    for (int k = 0; k < 4; ++k) {
        sSpriteVertex& out = v[k];
        // Positions lie in the sprite's own plane at z = 0; the world transform set above places
        // them in the scene.
        out.x = sprite.corners[k].x + sprite.cornerOffsets[k].x;
        out.y = sprite.corners[k].y + sprite.cornerOffsets[k].y;
        out.z = 0.0f;
        out.diffuse = diffuse;
        float* uv[TEXTURE_COUNT] = {&out.u0, &out.u1};
        for (uint32_t stage = 0; stage < TEXTURE_COUNT; ++stage) {
            // A stage without a texture keeps 0, 0, so no old content of the buffer is left in the
            // vertex.
            uv[stage][0] = 0.0f;
            uv[stage][1] = 0.0f;
            if (p.textures[stage] == nullptr)
                continue;
            const sUVRect& r = sprite.uvRects[stage];
            // Corner 1 runs along u, corner 2 along v.
            float u = (k & 1) ? r.u1 : r.u0;
            float vv = (k & 2) ? r.v1 : r.v0;
            uv[stage][0] = uvScale[stage].x * u;
            uv[stage][1] = uvScale[stage].y * vv;
        }
    }
    m_vertex_3d->unlock();

    void* indexData = nullptr;
    if (rdFailed(m_index_3d->lock(0, 0, &indexData, LOCK_DISCARD)))
        return;
    // Two triangles that share the edge between corners 1 and 2. Both turn the same way round;
    // otherwise the culling set in renderPass() would drop one of them.
    static const uint16_t QUAD[6] = {0, 2, 1, 1, 2, 3};
    std::memcpy(indexData, QUAD, sizeof(QUAD));
    m_index_3d->unlock();

    d->setIndices(m_index_3d, 0);
    d->setStreamSource(0, m_vertex_3d, sizeof(sSpriteVertex));
    d->drawIndexedPrimitive(PT_TRIANGLELIST, 0, 4, 0, 2);
    m_triangles_3d += 2;
}

// ------------------------------------------------------------------ debug overlay
void cGraphics::drawDebugPrimitives()
{
    // The lists are emptied on every way out, so a shape shows for one frame and has to be asked
    // for again in the next.
    if (!m_show_sys_primitives || (m_debug_points.empty() && m_debug_lines.empty())) {
        m_debug_points.clear();
        m_debug_lines.clear();
        return;
    }
    iRenderDevice* d = m_device;
    uint32_t colorOp = TOP_MODULATE;
    // Remembered and put back at the end. With stage 0 disabled the shapes take their vertex
    // colour, untouched by whatever texture is still set.
    d->getTextureStageState(0, TSS_COLOROP, &colorOp);
    d->setTextureStageState(0, TSS_COLOROP, TOP_DISABLE);
    d->setRenderState(RS_ALPHABLENDENABLE, 0);
    d->setRenderState(RS_ALPHATESTENABLE, 0);
    d->setRenderState(RS_ZENABLE, ZB_FALSE);
    d->setRenderState(RS_ZWRITEENABLE, 0);
    // The 2D transforms of the sprite pass are still set: logical coordinates.
    d->setVertexShader(SPRITE_FVF);
    if (!m_debug_points.empty())
        d->drawPrimitiveUP(PT_POINTLIST, static_cast<uint32_t>(m_debug_points.size()), m_debug_points.data(),
                           sizeof(sDebugVertex));
    if (m_debug_lines.size() >= 2)
        d->drawPrimitiveUP(PT_LINELIST, static_cast<uint32_t>(m_debug_lines.size() / 2), m_debug_lines.data(),
                           sizeof(sDebugVertex));
    m_debug_points.clear();
    m_debug_lines.clear();
    d->setTextureStageState(0, TSS_COLOROP, colorOp);
}

WString cGraphics::composeDebugText() const
{
    WString text;
    if (m_show_fps) {
        iTime* time = iTime::getInstance();
        text += u"FPS: " + numberText(time != nullptr ? time->getFPS() : 0.0f) + u"\n";
    }
    if (m_show_cursor_pos) {
        Vector2 cursor(0.0f, 0.0f);
        if (iInput* input = iInput::getInstance())
            cursor = input->getCursorPos();
        text += u"X: " + numberText(cursor.x) + u"\n";
        text += u"Y: " + numberText(cursor.y) + u"\n";
    }
    if (m_show_triangles) {
        // Asked for after the scenes and sprites have been drawn, so the figures are those of the
        // current frame.
        sFrameStats stats = getFrameStats();
        text += u"Triangles: " + numberText(stats.triangles) + u"\n";
        text += u"Chunks: " + numberText(stats.batches) + u"\n";
    }
    // An empty line sets the counters apart from the text added with addDebugInfo().
    if (m_show_fps || m_show_triangles)
        text += u"\n";
    text += m_custom_info;
    return text;
}

// The area for the text in device pixels: 5 inside the picture's top left corner and 10 inside its
// bottom right. For 1920 by 1080 with an offset of 240 by 0 that is 245, 5 to 1670, 1070, clear of
// the side bars.
sRDRect cGraphics::getOverlayRect() const
{
    return sRDRect{static_cast<int32_t>(m_offset.x + 5.0f), static_cast<int32_t>(m_offset.y + 5.0f),
                   static_cast<int32_t>(static_cast<float>(m_device_width) - m_offset.x - 10.0f),
                   static_cast<int32_t>(static_cast<float>(m_device_height) - m_offset.y - 10.0f)};
}

void cGraphics::drawDebugText()
{
    // Emptied before the early returns, so they tell what this call drew and not what an earlier
    // one did.
    m_overlay_text.clear();
    m_overlay_glyphs = 0;
    if (!m_frame_open || m_screenshot_unscaled)
        return;
    iRenderDevice* d = m_device;
    d->setRenderState(RS_STENCILENABLE, 0);
    WString text = composeDebugText();
    if (text.empty() || !m_overlay_font)
        return;
    m_overlay_text = text;
    // The text is laid out in device pixels.
    Matrix4 pixels = orthoOffCenterLH(0.0f, static_cast<float>(std::max(1u, m_device_width)),
                                      static_cast<float>(std::max(1u, m_device_height)), 0.0f, m_near_2d, m_far_2d);
    // The sprites' projection would scale the letters with the picture, so transforms for device
    // pixels replace it.
    d->setTransform(TS_WORLD, m_identity);
    d->setTransform(TS_VIEW, m_identity);
    d->setTransform(TS_PROJECTION, pixels);
    m_overlay_glyphs = m_overlay_font->draw(d, text, getOverlayRect(), m_sys_font_color);
    // Drawing the text may have changed the textures without the batcher knowing.
    m_sprites->clearTextureCache();
}

void cGraphics::createOverlayFont()
{
    if (!m_overlay_font)
        m_overlay_font = std::make_unique<cOverlayFont>();
    // A font that cannot be made is no error, only missing debug text. The warning comes once and
    // not after each device reset.
    if (!m_overlay_font->create(m_device) && !m_overlay_font_warned) {
        m_overlay_font_warned = true;
        log(LOG_WARNING, u"The overlay font could not be made; the debug text is not drawn");
    }
}

void cGraphics::releaseOverlayFont()
{
    // Lets go of what the font has on the device but keeps the object, which createOverlayFont()
    // fills again after a reset.
    if (m_overlay_font)
        m_overlay_font->release();
}

// ------------------------------------------------------------------ screenshot
void cGraphics::captureRenderTarget(sImageBuffer& out)
{
    // Copies the render target's top left part into a surface that can be locked and from there
    // into new memory. out is touched only at the very end, so a raise leaves it as it was.
    const char16_t* const NO_SURFACE = u"Can't create surface for texture saving";
    sSurfaceHolder<iRDSurface> target, image;
    if (m_device == nullptr || rdFailed(m_device->getRenderTarget(&target.object)) || target.object == nullptr)
        Debug::raiseText(NO_SURFACE);
    sSurfaceDesc desc;
    target.object->getDesc(desc);
    // The logical picture from the top left; a target smaller than the
    // logical size (a picture scaled down) gives what it holds.
    unsigned width = std::min(m_width, desc.width);
    unsigned height = std::min(m_height, desc.height);
    if (width == 0 || height == 0 ||
        rdFailed(m_device->createImageSurface(width, height, desc.format, &image.object)) || image.object == nullptr)
        Debug::raiseText(NO_SURFACE);
    // Both sides were limited to the target's size, so the rectangle lies wholly inside it.
    sRDRect rect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    if (rdFailed(m_device->copyRects(target.object, &rect, 1, image.object, nullptr)))
        Debug::raiseText(NO_SURFACE);
    sLockedRect locked;
    if (rdFailed(image.object->lockRect(locked, nullptr, LOCK_READONLY | LOCK_NO_DIRTY_UPDATE)))
        Debug::raiseText(NO_SURFACE);
    if (desc.format != PF_X8R8G8B8 && desc.format != PF_R5G6B5) {
        // The holder only releases the surface, so the lock has to be undone before the raise.
        image.object->unlockRect();
        Debug::raise(u"error_bad_pixel_format");
    }

    const size_t bytes = static_cast<size_t>(width) * height * 4;
    auto* data = new unsigned char[bytes];
    for (unsigned y = 0; y < height; ++y) {
        // Source rows lie locked.pitch bytes apart, which may be more than their pixels need; the
        // rows written are packed at width * 4.
        const auto* row = static_cast<const uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch;
        unsigned char* dst = data + static_cast<size_t>(y) * width * 4;
        for (unsigned x = 0; x < width; ++x, dst += 4) {
            if (desc.format == PF_X8R8G8B8) {
                // In memory the 32-bit format stands as blue, green, red and one unused byte, the
                // order the result needs.
                dst[0] = row[x * 4 + 0];
                dst[1] = row[x * 4 + 1];
                dst[2] = row[x * 4 + 2];
            } else {
                uint16_t p = static_cast<uint16_t>(row[x * 2] | (row[x * 2 + 1] << 8));
                // The 5, 6 and 5 bits move to the top of their bytes and the low bits stay 0, so
                // white, 0xFFFF, gives 248, 252, 248 and not 255.
                dst[0] = static_cast<unsigned char>((p & 0x1F) << 3);
                dst[1] = static_cast<unsigned char>(((p >> 5) & 0x3F) << 2);
                dst[2] = static_cast<unsigned char>(((p >> 11) & 0x1F) << 3);
            }
            // The unused byte of the target is not alpha: the picture is opaque.
            dst[3] = 0xFF;
        }
    }
    image.object->unlockRect();
    // The old picture is freed only now that the new one is complete. out owns the new memory,
    // which is freed with delete[].
    delete[] out.data;
    out = sImageBuffer();
    out.format = sImageBuffer::IF_A8R8G8B8;
    out.width = width;
    out.height = height;
    out.size = static_cast<unsigned>(bytes);
    out.data = data;
}
