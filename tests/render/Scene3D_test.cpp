// The renderer's 3D passes on the null device: queue order and duplicates,
// the states of a pass and of its items, 3D sprite geometry, lighting,
// wireframe repeats, callbacks and the model drawing hook.

#include "render/SpriteBatch.h"
#include "render/Texture.h"
#include "support/NullRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// Builds an identity world whose fourth row carries the item's number as x translation and its
// depth as z translation. The number rides along to the device, where ids() and recordModel() read
// it back from world.m[3][0]. It has to be a value a float holds exactly, as small whole numbers
// are, because the tests compare it with ==.
Matrix4 placed(float id, float z)
{
    Matrix4 m;
    m.makeIdentity();
    m._41 = id;  // the test's name for the item
    m._43 = z;
    return m;
}

// The pixel vector dies when this function returns, so image.data is good only while the cTexture
// constructor runs. Four bytes per pixel, all 0xFF, give opaque white: a 2 x 2 texture takes 16
// bytes.
std::unique_ptr<cTexture> makeWhiteTexture(unsigned width, unsigned height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 0xFF);
    sImageBuffer image;
    image.format = sImageBuffer::IF_A8R8G8B8;
    image.width = width;
    image.height = height;
    image.size = static_cast<unsigned>(pixels.size());
    image.data = pixels.data();
    return std::make_unique<cTexture>(0, u"test/texture.png", &image);
}

// The 3D sprite draws of the last frame (indexed draws with culling on).
std::vector<const sRecordedDraw*> spriteDraws(const cNullRenderDevice& device)
{
    // The pointers lead into the device's own record list. The next scene() clears that list, so a
    // test that draws a second frame has to call this again before looking at its draws.
    std::vector<const sRecordedDraw*> out;
    // Batches of the 2D pass are drawn with CULL_NONE, so the CULL_CCW test keeps them out of the
    // result.
    for (const sRecordedDraw& d : device.draws())
        if (d.call.kind == sDrawCall::INDEXED && d.state.renderStates[RS_CULLMODE] == CULL_CCW)
            out.push_back(&d);
    return out;
}

// Turns draws back into the numbers given to placed(), in drawing order, so that a whole queue
// order can be compared as one vector such as {3, 5}.
std::vector<float> ids(const std::vector<const sRecordedDraw*>& draws)
{
    std::vector<float> out;
    for (const sRecordedDraw* d : draws)
        out.push_back(d->state.world.m[3][0]);
    return out;
}

// What the model hook saw at the moment of one call. The hook draws nothing, so a model leaves no
// recorded draw to examine afterwards; the device states of interest have to be copied out while
// the call is running.
struct ModelCall
{
    iModelInstance* instance;
    Color color;
    float id;
    uint32_t fillMode;
    uint32_t addressU, addressV;  // stage 0
};
// Global because the hook is a plain function that gets no user pointer. SetUp() empties it, so
// the calls of one test don't show up in the next.
std::vector<ModelCall> g_model_calls;

// Reads the states back from the device instead of trusting the request, which shows what a real
// model drawer would find set. It stores the instance pointer but never dereferences it, and that
// is what allows tests to pass the address of a local int as a model.
void recordModel(iRenderDevice* device, iModelInstance* instance, const Color& color)
{
    sRDMatrix world;
    device->getTransform(TS_WORLD, &world);
    uint32_t fill = 0;
    device->getRenderState(RS_FILLMODE, &fill);
    uint32_t u = 0, v = 0;
    device->getTextureStageState(0, TSS_ADDRESSU, &u);
    device->getTextureStageState(0, TSS_ADDRESSV, &v);
    g_model_calls.push_back({instance, color, world.m[3][0], fill, u, v});
}

class Scene3DTest : public NullRendererTest
{
protected:
    void SetUp() override
    {
        NullRendererTest::SetUp();
        g_model_calls.clear();
        // The hook is set on the class, not on one renderer, so it outlives the graphics object.
        // TearDown() has to take it out again or a later test in the same process would still call
        // recordModel().
        cGraphics::setModelDrawer(recordModel);
    }
    void TearDown() override
    {
        cGraphics::setModelDrawer(nullptr);
        NullRendererTest::TearDown();
    }

