// Whole frames on the GL device (SDL window, offscreen video driver): sprites
// of every render flag, alpha and colour, with and without letterboxing,
// compared with reference images and a few exact probe pixels.
//
// The references live in tests/fixtures/render/. They are written only when
// TK_UPDATE_REFERENCES=1 is set; look at them before keeping them. Without a
// GL context the tests are skipped, except under CI=true, where that fails.

#include "core/Exception.h"
#include "platform/RenderDeviceBase.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "render/Texture.h"
#include "support/MemorySettings.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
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

std::string referencePath(const std::string& name)
{
    return std::string(TK_FIXTURES_DIR) + "/render/" + name + ".png";
}

// RGBA rows, top first.
bool readPng(const std::string& path, std::vector<uint8_t>& rgba, unsigned& w, unsigned& h)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    w = image.width;
    h = image.height;
    return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
}

bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, unsigned w, unsigned h)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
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

    static uint32_t argbAt(const std::vector<uint8_t>& rgba, unsigned w, unsigned x, unsigned y)
    {
        const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
        return 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }

    void compareWithReference(const std::string& name, const std::vector<uint8_t>& rgba, unsigned w, unsigned h)
    {
        std::string path = referencePath(name);
        if (envIs("TK_UPDATE_REFERENCES", "1")) {
            ASSERT_TRUE(writePng(path, rgba, w, h)) << path;
            std::printf("wrote %s: check it by eye\n", path.c_str());
            return;
        }
        std::vector<uint8_t> expected;
        unsigned ew = 0, eh = 0;
        ASSERT_TRUE(readPng(path, expected, ew, eh))
            << path << " is missing; run with TK_UPDATE_REFERENCES=1 and check the image by eye";
        ASSERT_EQ(ew, w);
        ASSERT_EQ(eh, h);
        // Edges may rasterise a little differently from one GL to another;
        // colours within a few steps and a handful of edge pixels are fine.
        const int tolerance = 3;
        size_t bad = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            for (int c = 0; c < 3; ++c) {
                if (std::abs(int(rgba[i + c]) - int(expected[i + c])) > tolerance) {
                    ++bad;
                    break;
                }
            }
        }
        EXPECT_LE(bad, size_t(w) * h / 1000) << bad << " pixels differ from " << path;
        if (bad > size_t(w) * h / 1000)
            writePng(std::string(TK_BUILD_DIR) + "/" + name + ".actual.png", rgba, w, h);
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

TEST_F(GLFrameTest, LetterboxedFrameMatchesTheReference)
{
    // 400 x 240 logical into a 320 x 240 back buffer: scale 0.8, bars of 24
    // pixels top and bottom in the filler colour.
    settings.set(u"Graphics", u"width", u"320");
    settings.set(u"Graphics", u"height", u"240");
    settings.set(u"Graphics", u"base_width", u"400");
    settings.set(u"SideFiller", u"color", u"40,80,120");
    OPEN_OR_SKIP(320, 240);
    ASSERT_TRUE(graphics->isScaled());
    ASSERT_EQ(graphics->getLetterboxMode(), 2);
    buildTextures();
    drawScene();
    graphics->requestScreenshot();
    graphics->endFrame();
    unsigned w = 0, h = 0;
    std::vector<uint8_t> rgba = picture(w, h);

    EXPECT_EQ(argbAt(rgba, w, 160, 5), 0xFF285078u);    // top bar
    EXPECT_EQ(argbAt(rgba, w, 160, 235), 0xFF285078u);  // bottom bar
    EXPECT_EQ(argbAt(rgba, w, 2, 30), 0xFF000000u);     // picture background
    // The opaque red square (290..310, 210..230 logical) at 0.8 scale below the bar.
    EXPECT_EQ(argbAt(rgba, w, int(300 * 0.8f), int(24 + 220 * 0.8f)), 0xFFFF0000u);

    // The cursor at a window point finds the logical point under it.
    Point2 logical = graphics->screenToClient(Point2(240, 24 + 176));
    EXPECT_EQ(logical.x, 300);
    EXPECT_EQ(logical.y, 220);

    compareWithReference("gl_frame_letterbox", rgba, w, h);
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
} // namespace
