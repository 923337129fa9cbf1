// The OpenGL device on a hidden window of SDL's offscreen driver (Mesa's
// software renderer): pictures read back against reference images and exact
// probe pixels. Set TK_UPDATE_REFERENCES=1 to write the reference images
// again (then check them by eye).

#include "support/TestPaths.h"
#include "platform/GLRenderDevice.h"
#include "platform/PixelConversion.h"
#include "platform/SpriteVertex.h"
#include "platform/VertexShader.h"
#include "render/ImageDecoder.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Both sides are also written out as plain numbers in the cases: quads reach to 32, probes name
// fixed pixels, and the stored reference images have this size. Changing either constant means
// changing those with it and writing the references again.
constexpr uint32_t W = 32, H = 32;

using Fixtures::SPRITE_FVF;
using Fixtures::sVertex;

// Counts as a CI run only when the variable holds exactly "true"; "1" or "TRUE" does not. SetUp
// uses the answer to choose between failing and skipping when no device could be made.
bool onCI()
{
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// ---------------------------------------------------------------- reference images
fs::path referencePath(const std::string& name) { return fs::path(Fixtures::fixturesDir()) / "images" / "gl" / (name + ".png"); }

// Takes rows packed without padding, w * 4 bytes each, the top row first, and writes them as 8-bit
// RGBA. The directory is created on the way, so the first picture of a new set needs no
// preparation. The false result stands for a file that could not be opened for writing.
bool savePng(const fs::path& path, const std::vector<uint8_t>& bgra, uint32_t w, uint32_t h)
{
    fs::create_directories(path.parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The buffer holds blue first while a PNG stores red first. This makes libpng swap the two in
    // each row it writes, so it has to be set before the row loop.
    png_set_bgr(png);
    for (uint32_t y = 0; y < h; ++y)
        png_write_row(png, const_cast<uint8_t*>(&bgra[static_cast<size_t>(y) * w * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

// Reads the file in 4096-byte pieces into memory and hands the whole of it to the decoder. True
// says that the file could be opened and read; whether the picture has the expected size is left
// to the size comparison in matchReference.
bool loadPng(const fs::path& path, std::vector<uint8_t>& bgra)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::vector<uint8_t> data;
    uint8_t buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    std::fclose(f);
    sDecodedImage image;
    ImageDecoder::decodePNG(data.data(), data.size(), image);
    bgra = image.pixels;
    return true;
}

// ---------------------------------------------------------------- fixture
class GLDevice : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite, and the window and device it makes are shared
    // by all the tests. A step that fails leaves s_device null and its reason in s_error; SetUp
    // then reports that for each test instead of this function failing.
    static void SetUpTestSuite()
    {
        // Has to come before SDL_Init, which picks the video driver from this variable. The last
        // argument overrides a value already in the environment, so the tests open no window on a
        // real display.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            s_error = std::string("SDL_Init: ") + SDL_GetError();
            return;
        }
        s_window = SDL_CreateWindow("gl test", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!s_window) {
            s_error = std::string("SDL_CreateWindow: ") + SDL_GetError();
            return;
        }
        sPresentParams params;
        params.backBufferWidth = W;
        params.backBufferHeight = H;
        cGLRenderSystem system;
        iRenderDevice* device = nullptr;
        if (system.createDeviceOnSDLWindow(s_window, params, &device) != RD_OK)
            s_error = system.lastError();
        // The pointer started as null and the cast keeps null as null, so a creation that produced
        // no device is recognised later by s_device alone.
        s_device = static_cast<cGLRenderDevice*>(device);
        // The cases check the alpha the draws write, which only the
        // off-screen target keeps (a window's back buffer has no alpha).
        if (s_device)
            s_device->forceOffscreenTarget(true);
    }
    // The device goes before the window whose OpenGL context it draws with, and SDL is shut down
    // last. The null checks matter because this also runs when SetUpTestSuite gave up half way.
    static void TearDownTestSuite()
    {
        if (s_device)
            s_device->release();
        s_device = nullptr;
        if (s_window)
            SDL_DestroyWindow(s_window);
        SDL_Quit();
    }
    // Points the test at the shared device and puts it into a known state, so that no test depends
    // on the states left by the one before. FAIL and GTEST_SKIP both return from here, and
    // googletest then does not run the test body, which would otherwise use a null device.
    void SetUp() override
    {
        if (!s_device) {
            // A missing context is tolerated on a developer's machine, where the test is skipped.
            // On CI the same skip would hide that the whole suite no longer runs, so there it is a
            // failure.
            if (onCI())
                FAIL() << "no OpenGL 3.3 context: " << s_error;
            GTEST_SKIP() << "no OpenGL 3.3 context: " << s_error;
        }
        device = s_device;
        // Every test starts from the classic defaults.
        ASSERT_EQ(device->reset(device->getPresentParams()), RD_OK);
        setSpriteView();
    }
    // googletest calls this after a skipped or failed SetUp too; the list is then empty. Textures
    // go after each test while the shared device still exists. Anything a test creates without
    // adding it to the list must be released by that test.
    void TearDown() override
    {
        for (iRDTexture* t : textures)
            t->release();
    }

    // The renderer's 2D set-up: pixels with y down, z -1000..1000, and
    // lighting off.
    void setSpriteView()
    {
        sRDMatrix ortho;
        std::memset(ortho.m, 0, sizeof ortho.m);
        // The matrix is for row vectors, so the translation sits in row 3. x becomes x * 2/32 - 1,
        // taking 0 to -1 and 32 to 1; y becomes 1 - y * 2/32, taking 0 to 1 at the top and 32 to
        // -1 at the bottom.
        ortho.m[0][0] = 2.0f / W;
        ortho.m[1][1] = -2.0f / H;
        ortho.m[2][2] = 1.0f / 2000.0f;
        ortho.m[3][0] = -1.0f;
        ortho.m[3][1] = 1.0f;
        // Depth becomes z / 2000 + 0.5, so -1000 maps to 0, the quads' z of 0 to 0.5, and 1000 to
        // 1.
        ortho.m[3][2] = 1000.0f / 2000.0f;
        ortho.m[3][3] = 1.0f;
        // Kept because the shader test has to pass the same matrix on as shader constants; a
        // program of its own does not get it from setTransform.
        projection = ortho;
        device->setTransform(TS_PROJECTION, ortho);
        device->setRenderState(RS_LIGHTING, 0);
        device->setRenderState(RS_CULLMODE, CULL_NONE);
    }

    // A texture of the given ARGB pixels in the format.
    iRDTexture* texture(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb, uint32_t format = PF_A8R8G8B8)
    {
        // Copying the 32-bit values byte by byte gives BGRA order only on a little-endian machine:
        // 0xFFFF0000, opaque red, lies in memory as 00 00 FF FF. The conversion to the wanted
        // format starts from those bytes.
        std::vector<uint8_t> bgra(argb.size() * 4);
        std::memcpy(bgra.data(), argb.data(), bgra.size());
        std::vector<uint8_t> pixels;
        // EXPECT and not ASSERT here and below, because googletest's ASSERT macros contain a plain
        // return and cannot be used in a function that returns a value.
        EXPECT_TRUE(PixelConversion::fromBGRA(bgra.data(), w, h, format, pixels));
        iRDTexture* t = nullptr;
        EXPECT_EQ(device->createTexture(w, h, 1, 0, format, POOL_MANAGED, &t), RD_OK);
        sLockedRect locked;
        t->lockRect(0, locked, nullptr, 0);
        // The level is copied in one piece and the lock's row pitch is not looked at, so this
        // relies on the locked rows lying directly behind one another.
        std::memcpy(locked.bits, pixels.data(), pixels.size());
        t->unlockRect(0);
        // The list owns the texture from here on. Callers use the returned pointer for the length
        // of the test and must not release it themselves.
        textures.push_back(t);
        return t;
    }

    // A quad covering device pixels [x0, x1) x [y0, y1), laid out as the
    // sprite batcher does (positions minus half a pixel).
    void quad(float x0, float y0, float x1, float y1, uint32_t color, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1)
    {
        // Direct3D 8 puts pixel centres at whole coordinates, so edges at 3.5 and 27.5 enclose the
        // centres 4 to 27 when a caller asks for [4, 28). Without the shift the edges would run
        // exactly through pixel centres, and coverage would depend on the tie rule.
        const float h = 0.5f;
        // The order top-left, top-right, bottom-left, bottom-right makes a strip of two triangles
        // whose shared edge runs from top-right to bottom-left. Both coordinate sets get the same
        // values, so a second stage samples where the first does.
        sVertex v[4] = {{x0 - h, y0 - h, 0, color, u0, v0, u0, v0},
                        {x1 - h, y0 - h, 0, color, u1, v0, u1, v0},
                        {x0 - h, y1 - h, 0, color, u0, v1, u0, v1},
                        {x1 - h, y1 - h, 0, color, u1, v1, u1, v1}};
        ASSERT_EQ(device->drawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof(sVertex)), RD_OK);
    }

    // Clears to the colour and draws the texture's texels as they are over
    // the whole target.
    void drawTexels(iRDTexture* t, uint32_t clearColor)
    {
        // Expects a freshly reset device: argument 1 of stage 0 is not set here and has to be at
        // its default, the texture, and blending has to be off, so that the texture's alpha is
        // written and not mixed with the clear colour.
        device->clear(0, nullptr, CLEAR_TARGET, clearColor, 1, 0);
        device->setTexture(0, t);
        device->setTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
        device->setTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
        device->setVertexShader(SPRITE_FVF);
        ASSERT_EQ(device->beginScene(), RD_OK);
        // For a 4x4 texture this makes each texel a block of 8 x 8 pixels, which is what the
        // probes of the callers count on.
        quad(0, 0, 32, 32, 0xFFFFFFFF);
        device->endScene();
    }

    // Ends the scene and returns its picture and the program that drew last.
    std::vector<uint8_t> endPicture(GLint& program)
    {
        device->endScene();
        // Asked before the read-back, so the answer does not depend on what reading the picture
        // binds. It does rely on endScene leaving the program of the last draw current. Tests
        // compare this number to learn which kind of program was used.
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return picture();
    }

    // A device of its own on a second hidden window of the test's size,
    // drawing into that window; the caller releases both.
    static void secondDevice(SDL_Window*& window, sPresentParams& params, cGLRenderDevice*& device)
    {
        // The ASSERTs return from this helper only, not from the test that called it. Callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE; otherwise they would go on with a
        // null device. params comes back filled so that a caller can reset the device with the
        // same or changed values.
        window = SDL_CreateWindow("second", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr);
        params = sPresentParams();
        params.backBufferWidth = W;
        params.backBufferHeight = H;
        cGLRenderSystem system;
        iRenderDevice* made = nullptr;
        ASSERT_EQ(system.createDeviceOnSDLWindow(window, params, &made), RD_OK) << system.lastError();
        // Unlike the shared device, this one is not switched to the off-screen target, which is
        // what lets the back buffer test look at a real window swap.
        device = static_cast<cGLRenderDevice*>(made);
    }

    // The back buffer as the other helpers expect it: W * H pixels of four bytes, blue first, top
    // row first, no padding between rows.
    std::vector<uint8_t> picture()
    {
        std::vector<uint8_t> p;
        device->readBackBuffer(p);
        return p;
    }

    // Puts the four bytes together as 0xAARRGGBB, so a probe can be compared directly with the
    // colour constants handed to clear and the vertices. There is no range check: x must be below
    // W and y below H, and p must be a full picture.
    static uint32_t at(const std::vector<uint8_t>& p, uint32_t x, uint32_t y)
    {
        const uint8_t* q = &p[(y * W + x) * 4];
        return (uint32_t(q[3]) << 24) | (uint32_t(q[2]) << 16) | (uint32_t(q[1]) << 8) | q[0];
    }

    // Compares with the stored reference (every channel within 2).
    void matchReference(const std::string& name, const std::vector<uint8_t>& p)
    {
        const fs::path path = referencePath(name);
        const char* regenerate = std::getenv("TK_UPDATE_REFERENCES");
        if (regenerate && std::string(regenerate) == "1") {
            ASSERT_TRUE(savePng(path, p, W, H));
            return;
        }
        std::vector<uint8_t> ref;
        ASSERT_TRUE(loadPng(path, ref)) << "missing reference " << path << " (TK_UPDATE_REFERENCES=1 writes it)";
        // Must hold before the loop, which indexes both buffers with the same counter. It also
        // catches a stored picture of another size.
        ASSERT_EQ(ref.size(), p.size());
        int worst = 0;
        size_t where = 0;
        for (size_t i = 0; i < p.size(); ++i) {
            const int d = std::abs(int(p[i]) - int(ref[i]));
            if (d > worst)
                worst = d, where = i;
        }
        // Reports the place of the largest difference instead of one failure per byte. The byte
        // index is turned back into a position: 1234 is pixel 308, so column 308 % 32 = 20, row
        // 308 / 32 = 9, and channel 1234 % 4 = 2, which is red.
        EXPECT_LE(worst, 2) << name << ": pixel " << (where / 4) % W << "," << (where / 4) / W << " channel " << where % 4;
    }

    // The three statics live as long as the suite. googletest makes a new fixture object for each
    // test, so ordinary members could not carry the window and device from one test to the next.
    static inline SDL_Window* s_window = nullptr;
    static inline cGLRenderDevice* s_device = nullptr;
    static inline std::string s_error;
    // The shared device under a shorter name. It stays null until SetUp has found a device and is
    // not owned by the test.
    cGLRenderDevice* device = nullptr;
    sRDMatrix projection;
    std::vector<iRDTexture*> textures;
};

// 4x4 texture of 2x2 quadrants: red, green / blue at alpha 128, white at alpha 0.
const std::vector<uint32_t> QUADRANTS = {
    0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00, 0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00,
    0x800000FF, 0x800000FF, 0x00FFFFFF, 0x00FFFFFF, 0x800000FF, 0x800000FF, 0x00FFFFFF, 0x00FFFFFF,
};
// Opaque (32, 64, 96). The three channels differ from each other and from the texture colours, so
// a probe that shows this value was not touched by the draw, and blend results can be worked out
// by hand from it.
constexpr uint32_t CLEAR = 0xFF204060;
} // namespace

// A quad over [4, 28) is probed one pixel outside and one pixel inside each of its four edges. An
// error of a single pixel, or a picture read upside down by a row, changes at least one of the
// eight values.
TEST_F(GLDevice, PixelCentreRuleGivesExactCoverage)
{
    device->clear(0, nullptr, CLEAR_TARGET, 0xFF000000, 1, 0);
    device->setTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);  // diffuse only
    device->setVertexShader(SPRITE_FVF);
    ASSERT_EQ(device->beginScene(), RD_OK);
    quad(4, 4, 28, 28, 0xFFFFFFFF);
    device->endScene();
    const std::vector<uint8_t> p = picture();
    // Exactly the pixels 4..27 in both directions, y counted from the top.
    EXPECT_EQ(at(p, 3, 10), 0xFF000000u);
    EXPECT_EQ(at(p, 4, 10), 0xFFFFFFFFu);
    EXPECT_EQ(at(p, 27, 10), 0xFFFFFFFFu);
    EXPECT_EQ(at(p, 28, 10), 0xFF000000u);
    EXPECT_EQ(at(p, 10, 3), 0xFF000000u);
    EXPECT_EQ(at(p, 10, 4), 0xFFFFFFFFu);
    EXPECT_EQ(at(p, 10, 27), 0xFFFFFFFFu);
    EXPECT_EQ(at(p, 10, 28), 0xFF000000u);
}