    // One frame with one 3D pass filled by fill(); returns the renderer.
    void scene(const std::function<void(cGraphics&)>& fill, const iGraphics::sSceneParams& params = {})
    {
        graphics->beginFrame();
        // Clearing after beginFrame() drops whatever the start of the frame recorded, including
        // the device reset of a first frame. The pass itself loses nothing, because its items are
        // only queued by fill() and reach the device in endFrame().
        device().clearRecords();
        graphics->beginScene(params);
        // Runs while the pass is open, so a test can also check the queue counts from inside
        // fill(). After endFrame() the passes are gone and there is nothing left to count.
        fill(*graphics);
        graphics->endScene();
        graphics->endFrame();
    }

    // With flags 0 the item lands in the blended queue; RF_OPAQUE moves it to the opaque one. The
    // colour keeps its default, and tests that check colour or alpha set it on the returned copy.
    iGraphics::sEntityDrawParams item(float id, float z, long layer = 0, unsigned long flags = 0, iTexture* texture = nullptr)
    {
        iGraphics::sEntityDrawParams p;
        p.transform = placed(id, z);
        p.renderLayer = layer;
        p.flags = flags;
        p.textures[0] = texture;
        return p;
    }
};
} // namespace

// Expected order, traced: opaque layer 0 starts with texture lo, nearest first (5 at depth 3, then
// 3 at depth 7), goes on with hi (4 at 1, 2 at 9), and layer 1 ends it with 1. The blended items
// follow by layer and then farthest first, whatever their texture: 11 at 50, 13 at 20, 10 at 1,
// and 12 from layer 1 last, although it is the farthest of all.
TEST_F(Scene3DTest, OpaqueItemsGroupByLayerThenTextureThenNearFirstAndComeBeforeBlendedOnes)
{
    make();
    auto t1 = makeWhiteTexture(2, 2), t2 = makeWhiteTexture(2, 2);
    // Textures sort by address, and which of two allocations lies lower differs from run to run.
    // The test therefore works out the order itself, with std::less because a plain < on unrelated
    // pointers has no specified result.
    iTexture* lo = std::less<iTexture*>()(t1.get(), t2.get()) ? t1.get() : t2.get();
    iTexture* hi = lo == t1.get() ? t2.get() : t1.get();
    iGraphics::sSprite sprite;
    const unsigned long O = iGraphics::RF_OPAQUE;
    scene([&](cGraphics& g) {
        g.drawSprite3D(&sprite, item(1, 5, 1, O, lo));    // a later layer
        g.drawSprite3D(&sprite, item(2, 9, 0, O, hi));
        g.drawSprite3D(&sprite, item(3, 7, 0, O, lo));
        g.drawSprite3D(&sprite, item(4, 1, 0, O, hi));    // nearest of all, but its texture sorts later
        g.drawSprite3D(&sprite, item(5, 3, 0, O, lo));
        g.drawSprite3D(&sprite, item(10, 1, 0, 0, lo));   // blended: after every opaque item
        g.drawSprite3D(&sprite, item(11, 50, 0, 0, hi));  // blended, far: first of them
        g.drawSprite3D(&sprite, item(12, 99, 1, 0, lo));  // blended, later layer
        g.drawSprite3D(&sprite, item(13, 20, 0, 0, nullptr));
        EXPECT_EQ(g.getOpaqueCount(0), 5u);
        EXPECT_EQ(g.getBlendedCount(0), 4u);
    });
    auto draws = spriteDraws(device());
    EXPECT_EQ(ids(draws), (std::vector<float>{5, 3, 4, 2, 1, 11, 13, 10, 12}));
    for (size_t i = 0; i < draws.size(); ++i) {
        SCOPED_TRACE(i);
        const sRDState& s = draws[i]->state;
        EXPECT_EQ(s.renderStates[RS_ZENABLE], uint32_t(ZB_USEW));
        EXPECT_EQ(s.renderStates[RS_ZFUNC], uint32_t(CMP_LESSEQUAL));
        // The first five draws are the opaque items, which write depth. The four blended ones
        // after them are still tested against that depth but leave it unchanged, so they don't
        // hide one another.
        EXPECT_EQ(s.renderStates[RS_ZWRITEENABLE], i < 5 ? 1u : 0u);
    }
    EXPECT_EQ(graphics->getScenePassCount(), 0u);
    // Nine sprites of two triangles each.
    EXPECT_EQ(graphics->getLastFrameStats().triangles, 18u);
}

