// Whole frames on the GL device (SDL window, offscreen video driver): sprites
// of every render flag, alpha and colour, with and without letterboxing, and
// a 3D pass (perspective, a lit model, a 3D sprite), compared with reference
// images and a few exact probe pixels; the screenshot of a frame.
//
// The references live in tests/fixtures/render/. They are written only when
// TK_UPDATE_REFERENCES=1 is set; look at them before keeping them. Without a
// GL context the tests are skipped, except under CI=true, where that fails.

#include "core/Exception.h"
#include "core/Utils.h"
#include "core/WindowMessages.h"
#include "platform/Clock.h"
#include "platform/GLRenderDevice.h"
#include "platform/RenderDeviceBase.h"
#include "platform/Window.h"
#include "render/Camera.h"
#include "render/Graphics.h"
#include "render/Model.h"
#include "render/ModelInstance.h"
#include "render/Texture.h"
#include "support/MemoryFiles.h"
#include "support/MemorySettings.h"
#include "support/ReferenceImage.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Sprite = iGraphics::sSprite;
using Params = iGraphics::sSpriteDrawParams;

bool envIs(const char* name, const char* value)
{
    const char* v = std::getenv(name);
    return v != nullptr && std::strcmp(v, value) == 0;
}

// A texture from ARGB pixels, row by row.
std::unique_ptr<cTexture> makeTexture(const char16_t* name, unsigned w, unsigned h, const std::vector<uint32_t>& argb)
{
    std::vector<unsigned char> bytes(argb.size() * 4);
    for (size_t i = 0; i < argb.size(); ++i) {
        bytes[i * 4 + 0] = argb[i] & 0xFF;
        bytes[i * 4 + 1] = (argb[i] >> 8) & 0xFF;
        bytes[i * 4 + 2] = (argb[i] >> 16) & 0xFF;
        bytes[i * 4 + 3] = argb[i] >> 24;
    }
    sImageBuffer image;
    image.format = sImageBuffer::IF_A8R8G8B8;
    image.width = w;
    image.height = h;
    image.size = unsigned(bytes.size());
    image.data = bytes.data();
    return std::make_unique<cTexture>(0, name, &image);
}

Sprite rect(float x, float y, float w, float h, uint32_t color = 0xFFFFFFFFu)
{
    Sprite s;
    s.corners[0] = {x, y, color};
    s.corners[1] = {x + w, y, color};
    s.corners[2] = {x, y + h, color};
    s.corners[3] = {x + w, y + h, color};
    s.uvRects[0] = {0, 0, 1, 1};
    return s;
}

class GLFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Platform::selectWindowBackend(Platform::WindowBackend::SDL);
    }
    void TearDown() override
    {
        textures.clear();
        graphics.reset();
        if (window)
            Platform::destroyWindow(window);
        Platform::selectWindowBackend(Platform::WindowBackend::Null);
    }

    // Creates window and renderer; false (after skipping or failing) when no
    // GL context can be had.
    bool open(int width, int height, std::string& why)
    {
        Platform::WindowDesc desc;
        desc.title = "GLFrame";
        desc.width = width;
        desc.height = height;
        window = Platform::createWindow(desc);
        if (window == nullptr) {
            why = "no SDL window: " + Platform::lastWindowError();
            return false;
        }
        try {
            graphics = std::make_unique<cGraphics>(window);
        } catch (const Debug::Exception& e) {
            why = "no GL device: " + toUTF8(e.getMessage());
            return false;
        }
        return true;
    }

    void buildTextures()
    {
        // 4 x 4: opaque red, green, blue, white quarters with a transparent
        // and a half-transparent texel.
        std::vector<uint32_t> checker(16);
        for (unsigned y = 0; y < 4; ++y)
            for (unsigned x = 0; x < 4; ++x)
                checker[y * 4 + x] = (y < 2) ? (x < 2 ? 0xFFFF0000u : 0xFF00FF00u) : (x < 2 ? 0xFF0000FFu : 0xFFFFFFFFu);
        checker[0] = 0x00FF0000u;   // alpha 0: the alpha test drops it
        checker[15] = 0x80FFFFFFu;  // half transparent
        textures.push_back(makeTexture(u"checker", 4, 4, checker));
        // 2 x 1 grey ramp for filtering.
        textures.push_back(makeTexture(u"ramp", 2, 1, {0xFF000000u, 0xFFFFFFFFu}));
    }

    // The frame the references show, in logical coordinates of 320 x 240.
    void drawScene()
    {
        iTexture* checker = textures[0].get();
        iTexture* ramp = textures[1].get();
        std::vector<std::pair<Sprite, Params>> items;
        auto add = [&](const Sprite& s, iTexture* tex, unsigned long flags, const Matrix3* m = nullptr) {
            Params p;
            p.textures[0] = tex;
            p.flags = flags;
            p.transform = m;
            items.emplace_back(s, p);
        };
        // Grey backdrop for the blend modes (right half).
        add(rect(160, 0, 160, 240, 0xFF808080u), nullptr, 0);
        // Plain blend: the checker magnified 10x (point filtering).
        add(rect(10, 10, 40, 40), checker, 0);
        // Vertex colours and vertex alpha, no texture.
        Sprite gradient = rect(60, 10, 80, 40);
        gradient.corners[0].color = 0xFFFF0000u;
        gradient.corners[1].color = 0xFF00FF00u;
        gradient.corners[2].color = 0x800000FFu;
        gradient.corners[3].color = 0x80FFFFFFu;
        add(gradient, nullptr, 0);
        // Ignore alpha: the transparent texel shows its colour.
        add(rect(10, 60, 40, 40), checker, iGraphics::RF_IGNORE_ALPHA);
        // Filtering: the ramp stretched with linear filtering and without.
        add(rect(60, 60, 80, 16), ramp, iGraphics::RF_USE_FILTERING);
        add(rect(60, 84, 80, 16), ramp, 0);
        // Additive, overlay and both, each over the grey backdrop.
        add(rect(170, 10, 40, 40, 0xFF4020A0u), nullptr, iGraphics::RF_ADDITIVE);
        add(rect(220, 10, 40, 40, 0xFF4080FFu), nullptr, iGraphics::RF_OVERLAY);
        add(rect(270, 10, 40, 40, 0xFF4080FFu), nullptr, iGraphics::RF_OVERLAY | iGraphics::RF_ADDITIVE);
        // Half-transparent colour over grey.
        add(rect(170, 60, 40, 40, 0x80FF0000u), nullptr, 0);
        // A rotated, tinted checker (45 degrees about its centre).
        static Matrix3 rotation;
        const float c = std::cos(0.785398f), s = std::sin(0.785398f);
        rotation[0][0] = c;
        rotation[0][1] = s;
        rotation[0][2] = 0;
        rotation[1][0] = -s;
        rotation[1][1] = c;
        rotation[1][2] = 0;
        rotation[2][0] = 240;
        rotation[2][1] = 160;
        rotation[2][2] = 1;
        add(rect(-25, -25, 50, 50, 0xFFFFFF80u), checker, 0, &rotation);
        // A subdivided sprite with a colour per corner.
        Sprite grid = rect(20, 130, 100, 100);
        grid.subdivisions = 4;
        grid.corners[0].color = 0xFFFF0000u;
        grid.corners[1].color = 0xFF00FF00u;
        grid.corners[2].color = 0xFF0000FFu;
        grid.corners[3].color = 0xFFFFFF00u;
        grid.corners[3].x = 140;  // not a parallelogram
        add(grid, nullptr, 0);
        // Opaque red probe square.
        add(rect(290, 210, 20, 20, 0xFFFF0000u), nullptr, 0);

        graphics->beginFrame();
        graphics->begin2D();
        for (auto& item : items) {
            item.second.sprite = &item.first;
            graphics->drawSprite(item.second);
        }
        graphics->end2D();
    }

    // The back buffer as RGBA rows (read before presenting).
    std::vector<uint8_t> picture(unsigned& w, unsigned& h)
    {
        auto* device = static_cast<cRenderDeviceBase*>(graphics->getDevice());
        std::vector<uint8_t> bgra;
        device->readBackBuffer(bgra);
        w = graphics->getDeviceWidth();
        h = graphics->getDeviceHeight();
        std::vector<uint8_t> rgba(bgra.size());
        for (size_t i = 0; i + 3 < bgra.size(); i += 4) {
            rgba[i + 0] = bgra[i + 2];
            rgba[i + 1] = bgra[i + 1];
            rgba[i + 2] = bgra[i + 0];
            rgba[i + 3] = 255;  // the back buffer has no alpha worth keeping
        }
        return rgba;
    }

    // The largest difference of a channel between two pictures of one size.
    static int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        EXPECT_EQ(a.size(), b.size());
        int worst = 0;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
        return worst;
    }

    static uint32_t argbAt(const std::vector<uint8_t>& rgba, unsigned w, unsigned x, unsigned y)
    {
        const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
        return 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }

    // 400 x 240 logical into a 320 x 240 back buffer: scale 0.8, bars of 24
    // pixels top and bottom in the filler colour (40, 80, 120).
    void letterboxSettings()
    {
        settings.set(u"Graphics", u"width", u"320");
        settings.set(u"Graphics", u"height", u"240");
        settings.set(u"Graphics", u"base_width", u"400");
        settings.set(u"SideFiller", u"color", u"40,80,120");
    }

    // Whether each target whose picture the device keeps is off-screen: the
    // off-screen picture is kept on every driver, the window's back buffer
    // only where a swap leaves it alone.
    static std::vector<bool> keptTargets(const cGLRenderDevice& device)
    {
        return device.keepsBackBuffer() ? std::vector<bool>{true, false} : std::vector<bool>{true};
    }

    // Ends the frame without presenting it and reads it back.
    std::vector<uint8_t> keptFrame(unsigned& w, unsigned& h)
    {
        graphics->requestScreenshot();
        graphics->endFrame();
        return picture(w, h);
    }

    static void expectLetterboxBars(const std::vector<uint8_t>& rgba, unsigned w)
    {
        EXPECT_EQ(argbAt(rgba, w, 160, 5), 0xFF285078u);    // top bar
        EXPECT_EQ(argbAt(rgba, w, 160, 235), 0xFF285078u);  // bottom bar
    }

    static void compareWithReference(const std::string& name, const std::vector<uint8_t>& rgba, unsigned w, unsigned h)
    {
        Fixtures::compareWithReference(name, rgba, w, h);
    }

    MemorySettings settings;
    void* window = nullptr;
    std::unique_ptr<cGraphics> graphics;
    std::vector<std::unique_ptr<cTexture>> textures;
};

#define OPEN_OR_SKIP(w, h)                                                     \
    do {                                                                       \
        std::string why;                                                       \
        if (!open(w, h, why)) {                                                \
            if (envIs("CI", "true"))                                           \
                FAIL() << "a GL context is required under CI: " << why;        \
            GTEST_SKIP() << why;                                               \
        }                                                                      \
    } while (0)