// Winding is judged as seen on the screen, where y points down. SetUp switches culling off, so the
// test turns it on itself and changes it again between draws of the same scene, which also shows
// that the state is applied per draw.
TEST_F(GLDevice, CullingRemovesCounterClockwiseTriangles)
{
    device->clear(0, nullptr, CLEAR_TARGET, 0xFF000000, 1, 0);
    device->setRenderState(RS_CULLMODE, CULL_CCW);
    device->setTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    device->setVertexShader(SPRITE_FVF);
    // Left: top-left, top-right, bottom-left (clockwise on screen). Right: the reverse.
    const sVertex cw[3] = {{2, 2, 0, 0xFFFFFFFF, 0, 0, 0, 0}, {14, 2, 0, 0xFFFFFFFF, 0, 0, 0, 0}, {2, 14, 0, 0xFFFFFFFF, 0, 0, 0, 0}};
    const sVertex ccw[3] = {{18, 2, 0, 0xFFFFFFFF, 0, 0, 0, 0}, {18, 14, 0, 0xFFFFFFFF, 0, 0, 0, 0}, {30, 2, 0, 0xFFFFFFFF, 0, 0, 0, 0}};
    ASSERT_EQ(device->beginScene(), RD_OK);
    ASSERT_EQ(device->drawPrimitiveUP(PT_TRIANGLELIST, 1, cw, sizeof(sVertex)), RD_OK);
    ASSERT_EQ(device->drawPrimitiveUP(PT_TRIANGLELIST, 1, ccw, sizeof(sVertex)), RD_OK);
    // The state changes inside the scene. The two triangles already drawn must keep their result,
    // and only the next draw may use the reversed rule.
    device->setRenderState(RS_CULLMODE, CULL_CW);
    const sVertex both[3] = {{2, 20, 0, 0xFFFFFFFF, 0, 0, 0, 0}, {14, 20, 0, 0xFFFFFFFF, 0, 0, 0, 0}, {2, 30, 0, 0xFFFFFFFF, 0, 0, 0, 0}};
    ASSERT_EQ(device->drawPrimitiveUP(PT_TRIANGLELIST, 1, both, sizeof(sVertex)), RD_OK);
    device->endScene();
    // Each probe lies two pixels right of and two pixels below its triangle's top-left corner,
    // well inside the shape, so a black pixel there can only mean that the triangle was culled and
    // not that its edge was missed.
    const std::vector<uint8_t> p = picture();
    EXPECT_EQ(at(p, 4, 4), 0xFFFFFFFFu) << "clockwise drawn";
    EXPECT_EQ(at(p, 20, 4), 0xFF000000u) << "counter-clockwise culled";
    EXPECT_EQ(at(p, 4, 22), 0xFF000000u) << "clockwise culled by CULL_CW";
}

// Each case sets a few states on a freshly reset device and draws the quadrant texture once. The
// two probes check colours worked out by hand, which hold without any stored file, and the
// reference image then covers the rest of the picture, including its alpha.
TEST_F(GLDevice, CombinerAndBlendSettings)
{
    struct sCase
    {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything. A case
        // has to be expressed with constants alone.
        void (*setup)(iRenderDevice*);
        uint32_t vertexColor;
        // Exact probes: the middle of the red (top-left) and blue (bottom-left) quadrants.
        uint32_t red, blue;
    };
    const sCase cases[] = {
        {"modulate_blend", [](iRenderDevice* d) {
             d->setRenderState(RS_ALPHABLENDENABLE, 1);
             d->setRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
             d->setRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
             d->setTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
             d->setTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
             d->setTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
         },
         0xFF808080, 0xFF800000, 0xBF102070},  // red: (128,0,0); blue: 0.5*(0,0,128)+0.5*(32,64,96) = (16,32,112), alpha 0.25+0.5
        {"select_texture", [](iRenderDevice* d) { d->setTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1); }, 0xFF00FF00,
         0xFFFF0000, 0x800000FF},
        {"add", [](iRenderDevice* d) {
             // Adds the vertex colour (0, 64, 0) to the texel: red becomes (255, 64, 0) and blue
             // (0, 64, 255).
             d->setTextureStageState(0, TSS_COLOROP, TOP_ADD);
             d->setTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
         },
         0xFF004000, 0xFFFF4000, 0x800040FF},
        {"subtract_complement", [](iRenderDevice* d) {
             // The black vertex colour is complemented to white before the texel is taken from it,
             // so red (255, 0, 0) gives (0, 255, 255) and blue gives (255, 255, 0). With the
             // arguments the other way round, both probes would clamp to black.
             d->setTextureStageState(0, TSS_COLOROP, TOP_SUBTRACT);
             d->setTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE | TA_COMPLEMENT);
             d->setTextureStageState(0, TSS_COLORARG2, TA_TEXTURE);
         },
         0xFF000000, 0xFF00FFFF, 0x80FFFF00},
        {"additive_blend", [](iRenderDevice* d) {
             d->setRenderState(RS_ALPHABLENDENABLE, 1);
             d->setRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
             d->setRenderState(RS_DESTBLEND, BLEND_ONE);
             d->setTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
         },
         0xFFFFFFFF, 0xFFFF4060, 0xFF2040E0},  // blue: (32,64,96) + 0.5*(0,0,255)
        {"overlay_blend", [](iRenderDevice* d) {
             d->setRenderState(RS_ALPHABLENDENABLE, 1);
             d->setRenderState(RS_SRCBLEND, BLEND_DESTCOLOR);
             d->setRenderState(RS_DESTBLEND, BLEND_SRCALPHA);
             d->setTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
         },
         0xFFFFFFFF, 0xFF404060, 0xFF102090},  // red: (32 + 32, 0 + 64, 0 + 96); blue: (16, 32, 96 + 48)
        {"alpha_test_128", [](iRenderDevice* d) {
             d->setRenderState(RS_ALPHATESTENABLE, 1);
             d->setRenderState(RS_ALPHAFUNC, CMP_GREATER);
             d->setRenderState(RS_ALPHAREF, 128);
             d->setTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
         },
         0xFFFFFFFF, 0xFFFF0000, CLEAR},  // alpha 128 is not greater than 128
        {"two_stages", [](iRenderDevice* d) {
             // Stage 1 doubles the product of the grey vertex colour and the result of stage 0. 2
             // * 128 / 255 is just over 1, so the texture colour comes back unchanged. Without the
             // doubling, or with the vertex colour applied in stage 0 only, the probes would be
             // half as bright.
             d->setTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
             d->setTextureStageState(1, TSS_COLOROP, TOP_MODULATE2X);
             d->setTextureStageState(1, TSS_COLORARG1, TA_DIFFUSE);
             d->setTextureStageState(1, TSS_COLORARG2, TA_CURRENT);
         },
         0xFF808080, 0xFFFF0000, 0x800000FF},
        {"blend_diffuse_alpha", [](iRenderDevice* d) {
             // The vertex alpha 0x40, about 0.25, weighs the texel against the texture factor. Red
             // gives 0.25 * (255, 0, 0) + 0.75 * (0, 0, 255), which is (64, 0, 191); at the blue
             // probe both inputs are blue, so the weight does not show.
             d->setTextureStageState(0, TSS_COLOROP, TOP_BLENDDIFFUSEALPHA);
             d->setTextureStageState(0, TSS_COLORARG2, TA_TFACTOR);
             d->setRenderState(RS_TEXTUREFACTOR, 0xFF0000FF);
         },
         0x40FFFFFF, 0xFF4000BF, 0x400000FF},
        {"wireframe", [](iRenderDevice* d) {
             // The shared edge of the two triangles runs from (27.5, 3.5) to (3.5, 27.5), along
             // which x + y is 31. The blue probe (9, 22) lies on it, while (9, 9) is inside the
             // first triangle and has to keep the clear colour.
             d->setRenderState(RS_FILLMODE, FILL_WIREFRAME);
             d->setTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
         },
         0xFFFFFFFF, CLEAR, 0x80FFFFFF},  // the blue probe lies on the strip's diagonal edge
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the defaults again, so the states one setup leaves behind do not
        // reach the next. The projection and the lighting and culling states have to be set after
        // the reset, not before it.
        ASSERT_EQ(device->reset(device->getPresentParams()), RD_OK);
        setSpriteView();
        iRDTexture* t = texture(4, 4, QUADRANTS);
        device->clear(0, nullptr, CLEAR_TARGET, CLEAR, 1, 0);
        device->setTexture(0, t);
        device->setTexture(1, t);
        device->setVertexShader(SPRITE_FVF);
        // Comes after the common states, so a case can override whatever was set above it.
        c.setup(device);
        ASSERT_EQ(device->beginScene(), RD_OK);
        quad(4, 4, 28, 28, c.vertexColor);
        device->endScene();
        const std::vector<uint8_t> p = picture();
        // The quad fills pixels 4 to 27, which gives 12 pixels per quadrant and 6 per texel. Pixel
        // 9 is in the middle of the first quadrant and pixel 22 in the middle of the second one,
        // away from edges where rounding could pick the neighbour.
        const uint32_t red = at(p, 9, 9), blue = at(p, 9, 22);
        // Goes over bits 0, 8 and 16 only, so blue, green and red are compared here. The alpha
        // byte in the table is not checked by these probes; alpha is compared in matchReference.
        for (int shift = 0; shift < 24; shift += 8) {
            EXPECT_NEAR(int((red >> shift) & 0xFF), int((c.red >> shift) & 0xFF), 1) << std::hex << red << " vs " << c.red;
            EXPECT_NEAR(int((blue >> shift) & 0xFF), int((c.blue >> shift) & 0xFF), 1) << std::hex << blue << " vs " << c.blue;
        }
        matchReference(c.name, p);
    }
}