TEST_F(Scene3DTest, IdenticalRequestsAreDroppedAndModelsGoThroughTheDrawingHook)
{
    make();
    int a = 0, b = 0;
    // Only the addresses matter here: two different instances, never looked into by the renderer's
    // queue checks or by recordModel().
    auto* modelA = reinterpret_cast<iModelInstance*>(&a);
    auto* modelB = reinterpret_cast<iModelInstance*>(&b);
    iGraphics::sSprite sprite;
    scene([&](cGraphics& g) {
        g.drawModel(modelA, item(1, 5));
        g.drawModel(modelA, item(1, 5));  // the same instance, layer and depth: dropped
        g.drawModel(modelB, item(2, 5));
        g.drawModel(modelA, item(3, 8));  // another depth: kept
        g.drawSprite3D(&sprite, item(4, 6, 0, iGraphics::RF_OPAQUE));
        g.drawSprite3D(&sprite, item(4, 6, 0, iGraphics::RF_OPAQUE));
        g.drawModel(nullptr, item(9, 1));
        g.drawSprite3D(nullptr, item(9, 1));
    });
    // Three calls remain of five model requests: A at depth 8, then A and B at depth 5. The repeat
    // of A and the null model leave no call.
    ASSERT_EQ(g_model_calls.size(), 3u);
    // Far first among blended items, then by address.
    EXPECT_EQ(g_model_calls[0].id, 3.0f);
    // A and B share layer and depth, so their address settles the order. Which local variable lies
    // lower is up to the compiler, hence the comparison at run time.
    bool aFirst = std::less<iModelInstance*>()(modelA, modelB);
    EXPECT_EQ(g_model_calls[1].instance, aFirst ? modelA : modelB);
    EXPECT_EQ(g_model_calls[2].instance, aFirst ? modelB : modelA);
    EXPECT_EQ(spriteDraws(device()).size(), 1u);
    // Models add no triangles.
    EXPECT_EQ(graphics->getLastFrameStats().triangles, 2u);
}

TEST_F(Scene3DTest, RequestsOutsideAPassAreIgnoredAndEachPassKeepsItsOwnQueues)
{
    // This test drives the frame by hand instead of through scene(), because it needs requests
    // before, between and after the passes.
    make();
    iGraphics::sSprite sprite;
    graphics->beginFrame();
    graphics->drawSprite3D(&sprite, item(1, 0));  // no pass open
    graphics->begin2D();
    graphics->drawSprite3D(&sprite, item(2, 0));  // in the sprite pass
    graphics->end2D();
    EXPECT_EQ(graphics->getScenePassCount(), 0u);
    graphics->beginScene({});
    graphics->drawSprite3D(&sprite, item(3, 0));
    graphics->endScene();
    graphics->drawSprite3D(&sprite, item(4, 0));  // after the pass closed
    graphics->beginScene({});
    graphics->drawSprite3D(&sprite, item(5, 0, 0, iGraphics::RF_OPAQUE));
    graphics->endScene();
    ASSERT_EQ(graphics->getScenePassCount(), 2u);
    // One item per pass shows that requests 1, 2 and 4 were dropped and not held back for the next
    // pass to open.
    EXPECT_EQ(graphics->getBlendedCount(0), 1u);
    EXPECT_EQ(graphics->getOpaqueCount(1), 1u);
    // The records are cleared right before endFrame(), so the draws found below can only come from
    // there. Both passes are drawn in the order they were opened.
    device().clearRecords();
    graphics->endFrame();
    EXPECT_EQ(ids(spriteDraws(device())), (std::vector<float>{3, 5}));
    // Passes are drawn before the sprite batches and then dropped.
    EXPECT_EQ(graphics->getScenePassCount(), 0u);
}