TEST_F(GLFrameTest, SpritesOfEveryFlagMatchTheReference)
{
    settings.set(u"Graphics", u"width", u"320");
    settings.set(u"Graphics", u"height", u"240");
    OPEN_OR_SKIP(320, 240);
    ASSERT_FALSE(graphics->isScaled());
    buildTextures();
    drawScene();
    // Render without presenting, so the picture can be read back.
    graphics->requestScreenshot();
    graphics->endFrame();
    unsigned w = 0, h = 0;
    std::vector<uint8_t> rgba = picture(w, h);
    ASSERT_EQ(w, 320u);

    // Exact probes: background, opaque colour, checker texels (one dropped by
    // the alpha test, the same one kept with ignore_alpha), blend modes over
    // grey 0x80.
    EXPECT_EQ(argbAt(rgba, w, 5, 5), 0xFF000000u);
    EXPECT_EQ(argbAt(rgba, w, 300, 220), 0xFFFF0000u);
    EXPECT_EQ(argbAt(rgba, w, 15, 15), 0xFF000000u);   // alpha 0 texel: nothing drawn
    EXPECT_EQ(argbAt(rgba, w, 35, 15), 0xFF00FF00u);   // texel (1.. ) row 0 green half
    EXPECT_EQ(argbAt(rgba, w, 15, 45), 0xFF0000FFu);
    EXPECT_EQ(argbAt(rgba, w, 15, 65), 0xFFFF0000u);   // ignore_alpha shows the texel
    EXPECT_EQ(argbAt(rgba, w, 190, 30), 0xFFC0A0FFu);  // additive: grey + colour, clamped
    // Overlay: src * dst + dst * srcalpha = 0x80 * c + 0x80.
    uint32_t overlay = argbAt(rgba, w, 240, 30);
    EXPECT_NEAR(int((overlay >> 16) & 0xFF), 0x40 * 0x80 / 255 + 0x80, 1);
    EXPECT_EQ(argbAt(rgba, w, 290, 30), overlay);  // overlay wins over additive
    uint32_t half = argbAt(rgba, w, 190, 80);       // 50% red over grey
    EXPECT_NEAR(int((half >> 16) & 0xFF), 0xBF, 2);
    EXPECT_NEAR(int((half >> 8) & 0xFF), 0x40, 2);
    // Point sampling keeps the ramp's halves apart; linear blends them.
    EXPECT_EQ(argbAt(rgba, w, 70, 92), 0xFF000000u);
    EXPECT_EQ(argbAt(rgba, w, 130, 92), 0xFFFFFFFFu);
    uint32_t mid = argbAt(rgba, w, 100, 68);
    EXPECT_GT(int(mid & 0xFF), 0x40);
    EXPECT_LT(int(mid & 0xFF), 0xC0);

    compareWithReference("gl_frame_plain", rgba, w, h);
}

// The player resizes the window: the window system's new client size reaches
// the renderer as the engine's window procedure hands it on, and once it has
// held the picture is drawn whole at the window's size, with bars where the
// shapes differ, and the pointer maps into it.
TEST_F(GLFrameTest, AResizedWindowShowsThePictureWholeWithBarsAndThePointerMapsIntoIt)
{
    uint32_t now = 1000;
    Platform::setClockSource([&now] { return now; });
    struct RealClockAfter
    {
        ~RealClockAfter() { Platform::setClockSource({}); }
    } realClockAfter;
    settings.set(u"Graphics", u"width", u"320");
    settings.set(u"Graphics", u"height", u"240");
    settings.set(u"Graphics", u"base_width", u"320");
    settings.set(u"Graphics", u"base_height", u"240");
    settings.set(u"SideFiller", u"color", u"40,80,120");
    OPEN_OR_SKIP(320, 240);
    // The off-screen driver's drawing surface keeps the size the window was
    // made with; the picture is read from the device's own target.
    static_cast<cGLRenderDevice*>(graphics->getDevice())->forceOffscreenTarget(true);
    buildTextures();
    drawScene();
    graphics->endFrame();
    auto* sdl = static_cast<SDL_Window*>(Platform::getSDLWindow(window));
    ASSERT_NE(sdl, nullptr);
    ASSERT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_RESIZABLE);

    struct Case
    {
        int width, height;
        int barX, barY;      // a pixel in a bar
        int offsetX, offsetY;  // where the picture's corner lies
        Point2 before;         // the probe's centre before the size holds
    } cases[] = {
        // Wider: bars left and right. The 320 x 240 back buffer fits as it is.
        {480, 240, 40, 120, 80, 0, {380, 220}},
        // Taller: bars above and below. Before, the 480 x 240 back buffer of
        // the wider window fits at 2/3 (380, 220 of it at 253, 160 + 147).
        {320, 480, 160, 60, 0, 120, {253, 307}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        SDL_SetWindowSize(sdl, c.width, c.height);
        bool told = false;
        Platform::Message message;
        while (Platform::peekMessage(message)) {
            if (message.message != WM_SIZE || message.wparam == SIZE_MINIMIZED)
                continue;
            told = TK::loWord(uint32_t(message.lparam)) == uint32_t(c.width) &&
                   TK::hiWord(uint32_t(message.lparam)) == uint32_t(c.height);
            graphics->windowResized(TK::loWord(uint32_t(message.lparam)), TK::hiWord(uint32_t(message.lparam)));
        }
        ASSERT_TRUE(told);
        // Until the size holds, the device fits the old back buffer into the
        // window; the pointer already finds the point drawn under it.
        drawScene();
        graphics->endFrame();
        Point2 logical = graphics->screenToClient(c.before);
        EXPECT_NEAR(logical.x, 300, 1);
        EXPECT_NEAR(logical.y, 220, 1);

        now += cGraphics::RESIZE_SETTLE_MS;
        drawScene();
        unsigned w = 0, h = 0;
        std::vector<uint8_t> rgba = keptFrame(w, h);
        ASSERT_EQ(w, unsigned(c.width));
        ASSERT_EQ(h, unsigned(c.height));
        EXPECT_EQ(graphics->getWidth(), 320u);
        EXPECT_EQ(graphics->getHeight(), 240u);
        EXPECT_EQ(argbAt(rgba, w, c.barX, c.barY), 0xFF285078u);  // a bar
        EXPECT_EQ(argbAt(rgba, w, c.width - 1 - c.barX, c.height - 1 - c.barY), 0xFF285078u);  // the other
        EXPECT_EQ(argbAt(rgba, w, c.offsetX + 2, c.offsetY + 30), 0xFF000000u);  // the picture's background
        EXPECT_EQ(argbAt(rgba, w, c.offsetX + 300, c.offsetY + 220), 0xFFFF0000u);  // the red probe square
        logical = graphics->screenToClient(Point2(c.offsetX + 300, c.offsetY + 220));
        EXPECT_EQ(logical.x, 300);
        EXPECT_EQ(logical.y, 220);
        EXPECT_EQ(settings.get(u"Graphics", u"width"), Utils::toWString(unsigned(c.width)));
    }
}