// Coordinates from 0 to 2 across 32 pixels repeat the 4-texel picture twice in each direction, 4
// pixels to a texel. Three cases differ in what lies beyond 1, the fourth in how texels are mixed.
TEST_F(GLDevice, AddressingAndFilteringModes)
{
    struct sCase
    {
        const char* name;
        uint32_t address;
        uint32_t filter;
    } cases[] = {
        {"address_wrap", TADDRESS_WRAP, TEXF_POINT},
        {"address_mirror", TADDRESS_MIRROR, TEXF_POINT},
        {"address_clamp", TADDRESS_CLAMP, TEXF_POINT},
        {"filter_linear", TADDRESS_CLAMP, TEXF_LINEAR},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(device->reset(device->getPresentParams()), RD_OK);
        setSpriteView();
        iRDTexture* t = texture(4, 4, QUADRANTS);
        device->clear(0, nullptr, CLEAR_TARGET, CLEAR, 1, 0);
        device->setTexture(0, t);
        device->setTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
        device->setTextureStageState(0, TSS_ADDRESSU, c.address);
        device->setTextureStageState(0, TSS_ADDRESSV, c.address);
        device->setTextureStageState(0, TSS_MAGFILTER, c.filter);
        device->setTextureStageState(0, TSS_MINFILTER, c.filter);
        device->setVertexShader(SPRITE_FVF);
        ASSERT_EQ(device->beginScene(), RD_OK);
        quad(0, 0, 32, 32, 0xFFFFFFFF, 0, 0, 2, 2);
        device->endScene();
        const std::vector<uint8_t> p = picture();
        // Pixel 20 samples u = 20/16 = 1.25 (texel 5 of a 4-texel repeat).
        const uint32_t probe = at(p, 20, 4) & 0x00FFFFFF;
        // At this probe mirror and clamp both give green; the stored pictures tell them apart, for
        // instance in the last texel column, where mirroring is back at red. The linear case has
        // no probe and rests on its reference alone.
        if (c.address == TADDRESS_WRAP) {
            EXPECT_EQ(probe, 0xFF0000u) << std::hex << probe;  // texel 1: red
        } else if (c.address == TADDRESS_MIRROR) {
            EXPECT_EQ(probe, 0x00FF00u) << std::hex << probe;  // mirrored texel 2: green
        } else if (c.filter == TEXF_POINT) {
            EXPECT_EQ(probe, 0x00FF00u) << std::hex << probe;  // clamped to the last column
        }
        matchReference(c.name, p);
    }
}

// The drawn texels are compared with the CPU expansion of what the texture stores, not with the
// colours put in. Formats that lose precision or alpha, the block-compressed ones included, can so
// be held to a tolerance of 1.
TEST_F(GLDevice, TextureFormatsLookAsTheirCpuExpansion)
{
    const std::vector<uint32_t> colours = {0xFFFF8000, 0x80123456, 0x40F0F0F0, 0xFF00FF7F};
    std::vector<uint32_t> pixels(16);
    // Spreads the four colours over 2x2 quadrants. Texel 13 is in row 3, column 1: (13 / 8) * 2 +
    // (13 % 4) / 2 is 2 + 0, so it gets the third colour.
    for (int i = 0; i < 16; ++i)
        pixels[i] = colours[(i / 8) * 2 + (i % 4) / 2];
    const uint32_t formats[] = {PF_A8R8G8B8, PF_X8R8G8B8, PF_R8G8B8, PF_R5G6B5, PF_A1R5G5B5, PF_X1R5G5B5, PF_A4R4G4B4,
                                PF_X4R4G4B4, PF_R3G3B2,   PF_A8R3G3B2, PF_A8,     PF_DXT1,     PF_DXT3,     PF_DXT5};
    for (bool cpu : {false, true}) {
        // Set before the textures are created, so both ways of getting a format onto the screen go
        // through the same 14 formats: handed to OpenGL as it is where the device does that, and
        // widened on the CPU first.
        device->forceCpuDecoding(cpu);
        for (uint32_t format : formats) {
            SCOPED_TRACE(std::string(PixelFormat::name(format)) + (cpu ? " (CPU decoded)" : ""));
            ASSERT_EQ(device->reset(device->getPresentParams()), RD_OK);
            setSpriteView();
            iRDTexture* t = texture(4, 4, pixels, format);
            // What the texture holds, widened on the CPU.
            std::vector<uint8_t> want;
            // Has to happen before drawTexels. Drawing uploads the texture and may let the CPU
            // copy go, after which levelData would no longer hold the pixels.
            PixelConversion::toBGRA(format, static_cast<cRDTextureImpl*>(t)->levelData().data(), 4, 4, want);
            drawTexels(t, 0);
            const std::vector<uint8_t> p = picture();
            for (int i = 0; i < 16; ++i) {
                // Each texel covers 8 x 8 pixels, and the probe is the pixel at offset (4, 4) in
                // its block. For texel 13 that is row 3 * 8 + 4 = 28 and column 1 * 8 + 4 = 12.
                const uint8_t* got = &p[(((i / 4) * 8 + 4) * W + (i % 4) * 8 + 4) * 4];
                for (int k = 0; k < 4; ++k)
                    EXPECT_NEAR(got[k], want[i * 4 + k], 1) << "texel " << i << " channel " << k;
            }
        }
    }
    // The device is shared with the tests that follow, so the switch is put back by hand.
    device->forceCpuDecoding(false);
}

// A picture drawn once lives in the GL texture alone (a software rasterizer
// holds it in this process too); whatever locks it later gets every level
// back exactly, and a write through a lock reaches the screen.
TEST_F(GLDevice, DrawnTextureLetsItsCpuCopyGoAndGivesItBackExactly)
{
    // Four levels of 8x8 .. 1x1, every texel its own value.
    iRDTexture* t = nullptr;
    ASSERT_EQ(device->createTexture(8, 8, 4, 0, PF_A8R8G8B8, POOL_MANAGED, &t), RD_OK);
    // Created directly and not through texture(), which makes a single level, so it has to be put
    // on the list for TearDown to release it.
    textures.push_back(t);
    auto* impl = static_cast<cRDTextureImpl*>(t);
    std::vector<std::vector<uint8_t>> want;
    for (uint32_t level = 0; level < 4; ++level) {
        sLockedRect locked;
        ASSERT_EQ(t->lockRect(level, locked, nullptr, 0), RD_OK);
        auto* bits = static_cast<uint8_t*>(locked.bits);
        const size_t bytes = PixelFormat::imageBytes(PF_A8R8G8B8, 8 >> level, 8 >> level);
        // Level 0 has 8 * 8 * 4 = 256 bytes, and since 7 is odd, i * 7 takes each byte value
        // exactly once there. The level term shifts the sequence, so neither swapped bytes nor
        // swapped levels can compare equal.
        for (size_t i = 0; i < bytes; ++i)
            bits[i] = static_cast<uint8_t>(i * 7 + level * 31 + 1);
        want.emplace_back(bits, bits + bytes);
        t->unlockRect(level);
    }
    // Remembered while the pixels are still in memory. After the copy has gone the texture must
    // give the same answer without them.
    const bool opaque = impl->isOpaque();
    EXPECT_TRUE(impl->holdsCpuCopy()) << "before its upload the copy is the only one";
    drawTexels(t, CLEAR);
    // The draw uploaded all that was written, so the CPU copy is no longer the only one and is
    // dropped. The read-only locks further down have to bring the data back.
    EXPECT_FALSE(impl->holdsCpuCopy());
    EXPECT_EQ(impl->isOpaque(), opaque);
    sSurfaceDesc desc;
    // The description must not depend on the pixels being there. Level 2 is 2x2 texels of 4 bytes,
    // so 16 bytes are expected.
    ASSERT_EQ(t->getLevelDesc(2, desc), RD_OK);
    EXPECT_EQ(desc.size, want[2].size());
    for (uint32_t level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        sLockedRect locked;
        // Locked for reading only, which brings a level back without marking it as changed. The
        // write lock further down is the one after which the copy has to stay.
        ASSERT_EQ(t->lockRect(level, locked, nullptr, LOCK_READONLY), RD_OK);
        const auto* bits = static_cast<const uint8_t*>(locked.bits);
        EXPECT_TRUE(std::equal(want[level].begin(), want[level].end(), bits));
        t->unlockRect(level);
    }

    // Written through a lock: drawn as written, and kept on the CPU from now
    // on (a texture that changes is not read back at every change).
    sLockedRect locked;
    ASSERT_EQ(t->lockRect(0, locked, nullptr, 0), RD_OK);
    auto* texels = static_cast<uint32_t*>(locked.bits);
    std::fill(texels, texels + 64, 0xFF00FF00u);
    t->unlockRect(0);
    // Only level 0 was rewritten. Mipmapping is switched off so that the smaller levels, which
    // still hold the old bytes, have no part in the draw.
    device->setTextureStageState(0, TSS_MIPFILTER, TEXF_NONE);
    drawTexels(t, CLEAR);
    EXPECT_EQ(at(picture(), 16, 16), 0xFF00FF00u);
    EXPECT_TRUE(impl->holdsCpuCopy());
}