TEST_F(Scene3DTest, ASpriteIsOneQuadInItsWorldWithTheItemColourAndScaledTextureCoordinates)
{
    // Textures are padded to powers of two: a 3 x 3 image covers 0.75 of its texture.
    auto* system = new cNullRenderSystem();
    // The capability is set before the renderer receives the system. With it a 3 x 3 image gets a
    // 4 x 4 surface, which gives the scale 3 / 4 = 0.75.
    system->caps.pow2Textures = true;
    graphics = std::make_unique<cGraphics>(window, system);
    auto texture = makeWhiteTexture(3, 3);
    ASSERT_FLOAT_EQ(texture->getUVScale().x, 0.75f);

    iGraphics::sSprite sprite;
    const float xs[4] = {0, 10, 0, 10}, ys[4] = {0, 0, 20, 20};
    for (int k = 0; k < 4; ++k) {
        sprite.corners[k].x = xs[k];
        sprite.corners[k].y = ys[k];
        sprite.corners[k].color = 0xFF123456u;  // the 3D path uses the item colour instead
        sprite.cornerOffsets[k] = Vector2(1.0f, 2.0f);
    }
    sprite.translation = Vector2(100.0f, 100.0f);  // not used in 3D
    // The rectangle is u0, v0, u1, v1, so v runs from 1 down to 0.5 and the picture is upside
    // down. Scaled by 0.75, the upper corners get v = 0.75 and the lower ones 0.375.
    sprite.uvRects[0] = {0.0f, 1.0f, 1.0f, 0.5f};
    // The 3D pass doesn't take over the sprite's map mode: the draw is expected with
    // TADDRESS_CLAMP.
    sprite.mapModeU = TMM_WRAP;

    iGraphics::sSprite subdivided = sprite;
    subdivided.subdivisions = 2;
    auto p = item(7, 3, 0, iGraphics::RF_USE_FILTERING, texture.get());
    p.color = Color(1.0f, 0.0f, 0.0f, 0.5f);
    scene([&](cGraphics& g) {
        g.drawSprite3D(&sprite, p);
        auto q = item(8, 2);
        g.drawSprite3D(&subdivided, q);  // only whole quads are drawn in 3D
    });
    auto draws = spriteDraws(device());
    ASSERT_EQ(draws.size(), 1u);
    const sRecordedDraw& d = *draws[0];
    EXPECT_EQ(d.call.primitiveCount, 2u);
    EXPECT_EQ(d.call.vertexCount, 4u);
    EXPECT_EQ(d.indices, (std::vector<uint32_t>{0, 2, 1, 1, 2, 3}));
    EXPECT_EQ(d.state.world.m[3][2], 3.0f);
    EXPECT_EQ(d.state.stageStates[0][TSS_ADDRESSU], uint32_t(TADDRESS_CLAMP));
    EXPECT_EQ(d.state.stageStates[0][TSS_MAGFILTER], uint32_t(TEXF_LINEAR));
    EXPECT_EQ(d.state.stageStates[1][TSS_COLOROP], uint32_t(TOP_DISABLE));
    EXPECT_EQ(d.state.vertexShader, uint32_t(SPRITE_FVF));
    EXPECT_EQ(d.state.textures[0], RenderAccess::deviceTexture(texture.get()));
    ASSERT_EQ(d.vertices.size(), 4 * sizeof(sSpriteVertex));
    const auto* v = reinterpret_cast<const sSpriteVertex*>(d.vertices.data());
    // Plain scaled coordinates: the small 0.0001 shift of the 2D vertices is not added here, and
    // neither is the half pixel in x and y. Corner 3 sits at (10 + 1, 20 + 2) = (11, 22).
    const float us[4] = {0.0f, 0.75f, 0.0f, 0.75f}, vs[4] = {0.75f, 0.75f, 0.375f, 0.375f};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(v[k].x, xs[k] + 1.0f);
        EXPECT_FLOAT_EQ(v[k].y, ys[k] + 2.0f);
        EXPECT_EQ(v[k].z, 0.0f);
        // The item colour (1, 0, 0, 0.5) as A8R8G8B8. Half of 255 is 127.5, cut down to 127 =
        // 0x7F.
        EXPECT_EQ(v[k].diffuse, 0x7FFF0000u);
        EXPECT_FLOAT_EQ(v[k].u0, us[k]);
        EXPECT_FLOAT_EQ(v[k].v0, vs[k]);
    }
}

