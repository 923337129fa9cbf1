// Sprite batching on the null device: vertex math (transform, offsets,
// half-pixel, texture coordinates, subdivisions), batch breaks, the states
// each batch is drawn with, and the buffers' capacity.

#include "core/Convert.h"
#include "platform/NullRenderDevice.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "platform/VertexShader.h"
#include "render/Shader.h"
#include "render/SpriteBatch.h"
#include "render/Texture.h"
#include "support/MemoryFiles.h"
#include "support/MemorySettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using Sprite = iGraphics::sSprite;
using Params = iGraphics::sSpriteDrawParams;

// Takes the six free values row by row; the third column stays 0, 0, 1. Points are row vectors and
// the last row is the translation: x' = x * m00 + y * m10 + m20, and y' likewise with the second
// column. So matrix(0, 1, -1, 0, 100, 50) takes (10, 20) to (100 - 20, 50 + 10) = (80, 60).
Matrix3 matrix(float m00, float m01, float m10, float m11, float m20, float m21)
{
    Matrix3 m;
    m[0][0] = m00;
    m[0][1] = m01;
    m[0][2] = 0;
    m[1][0] = m10;
    m[1][1] = m11;
    m[1][2] = 0;
    m[2][0] = m20;
    m[2][1] = m21;
    m[2][2] = 1;
    return m;
}

// Corners run top left, top right, bottom left, bottom right, the order the index pattern 0 2 1, 1
// 2 3 relies on. Only the coordinates that differ from zero are written; colours, offsets and
// subdivisions keep the sprite's defaults, which the tests take as opaque white and one undivided
// quad.
Sprite rectSprite(float w, float h)
{
    Sprite s;
    s.corners[1].x = w;
    s.corners[2].y = h;
    s.corners[3].x = w;
    s.corners[3].y = h;
    return s;
}

// The returned buffer only points into storage. The caller has to keep that vector alive and
// unchanged in size for as long as the buffer is in use; a test may still alter single bytes in it
// before making a texture.
sImageBuffer image(unsigned w, unsigned h, std::vector<unsigned char>& storage)
{
    storage.assign(size_t(w) * h * 4, 0xFF);
    sImageBuffer b;
    b.format = sImageBuffer::IF_A8R8G8B8;
    b.width = w;
    b.height = h;
    b.size = unsigned(storage.size());
    b.data = storage.data();
    return b;
}

// The fixture leaves the renderer out of SetUp() so that a test can change settings first and then
// call make(). The helpers device(), texture() and drawFrame() need the renderer and may only be
// used after that.
class SpriteBatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::WindowDesc desc;
        window = Platform::createWindow(desc);
        settings.set(u"Graphics", u"width", u"800");
        settings.set(u"Graphics", u"height", u"600");
    }
    void TearDown() override
    {
        // Taken down in reverse order of creation: the textures hold surfaces of the renderer's
        // device, and the renderer was made for the window.
        textures.clear();
        graphics.reset();
        Platform::destroyWindow(window);
    }

    cGraphics& make()
    {
        auto* system = new cNullRenderSystem();
        // Odd-sized images then sit in the next larger power of two, so that texture coordinates
        // have to be scaled. 100 x 60, for instance, lies in 128 x 64.
        system->caps.pow2Textures = true;
        graphics = std::make_unique<cGraphics>(window, system);
        // The first frame resets the device; get it out of the way.
        graphics->beginFrame();
        graphics->endFrame();
        device().clearRecords();
        return *graphics;
    }
    // The cast is right only because make() builds the renderer on a cNullRenderSystem.
    cNullRenderDevice& device() { return *static_cast<cNullRenderDevice*>(graphics->getDevice()); }

    // A white texture of w x h pixels (in a power-of-two surface).
    iTexture* texture(unsigned w, unsigned h)
    {
        // A local buffer is enough, since it is needed only while the texture is constructed
        // below. The fixture's vector owns the texture; the returned pointer stays good when that
        // vector grows, because only the unique_ptrs move.
        std::vector<unsigned char> pixels;
        sImageBuffer b = image(w, h, pixels);
        textures.push_back(std::make_unique<cTexture>(0, u"t" + Utils::toWString(unsigned(textures.size())), &b));
        return textures.back().get();
    }

    // Draws the requests in one frame and returns the draws it made.
    const std::vector<sRecordedDraw>& drawFrame(const std::vector<Params>& requests)
    {
        // Unlike the counters of make(), the records here start before beginFrame(), so the calls
        // made at the start of the frame are part of them; the draws still come from the sprites
        // alone.
        device().clearRecords();
        graphics->beginFrame();
        graphics->begin2D();
        for (const Params& p : requests)
            graphics->drawSprite(p);
        graphics->end2D();
        graphics->endFrame();
        // A reference to the device's own list, not a copy. The next drawFrame() empties and
        // refills it, so each test has to finish with one result before asking for another.
        return device().draws();
    }

    // The vertex a recorded indexed draw reads for its i-th index.
    static sSpriteVertex vertexOf(const sRecordedDraw& d, size_t i)
    {
        // An index counts from the base vertex, while the recorded bytes begin at the draw's first
        // vertex, so both have to be taken into account. With base 100, index 5 and first vertex
        // 104 the wanted vertex is number 1 of the record. memcpy is used because a byte buffer
        // promises no vertex alignment.
        uint32_t stream = d.state.baseVertexIndex + d.indices.at(i);
        sSpriteVertex v;
        std::memcpy(&v, d.vertices.data() + size_t(stream - d.firstVertex) * sizeof(v), sizeof(v));
        return v;
    }
    // The k-th vertex of a draw's range.
    static sSpriteVertex vertexAt(const sRecordedDraw& d, size_t k)
    {
        // Counts from the start of the recorded vertices and ignores indices and base. There is no
        // range check, so k has to stay below the draw's vertex count.
        sSpriteVertex v;
        std::memcpy(&v, d.vertices.data() + k * sizeof(v), sizeof(v));
        return v;
    }

    MemorySettings settings;
    void* window = nullptr;
    std::unique_ptr<cGraphics> graphics;
    std::vector<std::unique_ptr<cTexture>> textures;
};