// The callback supplies the pixels only when something needs them. The counter shows when that
// happens: not at creation, not for the size, once for the first draw, and not again for a later
// lock.
TEST_F(GLDevice, TextureFromASourceIsWholeOnTheFrameItFirstShows)
{
    std::vector<uint8_t> bgra(QUADRANTS.size() * 4);
    std::memcpy(bgra.data(), QUADRANTS.data(), bgra.size());
    int calls = 0;
    iRDTexture* t = nullptr;
    ASSERT_EQ(device->createTextureFromSource(4, 4, 0, PF_A8R8G8B8, POOL_MANAGED,
                                              [&](std::vector<uint8_t>& pixels) {
                                                  ++calls;
                                                  pixels = bgra;
                                                  return true;
                                              },
                                              &t),
              RD_OK);
    textures.push_back(t);
    auto* impl = static_cast<cRDTextureImpl*>(t);
    sSurfaceDesc desc;
    ASSERT_EQ(t->getLevelDesc(0, desc), RD_OK);
    EXPECT_EQ(desc.width, 4u);
    EXPECT_EQ(calls, 0) << "nothing needed the pixels yet";
    EXPECT_TRUE(impl->awaitsSource());

    drawTexels(t, CLEAR);
    const std::vector<uint8_t> p = picture();
    // Each probe is the pixel (4, 4) of an 8 x 8 texel block in a different quadrant, so the
    // picture is shown to be complete and the right way round on its very first frame, not filled
    // in on a later one.
    EXPECT_EQ(at(p, 4, 4), 0xFFFF0000u) << "the first frame already shows the picture";
    EXPECT_EQ(at(p, 28, 4), 0xFF00FF00u);
    EXPECT_EQ(at(p, 4, 28), 0x800000FFu);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(impl->holdsCpuCopy()) << "after the upload the texture alone holds it";
    sLockedRect locked;
    ASSERT_EQ(t->lockRect(0, locked, nullptr, LOCK_READONLY), RD_OK);
    EXPECT_TRUE(std::equal(bgra.begin(), bgra.end(), static_cast<const uint8_t*>(locked.bits)));
    t->unlockRect(0);
    EXPECT_EQ(calls, 1) << "the lock reads the texture back, not the source";

    // A source that fails leaves a transparent picture of the same size.
    iRDTexture* failed = nullptr;
    ASSERT_EQ(device->createTextureFromSource(4, 4, 0, PF_A8R8G8B8, POOL_MANAGED,
                                              [](std::vector<uint8_t>&) { return false; }, &failed),
              RD_OK);
    textures.push_back(failed);
    drawTexels(failed, CLEAR);
    // The target was cleared to an opaque colour, so reading zero in all four channels shows that
    // the quad was drawn with transparent texels. A draw that was left out would have kept the
    // clear colour.
    EXPECT_EQ(at(picture(), 16, 16), 0x00000000u);
}

// A texture that outlives its device (the renderer goes before the resources
// at the end) takes its pixels back before the context that held them goes.
TEST_F(GLDevice, TextureOutlivingItsDeviceKeepsItsPixels)
{
    // This test needs a device it can destroy while a texture made by it lives on, which the
    // shared one does not allow.
    SDL_Window* window = nullptr;
    sPresentParams params;
    cGLRenderDevice* second = nullptr;
    ASSERT_NO_FATAL_FAILURE(secondDevice(window, params, second));
    std::vector<uint32_t> argb(16);
    for (uint32_t i = 0; i < 16; ++i)
        argb[i] = 0x80000000u | (i * 0x0F0D0B);
    iRDTexture* t = nullptr;
    ASSERT_EQ(second->createTexture(4, 4, 1, 0, PF_A8R8G8B8, POOL_MANAGED, &t), RD_OK);
    sLockedRect locked;
    ASSERT_EQ(t->lockRect(0, locked, nullptr, 0), RD_OK);
    std::memcpy(locked.bits, argb.data(), 64);
    t->unlockRect(0);
    // The texture has to be used in a draw, since that is what uploads it and lets its CPU copy
    // go. What the triangle looks like is not checked. No projection is set, so its corners are
    // given directly in the range -1 to 1.
    second->setTexture(0, t);
    second->setVertexShader(SPRITE_FVF);
    second->setRenderState(RS_LIGHTING, 0);
    ASSERT_EQ(second->beginScene(), RD_OK);
    const sVertex v[3] = {{-1, -1, 0, 0xFFFFFFFF, 0, 0, 0, 0}, {1, -1, 0, 0xFFFFFFFF, 1, 0, 1, 0}, {-1, 1, 0, 0xFFFFFFFF, 0, 1, 0, 1}};
    ASSERT_EQ(second->drawPrimitiveUP(PT_TRIANGLELIST, 1, v, sizeof(sVertex)), RD_OK);
    second->endScene();
    second->setTexture(0, nullptr);
    auto* impl = static_cast<cRDTextureImpl*>(t);
    // Makes sure the test means something: at this point the pixels live only on the device that
    // is about to go.
    EXPECT_FALSE(impl->holdsCpuCopy());
    second->release();
    SDL_DestroyWindow(window);
    // Checked after both device and window are gone, so the bytes compared next can only come from
    // the copy taken during the release.
    ASSERT_TRUE(impl->holdsCpuCopy());
    EXPECT_EQ(std::memcmp(impl->levelData().data(), argb.data(), 64), 0);
    // Released by hand. The texture belongs to the second device and was never put on the list
    // that TearDown walks.
    t->release();
}

// Whether a window keeps its picture after a swap depends on the driver, so the test accepts
// either answer. It checks that the answer is found within three presents, that it is used
// consistently afterwards, and that the mark put into the frames for the check does not stay
// visible.
TEST_F(GLDevice, TheWindowsBackBufferIsCheckedOnTheFirstPresentsAndItsMarkNeverStays)
{
    SDL_Window* window = nullptr;
    sPresentParams params;
    cGLRenderDevice* second = nullptr;
    ASSERT_NO_FATAL_FAILURE(secondDevice(window, params, second));
    EXPECT_FALSE(second->keepsBackBuffer());
    EXPECT_EQ(second->keptBackBufferProbesLeft(), 3);
    // Each frame drawn whole in its own colour; while the check runs none
    // counts as kept, nor does the one that carried the last mark.
    const uint32_t colours[5] = {0xFF203040u, 0xFF405060u, 0xFF607080u, 0xFF8090A0u, 0xFFA0B0C0u};
    // The ASSERTs leave only this lambda, not the test. A clear is enough to draw the whole frame,
    // and drawsIntoWindow confirms that the frame did not go to the off-screen target, where the
    // check would mean nothing.
    auto frame = [&](uint32_t colour) {
        ASSERT_EQ(second->clear(0, nullptr, CLEAR_TARGET, colour, 1, 0), RD_OK);
        ASSERT_TRUE(second->drawsIntoWindow());
        ASSERT_EQ(second->present(), RD_OK);
    };
    for (int i = 0; i < 3; ++i) {
        frame(colours[i]);
        EXPECT_FALSE(second->keepsPicture()) << "frame " << i;
        // The condition is read as (kept or last round) ? 0 : 2 - i. With no positive answer the
        // count goes 2, 1, 0; as soon as the buffer is found to be kept, the remaining tries are
        // dropped and it is 0 at once.
        EXPECT_EQ(second->keptBackBufferProbesLeft(), second->keepsBackBuffer() || i == 2 ? 0 : 2 - i);
    }
    const bool kept = second->keepsBackBuffer();
    frame(colours[3]);
    // The first frame after the check carries no mark, so from here on the picture counts as kept
    // exactly when the back buffer is.
    EXPECT_EQ(second->keepsPicture(), kept);
    if (kept) {
        // What the swap left is the last frame, mark and all gone.
        std::vector<uint8_t> p;
        second->readBackBuffer(p);
        ASSERT_EQ(p.size(), size_t(W) * H * 4);
        // The first pixel of the last row, the bottom-left corner. It must show the colour of the
        // last frame and no trace of the mark.
        const uint8_t* corner = &p[((H - 1) * W) * 4];
        EXPECT_EQ((uint32_t(corner[3]) << 24) | (uint32_t(corner[2]) << 16) | (uint32_t(corner[1]) << 8) | corner[0], colours[3]);
    }
    // A reset that changes nothing keeps what was found; another size asks again.
    ASSERT_EQ(second->reset(params), RD_OK);
    EXPECT_EQ(second->keptBackBufferProbesLeft(), 0);
    EXPECT_EQ(second->keepsBackBuffer(), kept);
    // Draws once more after the unchanged reset, to show that the device still works in its window
    // before the size changes.
    frame(colours[4]);
    // Half the width is a different back buffer, so what was learned about the old one no longer
    // applies: the count has to start again at 3 and the answer falls back to not kept.
    params.backBufferWidth = W / 2;
    ASSERT_EQ(second->reset(params), RD_OK);
    EXPECT_EQ(second->keptBackBufferProbesLeft(), 3);
    EXPECT_FALSE(second->keepsBackBuffer());
    second->release();
    SDL_DestroyWindow(window);
}

TEST_F(GLDevice, ClearWithRectanglesCountsRowsFromTheTop)
{
    device->clear(0, nullptr, CLEAR_TARGET, 0xFF000000, 1, 0);
    // The rectangles are left, top, right, bottom with the last two not included: the first covers
    // columns 0 to 3, the second rows 30 and 31. The probes take a pixel on either side of each
    // boundary, so a flipped y would put the lower bar at the top.
    const sRDRect bars[2] = {{0, 0, 4, 32}, {0, 30, 32, 32}};
    ASSERT_EQ(device->clear(2, bars, CLEAR_TARGET, 0xFFFF0000, 1, 0), RD_OK);
    const std::vector<uint8_t> p = picture();
    EXPECT_EQ(at(p, 3, 0), 0xFFFF0000u);
    EXPECT_EQ(at(p, 4, 0), 0xFF000000u);
    EXPECT_EQ(at(p, 20, 30), 0xFFFF0000u);
    EXPECT_EQ(at(p, 20, 29), 0xFF000000u);
    // The render target surface reads the same picture.
    iRDSurface* target = nullptr;
    ASSERT_EQ(device->getRenderTarget(&target), RD_OK);
    sLockedRect locked;
    ASSERT_EQ(target->lockRect(locked, nullptr, LOCK_READONLY), RD_OK);
    // Byte 2 of the bottom-right pixel is its red channel, and the lower bar covers it. The offset
    // takes the locked rows to be W * 4 bytes apart.
    EXPECT_EQ(static_cast<const uint8_t*>(locked.bits)[(31 * W + 31) * 4 + 2], 0xFF);
    target->unlockRect();
    // The surface was handed out with a reference of its own, which the test gives back after
    // unlocking.
    target->release();
    EXPECT_EQ(device->present(), RD_OK);
}