TEST_F(Scene3DTest, BlendAlphaAndFilteringFollowTheItemFlags)
{
    make();
    auto texture = makeWhiteTexture(2, 2);
    iGraphics::sSprite sprite;
    struct Case
    {
        unsigned long flags;
        uint32_t src, dst, alpha, filter;
    };
    // Overlay wins when both blend flags are set. RF_IGNORE_ALPHA switches off blending and the
    // alpha test together but leaves the usual blend factors in place.
    const Case cases[] = {
        {0, BLEND_SRCALPHA, BLEND_INVSRCALPHA, 1, TEXF_POINT},
        {iGraphics::RF_OVERLAY, BLEND_DESTCOLOR, BLEND_SRCALPHA, 1, TEXF_POINT},
        {iGraphics::RF_ADDITIVE, BLEND_SRCALPHA, BLEND_INVSRCALPHA, 1, TEXF_POINT},  // no additive blend in 3D
        {iGraphics::RF_OVERLAY | iGraphics::RF_ADDITIVE, BLEND_DESTCOLOR, BLEND_SRCALPHA, 1, TEXF_POINT},
        {iGraphics::RF_IGNORE_ALPHA, BLEND_SRCALPHA, BLEND_INVSRCALPHA, 0, TEXF_POINT},
        {iGraphics::RF_USE_FILTERING, BLEND_SRCALPHA, BLEND_INVSRCALPHA, 1, TEXF_LINEAR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        scene([&](cGraphics& g) { g.drawSprite3D(&sprite, item(1, 0, 0, c.flags, texture.get())); });
        auto draws = spriteDraws(device());
        ASSERT_EQ(draws.size(), 1u);
        const sRDState& s = draws[0]->state;
        EXPECT_EQ(s.renderStates[RS_SRCBLEND], c.src);
        EXPECT_EQ(s.renderStates[RS_DESTBLEND], c.dst);
        EXPECT_EQ(s.renderStates[RS_ALPHABLENDENABLE], c.alpha);
        EXPECT_EQ(s.renderStates[RS_ALPHATESTENABLE], c.alpha);
        EXPECT_EQ(s.stageStates[0][TSS_MINFILTER], c.filter);
    }
}

TEST_F(Scene3DTest, APassSetsItsProjectionLightsAndAmbient)
{
    // Full screen 1024 x 768 on a 16:9 desktop: bars left and right.
    set(u"Graphics", u"width", u"1024");
    set(u"Graphics", u"height", u"768");
    set(u"Graphics", u"fullscreen", u"1");
    make(1920, 1080);
    ASSERT_EQ(graphics->getLetterboxMode(), 1);
    iGraphics::sSprite sprite;

    iGraphics::sSceneParams lit;
    lit.projection.makeScaling(Vector3(2.0f, 3.0f, 1.0f));
    // A scaling by 5 would be plain to see on the device; the check further down expects the
    // view's first element to stay 1.
    lit.view.makeScaling(Vector3(5.0f, 5.0f, 5.0f));  // carried only
    lit.lightingEnabled = true;
    lit.ambient = Color(0.0f, 1.0f, 0.0f, 1.0f);
    lit.lights[2].enabled = true;
    lit.lights[2].type = LIGHT_POINT;
    lit.lights[2].range = 42.0f;
    lit.lights[2].diffuse = Color(0.25f, 0.5f, 0.75f, 1.0f);
    scene([&](cGraphics& g) { g.drawSprite3D(&sprite, item(1, 0)); }, lit);
    auto draws = spriteDraws(device());
    ASSERT_EQ(draws.size(), 1u);
    const sRDState& s = draws[0]->state;
    // Vectors are rows here, with the translation in row 3, so the letterbox matrix on the right
    // acts after the pass's own projection and squeezes its result into the area between the bars.
    Matrix4 expected = lit.projection * graphics->getLetterboxMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(s.projection.m[r][c], expected.m[r][c]);
    EXPECT_EQ(s.view.m[0][0], 1.0f);
    EXPECT_EQ(s.renderStates[RS_LIGHTING], 1u);
    EXPECT_EQ(s.renderStates[RS_AMBIENT], 0xFF00FF00u);
    EXPECT_EQ(s.renderStates[RS_FILLMODE], uint32_t(FILL_SOLID));
    for (unsigned i = 0; i < iGraphics::LIGHT_COUNT; ++i)
        EXPECT_EQ(s.lightEnabled[i], i == 2) << i;
    EXPECT_EQ(s.lights[2].type, uint32_t(LIGHT_POINT));
    EXPECT_EQ(s.lights[2].range, 42.0f);
    EXPECT_EQ(s.lights[2].diffuse.b, 0.75f);

    // Unlit: lighting off and a white ambient, whatever the lights say.
    iGraphics::sSceneParams unlit = lit;
    // The copy keeps the green ambient and the enabled point light, so the flag alone accounts for
    // the different states.
    unlit.lightingEnabled = false;
    scene([&](cGraphics& g) { g.drawSprite3D(&sprite, item(1, 0)); }, unlit);
    draws = spriteDraws(device());
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->state.renderStates[RS_LIGHTING], 0u);
    EXPECT_EQ(draws[0]->state.renderStates[RS_AMBIENT], 0xFFFFFFFFu);
}