TEST_F(GLFrameTest, LetterboxedFrameMatchesTheReference)
{
    letterboxSettings();
    OPEN_OR_SKIP(320, 240);
    ASSERT_TRUE(graphics->isScaled());
    ASSERT_EQ(graphics->getLetterboxMode(), 2);
    buildTextures();
    drawScene();
    unsigned w = 0, h = 0;
    std::vector<uint8_t> rgba = keptFrame(w, h);

    expectLetterboxBars(rgba, w);
    EXPECT_EQ(argbAt(rgba, w, 2, 30), 0xFF000000u);     // picture background
    // The opaque red square (290..310, 210..230 logical) at 0.8 scale below the bar.
    EXPECT_EQ(argbAt(rgba, w, int(300 * 0.8f), int(24 + 220 * 0.8f)), 0xFFFF0000u);

    // The cursor at a window point finds the logical point under it.
    Point2 logical = graphics->screenToClient(Point2(240, 24 + 176));
    EXPECT_EQ(logical.x, 300);
    EXPECT_EQ(logical.y, 220);

    compareWithReference("gl_frame_letterbox", rgba, w, h);
}

TEST_F(GLFrameTest, AWindowOfThePicturesSizeIsDrawnIntoStraightWithTheSamePixels)
{
    // No copy through the off-screen framebuffer when the window shows the
    // picture at its own size; a scaled picture still goes through it.
    settings.set(u"Graphics", u"width", u"320");
    settings.set(u"Graphics", u"height", u"240");
    OPEN_OR_SKIP(320, 240);
    buildTextures();
    auto* device = dynamic_cast<cGLRenderDevice*>(graphics->getDevice());
    ASSERT_NE(device, nullptr);
    unsigned w = 0, h = 0;
    drawScene();
    std::vector<uint8_t> direct = keptFrame(w, h);
    EXPECT_TRUE(device->drawsIntoWindow());

    device->forceOffscreenTarget(true);
    drawScene();
    graphics->endFrame();  // presented: the next frame chooses its target again
    drawScene();
    std::vector<uint8_t> offscreen = keptFrame(w, h);
    EXPECT_FALSE(device->drawsIntoWindow());
    EXPECT_LE(largestDifference(direct, offscreen), 1) << "the rasterizer may round a blend differently per target";

    device->forceOffscreenTarget(false);
    for (int i = 0; i < 2; ++i) {
        drawScene();
        graphics->endFrame();
    }
    drawScene();
    EXPECT_EQ(largestDifference(keptFrame(w, h), direct), 0);
    EXPECT_TRUE(device->drawsIntoWindow());
}

TEST_F(GLFrameTest, ASmallerFrameAfterALargerOneDrawsOnlyItsOwnSprites)
{
    // Each frame hands the device only the vertices it wrote; a frame with
    // fewer sprites than the one before must still draw its own.
    settings.set(u"Graphics", u"width", u"320");
    settings.set(u"Graphics", u"height", u"240");
    OPEN_OR_SKIP(320, 240);
    std::vector<Sprite> grid;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            grid.push_back(rect(4 + x * 30.0f, 4 + y * 22.0f, 10, 10, 0xFFFF0000u));
    auto frame = [&](const std::vector<Sprite>& sprites) {
        graphics->beginFrame();
        graphics->begin2D();
        for (const Sprite& s : sprites) {
            Params p;
            p.sprite = &s;
            graphics->drawSprite(p);
        }
        graphics->end2D();
    };
    frame(grid);
    graphics->endFrame();
    frame({rect(20, 20, 8, 8, 0xFF00FF00u)});
    graphics->requestScreenshot();
    graphics->endFrame();
    unsigned w = 0, h = 0;
    std::vector<uint8_t> rgba = picture(w, h);
    EXPECT_EQ(argbAt(rgba, w, 24, 24), 0xFF00FF00u);
    EXPECT_EQ(argbAt(rgba, w, 8, 8), 0xFF000000u) << "the first frame's first sprite";
    EXPECT_EQ(argbAt(rgba, w, 38, 30), 0xFF000000u) << "the first frame's twelfth sprite";
    EXPECT_EQ(graphics->getLastFrameStats().triangles, 2u);
}