// The same scene is drawn once by the fixed pipeline and once by a vertex shader that does the
// same work. Both pictures must agree within 1, which checks the translated program, the vertex
// declaration and the constants together.
TEST_F(GLDevice, TranslatedShaderDrawsTheFixedPicture)
{
    iRDTexture* t = texture(4, 4, QUADRANTS);
    // Sets all the states the picture needs on each call, so the two draws differ in nothing but
    // the shader. SPRITE_FVF selects the fixed pipeline, a handle from createVertexShader the
    // translated program.
    auto draw = [&](uint32_t shader) {
        device->clear(0, nullptr, CLEAR_TARGET, CLEAR, 1, 0);
        device->setTexture(0, t);
        device->setRenderState(RS_ALPHABLENDENABLE, 1);
        device->setRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
        device->setRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
        device->setTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
        device->setTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
        device->setTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
        device->setVertexShader(shader);
        EXPECT_EQ(device->beginScene(), RD_OK);
        quad(4, 4, 28, 28, 0xFFC08040);
        quad(10, 2, 20, 12, 0x80FFFFFF, 0.5f, 0.5f, 1, 1);
        device->endScene();
        return picture();
    };
    const std::vector<uint8_t> fixed = draw(SPRITE_FVF);

    std::vector<uint32_t> tokens;
    std::string error;
    ASSERT_TRUE(VS::assemble("vs.1.1\nm4x4 oPos, v0, c0\nmov oD0, v5\nmov oT0, v7\nmov oT1, v8\n", tokens, &error)) << error;
    // The declaration has to follow the layout of sVertex field by field: position in v0, colour
    // in v5, the two coordinate sets in v7 and v8. The assembled program reads these same
    // registers.
    const uint32_t decl[] = {declStream(0), declReg(0, DECLTYPE_FLOAT3), declReg(5, DECLTYPE_COLOR),
                             declReg(7, DECLTYPE_FLOAT2), declReg(8, DECLTYPE_FLOAT2), declEnd()};
    uint32_t handle = 0;
    // The size is given in bytes, hence four times the number of tokens.
    ASSERT_EQ(device->createVertexShader(decl, tokens.data(), static_cast<uint32_t>(tokens.size() * 4), &handle, 0), RD_OK);
    // c0-c3: the transposed view-projection, as the renderer sets it.
    float c[16];
    // m4x4 takes the dot product of the position with c0 to c3 in turn, so each constant must hold
    // a column of the row-vector matrix. c0 becomes (2/32, 0, 0, -1), which gives x * 0.0625 - 1,
    // or 0 for x = 16. The projection alone is enough because the test sets no world or view
    // matrix.
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            c[r * 4 + k] = projection.m[k][r];
    device->setVertexShaderConstant(0, c, 4);
    const std::vector<uint8_t> shaded = draw(handle);
    ASSERT_EQ(shaded.size(), fixed.size());
    int worst = 0;
    for (size_t i = 0; i < fixed.size(); ++i)
        worst = std::max(worst, std::abs(int(fixed[i]) - int(shaded[i])));
    EXPECT_LE(worst, 1);
    matchReference("shader_sprite", shaded);
    device->deleteVertexShader(handle);
}

TEST_F(GLDevice, TranslatedInstructionsComputeTheirResults)
{
    // Each program writes a colour from constants c4-c7; the quad covers the
    // whole target and the centre pixel is read.
    const float c4[4] = {0.25f, 0.5f, 2.0f, 4.0f};
    const float c5[4] = {0.5f, 0.25f, 0.125f, 1.0f};
    const float c6[4] = {1.0f, 0.0f, 0.75f, 0.5f};
    const float c7[4] = {0.2f, 0.4f, 0.6f, 0.8f};
    const float c10[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    const float c11[4] = {0.9f, 0.8f, 0.7f, 0.6f};
    struct sCase
    {
        // Stands between the line that passes the position through and the end of the program. The
        // expected values beside it are the plain arithmetic results: adding c5 and its reverse
        // gives 0.5 + 1.0 = 1.5 in red, and the clamping is left to the comparison.
        const char* body;
        float r, g, b, a;
    } cases[] = {
        {"mov oD0, c4.xyxy", 0.25f, 0.5f, 0.25f, 0.5f},
        {"add oD0, c5, c5.wzyx", 1.5f, 0.375f, 0.375f, 1.5f},
        {"mov r0, c4.x\nmul oD0, r0, c5", 0.125f, 0.0625f, 0.03125f, 0.25f},
        {"mov r0, c4.y\nmov r1, c6.w\nmad oD0, c5, r0, r1", 0.75f, 0.625f, 0.5625f, 1.0f},
        {"mov r0, -c5\nsub oD0, c6, -r0", 0.5f, -0.25f, 0.625f, -0.5f},
        {"rcp r0, c4.w\nmov oD0, r0", 0.25f, 0.25f, 0.25f, 0.25f},
        {"rsq r0.x, c4.w\nmov oD0, r0.x", 0.5f, 0.5f, 0.5f, 0.5f},
        {"mov r0, c6\ndp3 oD0, c5, r0", 0.09375f + 0.5f, 0.59375f, 0.59375f, 0.59375f},
        {"mov r1, c6\ndp4 r0, c5, r1\nmul oD0, r0, c4.x", 0.2734375f, 0.2734375f, 0.2734375f, 0.2734375f},
        {"mov r0, c6\nmin oD0, c5, r0", 0.5f, 0.0f, 0.125f, 0.5f},
        {"mov r0, c6\nmax oD0, c5, r0", 1.0f, 0.25f, 0.75f, 1.0f},
        {"mov r0, c6\nslt oD0, c5, r0", 1.0f, 0.0f, 1.0f, 0.0f},
        {"mov r0, c6\nsge oD0, c5, r0", 0.0f, 1.0f, 0.0f, 1.0f},
        {"exp r0, c4.x\nmul oD0, r0, c5.x", 0.5946f, 0.5946f, 0.5946f, 0.5946f},
        {"log r0, c4.w\nmul oD0, r0, c4.x", 0.5f, 0.5f, 0.5f, 0.5f},
        {"expp r0, c7.w\nmul oD0, r0, c5.x", 0.5f, 0.4f, 0.8706f, 0.5f},
        {"logp r0, c4.z\nmul oD0, r0, c5.x", 0.5f, 0.5f, 0.5f, 0.5f},
        {"lit oD0, c6.wwxx", 1.0f, 0.5f, 0.5f, 1.0f},  // x 0.5 > 0, y 0.5 ^ w 1.0
        {"mov r0, c4\ndst oD0, c5, r0", 1.0f, 0.125f, 0.125f, 4.0f},
        {"frc oD0, c7.wzyx", 0.8f, 0.6f, 0.4f, 0.2f},
        {"m3x3 oD0, c5, c5\nmov oD0.w, c5.w", 0.328125f, 0.59375f, 0.275f, 1.0f},
        {"mov r1, c7\nm3x2 r0, r1, c10\nmov oD0, r0", 0.28f, 0.92f, 0.0f, 0.0f},
        {"mov a0.x, c4.z\nmov oD0, c[a0.x + 8]", 0.1f, 0.2f, 0.3f, 0.4f},
        {"mov a0.x, c7.z\nmov oD0, c[a0.x + 10]", 0.1f, 0.2f, 0.3f, 0.4f},  // 0.6 floors to 0
        {"mov r3, c7\nmov r3.yw, c6.x\nmov oD0, r3", 0.2f, 1.0f, 0.6f, 1.0f},
        {"mov oD0, c6\nmov oD1, c4", 1.0f, 0.0f, 0.75f, 0.5f},
    };
    // Neighbours that make a wrong index show. With a0.x = 2 the program reads c[2 + 8], which is
    // c10; an address left at 0 would read c8 and draw black. In the other case 0.6 must become 0,
    // since rounding it up to 1 would read c11.
    const float c8[4] = {0, 0, 0, 0}, c9[4] = {0, 0, 0, 0};
    const float c12[4] = {0.9f, 0.8f, 0.7f, 0.6f};  // = c10 + 2
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.body);
        // No sprite view is set after this reset, because the program copies its position straight
        // to the output and uses no projection.
        ASSERT_EQ(device->reset(device->getPresentParams()), RD_OK);
        std::vector<uint32_t> tokens;
        std::string error;
        const std::string text = std::string("vs.1.1\nmov oPos, v0\n") + c.body + "\n";
        ASSERT_TRUE(VS::assemble(text, tokens, &error)) << error;
        const uint32_t decl[] = {declStream(0), declReg(0, DECLTYPE_FLOAT4), declEnd()};
        uint32_t handle = 0;
        ASSERT_EQ(device->createVertexShader(decl, tokens.data(), static_cast<uint32_t>(tokens.size() * 4), &handle, 0), RD_OK)
            << device->lastShaderError();
        // Set again for each case, as the device has just been reset. Constants 4 to 12 are loaded
        // whether or not the program reads them.
        device->setVertexShaderConstant(4, c4, 1);
        device->setVertexShaderConstant(5, c5, 1);
        device->setVertexShaderConstant(6, c6, 1);
        device->setVertexShaderConstant(7, c7, 1);
        device->setVertexShaderConstant(8, c8, 1);
        device->setVertexShaderConstant(9, c9, 1);
        device->setVertexShaderConstant(10, c10, 1);
        device->setVertexShaderConstant(11, c11, 1);
        device->setVertexShaderConstant(12, c12, 1);
        device->setVertexShader(handle);
        // Shows the program's colour output as it is: argument 2 is the diffuse colour for both
        // colour and alpha, so no texture takes part. Blending is not switched on, which lets the
        // alpha be read back as well.
        device->setTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
        device->setTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG2);
        device->setTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
        device->clear(0, nullptr, CLEAR_TARGET, 0, 1, 0);
        // Already in clip space with w = 1, covering the whole target. The corners are ordered so
        // that the first triangle runs clockwise on the screen. All four get the same colour, so
        // interpolation leaves it unchanged.
        const float clip[4][4] = {{-1, 1, 0.5f, 1}, {1, 1, 0.5f, 1}, {-1, -1, 0.5f, 1}, {1, -1, 0.5f, 1}};
        ASSERT_EQ(device->beginScene(), RD_OK);
        ASSERT_EQ(device->drawPrimitiveUP(PT_TRIANGLESTRIP, 2, clip, 16), RD_OK);
        device->endScene();
        const std::vector<uint8_t> p = picture();
        const uint32_t px = at(p, 16, 16);
        auto expect = [&](int shift, float value, const char* channel) {
            // Colour outputs are limited to 0..1 on their way to the target, so the expected value
            // is limited too: 1.5 is read back as 255 and -0.25 as 0.
            const float clamped = std::min(1.0f, std::max(0.0f, value));
            EXPECT_NEAR(int((px >> shift) & 0xFF), int(std::lround(clamped * 255.0f)), 2) << channel;
        };
        expect(16, c.r, "red");
        expect(8, c.g, "green");
        expect(0, c.b, "blue");
        expect(24, c.a, "alpha");
        // Each case makes a shader of its own, so each one is deleted before the next is created.
        device->deleteVertexShader(handle);
    }
}

namespace
{
// Every vertex part the fixed pipeline reads: position, normal, both colours
// and two texture coordinate sets.
struct sFullVertex
{
    float x, y, z;
    float nx, ny, nz;
    uint32_t diffuse, specular;
    float u0, v0, u1, v1;
};
// The order of the fields in the struct is the fixed order of these vertex parts, and the draw
// passes sizeof as the stride. Adding or moving a field without changing the flags would shift
// everything behind it.
constexpr uint32_t FULL_FVF = FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE | FVF_SPECULAR | FVF_TEX2;

// Positions of this kind are already in pixels and skip the transformation; rhw is 1 over the
// clip-space w. There is no normal, because such vertices are not lit.
struct sScreenVertex
{
    float x, y, z, rhw;
    uint32_t diffuse, specular;
    float u0, v0, u1, v1;
};
constexpr uint32_t SCREEN_FVF = FVF_XYZRHW | FVF_DIFFUSE | FVF_SPECULAR | FVF_TEX2;

// 4x4 textures where every texel differs in all four channels.
std::vector<uint32_t> variedTexels(uint32_t seed)
{
    std::vector<uint32_t> p(16);
    // For seed 0, texel 3 has alpha 51, red 255 - 39 = 216, green 159 and blue 291 & 0xFF = 35, so
    // 0x33D89F23. The masks let a channel wrap round instead of running into the one beside it.
    for (uint32_t i = 0; i < 16; ++i)
        p[i] = ((i * 17 + seed * 5) & 0xFF) << 24 | ((255 - i * 13 - seed) & 0xFF) << 16 | ((i * 53 + seed * 31) & 0xFF) << 8 |
               ((i * 97 + seed * 11) & 0xFF);
    return p;
}
} // namespace