TEST_F(Scene3DTest, WireframeOneDrawsEachPassAgainAsWireframe)
{
    make();
    graphics->setWireframe(1);
    iGraphics::sSprite sprite;
    int m = 0;
    auto* model = reinterpret_cast<iModelInstance*>(&m);
    auto p = item(1, 0);
    // Full alpha makes the halving readable: 255 becomes 127 = 0x7F in the solid pass and stays
    // 0xFF for the edges.
    p.color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    scene([&](cGraphics& g) {
        g.drawSprite3D(&sprite, p);
        g.drawModel(model, item(2, -1));
    });
    auto draws = spriteDraws(device());
    ASSERT_EQ(draws.size(), 2u);
    // Solid first with half the alpha, then the edges with blending off.
    const auto* solid = reinterpret_cast<const sSpriteVertex*>(draws[0]->vertices.data());
    EXPECT_EQ(solid[0].diffuse >> 24, 0x7Fu);
    EXPECT_EQ(draws[0]->state.renderStates[RS_FILLMODE], uint32_t(FILL_SOLID));
    const auto* edges = reinterpret_cast<const sSpriteVertex*>(draws[1]->vertices.data());
    EXPECT_EQ(edges[0].diffuse >> 24, 0xFFu);
    EXPECT_EQ(draws[1]->state.renderStates[RS_FILLMODE], uint32_t(FILL_WIREFRAME));
    EXPECT_EQ(draws[1]->state.renderStates[RS_ALPHABLENDENABLE], 0u);
    // The model: a quarter of the alpha in the solid pass.
    ASSERT_EQ(g_model_calls.size(), 2u);
    EXPECT_FLOAT_EQ(g_model_calls[0].color.a, 0.25f);
    EXPECT_EQ(g_model_calls[0].fillMode, uint32_t(FILL_SOLID));
    EXPECT_FLOAT_EQ(g_model_calls[1].color.a, 1.0f);
    EXPECT_EQ(g_model_calls[1].fillMode, uint32_t(FILL_WIREFRAME));
    EXPECT_EQ(graphics->getLastFrameStats().triangles, 4u);
}