TEST_F(GLFrameTest, PresentedFramesKeepGoing)
{
    settings.set(u"Graphics", u"width", u"320");
    settings.set(u"Graphics", u"height", u"240");
    OPEN_OR_SKIP(320, 240);
    buildTextures();
    for (int i = 0; i < 3; ++i) {
        drawScene();
        graphics->endFrame();
        EXPECT_TRUE(graphics->isDeviceReady());
    }
    EXPECT_EQ(graphics->getLastFrameStats().droppedSprites, 0u);
    EXPECT_GT(graphics->getLastFrameStats().triangles, 0u);
}
// A cube of side 2 about its centre in text .x form: one material, one normal
// per face, each face wound clockwise seen from outside (the front faces of a
// pass that culls counter-clockwise ones).
std::string cubeModel()
{
    struct Face
    {
        float n[3], u[3], v[3];  // u x v = n
    };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::ostringstream x;
    x << "xof 0302txt 0032\nMesh Cube {\n 24;\n";
    for (int f = 0; f < 6; ++f)
        for (int c = 0; c < 4; ++c) {
            for (int a = 0; a < 3; ++a)
                x << faces[f].n[a] + corner[c][0] * faces[f].u[a] + corner[c][1] * faces[f].v[a] << ";";
            x << (f == 5 && c == 3 ? ";\n" : ",\n");
        }
    x << " 6;\n";
    for (int f = 0; f < 6; ++f)
        x << " 4; " << f * 4 << "," << f * 4 + 1 << "," << f * 4 + 2 << "," << f * 4 + 3 << (f == 5 ? ";;\n" : ";,\n");
    x << " MeshNormals { 6;\n";
    for (int f = 0; f < 6; ++f)
        x << faces[f].n[0] << ";" << faces[f].n[1] << ";" << faces[f].n[2] << (f == 5 ? ";;\n" : ";,\n");
    x << " 6;\n";
    for (int f = 0; f < 6; ++f)
        x << " 4; " << f << "," << f << "," << f << "," << f << (f == 5 ? ";;\n" : ";,\n");
    x << " }\n MeshMaterialList { 1; 6; 0,0,0,0,0,0;;\n"
      << "  Material { 0.9;0.5;0.2;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n }\n}\n";
    return x.str();
}

// The 3D picture of the references: a camera up and in front, a directional
// light from the upper left behind the camera and a dim ambient light; the
// lit cube turned on the left, and in a second pass without lighting the
// checker as a 3D sprite on the right (in a lit pass a sprite, which has no
// normals, would show only the ambient part).
void drawThreeD(cGraphics& graphics, iModelInstance* cube, const iGraphics::sSprite& board, iTexture* checker)
{
    const Matrix4 view = G3D::Transforms::lookAtLH(Vector3(0, 1.5f, -6), Vector3(0, 0, 0), Vector3(0, 1, 0));
    iGraphics::sSceneParams scene;
    scene.view = view;
    scene.projection = G3D::Transforms::perspectiveFovLH(0.9f, float(graphics.getWidth()) / float(graphics.getHeight()),
                                                        1.0f, 50.0f);
    scene.lightingEnabled = true;
    scene.ambient = Color(0.25f, 0.25f, 0.25f, 1.0f);
    // Lights reach the renderer in view space.
    Vector3 toward(0.6f, -0.5f, 0.6f);
    toward.transformNormal(view);
    scene.lights[0].enabled = true;
    scene.lights[0].type = LIGHT_DIRECTIONAL;
    scene.lights[0].diffuse = Color(1.0f, 1.0f, 0.9f, 1.0f);
    scene.lights[0].direction = toward;

    Matrix4 turnY, turnX, place;
    turnY.makeRotationY(0.6f);
    turnX.makeRotationX(-0.35f);
    place.makeTranslation(Vector3(-1.4f, 0, 0));
    iGraphics::sEntityDrawParams model;
    model.flags = iGraphics::RF_OPAQUE;
    model.transform = turnY * turnX * place * view;
    iGraphics::sEntityDrawParams sprite;
    sprite.textures[0] = checker;
    place.makeTranslation(Vector3(1.6f, 0, 0));
    sprite.transform = place * view;

    graphics.beginScene(scene);
    graphics.drawModel(cube, model);
    graphics.endScene();
    scene.lightingEnabled = false;
    graphics.beginScene(scene);
    graphics.drawSprite3D(&board, sprite);
    graphics.endScene();
}

// A 3D frame on a GL renderer: the model from its .x text, the checker, the
// board sprite, and the first frame (the device's first reset) done.
class GLFrame3DTest : public GLFrameTest
{
protected:
    void prepare()
    {
        files.put(u"models/cube.x", cubeModel());
        graphics->beginFrame();
        graphics->endFrame();
        ASSERT_TRUE(graphics->isDeviceReady());
        model = std::make_unique<cModel>(0, u"models/cube.x");
        cube.reset(model->createInstance());
        buildTextures();
        // Corners as the 2D path lists them (y down); with the world's y up
        // the board stays front-facing.
        board = rect(-0.9f, -0.9f, 1.8f, 1.8f);
    }
    void TearDown() override
    {
        cube.reset();
        model.reset();
        GLFrameTest::TearDown();
    }