// The programs generated for a state combination must draw exactly what the
// general uniform-driven programs draw: every combiner op for colour and
// alpha, every argument source and modifier, the second stage, unknown values,
// specular add, every alpha test function and the vertex-side variants.
TEST_F(GLDevice, GeneratedProgramsDrawLikeTheGeneralOnes)
{
    using Setup = std::function<void(iRenderDevice*)>;
    struct sCase
    {
        std::string name;
        Setup setup;
        uint32_t fvf = FULL_FVF;
    };
    std::vector<sCase> cases;
    // Sets all six combiner states of one stage, so a case leaves nothing of that stage to
    // defaults. It captures nothing, which lets the setups copy it cheaply.
    auto stage = [](iRenderDevice* d, uint32_t s, uint32_t colorOp, uint32_t c1, uint32_t c2, uint32_t alphaOp, uint32_t a1,
                    uint32_t a2) {
        d->setTextureStageState(s, TSS_COLOROP, colorOp);
        d->setTextureStageState(s, TSS_COLORARG1, c1);
        d->setTextureStageState(s, TSS_COLORARG2, c2);
        d->setTextureStageState(s, TSS_ALPHAOP, alphaOp);
        d->setTextureStageState(s, TSS_ALPHAARG1, a1);
        d->setTextureStageState(s, TSS_ALPHAARG2, a2);
    };
    // Every op on stage 0 (texture with diffuse) and on stage 1 (texture with current).
    const uint32_t ops[] = {TOP_SELECTARG1,  TOP_SELECTARG2,        TOP_MODULATE,          TOP_MODULATE2X,
                            TOP_MODULATE4X,  TOP_ADD,               TOP_ADDSIGNED,         TOP_ADDSIGNED2X,
                            TOP_SUBTRACT,    TOP_ADDSMOOTH,         TOP_BLENDDIFFUSEALPHA, TOP_BLENDTEXTUREALPHA,
                            TOP_BLENDFACTORALPHA, TOP_BLENDCURRENTALPHA, 0, 15, 99};
    // Two cases for each of the 17 values, with the same op used for colour and alpha. The last
    // three values in the list have no name here: the programs still have to agree on what they
    // draw.
    for (uint32_t op : ops) {
        cases.push_back({"stage0 op " + std::to_string(op),
                         [=](iRenderDevice* d) { stage(d, 0, op, TA_TEXTURE, TA_DIFFUSE, op, TA_TEXTURE, TA_DIFFUSE); }});
        cases.push_back({"stage1 op " + std::to_string(op), [=](iRenderDevice* d) {
                             // Stage 0 produces something that is neither the texture nor the
                             // diffuse colour, so stage 1 would give a different picture if it
                             // read one of those for current. The alpha arguments are in the
                             // opposite order to the colour ones, so mixing up the two sets shows
                             // as well.
                             stage(d, 0, TOP_ADDSIGNED, TA_TEXTURE, TA_DIFFUSE, TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE);
                             stage(d, 1, op, TA_TEXTURE, TA_CURRENT, op, TA_CURRENT, TA_TEXTURE);
                         }});
    }
    // Every source with every modifier, read on stage 1 where current is not the diffuse colour.
    const uint32_t sources[] = {TA_DIFFUSE, TA_CURRENT, TA_TEXTURE, TA_TFACTOR, TA_SPECULAR, 7};
    const uint32_t modifiers[] = {0, TA_COMPLEMENT, TA_ALPHAREPLICATE, TA_COMPLEMENT | TA_ALPHAREPLICATE};
    // Six sources times four modifiers make 24 cases. Each argument is used for both colour and
    // alpha; alpha replication changes the colour but not the alpha, so the two paths are told
    // apart.
    for (uint32_t source : sources)
        for (uint32_t modifier : modifiers) {
            const uint32_t arg = source | modifier;
            cases.push_back({"argument " + std::to_string(arg), [=](iRenderDevice* d) {
                                 stage(d, 0, TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE, TOP_ADD, TA_TEXTURE, TA_SPECULAR);
                                 stage(d, 1, TOP_MODULATE2X, arg, TA_TEXTURE, TOP_ADDSIGNED, arg, TA_CURRENT);
                             }});
        }
    // Disabled alpha ops keep the alpha before them; a disabled stage 0 ends the chain.
    cases.push_back({"alpha op disabled", [=](iRenderDevice* d) {
                         stage(d, 0, TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE, TOP_DISABLE, TA_TEXTURE, TA_DIFFUSE);
                         stage(d, 1, TOP_ADD, TA_TEXTURE, TA_CURRENT, TOP_DISABLE, TA_TEXTURE, TA_CURRENT);
                     }});
    cases.push_back({"stage0 disabled", [=](iRenderDevice* d) {
                         // Stage 1 is fully set up on purpose. It must have no effect, because the
                         // chain ends at the first stage whose colour op is disabled.
                         stage(d, 0, TOP_DISABLE, TA_TEXTURE, TA_DIFFUSE, TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE);
                         stage(d, 1, TOP_MODULATE, TA_TEXTURE, TA_CURRENT, TOP_MODULATE, TA_TEXTURE, TA_CURRENT);
                     }});
    cases.push_back({"specular add", [=](iRenderDevice* d) {
                         stage(d, 0, TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE, TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE);
                         d->setRenderState(RS_SPECULARENABLE, 1);
                     }});
    // The renderer's sprite set-up with each alpha test function (and an unknown one).
    for (uint32_t func = CMP_NEVER; func <= CMP_ALWAYS + 1; ++func)
        cases.push_back({"alpha test " + std::to_string(func), [=](iRenderDevice* d) {
                             stage(d, 0, TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE, TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE);
                             d->setRenderState(RS_ALPHATESTENABLE, 1);
                             d->setRenderState(RS_ALPHAFUNC, func);
                             d->setRenderState(RS_ALPHAREF, 0x33);
                         }});
    // Vertex-side variants: swapped coordinate sets, screen-space vertices, lighting.
    cases.push_back({"coordinate sets swapped", [=](iRenderDevice* d) {
                         stage(d, 0, TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE, TOP_SELECTARG1, TA_TEXTURE, TA_DIFFUSE);
                         stage(d, 1, TOP_ADD, TA_TEXTURE, TA_CURRENT, TOP_DISABLE, TA_TEXTURE, TA_CURRENT);
                         d->setTextureStageState(0, TSS_TEXCOORDINDEX, 1);
                         d->setTextureStageState(1, TSS_TEXCOORDINDEX, 0);
                     }});
    cases.push_back({"screen-space vertices",
                     [=](iRenderDevice* d) {
                         stage(d, 0, TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE, TOP_MODULATE, TA_TEXTURE, TA_SPECULAR);
                         d->setRenderState(RS_SPECULARENABLE, 1);
                     },
                     SCREEN_FVF});
    cases.push_back({"lit vertices", [=](iRenderDevice* d) {
                         stage(d, 0, TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE, TOP_MODULATE, TA_TEXTURE, TA_DIFFUSE);
                         // Turns lighting back on after setSpriteView switched it off. The normals
                         // differ between the corners, so the lit colour varies across the quad.
                         d->setRenderState(RS_LIGHTING, 1);
                         d->setRenderState(RS_AMBIENT, 0xFF202020);
                         sRDLight light;
                         light.diffuse = {0.8f, 0.6f, 0.4f, 1.0f};
                         light.direction = {0.3f, -0.4f, 0.8f};
                         d->setLight(0, light);
                         d->lightEnable(0, true);
                     }});

    // The four corners differ in colour and alpha for both sets, so the pixels between them also
    // test the interpolation and pass the alpha test in some places only.
    const uint32_t diffuse[4] = {0xFF2080C0, 0x80FF4010, 0x40A0A0A0, 0xC0306090};
    const uint32_t specular[4] = {0x10102030, 0x80403020, 0xF0000060, 0x40204020};
    const float corners[4][2] = {{4, 4}, {28, 4}, {4, 28}, {28, 28}};
    // Draws one case from the current states and reports the program used. The case's setup runs
    // last, so it overrides the common states. Which vertex struct is filled depends on the case's
    // format, and the two must match.
    auto draw = [&](const sCase& c, iRDTexture* t0, iRDTexture* t1, GLint& program) {
        device->clear(0, nullptr, CLEAR_TARGET, CLEAR, 1, 0);
        device->setTexture(0, t0);
        device->setTexture(1, t1);
        device->setRenderState(RS_TEXTUREFACTOR, 0x9060A0C0);
        device->setVertexShader(c.fvf);
        c.setup(device);
        EXPECT_EQ(device->beginScene(), RD_OK);
        if (c.fvf == SCREEN_FVF) {
            sScreenVertex v[4];
            for (int i = 0; i < 4; ++i)
                v[i] = {corners[i][0] - 0.5f, corners[i][1] - 0.5f, 0.5f, 1.0f, diffuse[i], specular[i],
                        float(i & 1), float(i >> 1), float(i >> 1), float(i & 1)};
            EXPECT_EQ(device->drawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof v[0]), RD_OK);
        } else {
            sFullVertex v[4];
            // The second coordinate set is the first with u and v exchanged, so a stage that reads
            // the wrong set samples a transposed picture. The x part of the normal grows from 0 to
            // 0.6 over the four corners.
            for (int i = 0; i < 4; ++i)
                v[i] = {corners[i][0] - 0.5f, corners[i][1] - 0.5f, 0, 0.2f * i, 0.5f, -1.0f, diffuse[i], specular[i],
                        float(i & 1), float(i >> 1), float(i >> 1), float(i & 1)};
            EXPECT_EQ(device->drawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof v[0]), RD_OK);
        }
        return endPicture(program);
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(device->reset(device->getPresentParams()), RD_OK);
        setSpriteView();
        iRDTexture* t0 = texture(4, 4, variedTexels(0));
        iRDTexture* t1 = texture(4, 4, variedTexels(7));
        // Three draws of the same case: a first one that may build a program, a second that has to
        // find it again, and one with the general program.
        GLint generated = 0, again = 0, general = 0;
        const std::vector<uint8_t> fast = draw(c, t0, t1, generated);
        // The same states find the program made for them.
        const size_t programs = device->programCount();
        // The same program with the same values has to give the same bytes, so no tolerance is
        // used here. An unchanged program number and count show that the second draw did not build
        // another one.
        EXPECT_EQ(draw(c, t0, t1, again), fast);
        EXPECT_EQ(again, generated);
        EXPECT_EQ(device->programCount(), programs);
        device->useGeneralPrograms(true);
        const std::vector<uint8_t> slow = draw(c, t0, t1, general);
        // Switched back at once, before the checks, because the device is shared with later cases
        // and tests.
        device->useGeneralPrograms(false);
        // A generated program that failed to build would fall back to the
        // general one and compare equal for nothing.
        EXPECT_NE(generated, general);
        EXPECT_EQ(device->failedProgramCount(), 0u);
        ASSERT_EQ(fast.size(), slow.size());
        int worst = 0;
        size_t where = 0;
        for (size_t i = 0; i < fast.size(); ++i) {
            const int d = std::abs(int(fast[i]) - int(slow[i]));
            if (d > worst)
                worst = d, where = i;
        }
        EXPECT_LE(worst, 1) << "pixel " << (where / 4) % W << "," << (where / 4) / W << " channel " << where % 4 << ": "
                            << int(fast[where]) << " vs " << int(slow[where]);
    }
}