// ------------------------------------------------------------------ vertex math
TEST_F(SpriteBatchTest, CornersGoThroughOffsetsTransformTranslationAndHalfPixel)
{
    make();
    iTexture* tex = texture(100, 60);  // in 128 x 64: uv scale (0.78125, 0.9375)
    ASSERT_FLOAT_EQ(tex->getUVScale().x, 0.78125f);

    // x and y are the expected corners before the half pixel is taken off. In the last case corner
    // 3 goes (10, 20) + (1, 2) = (11, 22), doubled to (22, 44), and the translation makes it
    // (22.25, 44.75). Had the offset come after the matrix it would be (21.25, 42.75).
    struct Case
    {
        const char* name;
        Matrix3 transform;
        Vector2 offset3, translation;
        float x[4], y[4];
    } cases[] = {
        {"translated", matrix(1, 0, 0, 1, 100, 50), {0, 0}, {0, 0}, {100, 110, 100, 110}, {50, 50, 70, 70}},
        {"rotated 90 degrees", matrix(0, 1, -1, 0, 100, 50), {0, 0}, {0, 0}, {100, 100, 80, 80}, {50, 60, 50, 60}},
        {"scaled", matrix(2, 0, 0, 3, 5, 7), {0, 0}, {0, 0}, {5, 25, 5, 25}, {7, 7, 67, 67}},
        {"mirrored", matrix(-1, 0, 0, 1, 40, 0), {0, 0}, {0, 0}, {40, 30, 40, 30}, {0, 0, 20, 20}},
        {"offset before and translation after the transform", matrix(2, 0, 0, 2, 0, 0), {1, 2}, {0.25f, 0.75f},
         {0.25f, 20.25f, 0.25f, 22.25f}, {0.75f, 0.75f, 40.75f, 44.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite s = rectSprite(10, 20);
        // Only one corner is moved, which shows that offsets belong to a single corner; in the
        // offset case the other three stay on the rectangle.
        s.cornerOffsets[3] = c.offset3;
        s.translation = c.translation;
        s.uvRects[0] = {0.1f, 0.2f, 0.9f, 0.8f};
        // The corner number in the lowest colour bits reveals any mix-up between corners, since
        // each vertex must carry its own number.
        for (int k = 0; k < 4; ++k)
            s.corners[k].color = 0x80000000u | unsigned(k);
        Params p;
        p.sprite = &s;
        p.transform = &c.transform;
        p.textures[0] = tex;
        const auto& draws = drawFrame({p});
        ASSERT_EQ(draws.size(), 1u);
        const sRecordedDraw& d = draws[0];
        EXPECT_EQ(d.indices, (std::vector<uint32_t>{0, 2, 1, 1, 2, 3}));
        EXPECT_EQ(d.call.primitiveCount, 2u);
        // Left corners take u0, right ones u1, upper ones v0 and lower ones v1. Each value is then
        // scaled to the part of the surface the image covers and moved by 0.0001: u = 0.1 gives
        // 0.78125 * 0.1 + 0.0001 = 0.078225.
        const float us[4] = {0.1f, 0.9f, 0.1f, 0.9f}, vs[4] = {0.2f, 0.2f, 0.8f, 0.8f};
        for (int k = 0; k < 4; ++k) {
            sSpriteVertex v = vertexAt(d, k);
            EXPECT_FLOAT_EQ(v.x, c.x[k] - 0.5f) << "corner " << k;
            EXPECT_FLOAT_EQ(v.y, c.y[k] - 0.5f) << "corner " << k;
            EXPECT_EQ(v.z, 0.0f);
            EXPECT_EQ(v.diffuse, 0x80000000u | unsigned(k));
            EXPECT_FLOAT_EQ(v.u0, 0.78125f * us[k] + 0.0001f);
            EXPECT_FLOAT_EQ(v.v0, 0.9375f * vs[k] + 0.0001f);
        }
    }
}

// A sprite is moved to whole pixels only when it is unfiltered, neither scaled nor turned, starts
// on a texel edge and has one colour. The later cases break one of these conditions each and must
// keep their fractions.
TEST_F(SpriteBatchTest, SpritesShowingTexelsOnPixelsMoveToTheWholePixelsTheyCover)
{
    make();
    iTexture* tex = texture(100, 60);  // in 128 x 64
    const Matrix3 doubled = matrix(2, 0, 0, 2, 0, 0);
    // A rotation with cosine 0.8 and sine 0.6. It keeps lengths, as 0.64 + 0.36 = 1, so only the
    // tilt speaks against snapping.
    const Matrix3 turned = matrix(0.8f, 0.6f, -0.6f, 0.8f, 0, 0);
    // A 20 x 10 sprite showing texels (10, 30)-(30, 40) one for one.
    const iGraphics::sUVRect texelForPixel{0.1f, 0.5f, 0.3f, 0.5f + 10.0f / 60.0f};
    // The expected positions follow ceil(x - 0.5), so an exact half goes down: 100.7 becomes 101,
    // 100.5 becomes 100, -3.2 becomes -3 and -0.6 becomes -1.
    struct Case
    {
        const char* name;
        float x, y;  // where the sprite's top left corner lies
        unsigned long flags;
        const Matrix3* transform;
        float u0;
        uint32_t lastCornerColor;
        float snappedX, snappedY;  // where it is drawn (its corner before the half pixel)
    } cases[] = {
        {"a fraction under a half", 100.3f, 50.2f, 0, nullptr, 0.1f, 0xFFFFFFFFu, 100, 50},
        {"a fraction over a half", 100.7f, 50.9f, 0, nullptr, 0.1f, 0xFFFFFFFFu, 101, 51},
        {"a half: the pixel whose centre it touches", 100.5f, 50.5f, 0, nullptr, 0.1f, 0xFFFFFFFFu, 100, 50},
        {"left of and above the screen", -3.2f, -0.6f, 0, nullptr, 0.1f, 0xFFFFFFFFu, -3, -1},
        {"filtered", 100.3f, 50.2f, iGraphics::RF_USE_FILTERING, nullptr, 0.1f, 0xFFFFFFFFu, 100.3f, 50.2f},
        {"scaled", 100.3f, 50.2f, 0, &doubled, 0.1f, 0xFFFFFFFFu, 100.3f, 50.2f},
        {"turned", 100.3f, 50.2f, 0, &turned, 0.1f, 0xFFFFFFFFu, 100.3f, 50.2f},
        {"starting between texels", 100.3f, 50.2f, 0, nullptr, 0.105f, 0xFFFFFFFFu, 100.3f, 50.2f},
        {"corners of two colours", 100.3f, 50.2f, 0, nullptr, 0.1f, 0xFFFFFFFEu, 100.3f, 50.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite s = rectSprite(20, 10);
        s.translation = Vector2(c.x, c.y);
        s.uvRects[0] = texelForPixel;
        s.uvRects[0].u0 = c.u0;
        // The right edge moves along with the left, keeping 0.2 * 100 = 20 texels for 20 pixels.
        // With u0 = 0.105 the sprite begins at texel 10.5, so the start is the only thing wrong
        // with that case.
        s.uvRects[0].u1 = c.u0 + 0.2f;
        s.corners[3].color = c.lastCornerColor;
        Params p;
        p.sprite = &s;
        p.flags = c.flags;
        p.transform = c.transform;
        p.textures[0] = tex;
        const auto& draws = drawFrame({p});
        ASSERT_EQ(draws.size(), 1u);
        const sSpriteVertex v0 = vertexAt(draws[0], 0), v3 = vertexAt(draws[0], 3);
        EXPECT_FLOAT_EQ(v0.x, c.snappedX - 0.5f);
        EXPECT_FLOAT_EQ(v0.y, c.snappedY - 0.5f);
        // A matrix changes the distance between the corners, so the size is compared only without
        // one. What counts is that both ends moved by the same amount: snapping must not stretch
        // the sprite by a pixel.
        if (c.transform == nullptr) {
            EXPECT_FLOAT_EQ(v3.x - v0.x, 20.0f) << "the size stays";
            EXPECT_FLOAT_EQ(v3.y - v0.y, 10.0f);
        }
    }
}

TEST_F(SpriteBatchTest, EachStageTakesItsOwnRectangleAndScale)
{
    make();
    iTexture* t0 = texture(64, 64);
    iTexture* t1 = texture(50, 100);  // in 64 x 128
    Sprite s = rectSprite(8, 8);
    s.uvRects[0] = {0, 0, 1, 1};
    // Corners 1 and 2 together use both ends of both axes. Corner 1 takes (u1, v0) = (0, 0.5) and
    // corner 2 takes (u0, v1) = (1, 1). Scaled by 50 / 64 and 100 / 128, both 0.78125, and
    // shifted, they come out as (0.0001, 0.390725) and (0.78135, 0.78135).
    s.uvRects[1] = {1, 0.5f, 0, 1};  // mirrored in u
    Params p;
    p.sprite = &s;
    p.textures[0] = t0;
    p.textures[1] = t1;
    const auto& draws = drawFrame({p});
    ASSERT_EQ(draws.size(), 1u);
    sSpriteVertex c1 = vertexAt(draws[0], 1), c2 = vertexAt(draws[0], 2);
    EXPECT_FLOAT_EQ(c1.u0, 1.0001f);
    EXPECT_FLOAT_EQ(c1.u1, 50.0f / 64.0f * 0.0f + 0.0001f);
    EXPECT_FLOAT_EQ(c1.v1, 100.0f / 128.0f * 0.5f + 0.0001f);
    EXPECT_FLOAT_EQ(c2.u1, 50.0f / 64.0f * 1.0f + 0.0001f);
    EXPECT_FLOAT_EQ(c2.v1, 100.0f / 128.0f * 1.0f + 0.0001f);
    // A second texture turns stage 1 on.
    EXPECT_EQ(draws[0].state.stageStates[1][TSS_COLOROP], uint32_t(TOP_MODULATE));
    EXPECT_EQ(draws[0].state.textures[1], static_cast<cTexture*>(t1)->getDeviceTexture());
}

TEST_F(SpriteBatchTest, SubdividedSpritesAreBilinearGrids)
{
    make();
    iTexture* tex = texture(64, 64);
    Sprite s;
    // A quad that is not a parallelogram, so the s*t term matters.
    s.corners[0] = {0, 0, 0xFF000000u};
    s.corners[1] = {40, 0, 0xFFFF0000u};
    s.corners[2] = {0, 40, 0xFF0000FFu};
    s.corners[3] = {80, 80, 0xFFFFFFFFu};
    // Four steps per side need 5 x 5 = 25 vertices. The 4 x 4 = 16 cells take 6 indices each,
    // which makes 96 indices and 32 triangles.
    s.subdivisions = 4;
    s.uvRects[0] = {0, 0, 1, 1};
    Params p;
    p.sprite = &s;
    p.textures[0] = tex;
    const auto& draws = drawFrame({p});
    ASSERT_EQ(draws.size(), 1u);
    const sRecordedDraw& d = draws[0];
    EXPECT_EQ(d.call.vertexCount, 25u);
    EXPECT_EQ(d.indices.size(), 96u);
    EXPECT_EQ(d.call.primitiveCount, 32u);
    EXPECT_EQ(graphics->getLastFrameStats().vertices, 25u);
    EXPECT_EQ(graphics->getLastFrameStats().indices, 96u);
    // First cell: a, b, a+1, a+1, b, b+1 with b one row (5 vertices) down.
    EXPECT_EQ(std::vector<uint32_t>(d.indices.begin(), d.indices.begin() + 6), (std::vector<uint32_t>{0, 5, 1, 1, 5, 6}));
    // Last cell: row 3, column 3.
    EXPECT_EQ(std::vector<uint32_t>(d.indices.end() - 6, d.indices.end()), (std::vector<uint32_t>{18, 23, 19, 19, 23, 24}));
    // The centre (s = t = 0.5): P0 + (P1-P0)/2 + (P2-P0)/2 + (P3-P1-P2+P0)/4 = (30, 30).
    sSpriteVertex centre = vertexAt(d, 12);
    // Vertex 12 is row 2, column 2 of the grid: 2 * 5 + 2. If the grid treated the quad as a
    // parallelogram, leaving corner 3 out, the centre would land on (20, 20) instead of (30, 30).
    EXPECT_FLOAT_EQ(centre.x, 30.0f - 0.5f);
    EXPECT_FLOAT_EQ(centre.y, 30.0f - 0.5f);
    EXPECT_FLOAT_EQ(centre.u0, 0.5001f);
    EXPECT_FLOAT_EQ(centre.v0, 0.5001f);
    // Colour: a quarter of each corner: r = (0 + 1 + 0 + 1) / 4, b likewise.
    EXPECT_EQ(centre.diffuse, Color(0.5f, 0.25f, 0.5f, 1.0f).getDXColor());
    // The far corner is corner 3 itself.
    sSpriteVertex last = vertexAt(d, 24);
    EXPECT_FLOAT_EQ(last.x, 79.5f);
    EXPECT_EQ(last.diffuse, 0xFFFFFFFFu);
}

TEST_F(SpriteBatchTest, ScaledPicturesUseTheScaledHalfPixelAndLinearFiltering)
{
    // The setting has to be there before make() builds the renderer. The picture is scaled by 800
    // / 1000 = 0.8, so half a device pixel is 0.5 / 0.8 = 0.625 logical units. Filtering turns
    // linear although the request carries no filtering flag.
    settings.set(u"Graphics", u"base_width", u"1000");  // 1000 x 600 into 800 x 600
    make();
    ASSERT_TRUE(graphics->isScaled());
    iTexture* tex = texture(16, 16);
    Sprite s = rectSprite(10, 10);
    Params p;
    p.sprite = &s;
    p.textures[0] = tex;
    const auto& draws = drawFrame({p});
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(vertexAt(draws[0], 0).x, -0.5f / 0.8f);
    EXPECT_EQ(draws[0].state.stageStates[0][TSS_MAGFILTER], uint32_t(TEXF_LINEAR));
    EXPECT_EQ(draws[0].state.stageStates[0][TSS_MINFILTER], uint32_t(TEXF_LINEAR));
}

// ------------------------------------------------------------------ batching
void setupA(iRenderDevice*) {}
// Empty, like setupA: the batching tests need two different callback addresses and no effect on
// the device.
void setupB(iRenderDevice*) {}

// Two sprites are drawn per case, the second being a copy of the first with one thing changed.
// What ends up in the vertices or isn't used by the batch (transform, stencil value, request
// colour) leaves one draw; what the device has to be set up for gives two.
TEST_F(SpriteBatchTest, OnlyTexturesFlagsCallbacksAndShaderParametersBreakABatch)
{
    make();
    iTexture* t0 = texture(16, 16);
    iTexture* t1 = texture(16, 16);
    std::list<iGraphics::sShaderParameter> paramsA, paramsB;
    Sprite s = rectSprite(4, 4);
    Matrix3 moved = matrix(1, 0, 0, 1, 50, 50);
    Params base;
    base.sprite = &s;
    base.textures[0] = t0;
    // The base request already has a parameter list and a setup callback, so those cases swap one
    // value for another instead of going from none to one.
    base.shaderParams = &paramsA;
    base.renderSetupCallback = &setupA;

    struct Case
    {
        const char* name;
        // A plain function pointer, which lambdas without captures convert to. That is why the
        // texture, matrix and list are handed in as arguments instead of being captured.
        void (*change)(Params&, iTexture*, const Matrix3*, std::list<iGraphics::sShaderParameter>*);
        size_t draws;
    } cases[] = {
        {"same state", [](Params&, iTexture*, const Matrix3*, std::list<iGraphics::sShaderParameter>*) {}, 1},
        {"other texture 0", [](Params& p, iTexture* t, const Matrix3*, std::list<iGraphics::sShaderParameter>*) { p.textures[0] = t; }, 2},
        {"a texture 1", [](Params& p, iTexture* t, const Matrix3*, std::list<iGraphics::sShaderParameter>*) { p.textures[1] = t; }, 2},
        {"other flags", [](Params& p, iTexture*, const Matrix3*, std::list<iGraphics::sShaderParameter>*) { p.flags = iGraphics::RF_ADDITIVE; }, 2},
        {"other setup callback", [](Params& p, iTexture*, const Matrix3*, std::list<iGraphics::sShaderParameter>*) { p.renderSetupCallback = &setupB; }, 2},
        {"other shader parameter list", [](Params& p, iTexture*, const Matrix3*, std::list<iGraphics::sShaderParameter>* l) { p.shaderParams = l; }, 2},
        {"other transform", [](Params& p, iTexture*, const Matrix3* m, std::list<iGraphics::sShaderParameter>*) { p.transform = m; }, 1},
        {"other stencil value", [](Params& p, iTexture*, const Matrix3*, std::list<iGraphics::sShaderParameter>*) { p.stencilValue = 9; }, 1},
        {"other colour", [](Params& p, iTexture*, const Matrix3*, std::list<iGraphics::sShaderParameter>*) { p.color = Color(0, 0, 0, 0); }, 1},
        {"stencil flag", [](Params& p, iTexture*, const Matrix3*, std::list<iGraphics::sShaderParameter>*) { p.flags = iGraphics::RF_USE_STENCIL; }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Params second = base;
        c.change(second, t1, &moved, &paramsB);
        const auto& draws = drawFrame({base, second});
        EXPECT_EQ(draws.size(), c.draws);
        EXPECT_EQ(graphics->getLastFrameStats().batches, unsigned(c.draws));
        // The number of triangles doesn't depend on how the sprites are split: two quads are four
        // triangles in one batch or in two.
        EXPECT_EQ(graphics->getLastFrameStats().triangles, 4u);
        if (c.draws == 2) {
            // The second batch starts where the first ended.
            EXPECT_EQ(draws[1].call.startIndex, 6u);
            // The first sprite used 4 vertices and 6 indices, and both batches share the same
            // buffers.
            EXPECT_EQ(draws[1].call.minIndex, 4u);
        }
    }
}

TEST_F(SpriteBatchTest, ABatchTakesTheMapModesOfItsLastSprite)
{
    make();
    iTexture* tex = texture(16, 16);
    Sprite wrap = rectSprite(4, 4), mirror = rectSprite(4, 4);
    wrap.mapModeU = wrap.mapModeV = TMM_WRAP;
    mirror.mapModeU = TMM_MIRROR;
    mirror.mapModeV = 7;  // unknown: clamp
    Params a, b;
    a.sprite = &wrap;
    b.sprite = &mirror;
    a.textures[0] = b.textures[0] = tex;
    const auto& draws = drawFrame({a, b});
    // Map modes are no reason to break a batch, so the wrapping sprite is drawn with the mode of
    // the mirroring one. Sprites that need different modes on one texture therefore can't count on
    // getting them within a batch.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].state.stageStates[0][TSS_ADDRESSU], uint32_t(TADDRESS_MIRROR));
    EXPECT_EQ(draws[0].state.stageStates[0][TSS_ADDRESSV], uint32_t(TADDRESS_CLAMP));
    // The same pair in the other order gives the other mode, which shows that the last sprite
    // decides and that no mode takes precedence.
    const auto& again = drawFrame({b, a});
    EXPECT_EQ(again[0].state.stageStates[0][TSS_ADDRESSU], uint32_t(TADDRESS_WRAP));
}

TEST_F(SpriteBatchTest, FlagsChooseBlendingAlphaTestAndFiltering)
{
    make();
    iTexture* tex = texture(16, 16);
    // Additive requests get BLEND_ONE as destination factor here, unlike in the 3D pass. Overlay
    // wins over additive when both are set, and RF_OPAQUE changes nothing in 2D.
    struct Case
    {
        unsigned long flags;
        uint32_t src, dst, blend, filter;
    } cases[] = {
        {0, BLEND_SRCALPHA, BLEND_INVSRCALPHA, 1, TEXF_POINT},
        {iGraphics::RF_OVERLAY, BLEND_DESTCOLOR, BLEND_SRCALPHA, 1, TEXF_POINT},
        {iGraphics::RF_ADDITIVE, BLEND_SRCALPHA, BLEND_ONE, 1, TEXF_POINT},
        {iGraphics::RF_OVERLAY | iGraphics::RF_ADDITIVE, BLEND_DESTCOLOR, BLEND_SRCALPHA, 1, TEXF_POINT},
        {iGraphics::RF_IGNORE_ALPHA, BLEND_SRCALPHA, BLEND_INVSRCALPHA, 0, TEXF_POINT},
        {iGraphics::RF_USE_FILTERING | iGraphics::RF_OPAQUE, BLEND_SRCALPHA, BLEND_INVSRCALPHA, 1, TEXF_LINEAR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Sprite s = rectSprite(4, 4);
        // Without a see-through corner the batch would count as opaque, and the rows that expect
        // blending with flags 0 or filtering would find it switched off.
        s.corners[0].color = 0x80FFFFFFu;  // see-through: blending is up to the flags
        Params p;
        p.sprite = &s;
        p.flags = c.flags;
        p.textures[0] = tex;
        const auto& draws = drawFrame({p});
        ASSERT_EQ(draws.size(), 1u);
        const sRDState& st = draws[0].state;
        EXPECT_EQ(st.renderStates[RS_SRCBLEND], c.src);
        EXPECT_EQ(st.renderStates[RS_DESTBLEND], c.dst);
        EXPECT_EQ(st.renderStates[RS_ALPHABLENDENABLE], c.blend);
        EXPECT_EQ(st.renderStates[RS_ALPHATESTENABLE], c.blend);
        EXPECT_EQ(st.stageStates[0][TSS_MAGFILTER], c.filter);
        // The standard states and the 2D pass's fixed states hold for every batch.
        EXPECT_EQ(st.renderStates[RS_ALPHAFUNC], uint32_t(CMP_GREATER));
        EXPECT_EQ(st.renderStates[RS_LIGHTING], 0u);
        EXPECT_EQ(st.renderStates[RS_CULLMODE], uint32_t(CULL_NONE));
        EXPECT_EQ(st.renderStates[RS_FILLMODE], uint32_t(FILL_SOLID));
        EXPECT_EQ(st.vertexShader, SPRITE_FVF);
        EXPECT_EQ(st.stageStates[1][TSS_COLOROP], uint32_t(TOP_DISABLE));
        // Eight values of four bytes: x, y, z, the diffuse colour and two pairs of texture
        // coordinates.
        EXPECT_EQ(st.streamStride, 32u);
    }
}

// A batch whose pixels all come out opaque gives the same picture without
// blending, which costs a software rasterizer most of a pixel's work.
TEST_F(SpriteBatchTest, BatchesOfOpaquePixelsDrawWithoutBlending)
{
    make();
    iTexture* solid = texture(16, 16);
    std::vector<unsigned char> pixels;
    sImageBuffer b = image(16, 16, pixels);
    // Pixels are stored as B, G, R, A, so byte 5 * 4 + 3 = 23 is the alpha of the sixth texel. A
    // single 254 among 256 texels has to be enough to keep the texture from counting as opaque.
    pixels[5 * 4 + 3] = 0xFE;  // one texel not quite opaque
    textures.push_back(std::make_unique<cTexture>(0, u"see-through", &b));
    iTexture* seeThrough = textures.back().get();

    // Blending is dropped only if texture and corners are both fully opaque, the blend mode is the
    // normal one and no setup callback is attached. Additive and overlay need the target's colour
    // even for opaque pixels, so they go on blending.
    struct Case
    {
        const char* name;
        iTexture* texture;
        uint32_t corner;
        unsigned long flags;
        bool setup;
        uint32_t blend;
    } cases[] = {
        {"opaque texture and corners", solid, 0xFFFFFFFFu, 0, false, 0},
        {"no texture, opaque corners", nullptr, 0xFF102030u, 0, false, 0},
        {"filtered", solid, 0xFFFFFFFFu, iGraphics::RF_USE_FILTERING, false, 0},
        {"a corner not quite opaque", solid, 0xFEFFFFFFu, 0, false, 1},
        {"a texel not quite opaque", seeThrough, 0xFFFFFFFFu, 0, false, 1},
        {"additive", solid, 0xFFFFFFFFu, iGraphics::RF_ADDITIVE, false, 1},
        {"overlay", solid, 0xFFFFFFFFu, iGraphics::RF_OVERLAY, false, 1},
        {"a setup callback", solid, 0xFFFFFFFFu, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite s = rectSprite(4, 4);
        // One changed corner is enough, as its alpha is spread over the pixels between it and the
        // other corners.
        s.corners[2].color = c.corner;
        Params p;
        p.sprite = &s;
        p.textures[0] = c.texture;
        p.flags = c.flags;
        p.renderSetupCallback = c.setup ? &setupA : nullptr;
        const auto& draws = drawFrame({p});
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].state.renderStates[RS_ALPHABLENDENABLE], c.blend);
        EXPECT_EQ(draws[0].state.renderStates[RS_ALPHATESTENABLE], c.blend);
    }

    // One see-through sprite makes its whole batch blend; the next batch
    // starts opaque again.
    Sprite opaque = rectSprite(4, 4), faint = rectSprite(4, 4);
    faint.corners[1].color = 0x40FFFFFFu;
    Params a, f, other;
    a.sprite = &opaque;
    a.textures[0] = solid;
    f = a;
    f.sprite = &faint;
    other = a;
    other.textures[0] = nullptr;
    // The first three requests share one state and become one batch, in which the faint sprite
    // forces blending for its opaque neighbours too. The last one has no texture and so begins a
    // batch with a fresh verdict.
    const auto& mixed = drawFrame({a, f, a, other});
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_EQ(mixed[0].state.renderStates[RS_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(mixed[1].state.renderStates[RS_ALPHABLENDENABLE], 0u);

    // A texture written after it was first drawn is looked at again.
    iRDTexture* device = RenderAccess::deviceTexture(solid);
    sLockedRect locked;
    ASSERT_EQ(device->lockRect(0, locked, nullptr, 0), RD_OK);
    // Byte 3 is the alpha of the very first texel, so the row pitch doesn't matter. The texture
    // has been drawn as opaque several times by now; an answer remembered from then would leave
    // blending off in the next frame.
    static_cast<uint8_t*>(locked.bits)[3] = 0x00;
    ASSERT_EQ(device->unlockRect(0), RD_OK);
    const auto& written = drawFrame({a});
    EXPECT_EQ(written[0].state.renderStates[RS_ALPHABLENDENABLE], 1u);
}

// White corners leave the texture as it is: such a batch takes the texture
// alone (no colour to interpolate per pixel), and the ops come back for what
// draws after it.
TEST_F(SpriteBatchTest, UntintedBatchesTakeTheTextureAlone)
{
    make();
    iTexture* tex = texture(16, 16);
    // Colour and alpha are decided separately. 0x80FFFFFF is white in colour but not in alpha, so
    // only the colour op becomes TOP_SELECTARG1, while 0xFFFFFFFE misses white by one step of blue
    // and keeps both ops at TOP_MODULATE.
    struct Case
    {
        const char* name;
        uint32_t corner;
        unsigned long subdivisions;
        bool setup;
        uint32_t colorOp, alphaOp;
    } cases[] = {
        {"white", 0xFFFFFFFFu, 1, false, TOP_SELECTARG1, TOP_SELECTARG1},
        {"white, fading", 0x80FFFFFFu, 1, false, TOP_SELECTARG1, TOP_MODULATE},
        {"tinted", 0xFFFFFFFEu, 1, false, TOP_MODULATE, TOP_MODULATE},
        {"subdivided (inner vertices round)", 0xFFFFFFFFu, 3, false, TOP_MODULATE, TOP_MODULATE},
        {"a setup callback", 0xFFFFFFFFu, 1, true, TOP_MODULATE, TOP_MODULATE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite s = rectSprite(4, 4);
        s.corners[3].color = c.corner;
        s.subdivisions = c.subdivisions;
        Params p, tinted;
        p.sprite = &s;
        p.textures[0] = tex;
        p.renderSetupCallback = c.setup ? &setupA : nullptr;
        Sprite t = rectSprite(4, 4);
        t.corners[0].color = 0xFF808080u;
        tinted.sprite = &t;
        // The second sprite has no texture and so gets a batch of its own. Its grey corner needs
        // the modulating ops, which makes it show whether the first batch's change was taken back.
        const auto& draws = drawFrame({p, tinted});
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[0].state.stageStates[0][TSS_COLOROP], c.colorOp);
        EXPECT_EQ(draws[0].state.stageStates[0][TSS_ALPHAOP], c.alphaOp);
        EXPECT_EQ(draws[1].state.stageStates[0][TSS_COLOROP], uint32_t(TOP_MODULATE));
        EXPECT_EQ(draws[1].state.stageStates[0][TSS_ALPHAOP], uint32_t(TOP_MODULATE));
    }
    // The pass leaves the standard ops behind it.
    Sprite white = rectSprite(4, 4);
    Params last;
    last.sprite = &white;
    last.textures[0] = tex;
    drawFrame({last});
    uint32_t op = 0;
    // Reads the device itself after the frame has ended. The last batch was an untinted one, so
    // the standard op can only be there if the pass put it back.
    graphics->getDevice()->getTextureStageState(0, TSS_COLOROP, &op);
    EXPECT_EQ(op, uint32_t(TOP_MODULATE));
}

// Runs of small sprites that are each one parallelogram of one colour are
// handed to the device as such (it may fill them its own way); anything
// else in the batch, and the views that decide pixels otherwise, keep the
// plain triangle list. The pass leaves the state off.
TEST_F(SpriteBatchTest, RunsOfSmallOneColourParallelogramsAreMarkedForTheDevice)
{
    make();
    iTexture* tex = texture(16, 16);
    const Matrix3 turned = matrix(0.8f, 0.6f, -0.6f, 0.8f, 100, 50);
    // The limit of 16 applies to the extent on screen after the transform. A square of side s
    // turned by this matrix is 0.8 * s + 0.6 * s wide: 14 for side 10, which fits, and 21 for side
    // 15, which doesn't, although 15 itself is below the limit.
    struct Case
    {
        const char* name;
        float size;
        const Matrix3* transform;
        uint32_t lastCornerColor;
        float skew;
        unsigned long subdivisions;
        bool setup;
        int wireframe;
        uint32_t quads;
    } cases[] = {
        {"small", 8, nullptr, 0xFFFFFFFFu, 0, 1, false, 0, 1},
        {"small, turned", 10, &turned, 0xFFFFFFFFu, 0, 1, false, 0, 1},
        {"sixteen wide", 16, nullptr, 0xFFFFFFFFu, 0, 1, false, 0, 1},
        {"wider than sixteen", 16.5f, nullptr, 0xFFFFFFFFu, 0, 1, false, 0, 0},
        {"turned beyond sixteen across", 15, &turned, 0xFFFFFFFFu, 0, 1, false, 0, 0},
        {"corners of two colours", 8, nullptr, 0xFFFFFFFEu, 0, 1, false, 0, 0},
        {"a corner pulled out of the parallelogram", 8, nullptr, 0xFFFFFFFFu, 0.5f, 1, false, 0, 0},
        {"subdivided", 8, nullptr, 0xFFFFFFFFu, 0, 2, false, 0, 0},
        {"a setup callback", 8, nullptr, 0xFFFFFFFFu, 0, 1, true, 0, 0},
        {"wireframe view", 8, nullptr, 0xFFFFFFFFu, 0, 1, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode stays with the renderer until it is changed, so each case sets its own.
        graphics->setWireframe(c.wireframe);
        // Two small sprites around the case's: one unlike sprite makes the
        // whole batch a plain one.
        Sprite a = rectSprite(4, 4), b = rectSprite(c.size, c.size), z = rectSprite(2, 3);
        b.corners[3].color = c.lastCornerColor;
        // Moving corner 3 alone by half a unit means it no longer lies at corner 1 + corner 2 -
        // corner 0, so the quad is not a parallelogram any more.
        b.cornerOffsets[3].x = c.skew;
        b.subdivisions = c.subdivisions;
        Params pa, pb, pz, other;
        pa.sprite = &a;
        pb.sprite = &b;
        pz.sprite = &z;
        pa.textures[0] = pb.textures[0] = pz.textures[0] = tex;
        pb.transform = c.transform;
        // All three requests get the same callback; otherwise they would fall into separate
        // batches and the case's sprite would no longer share one with its neighbours.
        pb.renderSetupCallback = pa.renderSetupCallback = pz.renderSetupCallback = c.setup ? &setupA : nullptr;
        // A sprite of its own batch after them is small and plain.
        Sprite o = rectSprite(4, 4);
        other.sprite = &o;
        // A new texture gives this sprite its own batch, which must be marked again even when the
        // batch before it was not.
        other.textures[0] = texture(8, 8);
        const auto& draws = drawFrame({pa, pb, pz, other});
        // (The wireframe view draws each batch twice.)
        ASSERT_EQ(draws.size(), c.wireframe == 1 ? 4u : 2u);
        EXPECT_EQ(draws.front().state.renderStates[RS_SPRITEQUADS], c.quads);
        EXPECT_EQ(draws.back().state.renderStates[RS_SPRITEQUADS], c.wireframe == 0 ? 1u : 0u);
        // Starts at 1 so that the check fails if the query writes nothing.
        uint32_t after = 1;
        graphics->getDevice()->getRenderState(RS_SPRITEQUADS, &after);
        EXPECT_EQ(after, 0u);
    }
    // A draw callback after a marked run draws its own geometry unmarked.
    static uint32_t seen;
    // Static, so that the lambda below can write to it without a capture and still convert to a
    // plain callback pointer. It starts at 1 for the same reason as the variable above.
    seen = 1;
    Sprite a = rectSprite(4, 4), b = rectSprite(4, 4);
    Params run, callback;
    run.sprite = &a;
    run.textures[0] = tex;
    callback.sprite = &b;
    callback.renderCallback = [](iRenderDevice* d) { d->getRenderState(RS_SPRITEQUADS, &seen); };
    // The last case of the table left the wireframe view on, and in that view no run is marked.
    graphics->setWireframe(0);
    const auto& draws = drawFrame({run, callback});
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].state.renderStates[RS_SPRITEQUADS], 1u);
    EXPECT_EQ(seen, 0u);
}

TEST_F(SpriteBatchTest, ATexturelessSpriteDrawsWithNoTextureAndItsCornerColours)
{
    // The textured sprite goes first on purpose: the second must be drawn with the stage's texture
    // taken away, not with the one left there.
    make();
    iTexture* tex = texture(16, 16);
    Sprite textured = rectSprite(4, 4), plain = rectSprite(4, 4);
    plain.corners[2].color = 0x40123456u;
    Params a, b;
    a.sprite = &textured;
    a.textures[0] = tex;
    b.sprite = &plain;
    const auto& draws = drawFrame({a, b});
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_NE(draws[0].state.textures[0], nullptr);
    EXPECT_EQ(draws[1].state.textures[0], nullptr);
    EXPECT_EQ(vertexAt(draws[1], 2).diffuse, 0x40123456u);
}

TEST_F(SpriteBatchTest, WireframeModes)
{
    cGraphics& g = make();
    Sprite s = rectSprite(4, 4);
    // Alpha 0xC8 is 200, so the solid picture of mode 1 shows 100 = 0x64. The colour 0x102030 is
    // replaced by white there, while mode 2 keeps the corner as it is.
    s.corners[0].color = 0xC8102030u;
    Params p;
    p.sprite = &s;

    g.setWireframe(1);
    const auto& both = drawFrame({p});
    ASSERT_EQ(both.size(), 2u);  // the picture, then its wireframe
    EXPECT_EQ(vertexAt(both[0], 0).diffuse, 0x64FFFFFFu);  // white, half the alpha
    EXPECT_EQ(both[0].state.renderStates[RS_FILLMODE], uint32_t(FILL_SOLID));
    EXPECT_EQ(both[0].state.renderStates[RS_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(both[1].state.renderStates[RS_FILLMODE], uint32_t(FILL_WIREFRAME));
    EXPECT_EQ(both[1].state.renderStates[RS_ALPHABLENDENABLE], 0u);

    g.setWireframe(2);
    // This refills the list that the earlier result refers to as well, so mode 1 had to be checked
    // completely before this call.
    const auto& wire = drawFrame({p});
    ASSERT_EQ(wire.size(), 1u);
    EXPECT_EQ(vertexAt(wire[0], 0).diffuse, 0xC8102030u);
    EXPECT_EQ(wire[0].state.renderStates[RS_FILLMODE], uint32_t(FILL_WIREFRAME));

    g.setWireframe(5);  // stored, no effect
    const auto& plain = drawFrame({p});
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].state.renderStates[RS_FILLMODE], uint32_t(FILL_SOLID));
}

// Fully transparent sprites leave no pixel in a blended batch (the alpha
// test drops alpha 0), so they are left out of the pass: they take no fill,
// no vertices and do not split the batch around them. Where their pixels
// could come out otherwise, they are drawn.
TEST_F(SpriteBatchTest, SpritesThatLeaveNoPixelAreLeftOut)
{
    cGraphics& g = make();
    iTexture* t0 = texture(16, 16);
    iTexture* t1 = texture(16, 16);
    Sprite visible = rectSprite(4, 4);
    Sprite clear = rectSprite(800, 600);
    for (auto& c : clear.corners)
        c.color = 0x00FFFFFFu;
    Params a, hidden;
    a.sprite = &visible;
    a.textures[0] = t0;
    hidden.sprite = &clear;
    // With a texture of its own the hidden sprite would cut the pass into three batches. That
    // makes one batch in the result a sign that it was dropped before batching, not merely drawn
    // invisibly.
    hidden.textures[0] = t1;

    const auto& left = drawFrame({a, hidden, a});
    ASSERT_EQ(left.size(), 1u);  // one batch: the hidden sprite did not split it
    // Two visible quads remain: 4 triangles and 8 vertices.
    EXPECT_EQ(left[0].call.primitiveCount, 4u);
    EXPECT_EQ(g.getLastFrameStats().vertices, 8u);

    // In each of these cases alpha 0 no longer proves that nothing shows: a corner may be faintly
    // visible, the alpha test is off, a callback may change the states, or the edges are drawn
    // without blending.
    struct Case
    {
        const char* name;
        void (*change)(Params&, Sprite&);
        int wireframe;
    } drawn[] = {
        {"one corner not quite transparent", [](Params&, Sprite& s) { s.corners[3].color = 0x01FFFFFFu; }, 0},
        {"blending off", [](Params& p, Sprite&) { p.flags = iGraphics::RF_IGNORE_ALPHA; }, 0},
        {"a setup callback", [](Params& p, Sprite&) { p.renderSetupCallback = &setupA; }, 0},
        {"the wireframe view", [](Params&, Sprite&) {}, 2},
    };
    for (const Case& c : drawn) {
        SCOPED_TRACE(c.name);
        // Sprite and request are copied for each case, so one change doesn't carry over to the
        // next.
        Sprite s = clear;
        Params p = hidden;
        p.sprite = &s;
        c.change(p, s);
        g.setWireframe(c.wireframe);
        const auto& draws = drawFrame({a, p, a});
        // The sprite's other texture now splits the pass in three, with 4 vertices in each batch.
        EXPECT_EQ(draws.size(), 3u);
        EXPECT_EQ(g.getLastFrameStats().vertices, 12u);
    }
}

struct CallbackCounts
{
    int setup = 0, render = 0;
    uint32_t alphaRefSeen = 0;
};
// Global because the callbacks receive only the device. The test resets it before drawing.
CallbackCounts g_counts;
void countingSetup(iRenderDevice* d)
{
    ++g_counts.setup;
    d->setRenderState(RS_ALPHAREF, 128);
}
// Reads the alpha reference instead of setting it. Finding 128 there proves that the request's
// setup callback ran first and that its state still held when the render callback was called.
void countingRender(iRenderDevice* d)
{
    ++g_counts.render;
    d->getRenderState(RS_ALPHAREF, &g_counts.alphaRefSeen);
}

TEST_F(SpriteBatchTest, CallbacksRunAroundTheirBatchAndTheStandardStatesComeBack)
{
    make();
    g_counts = CallbackCounts();
    Sprite s = rectSprite(4, 4);
    Params custom, setup, plain;
    custom.sprite = setup.sprite = plain.sprite = &s;
    custom.renderCallback = &countingRender;
    custom.renderSetupCallback = &countingSetup;
    setup.renderSetupCallback = &countingSetup;

    // A render-callback request first in the pass and last at its end is kept.
    const auto& draws = drawFrame({custom, setup, plain, custom});
    // The custom request is drawn twice and has both callbacks, so it accounts for two render and
    // two setup calls; the third setup call belongs to the second request.
    EXPECT_EQ(g_counts.render, 2);
    EXPECT_EQ(g_counts.setup, 3);
    EXPECT_EQ(g_counts.alphaRefSeen, 128u);
    ASSERT_EQ(draws.size(), 2u);  // render callbacks draw nothing themselves
    EXPECT_EQ(draws[0].state.renderStates[RS_ALPHAREF], 128u);
    // After a setup callback the standard block is applied again.
    EXPECT_EQ(draws[1].state.renderStates[RS_ALPHAREF], 0u);
    // All four requests count as batches, including the two whose render callback issues no draw.
    // The number of batches can therefore exceed the number of recorded draws.
    EXPECT_EQ(graphics->getLastFrameStats().batches, 4u);
}

TEST_F(SpriteBatchTest, AShaderBatchGetsTheViewProjectionThenItsParametersInOrder)
{
    cGraphics& g = make();
    std::vector<uint32_t> tokens;
    std::string error;
    ASSERT_TRUE(VS::assemble("vs.1.1\nm4x4 oPos, v0, c0\nmov oD0, v5\nmov oT0, v7\n", tokens, &error)) << error;
    // The assembler yields 32-bit tokens, while the file store takes bytes, four for each token.
    std::vector<uint8_t> bytes(tokens.size() * 4);
    std::memcpy(bytes.data(), tokens.data(), bytes.size());
    MemoryFileManager files;
    files.put(u"sh/wave.sh", bytes);
    // The shader is looked up by name, so the file has to be stored before this line. A handle of
    // 0 would mean that no shader was created.
    cShader shader(0, u"sh/wave.sh");
    ASSERT_NE(shader.getHandle(), 0u);

    // Register 5 is written twice: the later parameter of the list wins.
    const float first[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const float second[4] = {9, 10, 11, 12};
    // Each entry gives the values, the first register and the number of registers of four floats.
    // The first fills c4 with 1 to 4 and c5 with 5 to 8; the second then replaces c5 with 9 to 12.
    std::list<iGraphics::sShaderParameter> constants = {{first, 4, 2}, {second, 5, 1}};
    Sprite s = rectSprite(4, 4);
    Params shaded, plain;
    shaded.sprite = plain.sprite = &s;
    shaded.shader = &shader;
    shaded.shaderParams = &constants;
    plain.shaderParams = &constants;  // only the missing shader differs

    const auto& draws = drawFrame({shaded, plain});
    ASSERT_EQ(draws.size(), 2u);
    const sRDState& st = draws[0].state;
    EXPECT_EQ(st.vertexShader, shader.getHandle());
    // The sixteen floats go to c0 through c3 in memory order, four to a register, which is where
    // the program's m4x4 reads its matrix. Parameter lists therefore start at register 4 in this
    // test, since a lower one would overwrite the matrix.
    const Matrix4& vp = g.get2DViewProjectionT();
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_FLOAT_EQ(st.constants[row][col], vp.data()[row * 4 + col]) << row << "," << col;
    EXPECT_EQ(std::vector<float>(st.constants[4], st.constants[4] + 4), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<float>(st.constants[5], st.constants[5] + 4), (std::vector<float>{9, 10, 11, 12}));
    EXPECT_EQ(draws[1].state.vertexShader, SPRITE_FVF);
}

// ------------------------------------------------------------------ capacity
TEST_F(SpriteBatchTest, MoreSpritesThanReservedGrowTheBuffers)
{
    settings.set(u"Graphics", u"reserve_sprite_count", u"2");
    make();
    ASSERT_EQ(graphics->getReservedSpriteCount(), 2u);
    // The vectors get their full size at once. The requests keep pointers to the sprites, and a
    // vector that grew while being filled would leave those pointers dangling.
    std::vector<Sprite> sprites(9, rectSprite(4, 4));
    std::vector<Params> requests(9);
    for (size_t i = 0; i < sprites.size(); ++i) {
        sprites[i].translation = Vector2(float(i) * 10, 0);
        requests[i].sprite = &sprites[i];
    }
    const auto& draws = drawFrame(requests);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call.primitiveCount, 18u);
    EXPECT_GE(graphics->getReservedSpriteCount(), 9u);
    // What was written before the growth survived it.
    EXPECT_FLOAT_EQ(vertexAt(draws[0], 0).x, -0.5f);
    // Vertex 32 is the first one of the ninth sprite, 8 * 4. That sprite stands at x = 80 and
    // loses the half pixel, which gives 79.5; it was written after the buffers had grown, vertex 0
    // before.
    EXPECT_FLOAT_EQ(vertexAt(draws[0], 32).x, 79.5f);
    EXPECT_EQ(graphics->getLastFrameStats().droppedSprites, 0u);
}

TEST_F(SpriteBatchTest, SixteenBitIndicesNeverOverflow)
{
    // Room for all sprites from the start, so the split seen below is owed to the index range
    // alone and not to growth.
    settings.set(u"Graphics", u"reserve_sprite_count", u"20000");
    make();
    const size_t count = 20000;  // 80000 vertices: beyond what 16-bit indices reach
    std::vector<Sprite> sprites(count, rectSprite(1, 1));
    std::vector<Params> requests(count);
    for (size_t i = 0; i < count; ++i) {
        // Lays the sprites out in rows of 800, one pixel each, so that a sprite's position tells
        // its number. Both divisions are whole-number ones.
        sprites[i].translation = Vector2(float(i % 800), float(i / 800));
        requests[i].sprite = &sprites[i];
    }
    const auto& draws = drawFrame(requests);
    ASSERT_EQ(draws.size(), 2u);  // same state, split where the base moves
    uint32_t triangles = 0;
    for (const sRecordedDraw& d : draws) {
        triangles += d.call.primitiveCount;
        for (uint32_t index : d.indices)
            EXPECT_LT(index, 65536u);
    }
    EXPECT_EQ(triangles, 2 * count);
    // Every sprite lands where it belongs: the last one's corner 3.
    const sRecordedDraw& last = draws.back();
    // The last index of a quad is its corner 3. Since the base has moved for the second draw, the
    // vertex has to be found through vertexOf(). Sprite 19999 stands at column 799, row 24, so the
    // corner lies at (800, 25) and arrives as (799.5, 24.5).
    sSpriteVertex v = vertexOf(last, last.indices.size() - 1);
    EXPECT_FLOAT_EQ(v.x, float((count - 1) % 800) + 1 - 0.5f);
    EXPECT_FLOAT_EQ(v.y, float((count - 1) / 800) + 1 - 0.5f);
}

TEST_F(SpriteBatchTest, EveryIndexStaysInsideItsDrawsRange)
{
    // The batcher's index buffer promises this, so draws do not check it: a
    // mix of quads and grids, breaks by texture and callback, growth past the
    // reserved count and the 16-bit split.
    settings.set(u"Graphics", u"reserve_sprite_count", u"16");
    make();
    // This array hides the fixture's member of the same name within the test. The textures are
    // still owned by that member, because texture() stores them there.
    iTexture* textures[2] = {texture(8, 8), texture(4, 4)};
    const size_t count = 18000;
    std::vector<Sprite> sprites(count, rectSprite(2, 2));
    std::vector<Params> requests(count);
    for (size_t i = 0; i < count; ++i) {
        // A grid of 3 has 16 vertices and 54 indices against 4 and 6 of a quad, so sprites don't
        // all begin at multiples of the same step. 97 is prime, which keeps the grids from lining
        // up with the texture changes every 1000 sprites.
        sprites[i].subdivisions = i % 97 == 0 ? 3 : 1;
        requests[i].sprite = &sprites[i];
        requests[i].textures[0] = textures[(i / 1000) % 2];
        if (i % 4001 == 0)
            requests[i].renderCallback = [](iRenderDevice*) {};
    }
    const auto& draws = drawFrame(requests);
    // The texture changes every 1000 sprites, which makes 18 runs. Callback sprites inside a run
    // cut it once more, so there must be more draws than runs.
    ASSERT_GT(draws.size(), 18u);
    uint32_t triangles = 0;
    for (const sRecordedDraw& d : draws) {
        triangles += d.call.primitiveCount;
        ASSERT_EQ(d.indices.size(), d.call.primitiveCount * 3);
        for (uint32_t index : d.indices) {
            // The first index out of range ends the test. A mistake in the base would affect
            // thousands of indices, and reporting each would bury the cause.
            ASSERT_GE(index, d.call.minIndex);
            ASSERT_LT(index, d.call.minIndex + d.call.vertexCount);
        }
    }
    // Makes sure the test really crosses the 16-bit limit: 186 grids of 16 vertices and some 17800
    // quads of 4 come to about 74000.
    EXPECT_GT(graphics->getLastFrameStats().vertices, 65536u);
    EXPECT_EQ(triangles, graphics->getLastFrameStats().triangles);
    EXPECT_EQ(graphics->getLastFrameStats().droppedSprites, 0u);
}

TEST_F(SpriteBatchTest, SpritesNoIndexCanReachAreDropped)
{
    make();
    Sprite none = rectSprite(4, 4), huge = rectSprite(4, 4), fine = rectSprite(4, 4);
    // No subdivisions means no cell to draw, so this sprite counts as dropped just like the one
    // that is too large.
    none.subdivisions = 0;
    huge.subdivisions = 300;  // 301^2 vertices
    // The highest vertex number is 65535, the largest value a 16-bit index can hold. 300
    // subdivisions would need 301 * 301 = 90601 vertices in a single sprite, and one sprite can't
    // be split between two bases.
    fine.subdivisions = 255;  // 256^2 = 65536 vertices: just fits
    Params a, b, c;
    a.sprite = &none;
    b.sprite = &huge;
    c.sprite = &fine;
    const auto& draws = drawFrame({a, b, c});
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call.vertexCount, 65536u);
    EXPECT_EQ(graphics->getLastFrameStats().droppedSprites, 2u);
}

TEST_F(SpriteBatchTest, SetReservedSpriteCountRecreatesTheBuffers)
{
    cGraphics& g = make();
    g.setReservedSpriteCount(10);
    EXPECT_EQ(g.getReservedSpriteCount(), 10u);
    // A batcher created directly on the same device gives access to its buffers, so their size in
    // bytes can be checked.
    cSpriteBatcher batcher;
    ASSERT_TRUE(batcher.create(g.getDevice(), 10));
    // Per sprite, 4 vertices of 32 bytes make 128 bytes, and 6 indices of 2 bytes make 12. The
    // reserved count is thus meant for undivided quads; a grid takes the room of several.
    EXPECT_EQ(batcher.getVertexBuffer()->getLength(), 10u * 128u);
    EXPECT_EQ(batcher.getIndexBuffer()->getLength(), 10u * 12u);
}
} // namespace