    MemoryFileManager files;
    std::unique_ptr<cModel> model;
    std::unique_ptr<iModelInstance> cube;
    Sprite board;
};

TEST_F(GLFrame3DTest, LetterboxedThreeDFrameMatchesTheReference)
{
    // The perspective keeps the logical picture's shape between the bars.
    letterboxSettings();
    OPEN_OR_SKIP(320, 240);
    ASSERT_EQ(graphics->getLetterboxMode(), 2);
    prepare();
    graphics->beginFrame();
    drawThreeD(*graphics, cube.get(), board, textures[0].get());
    unsigned w = 0, h = 0;
    std::vector<uint8_t> rgba = keptFrame(w, h);

    expectLetterboxBars(rgba, w);
    EXPECT_EQ(argbAt(rgba, w, 160, 40), 0xFF000000u);  // background between the bars
    // Each face of the cube in the colour its turned normal gives it: the
    // material (0.9, 0.5, 0.2) times the ambient 0.25 plus the light's
    // (1, 1, 0.9) times N.L; the face turned away shows the ambient part alone.
    struct FaceProbe
    {
        const char* face;
        unsigned x, y;
        Vector3 normal;
    };
    const FaceProbe faces[] = {
        {"front", 100, 120, Vector3(0, 0, -1)},
        {"top", 110, 85, Vector3(0, 1, 0)},
        {"right, away from the light", 140, 120, Vector3(1, 0, 0)},
    };
    Matrix4 turnY, turnX;
    turnY.makeRotationY(0.6f);
    turnX.makeRotationX(-0.35f);
    Vector3 light(0.6f, -0.5f, 0.6f);
    light.normalize();
    for (const FaceProbe& f : faces) {
        SCOPED_TRACE(f.face);
        Vector3 n = f.normal;
        n.transformNormal(turnY * turnX);
        const float lambert = std::max(0.0f, -n.dot(light));
        const float material[3] = {0.9f, 0.5f, 0.2f}, diffuse[3] = {1.0f, 1.0f, 0.9f};
        const uint32_t got = argbAt(rgba, w, f.x, f.y);
        for (int c = 0; c < 3; ++c) {
            const int expected = int(std::lround(std::min(1.0f, material[c] * (0.25f + diffuse[c] * lambert)) * 255));
            EXPECT_NEAR(int(got >> (16 - 8 * c) & 0xFF), expected, 2) << "channel " << c;
        }
    }
    compareWithReference("gl_frame_3d", rgba, w, h);
}

namespace
{
struct Shot
{
    cGraphics* graphics = nullptr;
    sImageBuffer image;
    std::vector<unsigned char> pixels;
};

// Stage 0, after the scene and before the present: the requested frame's picture.
void keepScreenshot(void* user)
{
    auto* shot = static_cast<Shot*>(user);
    const sImageBuffer& image = shot->graphics->getScreenshot();
    shot->image = image;
    shot->pixels.assign(image.data, image.data + image.size);
}
} // namespace

TEST_F(GLFrame3DTest, AScreenshotHoldsTheRenderedFrame)
{
    settings.set(u"Graphics", u"width", u"320");
    settings.set(u"Graphics", u"height", u"240");
    OPEN_OR_SKIP(320, 240);
    prepare();
    Shot shot;
    shot.graphics = graphics.get();
    graphics->addFrameCallback(0, &keepScreenshot, &shot);
    graphics->beginFrame();
    drawThreeD(*graphics, cube.get(), board, textures[0].get());
    graphics->requestScreenshot();
    graphics->endFrame();
    graphics->removeFrameCallback(0, &keepScreenshot, &shot);

    unsigned w = 0, h = 0;
    const std::vector<uint8_t> rgba = picture(w, h);
    ASSERT_EQ(shot.image.format, int(sImageBuffer::IF_A8R8G8B8));
    ASSERT_EQ(shot.image.width, w);
    ASSERT_EQ(shot.image.height, h);
    ASSERT_EQ(shot.pixels.size(), size_t(w) * h * 4);
    // Pixel for pixel what the back buffer holds, opaque, B G R A in memory.
    size_t differing = 0, lit = 0;
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        const unsigned char* s = &shot.pixels[i * 4];
        const uint8_t* p = &rgba[i * 4];
        if (s[0] != p[2] || s[1] != p[1] || s[2] != p[0] || s[3] != 0xFF)
            ++differing;
        if (s[0] + s[1] + s[2] != 0)
            ++lit;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(lit, size_t(w) * h / 10) << "the cube and the board are in the picture";
}
} // namespace