// Runs of small sprites marked as such are drawn as one point each; the
// picture must be the one their two triangles each give: turned, stretched
// and tiny sprites, sprites across every edge of the target, blending (a
// pixel filled twice would show), both stages and swapped coordinate sets.
TEST_F(GLDevice, SmallSpritesDrawnAsPointsFillWhatTheirTrianglesFill)
{
    if (!device->drawsSpriteQuadsAsPoints())
        GTEST_SKIP() << "the driver's points are too small for sprites";
    // With four vertices each this makes 360, well within the range of the 16-bit indices used
    // below.
    const int SPRITES = 90;
    uint32_t seed = 12345;
    // A small generator with a fixed start value, so each run gets the same sprites and a failure
    // can be repeated. The upper 24 bits are divided by 2^24, which gives a fraction from 0 to
    // just under 1, scaled to the range asked for.
    auto next = [&](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
    };
    std::vector<sVertex> vertices;
    std::vector<uint16_t> indices;
    for (int i = 0; i < SPRITES; ++i) {
        // Across at most 16 units, as the batcher marks them.
        const float w = next(0.6f, 11.0f), h = next(0.6f, 11.0f), a = next(0.0f, 6.3f);
        // Centres may lie up to 6 pixels outside the target, which puts some sprites across its
        // edges and some out of sight. The sine and cosine are worked out once and used for all
        // four corners.
        const float cx = next(-6.0f, W + 6.0f), cy = next(-6.0f, H + 6.0f), c = std::cos(a), sn = std::sin(a);
        // Alpha is at least 64, so a pixel blended twice differs visibly from one blended once.
        const uint32_t color = uint32_t(next(64, 255)) << 24 | uint32_t(next(0, 255)) << 16 | uint32_t(next(0, 255)) << 8 |
                               uint32_t(next(0, 255));
        const float u0 = next(0.0f, 0.5f), v0 = next(0.0f, 0.5f), u1 = u0 + next(0.2f, 0.5f), v1 = v0 + next(0.2f, 0.5f);
        const float sx[4] = {-w / 2, w / 2, -w / 2, w / 2}, sy[4] = {-h / 2, -h / 2, h / 2, h / 2};
        const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
        const uint16_t base = uint16_t(vertices.size());
        // Turns each corner about the centre and then takes off the usual half pixel. The second
        // coordinate set mirrors u and halves v, so the case that swaps the sets draws something
        // different.
        for (int k = 0; k < 4; ++k)
            vertices.push_back({cx + sx[k] * c - sy[k] * sn - 0.5f, cy + sx[k] * sn + sy[k] * c - 0.5f, 0, color, us[k], vs[k],
                                1.0f - us[k], vs[k] * 0.5f});
        // Two triangles over the corners, sharing the edge between 1 and 2. Sprite 2 starts at
        // vertex 8 and gives the indices 8, 10, 9 and 9, 10, 11.
        for (uint16_t k : {0, 2, 1, 1, 2, 3})
            indices.push_back(uint16_t(base + k));
    }
    iRDVertexBuffer* vb = nullptr;
    iRDIndexBuffer* ib = nullptr;
    // Made once, before the resets of the cases below, and used by all of them. The managed pool
    // is what lets the buffers outlast a device reset.
    ASSERT_EQ(device->createVertexBuffer(uint32_t(vertices.size() * sizeof(sVertex)), USAGE_WRITEONLY, SPRITE_FVF, POOL_MANAGED, &vb),
              RD_OK);
    ASSERT_EQ(device->createIndexBuffer(uint32_t(indices.size() * 2), USAGE_WRITEONLY, PF_INDEX16, POOL_MANAGED, &ib), RD_OK);
    void* data = nullptr;
    ASSERT_EQ(vb->lock(0, 0, &data, 0), RD_OK);
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(sVertex));
    vb->unlock();
    ASSERT_EQ(ib->lock(0, 0, &data, 0), RD_OK);
    std::memcpy(data, indices.data(), indices.size() * 2);
    ib->unlock();

    struct sCase
    {
        const char* name;
        std::function<void(iRenderDevice*)> setup;
    } cases[] = {
        {"texture times colour", [](iRenderDevice*) {}},
        {"second stage",
         [this](iRenderDevice* d) {
             // Creates a texture on each call, so twice per case. The fixture's list keeps them
             // until TearDown, which is why this setup captures the test object.
             d->setTexture(1, texture(4, 4, variedTexels(9)));
             d->setTextureStageState(1, TSS_COLOROP, TOP_MODULATE2X);
             d->setTextureStageState(1, TSS_COLORARG1, TA_TEXTURE);
             d->setTextureStageState(1, TSS_COLORARG2, TA_CURRENT);
         }},
        {"coordinate sets swapped", [](iRenderDevice* d) { d->setTextureStageState(0, TSS_TEXCOORDINDEX, 1); }},
        {"alpha test, wrapping", [](iRenderDevice* d) {
             d->setRenderState(RS_ALPHATESTENABLE, 1);
             d->setRenderState(RS_ALPHAFUNC, CMP_GREATER);
             d->setRenderState(RS_ALPHAREF, 0x60);
             d->setTextureStageState(0, TSS_ADDRESSU, TADDRESS_WRAP);
         }},
    };
    auto draw = [&](const sCase& c, GLint& program) {
        device->clear(0, nullptr, CLEAR_TARGET, CLEAR, 1, 0);
        device->setTexture(0, texture(4, 4, variedTexels(3)));
        device->setRenderState(RS_ALPHABLENDENABLE, 1);
        device->setRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
        device->setRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
        // Marks the following draws as runs of sprite quads. The mark is set for the triangle
        // picture too; the only thing that differs between the two pictures is the switch on the
        // device.
        device->setRenderState(RS_SPRITEQUADS, 1);
        device->setVertexShader(SPRITE_FVF);
        c.setup(device);
        EXPECT_EQ(device->beginScene(), RD_OK);
        device->setStreamSource(0, vb, sizeof(sVertex));
        // Two draws, the second from a vertex that is not a multiple of four sprites' worth.
        device->setIndices(ib, 0);
        // The first draw takes sprites 0 to 32: vertices 0 to 131 and 66 triangles. The second
        // starts at vertex 132 and index 198 with the other 57 sprites, 228 vertices and 114
        // triangles. Order matters because the sprites overlap and are blended.
        EXPECT_EQ(device->drawIndexedPrimitive(PT_TRIANGLELIST, 0, 4 * 33, 0, 2 * 33), RD_OK);
        EXPECT_EQ(device->drawIndexedPrimitive(PT_TRIANGLELIST, 4 * 33, 4 * (SPRITES - 33), 6 * 33, 2 * (SPRITES - 33)), RD_OK);
        return endPicture(program);
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(device->reset(device->getPresentParams()), RD_OK);
        setSpriteView();
        GLint asPoints = 0, asTriangles = 0;
        const std::vector<uint8_t> points = draw(c, asPoints);
        device->drawSpriteQuadsAsPoints(false);
        const std::vector<uint8_t> triangles = draw(c, asTriangles);
        device->drawSpriteQuadsAsPoints(true);
        // Two different programs show that the first picture really came from points. If both
        // draws had used triangles, the comparison below would pass without testing anything.
        EXPECT_NE(asPoints, asTriangles);
        EXPECT_EQ(device->failedProgramCount(), 0u);
        // A pixel centre a hair's breadth from a sprite's edge may fall on
        // either side: the rasterizer snaps corners to a 1/256 pixel grid,
        // the points work in floats. Anything more than such ties shows.
        int differing = 0;
        // Counts pixels and not channels: the inner loop stops at the first channel that is more
        // than 2 off, so one pixel adds at most 1.
        for (size_t i = 0; i < points.size(); i += 4) {
            for (size_t k = 0; k < 4; ++k) {
                if (std::abs(int(points[i + k]) - int(triangles[i + k])) > 2) {
                    ++differing;
                    break;
                }
            }
        }
        EXPECT_LE(differing, 3) << "of " << W * H << " pixels";
    }
    // The buffers are not on the fixture's texture list, so the test releases them itself, after
    // the last case that draws from them.
    vb->release();
    ib->release();
}

// Draws that share a program but differ in uniform-only states (texture
// factor, alpha reference, world matrix) each get their own values.
TEST_F(GLDevice, StatesOutsideTheProgramKeyReachEveryDraw)
{
    device->clear(0, nullptr, CLEAR_TARGET, CLEAR, 1, 0);
    device->setVertexShader(SPRITE_FVF);
    // Colour comes from the texture factor and alpha from the vertices, so each quad's colour
    // shows which factor its draw used, and its alpha decides the alpha test.
    device->setTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    device->setTextureStageState(0, TSS_COLORARG1, TA_TFACTOR);
    device->setTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
    device->setTextureStageState(0, TSS_ALPHAARG1, TA_DIFFUSE);
    device->setRenderState(RS_ALPHATESTENABLE, 1);
    device->setRenderState(RS_ALPHAFUNC, CMP_GREATER);
    ASSERT_EQ(device->beginScene(), RD_OK);
    device->setRenderState(RS_ALPHAREF, 0x40);
    device->setRenderState(RS_TEXTUREFACTOR, 0xFFFF0000);
    quad(0, 0, 8, 8, 0x80FFFFFF);
    // Only the factor changes between these two draws, inside one scene. If the value were
    // uploaded only when the program changes, the second quad would come out red as well.
    device->setRenderState(RS_TEXTUREFACTOR, 0xFF00FF00);
    quad(8, 0, 16, 8, 0x80FFFFFF);
    device->setRenderState(RS_ALPHAREF, 0xC0);
    quad(16, 0, 24, 8, 0x80FFFFFF);  // alpha 0x80 is not above 0xC0
    sRDMatrix shift;
    std::memset(shift.m, 0, sizeof shift.m);
    for (int i = 0; i < 4; ++i)
        shift.m[i][i] = 1;
    shift.m[3][1] = 16;  // 16 pixels down
    device->setTransform(TS_WORLD, shift);
    // The same corners as the first quad, moved by the world matrix to rows 16 to 23. Its alpha of
    // 0xFF passes the reference of 0xC0 that is still set, and the factor is still green.
    quad(0, 0, 8, 8, 0xFFFFFFFF);
    device->endScene();
    const std::vector<uint8_t> p = picture();
    EXPECT_EQ(at(p, 4, 4), 0x80FF0000u);
    EXPECT_EQ(at(p, 12, 4), 0x8000FF00u);
    EXPECT_EQ(at(p, 20, 4), CLEAR);
    EXPECT_EQ(at(p, 4, 20), 0xFF00FF00u);
    // Lies between the first quad and the moved one. The clear colour here shows that the quad was
    // moved as a whole and not stretched down from its old place.
    EXPECT_EQ(at(p, 4, 12), CLEAR);
}