namespace
{
std::vector<std::string> g_callback_log;
// Changes a state the test can find in the recorded draw, and logs its turn. The callback gets the
// device and no user pointer, hence the global log.
void setupCallback(iRenderDevice* device)
{
    device->setRenderState(RS_ALPHAREF, 128);
    g_callback_log.push_back("setup");
}
void renderCallback(iRenderDevice*)
{
    g_callback_log.push_back("render");
}
} // namespace

// Depths 3, 2 and 1 put the blended items in the order of the requests, since the farthest is
// drawn first. The plain sprite therefore comes right after both callbacks and would inherit the
// alpha reference of 128 if the standard states were not set again.
TEST_F(Scene3DTest, CallbacksRunAroundTheItemAndTheStandardStatesComeBackAfterThem)
{
    make();
    g_callback_log.clear();
    iGraphics::sSprite sprite;
    int m = 0;
    auto* model = reinterpret_cast<iModelInstance*>(&m);
    auto withSetup = item(1, 3);
    withSetup.renderSetupCallback = setupCallback;
    auto drawsItself = item(2, 2);
    drawsItself.renderCallback = renderCallback;
    auto plain = item(3, 1);
    scene([&](cGraphics& g) {
        g.drawSprite3D(&sprite, withSetup);
        g.drawModel(model, drawsItself);  // the render callback replaces the model
        g.drawSprite3D(&sprite, plain);
    });
    EXPECT_EQ(g_callback_log, (std::vector<std::string>{"setup", "render"}));
    EXPECT_TRUE(g_model_calls.empty());
    auto draws = spriteDraws(device());
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->state.renderStates[RS_ALPHAREF], 128u);
    EXPECT_EQ(draws[1]->state.renderStates[RS_ALPHAREF], 0u);
}

namespace
{
void wrapSetup(iRenderDevice* device)
{
    device->setTextureStageState(0, TSS_ADDRESSU, TADDRESS_WRAP);
}
} // namespace

TEST_F(Scene3DTest, ModelsDrawWithClampAddressingWhateverDrewBeforeThem)
{
    make();
    // A frame whose last 2D batch wraps and mirrors its texture.
    auto texture = makeWhiteTexture(2, 2);
    iGraphics::sSprite flat;
    iGraphics::sSpriteDrawParams p;
    p.sprite = &flat;
    p.textures[0] = texture.get();
    flat.mapModeU = TMM_WRAP;
    flat.mapModeV = TMM_MIRROR;
    // A frame with only a 2D pass, so that stage 0 has been used with wrap and mirror addressing
    // before the models' frame begins.
    graphics->beginFrame();
    graphics->begin2D();
    graphics->drawSprite(p);
    graphics->end2D();
    graphics->endFrame();

    int m = 0;
    auto* model = reinterpret_cast<iModelInstance*>(&m);
    auto withSetup = item(2, 1);
    withSetup.renderSetupCallback = wrapSetup;  // the item's own setup still wins
    scene([&](cGraphics& g) {
        g.drawModel(model, item(1, 5, 0, 0, texture.get()));
        g.drawModel(model, withSetup);
    });
    ASSERT_EQ(g_model_calls.size(), 2u);
    EXPECT_EQ(g_model_calls[0].addressU, uint32_t(TADDRESS_CLAMP));
    EXPECT_EQ(g_model_calls[0].addressV, uint32_t(TADDRESS_CLAMP));
    // wrapSetup() changes only U, so V still shows the clamp that was set before the callback ran.
    EXPECT_EQ(g_model_calls[1].addressU, uint32_t(TADDRESS_WRAP));
    EXPECT_EQ(g_model_calls[1].addressV, uint32_t(TADDRESS_CLAMP));
}