TEST_F(GLFrameTest, AFrameThatChangesALittleIsRedrawnOnlyThereWithTheWholeFramesPixels)
{
    settings.set(u"Graphics", u"width", u"320");
    settings.set(u"Graphics", u"height", u"240");
    OPEN_OR_SKIP(320, 240);
    buildTextures();
    auto* device = dynamic_cast<cGLRenderDevice*>(graphics->getDevice());
    ASSERT_NE(device, nullptr);
    for (const bool offscreen : keptTargets(*device)) {
        device->forceOffscreenTarget(offscreen);
        Sprite mover;
        auto scene = [&](float moverX) {
            mover = rect(moverX, 150, 20, 20, 0xFF00FF00u);
            graphics->beginFrame();
            graphics->begin2D();
            Params backdrop;
            Sprite grey = rect(0, 0, 320, 240, 0xFF404040u);
            backdrop.sprite = &grey;
            graphics->drawSprite(backdrop);
            Params checker;
            Sprite square = rect(10, 10, 40, 40);
            checker.sprite = &square;
            checker.textures[0] = textures[0].get();
            graphics->drawSprite(checker);
            Params moving;
            moving.sprite = &mover;
            graphics->drawSprite(moving);
            graphics->end2D();
        };
        // The first frames are whole: another target, no picture kept yet,
        // then no pass to compare with.
        for (int i = 0; i < 4; ++i) {
            scene(100);
            graphics->endFrame();
        }
        ASSERT_TRUE(device->keepsPicture()) << (offscreen ? "off-screen" : "window");
        // A mark the next frame must not touch: it lies far from the change.
        const sRDRect far{280, 200, 300, 220};
        device->clear(1, &far, CLEAR_TARGET, 0xFFFF00FFu, 1.0f, 0);
        scene(130);
        graphics->endFrame();
        unsigned w = 0, h = 0;
        std::vector<uint8_t> partial = picture(w, h);
        EXPECT_EQ(argbAt(partial, w, 290, 210), 0xFFFF00FFu) << "drawn outside the change" << (offscreen ? " off-screen" : " window");
        EXPECT_EQ(argbAt(partial, w, 140, 160), 0xFF00FF00u) << "the mover where it is";
        EXPECT_EQ(argbAt(partial, w, 105, 160), 0xFF404040u) << "the mover where it was";

        scene(130);
        std::vector<uint8_t> whole = keptFrame(w, h);  // a screenshot frame is drawn whole
        for (size_t i = 0; i < whole.size(); i += 4) {
            const unsigned x = unsigned(i / 4 % w), y = unsigned(i / 4 / w);
            if (x >= 278 && x < 302 && y >= 198 && y < 222)
                continue;
            ASSERT_EQ(argbAt(partial, w, x, y), argbAt(whole, w, x, y)) << x << "," << y << (offscreen ? " off-screen" : " window");
        }
    }
}

// An 8 x 8 letter: a white ring in a transparent square, its outer edge
// half transparent when soft.
static std::vector<uint32_t> ringGlyph(bool softEdge)
{
    std::vector<uint32_t> glyph(64, 0);
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 8; ++x) {
            const float d = std::hypot(float(x) - 3.5f, float(y) - 3.5f);
            if (d > 1.5f && d < 3.6f)
                glyph[y * 8 + x] = (softEdge && d > 3.0f ? 0x80000000u : 0xFF000000u) | 0xFFFFFF;
        }
    return glyph;
}

// Letters of labels and counts (small one-colour sprites, which the device
// draws as points) over a field where a butterfly flies under them, with the
// night overlay between: every partial frame, in the window and off-screen,
// has the pixels of the same frame drawn whole. Points reached a row past a
// partial frame's scissor and blended letters straddling it twice.
TEST_F(GLFrameTest, SmallSpritesPassingUnderLabelsAreRedrawnAsAWholeFrameDrawsThem)
{
    settings.set(u"Graphics", u"width", u"320");
    settings.set(u"Graphics", u"height", u"240");
    OPEN_OR_SKIP(320, 240);
    buildTextures();
    // A glyph: an opaque ring with soft edges in a transparent square.
    textures.push_back(makeTexture(u"glyph", 8, 8, ringGlyph(true)));
    auto* device = dynamic_cast<cGLRenderDevice*>(graphics->getDevice());
    ASSERT_NE(device, nullptr);
    for (const bool offscreen : keptTargets(*device)) {
        device->forceOffscreenTarget(offscreen);
        const char* where = offscreen ? " off-screen" : " window";
        auto scene = [&](float t) {
            graphics->beginFrame();
            graphics->begin2D();
            auto draw = [&](const Sprite& s, iTexture* tex, unsigned long flags = 0) {
                Params p;
                p.sprite = &s;
                p.textures[0] = tex;
                p.flags = flags;
                graphics->drawSprite(p);
            };
            draw(rect(0, 0, 320, 240, 0xFF305020u), nullptr);
            for (int i = 0; i < 6; ++i)
                draw(rect(20.0f + 45 * i, 30.0f + 20 * (i % 3), 30, 40), textures[0].get());
            // The butterfly and a bird, weaving across the labels.
            const float bx = 30 + t * 2.7f, by = 100 + 40 * std::sin(t * 0.21f);
            draw(rect(bx, by, 13, 11, 0xFFFFE0A0u), textures[2].get());
            draw(rect(bx + 40, by + 20, 9, 7), textures[0].get());
            draw(rect(0, 0, 320, 240, 0xFF6060A0u), nullptr, iGraphics::RF_OVERLAY);  // night
            // The goal strip: a board, rows of letters, rings with counts.
            draw(rect(200, 60, 110, 150, 0xFFC0A070u), nullptr);
            for (int row = 0; row < 4; ++row) {
                for (int k = 0; k < 9; ++k)
                    draw(rect(205.0f + 11 * k, 70.0f + 35 * row, 10, 12, 0xFF202020u), textures[2].get());
                draw(rect(210, 86.0f + 35 * row, 14, 14), textures[0].get());
                draw(rect(212, 88.0f + 35 * row, 6, 9, 0xFF101010u), textures[2].get());
            }
            // A label over the field, half a pixel off the grid.
            for (int k = 0; k < 12; ++k)
                draw(rect(40.0f + 9 * k, 110.5f, 8, 11), textures[2].get());
            graphics->end2D();
        };
        // Whole frames: another target, no picture kept yet, no pass to
        // compare with.
        for (int i = 0; i < 4; ++i) {
            scene(0);
            graphics->endFrame();
        }
        for (int f = 1; f < 100; f += 2) {
            // The frame after a screenshot is whole; the next one partial.
            scene(float(f - 1));
            graphics->endFrame();
            ASSERT_TRUE(device->keepsPicture()) << where;
            scene(float(f));
            graphics->endFrame();
            unsigned w = 0, h = 0;
            const std::vector<uint8_t> partial = picture(w, h);
            scene(float(f));
            const std::vector<uint8_t> whole = keptFrame(w, h);
            ASSERT_EQ(partial.size(), whole.size());
            for (size_t i = 0; i < whole.size(); i += 4) {
                const unsigned x = unsigned(i / 4 % w), y = unsigned(i / 4 / w);
                ASSERT_EQ(argbAt(partial, w, x, y), argbAt(whole, w, x, y))
                    << "frame " << f << " at " << x << "," << y << where;
            }
        }
    }
}