namespace
{
// Position and normal only, matching the format used in the lighting test. With no colours in the
// vertices, the material supplies them.
struct sLitVertex
{
    float x, y, z, nx, ny, nz;
};

struct sVec
{
    float x, y, z;
};

float dot(const sVec& a, const sVec& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The length must not be zero, because it is divided by without a check. The callers pass light
// directions and probe points away from the origin.
sVec unit(const sVec& v)
{
    const float l = std::sqrt(dot(v, v));
    return {v.x / l, v.y / l, v.z / l};
}

// One vertex lit as Direct3D 8 lights it, written from its formulas: colour =
// Ca (Ga + sum atten spot La) + sum Cd Ld max(N.L, 0) atten spot + Ce, each
// channel clamped to 0..1, alpha the material's diffuse alpha. atten = 1 for a
// directional light, else 1 / (a0 + a1 d + a2 d^2) and no light beyond the
// range; spot = 1 inside theta / 2, 0 outside phi / 2, between them
// ((rho - cos(phi / 2)) / (cos(theta / 2) - cos(phi / 2)))^falloff.
uint32_t direct3DLit(const sRDMaterial& m, const sRDColor& global, const sRDLight& light, const sVec& p, const sVec& n)
{
    float atten = 1, spot = 1;
    sVec toLight{0, 0, 0};
    if (light.type == LIGHT_DIRECTIONAL) {
        // A light's direction is the way its rays travel, while the formula needs the way from the
        // surface to the light, hence the minus signs.
        toLight = unit({-light.direction.x, -light.direction.y, -light.direction.z});
    } else {
        const sVec d{light.position.x - p.x, light.position.y - p.y, light.position.z - p.z};
        const float dist = std::sqrt(dot(d, d));
        if (dist > light.range) {
            // Beyond the range the light's ambient part goes too, since it is multiplied by atten.
            // What remains is the global ambient and the emissive colour; toLight stays zero, so
            // the diffuse term is zero as well.
            atten = 0;
        } else {
            toLight = {d.x / dist, d.y / dist, d.z / dist};
            atten = 1.0f / (light.attenuation0 + light.attenuation1 * dist + light.attenuation2 * dist * dist);
            if (light.type == LIGHT_SPOT) {
                const sVec axis = unit({light.direction.x, light.direction.y, light.direction.z});
                // The cosine of the angle between the cone's axis and the line from the light to
                // the point. toLight runs the opposite way, which the minus sign makes up for. A
                // larger rho means closer to the axis.
                const float rho = -dot(axis, toLight);
                const float inner = std::cos(light.theta / 2), outer = std::cos(light.phi / 2);
                // At 30 degrees with half angles of 20 and 40, this is (0.866 - 0.766) / (0.940 -
                // 0.766) = 0.576, and 0.331 with a falloff of 2. If both angles are equal, one of
                // the first two branches is taken, so the division by zero is not reached.
                spot = rho > inner ? 1.0f : rho <= outer ? 0.0f : std::pow((rho - outer) / (inner - outer), light.falloff);
            }
        }
    }
    // A surface turned away from the light gets no diffuse part, but still the light's ambient
    // part. Without the limit the negative product would darken it.
    const float lambert = std::max(dot(n, toLight), 0.0f);
    // One colour channel: material ambient, global ambient, light ambient, material diffuse, light
    // diffuse, emissive. The limit to 0..1 is applied to the finished sum, not to its parts, and
    // the result is rounded to a byte.
    auto channel = [&](float ca, float ga, float la, float cd, float ld, float ce) {
        const float v = ca * (ga + atten * spot * la) + cd * ld * lambert * atten * spot + ce;
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    const uint32_t r = channel(m.ambient.r, global.r, light.ambient.r, m.diffuse.r, light.diffuse.r, m.emissive.r);
    const uint32_t g = channel(m.ambient.g, global.g, light.ambient.g, m.diffuse.g, light.diffuse.g, m.emissive.g);
    const uint32_t b = channel(m.ambient.b, global.b, light.ambient.b, m.diffuse.b, light.diffuse.b, m.emissive.b);
    const uint32_t a = static_cast<uint32_t>(std::lround(std::clamp(m.diffuse.a, 0.0f, 1.0f) * 255.0f));
    return a << 24 | r << 16 | g << 8 | b;
}
} // namespace

TEST_F(GLDevice, FixedFunctionLightingFollowsTheDirect3DFormulas)
{
    // Each probe is a quad a thousandth of a unit wide at a point p with the
    // normal n, lit by one light and blown up by its own projection to an
    // 8 x 8 block, so the block shows the lighting of that one point.
    sRDMaterial material;
    material.diffuse = {0.8f, 0.6f, 0.4f, 0.75f};
    material.ambient = {0.5f, 0.5f, 0.5f, 1.0f};
    material.emissive = {0.05f, 0.0f, 0.1f, 1.0f};
    const sRDColor global{0.1f, 0.1f, 0.1f, 1.0f};
    const float pi = 3.14159265f;

    sRDLight sun;
    sun.type = LIGHT_DIRECTIONAL;
    sun.diffuse = {1.0f, 0.9f, 0.8f, 1.0f};
    sun.ambient = {0.2f, 0.2f, 0.2f, 1.0f};
    sun.direction = {0.0f, 0.0f, 1.0f};
    sRDLight lamp;
    lamp.type = LIGHT_POINT;
    lamp.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    lamp.ambient = {0.1f, 0.2f, 0.3f, 1.0f};
    // The divisor is 0.5 + 0.25 d + 0.125 d^2. At a distance of 2 it is 1.5 and at 5 it is 4.875,
    // so each coefficient has a visible share. The range of 6 lies between the probes at 5 and 7.
    lamp.attenuation0 = 0.5f, lamp.attenuation1 = 0.25f, lamp.attenuation2 = 0.125f;
    lamp.range = 6.0f;
    sRDLight spot;
    spot.type = LIGHT_SPOT;
    spot.diffuse = {0.9f, 1.0f, 0.7f, 1.0f};
    spot.ambient = {0.3f, 0.1f, 0.1f, 1.0f};
    spot.direction = {0.0f, 0.0f, 1.0f};
    spot.attenuation0 = 1.0f;
    spot.range = 20.0f;
    // Full cone angles, in radians: the cone is fully lit up to 20 degrees off its axis and dark
    // from 40. The probes at 0, 15, 30 and 45 degrees fall into each of the three zones.
    spot.theta = 40.0f * pi / 180.0f;
    spot.phi = 80.0f * pi / 180.0f;
    spot.falloff = 1.0f;
    sRDLight sharpSpot = spot;
    sharpSpot.falloff = 2.0f;

    // A point 4 units from the spot's origin, the angle off its axis, facing it.
    auto offAxis = [](float degrees) {
        const float a = degrees * 3.14159265f / 180.0f;
        return sVec{0.0f, 4.0f * std::sin(a), 4.0f * std::cos(a)};
    };
    // Turning the normal straight at the light makes N.L equal to 1, so the spot probes differ
    // only through the cone. It must not be given the origin itself.
    auto facingOrigin = [](const sVec& p) { return unit({-p.x, -p.y, -p.z}); };
    struct Probe
    {
        const char* what;
        const sRDLight* light;
        sVec p, n;
    };
    // The sine of 60 degrees. The normal (0, -s60, -0.5) has length 1, and its product with the
    // direction to the sun, (0, 0, -1), is 0.5.
    const float s60 = 0.8660254f;
    const Probe probes[] = {
        {"sun, facing it", &sun, {0, 0, 1}, {0, 0, -1}},
        {"sun, at 60 degrees", &sun, {0, 0, 1}, {0, -s60, -0.5f}},
        {"sun, from behind", &sun, {0, 0, 1}, {0, 0, 1}},
        {"sun, edge on", &sun, {0, 0, 1}, {1, 0, 0}},
        {"lamp, 2 away, facing it", &lamp, {0, 0, 2}, {0, 0, -1}},
        {"lamp, at 45 degrees", &lamp, {0, 1, 1}, {0, 0, -1}},
        {"lamp, 5 away, facing it", &lamp, {3, 0, 4}, {-0.6f, 0, -0.8f}},
        {"lamp, out of range", &lamp, {0, 0, 7}, {0, 0, -1}},
        {"spot, on its axis", &spot, offAxis(0), facingOrigin(offAxis(0))},
        {"spot, inside theta", &spot, offAxis(15), facingOrigin(offAxis(15))},
        {"spot, in the falloff", &spot, offAxis(30), facingOrigin(offAxis(30))},
        {"spot, outside phi", &spot, offAxis(45), facingOrigin(offAxis(45))},
        {"sharp spot, in the falloff", &sharpSpot, offAxis(30), facingOrigin(offAxis(30))},
    };

    device->clear(0, nullptr, CLEAR_TARGET, CLEAR, 1, 0);
    device->setVertexShader(FVF_XYZ | FVF_NORMAL);
    device->setRenderState(RS_LIGHTING, 1);
    // 0x19 is 25, and 25 / 255 = 0.098, slightly below the 0.1 used in the formula. Multiplied by
    // the material's ambient of 0.5 this is about a quarter of a colour step, well within the
    // tolerance of 2.
    device->setRenderState(RS_AMBIENT, 0xFF191919u);  // the global ambient, 0.1
    // The picture shows the lit vertex colour itself, alpha included.
    device->setTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
    device->setTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE);
    device->setTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
    device->setTextureStageState(0, TSS_ALPHAARG1, TA_DIFFUSE);
    device->setMaterial(material);
    ASSERT_EQ(device->beginScene(), RD_OK);
    const float half = 0.0005f;
    // Eight pixels are 8 / 32 * 2 = 0.5 in clip space, and the quad is 0.001 wide, so the factor
    // is 500.
    const float scale = (8.0f / W * 2.0f) / (2.0f * half);
    for (size_t k = 0; k < std::size(probes); ++k) {
        const Probe& pr = probes[k];
        // The same light slot is rewritten between the draws of one scene, so each draw has to be
        // lit with the light set just before it and not with the last one of the loop.
        device->setLight(0, *pr.light);
        device->lightEnable(0, true);
        // The centre of the probe's 8 x 8 cell, four cells to a row. Probe 5 is in column 1 and
        // row 1, so its centre is pixel 12 both ways: x is 12 / 32 * 2 - 1 = -0.25 and y is 0.25.
        const float cx = (float(k % 4) * 8 + 4) / W * 2 - 1, cy = 1 - (float(k / 4) * 8 + 4) / H * 2;
        sRDMatrix blowUp;
        std::memset(blowUp.m, 0, sizeof blowUp.m);
        // Maps the probe point to the cell's centre and half a quad to 500 * 0.0005 = 0.25, which
        // is 4 pixels. The enlarging is done in the projection because lighting is worked out
        // before it; in the world matrix it would move the points and change distances and
        // normals.
        blowUp.m[0][0] = scale;
        blowUp.m[1][1] = scale;
        // Keeps the depth of all probes in range: the farthest one, at z = 7, ends up at 0.07.
        blowUp.m[2][2] = 0.01f;
        blowUp.m[3][0] = cx - pr.p.x * scale;
        blowUp.m[3][1] = cy - pr.p.y * scale;
        blowUp.m[3][3] = 1;
        device->setTransform(TS_PROJECTION, blowUp);
        // y points up in this projection, so the corners with + half come first to keep the order
        // top-left, top-right, bottom-left, bottom-right. All four have the same normal.
        const sLitVertex v[4] = {{pr.p.x - half, pr.p.y + half, pr.p.z, pr.n.x, pr.n.y, pr.n.z},
                                 {pr.p.x + half, pr.p.y + half, pr.p.z, pr.n.x, pr.n.y, pr.n.z},
                                 {pr.p.x - half, pr.p.y - half, pr.p.z, pr.n.x, pr.n.y, pr.n.z},
                                 {pr.p.x + half, pr.p.y - half, pr.p.z, pr.n.x, pr.n.y, pr.n.z}};
        ASSERT_EQ(device->drawPrimitiveUP(PT_TRIANGLESTRIP, 2, v, sizeof(sLitVertex)), RD_OK);
    }
    device->endScene();
    const std::vector<uint8_t> p = picture();
    for (size_t k = 0; k < std::size(probes); ++k) {
        const Probe& pr = probes[k];
        SCOPED_TRACE(pr.what);
        const uint32_t expected = direct3DLit(material, global, *pr.light, pr.p, pr.n);
        // Checks two pixels on the cell's diagonal, at offsets 1 and 6, so both stay inside the
        // block. For probe 5 they are (9, 9) and (14, 14). Equal values at both show that the
        // block is evenly lit.
        for (uint32_t corner = 0; corner < 2; ++corner) {
            const uint32_t x = uint32_t(k % 4) * 8 + 1 + corner * 5, y = uint32_t(k / 4) * 8 + 1 + corner * 5;
            const uint32_t got = at(p, x, y);
            // Goes up to bit 24, so the material's diffuse alpha is compared along with the three
            // colours.
            for (int shift : {0, 8, 16, 24})
                EXPECT_NEAR(int(got >> shift & 0xFF), int(expected >> shift & 0xFF), 2)
                    << std::hex << "got " << got << ", Direct3D gives " << expected << " (bits " << std::dec << shift << ")";
        }
    }
}