// The goal strip's labels (filtered letters at fractions of a pixel, drawn as
// points) over an insect whose frame and place change every frame, mirrored
// as the game mirrors it: a run of partial frames, each drawn over the
// picture the last one left, keeps the picture a whole frame draws. A
// partial frame that left the letters out where the insect had been would
// leave them missing until something else there changed.
TEST_F(GLFrameTest, ARunOfPartialFramesKeepsTheLabelsOverAnInsect)
{
    settings.set(u"Graphics", u"width", u"320");
    settings.set(u"Graphics", u"height", u"240");
    OPEN_OR_SKIP(320, 240);
    buildTextures();
    // A glyph: an opaque ring in a transparent square; four frames of a
    // half-transparent wing.
    textures.push_back(makeTexture(u"glyph", 8, 8, ringGlyph(false)));
    std::vector<uint32_t> wings(64 * 16);
    for (size_t i = 0; i < wings.size(); ++i)
        wings[i] = (i % 64) / 16 % 2 == 0 ? 0xC0E0F0FFu : 0x80A0C0E0u;
    textures.push_back(makeTexture(u"wings", 64, 16, wings));
    auto* device = dynamic_cast<cGLRenderDevice*>(graphics->getDevice());
    ASSERT_NE(device, nullptr);
    for (const bool offscreen : keptTargets(*device)) {
        device->forceOffscreenTarget(offscreen);
        const char* where = offscreen ? " off-screen" : " window";
        Matrix3 mirror;
        auto scene = [&](int t) {
            graphics->beginFrame();
            graphics->begin2D();
            auto draw = [&](const Sprite& s, iTexture* tex, unsigned long flags = 0, const Matrix3* m = nullptr) {
                Params p;
                p.sprite = &s;
                p.textures[0] = tex;
                p.flags = flags;
                p.transform = m;
                graphics->drawSprite(p);
            };
            draw(rect(0, 0, 320, 240, 0xFF305020u), nullptr);
            draw(rect(180, 40, 60, 80), textures[0].get());  // a roof under the strip
            // The insect darts to and fro under the labels.
            mirror = Matrix3();
            mirror[0][0] = -1;
            mirror[2][0] = 215 + 30 * std::sin(float(t) * 0.3f);
            mirror[2][1] = 70 + 25 * std::sin(float(t) * 0.21f);
            Sprite insect = rect(-12, -12, 24, 24);
            const float frame = float(t % 4) / 4.0f;
            insect.uvRects[0] = {frame, 0, frame + 0.25f, 1};
            draw(insect, textures[3].get(), 0, &mirror);
            // The strip: per row a bar and a label left of it.
            for (int row = 0; row < 3; ++row) {
                draw(rect(250, 54.2f + 40 * row, 60, 6, 0xFF8B5A2Bu), nullptr);
                for (int k = 0; k < 7; ++k)
                    draw(rect(190.6f + 8.4f * k, 52.2f + 40 * row, 7.2f, 9.6f, 0xFF3B2A1Au), textures[2].get(),
                         iGraphics::RF_USE_FILTERING);
            }
            graphics->end2D();
        };
        // Whole frames: another target, no picture kept yet, no pass to
        // compare with.
        for (int t = 0; t < 4; ++t) {
            scene(0);
            graphics->endFrame();
        }
        // Runs of 15 partial frames, the last of each compared with the same
        // frame drawn whole (a screenshot frame; the frame after it is whole).
        for (int t = 1; t < 64; ++t) {
            scene(t);
            graphics->endFrame();
            if (t % 16 != 15)
                continue;
            ASSERT_TRUE(device->keepsPicture()) << where;
            unsigned w = 0, h = 0;
            const std::vector<uint8_t> partial = picture(w, h);
            scene(t);
            const std::vector<uint8_t> whole = keptFrame(w, h);
            ASSERT_EQ(partial.size(), whole.size());
            for (size_t i = 0; i < whole.size(); i += 4) {
                const unsigned x = unsigned(i / 4 % w), y = unsigned(i / 4 / w);
                ASSERT_EQ(argbAt(partial, w, x, y), argbAt(whole, w, x, y)) << "frame " << t << " at " << x << "," << y << where;
            }
        }
    }
}
