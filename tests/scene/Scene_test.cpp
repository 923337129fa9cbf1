// The 3D scene graph: the scene list and its priority order, entity
// hierarchies and their transforms, loading scenes, entities, objects and
// lights from configuration, and a frame of the frame step reaching the
// renderer's 3D passes on the null device.

#include "support/TestPaths.h"
#include "app/Logic.h"
#include "platform/Window.h"
#include "scene/Dummy.h"
#include "render/LightLoader.h"
#include "render/Model.h"
#include "render/ModelInstance.h"
#include "scene/Object.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "render/Shader.h"
#include "scene/Sprite3D.h"
#include "support/RaisedMessage.h"
#include "support/UIFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Fixtures::raisedMessage;

namespace
{
// The renderer on the null device, remembering what the scene graph hands it.
class RecordingGraphics : public cGraphics
{
public:
    // One draw as the scene graph asked for it. The pointer serves just for comparing identities,
    // while the parameters are a copy and stay readable after the frame.
    struct Item
    {
        const void* what;  // the sprite record or the model instance
        iGraphics::sEntityDrawParams params;
    };

    RecordingGraphics(void* window) : cGraphics(window, new cNullRenderSystem()) {}

    // Each override notes its name before it calls the base, so the events stand in the order the
    // calls came in, and the real renderer still does its work on the null device.
    void beginFrame() override
    {
        events.push_back("beginFrame");
        cGraphics::beginFrame();
    }
    void beginScene(const sSceneParams& params) override
    {
        events.push_back("beginScene");
        // Stored by value, so a test can compare view, projection and lights once the frame is
        // over.
        scenes.push_back(params);
        cGraphics::beginScene(params);
    }
    void endScene() override
    {
        events.push_back("endScene");
        cGraphics::endScene();
    }
    void begin2D() override
    {
        events.push_back("begin2D");
        cGraphics::begin2D();
    }
    void endFrame() override
    {
        events.push_back("endFrame");
        cGraphics::endFrame();
    }
    void drawSprite3D(const sSprite* sprite, const sEntityDrawParams& params) override
    {
        events.push_back("drawSprite3D");
        items.push_back({sprite, params});
        cGraphics::drawSprite3D(sprite, params);
    }
    void drawModel(iModelInstance* instance, const sEntityDrawParams& params) override
    {
        events.push_back("drawModel");
        items.push_back({instance, params});
        cGraphics::drawModel(instance, params);
    }

    // Needed between passes, because the lists keep growing from frame to frame.
    void clear()
    {
        events.clear();
        scenes.clear();
        items.clear();
    }

    std::vector<std::string> events;
    std::vector<sSceneParams> scenes;
    std::vector<Item> items;
};

void noProcess(cComponent*) {}

// Builds a window, a renderer and the resource manager for each test. The order is fixed: settings
// and files come first, the renderer needs the window, and the resource types are registered
// before the resource manager is made. TearDown undoes this from the other end.
class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The size set here returns in the frame test, where the projection is expected to use a
        // width of 800.
        settings.set(u"Graphics", u"width", u"800");
        settings.set(u"Graphics", u"height", u"600");
        files.putUTF16(u"Config/texture.description", u"[Default]\r\nAUTO\r\n");
        files.putReal(u"models/strip.x", std::string(Fixtures::fixturesDir()) + "/models/strip.x");
        Platform::WindowDesc desc;
        desc.width = 800;
        desc.height = 600;
        window = Platform::createWindow(desc);
        ASSERT_NE(window, nullptr);
        graphics = std::make_unique<RecordingGraphics>(window);
        graphics->beginFrame();  // the device's first reset
        graphics->endFrame();
        // Forgets the frame drawn just above, so tests see only what they cause themselves.
        graphics->clear();
        Render::registerTextureAndShaderTypes();
        Render::registerModelType();
        resources = std::make_unique<cResourceManager>();
    }
    void TearDown() override
    {
        cComponent::processHierarchy(&noProcess);
        // Resources go before the types that describe them are unregistered, and the renderer goes
        // before the window it was built on.
        resources.reset();
        Render::unregisterModelType();
        Render::unregisterTextureAndShaderTypes();
        graphics.reset();
        Platform::destroyWindow(window);
    }

    void addTexture(const WString& path, unsigned w, unsigned h)
    {
        // Opaque white pixels at four bytes each: a 16 by 16 texture has 256 pixels and 1024
        // bytes. The buffer lives until this function returns, so the image must not be used after
        // that.
        std::vector<uint32_t> pixels(size_t(w) * h, 0xFFFFFFFFu);
        sImageBuffer image;
        image.format = sImageBuffer::IF_A8R8G8B8;
        image.width = w;
        image.height = h;
        image.size = unsigned(pixels.size() * 4);
        image.data = reinterpret_cast<unsigned char*>(pixels.data());
        resources->createTexture(path, 0, &image);
    }
    iUIni* addIni(const WString& path, const std::u16string& text)
    {
        // The text must be stored before it is loaded, and loaded before getUIni can find it by
        // the same path.
        files.putUTF16(path, text);
        resources->load(path, 0);
        return resources->getUIni(path);
    }
    // One 3D pass of the scene, as the frame step draws it.
    void drawPass(G3D::cScene& scene)
    {
        // The scene parameters keep their defaults, so no camera is passed to the renderer here.
        // The camera still shows in the recorded transforms, because the scene works it into each
        // entity's matrix.
        graphics->beginFrame();
        iGraphics::sSceneParams params;
        graphics->beginScene(params);
        scene.drawObjects();
        graphics->endScene();
        graphics->endFrame();
    }
    std::vector<float> drawnXs() const
    {
        std::vector<float> xs;
        for (const auto& item : graphics->items)
            xs.push_back(item.params.transform._41);
        return xs;
    }

    MemorySettings settings;
    MemoryFileManager files;
    Fixtures::RecordingLogs logs;
    void* window = nullptr;
    std::unique_ptr<RecordingGraphics> graphics;
    std::unique_ptr<cResourceManager> resources;
};

// The visiting callback receives nothing but the scene, so the order is collected in this shared
// list.
std::vector<G3D::cScene*> visited;
void visit(G3D::cScene* scene)
{
    visited.push_back(scene);
}
std::vector<G3D::cScene*> visitScenes()
{
    // Cleared on each call, so the returned copy holds a single walk of the scene list.
    visited.clear();
    G3D::cSceneManager::draw(&visit);
    return visited;
}

// Turning by an angle leaves tiny rounding errors, so positions are compared within a tolerance of
// 0.0001.
void expectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// A scene entity that counts its draws.
class Probe : public G3D::cEntity
{
public:
    // Shows itself at once, so a test has to touch only the probes it wants hidden.
    explicit Probe(cComponent* parent) : cEntity(parent) { show(); }
    int draws = 0;

protected:
    void draw() override { ++draws; }
};
} // namespace

// ------------------------------------------------------------------ scene list

TEST_F(SceneTest, ShownScenesAreVisitedLowestPriorityFirst)
{
    G3D::cScene a(nullptr), b(nullptr), c(nullptr);
    a.setPriority(5);
    b.setPriority(2);
    c.setPriority(9);
    a.show();
    c.show();
    // b has the lowest priority but is not shown yet, so it is absent; once shown it goes in front
    // of the others.
    EXPECT_EQ(visitScenes(), (std::vector<G3D::cScene*>{&a, &c}));
    b.show();
    EXPECT_EQ(visitScenes(), (std::vector<G3D::cScene*>{&b, &a, &c}));

    // Moving a shown scene moves it in the list; a hidden one stays out.
    a.setPriority(1);
    EXPECT_EQ(visitScenes(), (std::vector<G3D::cScene*>{&a, &b, &c}));
    b.hide();
    // A hidden scene may change its priority freely. It must not enter the list by that, even
    // though 0 would put it first.
    b.setPriority(0);
    EXPECT_EQ(visitScenes(), (std::vector<G3D::cScene*>{&a, &c}));

    {
        // Destroyed while shown: it leaves the list.
        G3D::cScene d(nullptr);
        // Priority 7 lies between a with 1 and c with 9, so d is expected in the middle. Leaving
        // the block destroys it without a hide() before, and a stale entry would be a dangling
        // pointer in the next walk.
        d.setPriority(7);
        d.show();
        EXPECT_EQ(visitScenes(), (std::vector<G3D::cScene*>{&a, &d, &c}));
    }
    EXPECT_EQ(visitScenes(), (std::vector<G3D::cScene*>{&a, &c}));

    // A scene under a hidden parent is not shown, so not drawn.
    cComponent holder(nullptr);
    auto* child = new G3D::cScene(&holder);
    child->setPriority(3);
    child->show();
    EXPECT_EQ(visitScenes(), (std::vector<G3D::cScene*>{&a, &c}));
    // Showing the parent is enough to bring the child in: its own state was already set to shown.
    // With priority 3 it lands between a and c.
    holder.show();
    EXPECT_EQ(visitScenes(), (std::vector<G3D::cScene*>{&a, child, &c}));
}

// The list has room for one scene per priority. A scene that finds its place taken is left out
// with a log line, yet it still counts as shown, and the cases below follow it through hiding,
// moving away and moving back.
TEST_F(SceneTest, EqualPrioritiesKeepTheFirstSceneShown)
{
    G3D::cScene first(nullptr), second(nullptr);
    first.setPriority(4);
    second.setPriority(4);
    first.show();
    second.show();
    EXPECT_EQ(visitScenes(), (std::vector<G3D::cScene*>{&first}));
    EXPECT_FALSE(logs.log.lines.empty());

    // Hiding the scene that was left out must not take out the other one.
    second.hide();
    // Removal has to go by the scene itself. Taking out whatever sits at priority 4 would remove
    // first here.
    EXPECT_EQ(visitScenes(), (std::vector<G3D::cScene*>{&first}));

    // A shown scene that was left out enters once its priority is free.
    second.show();
    second.setPriority(6);
    EXPECT_EQ(visitScenes(), (std::vector<G3D::cScene*>{&first, &second}));

    // Moving onto a taken priority leaves the mover out, the holder stays.
    second.setPriority(4);
    // The mover gives up its place at 6 before it fails to get 4, so it is in neither.
    EXPECT_EQ(visitScenes(), (std::vector<G3D::cScene*>{&first}));
    // This frees priority 4, but second does not step in by itself although it is shown there; the
    // list stays empty.
    first.hide();
    EXPECT_TRUE(visitScenes().empty());
}

TEST_F(SceneTest, ScenesLoadWithIncludesAndEnterTheListAtTheirPriority)
{
    // The main section pulls in base through its ini and tag keys. Lighting and ambient colour
    // come from base, while its own priority 8 wins over the 3 given there.
    iUIni* ini = addIni(u"cfg/scenes.ini", u"[base]\r\npriority = 3\r\nuse_lighting = 1\r\n"
                                           u"ambient_light = 51, 102, 153, 255\r\n"
                                           u"[main]\r\nini = cfg/scenes.ini\r\ntag = base\r\npriority = 8\r\n"
                                           u"[hidden]\r\nvisible = 0\r\npriority = 2\r\n");
    // A shown scene already sits at the default priority 0 while the others load.
    G3D::cScene front(nullptr);
    front.show();

    G3D::cScene main(nullptr), hidden(nullptr);
    // The scene must not enter the list before its priority is known. At the default 0 it would
    // run into front and be left out.
    main.loadUIni(ini, u"main");
    hidden.loadUIni(ini, u"hidden");
    EXPECT_EQ(main.getPriority(), 8u);
    EXPECT_TRUE(main.isUseLighting());
    // Colour channels are written from 0 to 255, so a green of 102 becomes 102 / 255 = 0.4.
    EXPECT_NEAR(main.getAmbientLight().g, 0.4f, 1e-6f);
    EXPECT_EQ(hidden.getPriority(), 2u);
    EXPECT_FALSE(hidden.isVisible());
    EXPECT_EQ(visitScenes(), (std::vector<G3D::cScene*>{&front, &main}));
    EXPECT_EQ(main.getClassID(), CLASS_SCENE);
    EXPECT_TRUE(main.isClassID(CLASS_COMPONENT));
    EXPECT_FALSE(main.isClassID(CLASS_ENTITY));
}

// ------------------------------------------------------------------ entities

TEST_F(SceneTest, EntitiesCombineTheirTransformsWithTheCameraView)
{
    addTexture(u"tex/a.png", 16, 16);
    G3D::cScene scene(nullptr);
    scene.show();
    // A camera at z = -5 looking along +Z adds 5 to every z when positions go into view space.
    scene.getCamera().setPosition(Vector3(0, 0, -5));
    auto* group = new G3D::cDummy(&scene);
    group->show();
    group->setPosition(Vector3(10, 0, 0));
    group->setYaw(90.0f);
    auto* sprite = new G3D::cSprite(group);
    sprite->show();
    sprite->setTextureName(u"tex/a.png", 0);
    sprite->setPosition(Vector3(1, 0, 0));
    sprite->setScale(2.0f);
    new cComponent(&scene);  // not an entity: skipped

    drawPass(scene);
    // The dummy draws nothing itself; its child is placed through it: (1, 0, 0)
    // turned 90 degrees about Y is (0, 0, -1), then moved by the dummy and the view.
    ASSERT_EQ(graphics->items.size(), 1u);
    EXPECT_EQ(graphics->items[0].what, &sprite->getSprite());
    const Matrix4& m = graphics->items[0].params.transform;
    // The child's offset (1, 0, 0) turns into (0, 0, -1); the dummy's position makes it (10, 0,
    // -1), and the view's 5 makes it (10, 0, 4).
    expectNear(Vector3(m._41, m._42, m._43), Vector3(10, 0, 4));
    // Reads the z part of the three axes. After the turn the sprite's X axis points along -Z, and
    // the scale of 2 makes that -2; the other two axes have no z part.
    expectNear(Vector3(m._13, m._23, m._33), Vector3(-2, 0, 0));
    // The absolute position includes the camera: z is 4 as seen from the camera, not the -1 it has
    // in the world.
    expectNear(sprite->getAbsolutePosition(), Vector3(10, 0, 4));
    EXPECT_EQ(graphics->items[0].params.textures[0], resources->getTexture(u"tex/a.png"));

    // A hidden entity hides its whole subtree, whatever the children's own state.
    group->hide();
    // The items of the first pass would otherwise make the check for an empty list fail.
    graphics->clear();
    drawPass(scene);
    EXPECT_TRUE(graphics->items.empty());
    EXPECT_FALSE(sprite->isVisible());
}

// MIRROR_X negates the Y scale and MIRROR_Y the X scale, while MIRROR_Z acts on its own axis. With
// a scale of (1, 2, 3), MIRROR_X thus gives (1, -2, 3). The position is not mirrored.
TEST_F(SceneTest, MirrorFlagsNegateTheCrossedScaleAxis)
{
    const struct
    {
        G3D::cEntity::eTransformFlags flag;
        Vector3 diagonal;
    } cases[] = {
        {G3D::cEntity::MIRROR_X, Vector3(1, -2, 3)},
        {G3D::cEntity::MIRROR_Y, Vector3(-1, 2, 3)},
        {G3D::cEntity::MIRROR_Z, Vector3(1, 2, -3)},
    };
    for (const auto& c : cases) {
        G3D::cDummy entity(nullptr);
        entity.setScale(Vector3(1, 2, 3));
        entity.setPosition(Vector3(4, 5, 6));
        entity.setTransformFlag(c.flag, true);
        const Matrix4& local = entity.getLocalTransform();
        expectNear(Vector3(local._11, local._22, local._33), c.diagonal);
        expectNear(Vector3(local._41, local._42, local._43), Vector3(4, 5, 6));
        EXPECT_TRUE(entity.getTransformFlag(c.flag));
    }
}

TEST_F(SceneTest, HiddenChildrenAreSkippedAndSettersReachTheNextDraw)
{
    G3D::cScene scene(nullptr);
    scene.show();
    auto* parent = new Probe(&scene);
    auto* child = new Probe(parent);
    auto* hiddenChild = new Probe(parent);
    hiddenChild->hide();
    drawPass(scene);
    // The pass starts at the scene and reaches the child through its parent, so one pass draws
    // both exactly once.
    EXPECT_EQ(parent->draws, 1);
    EXPECT_EQ(child->draws, 1);
    EXPECT_EQ(hiddenChild->draws, 0);

    // Setters mark the local transform out of date; the next draw uses it.
    parent->setPosition(Vector3(3, 0, 0));
    child->setPosition(Vector3(0, 2, 0));
    drawPass(scene);
    // The camera still stands where it started and shifts nothing, so the two offsets simply add
    // up to (3, 2, 0).
    expectNear(child->getAbsolutePosition(), Vector3(3, 2, 0));
}

TEST_F(SceneTest, EntityLoaderReadsItsKeysAndKeepsWhatIsMissing)
{
    addTexture(u"tex/a.png", 8, 8);
    addTexture(u"tex/b.png", 8, 8);
    // The first section names nearly everything and the second very little, so loading them in
    // turn shows what a missing or empty key leaves alone. An alpha of 51 stands for 51 / 255 =
    // 0.2.
    iUIni* ini = addIni(u"cfg/entities.ini",
                        u"[e]\r\nposition = 1, 2, 3\r\nyaw = 30\r\nscale = 2, 2, 2\r\ncolor = 255, 0, 0, 51\r\n"
                        u"mirror_x = 1\r\nopaque = 1\r\nuse_filtering = 0\r\npicture = tex/a.png\r\n"
                        u"picture2 = tex/b.png\r\nrender_layer = -3\r\n"
                        u"[again]\r\nopaque = 0\r\npicture = \r\n");
    G3D::cDummy entity(nullptr);
    entity.loadUIni(ini, u"e");
    EXPECT_TRUE(entity.isVisible());
    EXPECT_EQ(entity.getPosition(), Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(entity.getYaw(), 30.0f);
    EXPECT_EQ(entity.getScale(), Vector3(2, 2, 2));
    EXPECT_FLOAT_EQ(entity.getColor().r, 1.0f);
    EXPECT_NEAR(entity.getAlpha(), 0.2f, 1e-6f);
    EXPECT_TRUE(entity.getTransformFlag(G3D::cEntity::MIRROR_X));
    EXPECT_FALSE(entity.getTransformFlag(G3D::cEntity::MIRROR_Y));
    // Filtering is on in a new entity; use_filtering = 0 takes that flag away, so the opaque flag
    // is the one left.
    EXPECT_EQ(entity.getRenderFlagsMask(), static_cast<unsigned long>(iGraphics::RF_OPAQUE));
    EXPECT_EQ(entity.getTexture(0), resources->getTexture(u"tex/a.png"));
    EXPECT_EQ(entity.getTexture(1), resources->getTexture(u"tex/b.png"));
    EXPECT_EQ(entity.getRenderLayer(), -3);
    // The y position stays +2 although mirror_x negates the Y scale.
    EXPECT_FLOAT_EQ(entity.getLocalTransform()._42, 2.0f);

    // A second section: switches start from their state, an empty picture keeps the texture.
    entity.loadUIni(ini, u"again");
    // The mask is 0 because opaque was switched off and filtering, which this section does not
    // mention, stayed off. Had the switches started from the defaults again, the filtering flag
    // would be back.
    EXPECT_EQ(entity.getRenderFlagsMask(), 0ul);
    EXPECT_TRUE(entity.getTransformFlag(G3D::cEntity::MIRROR_X));
    EXPECT_EQ(entity.getTextureName(0), u"tex/a.png");
    EXPECT_EQ(entity.getPosition(), Vector3(1, 2, 3));

    // A new entity filters by default; alpha bytes truncate.
    G3D::cDummy fresh(nullptr);
    EXPECT_EQ(fresh.getRenderFlagsMask(), static_cast<unsigned long>(iGraphics::RF_USE_FILTERING));
    // Half of 255 is 127.5, and the fraction is cut off, so 127 is expected and not 128.
    fresh.setAlpha(0.5f);
    EXPECT_EQ(fresh.getAlphaByte(), 127);
    fresh.setAlphaByte(255);
    EXPECT_FLOAT_EQ(fresh.getAlpha(), 1.0f);
}

// A name that cannot be resolved raises an error before the entity changes, so name and texture
// still belong together afterwards.
TEST_F(SceneTest, AMissingTextureOrShaderLeavesTheEntityAsItWas)
{
    addTexture(u"tex/a.png", 8, 8);
    G3D::cDummy entity(nullptr);
    entity.setTextureName(u"tex/a.png", 0);
    iTexture* a = entity.getTexture(0);
    ASSERT_NE(a, nullptr);

    // No string table exists in these tests, so the message is the bare key followed by the
    // resource's name.
    EXPECT_EQ(raisedMessage([&] { entity.setTextureName(u"tex/late.png", 0); }), "error_resource_not_loaded: tex/late.png");
    EXPECT_EQ(entity.getTextureName(0), u"tex/a.png");
    EXPECT_EQ(entity.getTexture(0), a);
    EXPECT_EQ(raisedMessage([&] { entity.setShaderName(u"sh/none.sh"); }), "error_resource_not_loaded: sh/none.sh");
    EXPECT_TRUE(entity.getShaderName().empty());

    // Once it is loaded, the same name works.
    addTexture(u"tex/late.png", 4, 4);
    // The failed attempt leaves no trace: the name is looked up again and found this time.
    entity.setTextureName(u"tex/late.png", 0);
    EXPECT_EQ(entity.getTexture(0), resources->getTexture(u"tex/late.png"));
    // Through the setter an empty name clears the slot. The loader differs, as an empty picture
    // key there keeps the texture.
    entity.setTextureName(u"", 0);
    EXPECT_EQ(entity.getTexture(0), nullptr);
}

// ------------------------------------------------------------------ objects

TEST_F(SceneTest, ObjectsKeepTheirInstanceForAnEqualNameAndQueueIt)
{
    // The model has to be loaded first; setting a model name looks it up and does not load it.
    resources->load(u"models/strip.x", 0);
    iUIni* ini = addIni(u"cfg/objects.ini",
                        u"[still]\r\nmodel = models/strip.x\r\nmodel_animation_name = Bend\r\n"
                        u"model_animation_length = 0\r\n"
                        u"[moving]\r\nmodel = models/strip.x\r\nmodel_animation_name = Lift\r\n"
                        u"model_animation_length = 2\r\nmodel_animation_position = 0.5\r\n"
                        u"[empty]\r\nmodel = \r\n");
    G3D::cScene scene(nullptr);
    scene.show();
    auto* object = new G3D::cObject(&scene);
    object->loadUIni(ini, u"still");
    ASSERT_NE(object->getModelInstance(), nullptr);
    EXPECT_EQ(object->getModel(), resources->getModel(u"models/strip.x"));
    // The section names the animation Bend, but with a length of 0 none is started, so the
    // instance reports no name.
    EXPECT_TRUE(object->getModelInstance()->getAnimationName().empty());

    iModelInstance* instance = object->getModelInstance();
    object->loadUIni(ini, u"moving");
    // Both sections name the same model, so the instance is kept and only its animation changes.
    // Code that holds the pointer can rely on it across such a load.
    EXPECT_EQ(object->getModelInstance(), instance);
    EXPECT_EQ(object->getModelInstance()->getAnimationName(), u"Lift");
    EXPECT_FLOAT_EQ(instance->getAnimationPosition(), 0.5f);
    // Moves the animation on from 0.5 to 0.75, which is still inside its length of 2.
    object->rollModelAnimation(0.25f);
    EXPECT_FLOAT_EQ(instance->getAnimationPosition(), 0.75f);

    // An empty key changes nothing; a name that is not loaded keeps the instance.
    object->loadUIni(ini, u"empty");
    EXPECT_EQ(object->getModelInstance(), instance);
    EXPECT_EQ(raisedMessage([&] { object->setModelName(u"models/none.x"); }), "error_resource_not_loaded: models/none.x");
    EXPECT_EQ(object->getModelInstance(), instance);
    EXPECT_EQ(object->getModelName(), u"models/strip.x");

    object->setColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
    object->setRenderLayer(2);
    // The instance reaches the renderer together with the colour and layer set on the object just
    // before.
    drawPass(scene);
    ASSERT_EQ(graphics->items.size(), 1u);
    EXPECT_EQ(graphics->items[0].what, instance);
    EXPECT_EQ(graphics->items[0].params.color, Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(graphics->items[0].params.renderLayer, 2);

    // An empty name deletes the instance; animation calls then do nothing.
    object->setModelName(u"");
    // The local pointer instance is stale from here on and must not be used again.
    EXPECT_EQ(object->getModelInstance(), nullptr);
    EXPECT_EQ(object->getModel(), nullptr);
    object->setModelAnimation(u"Bend", 1.0f, 0.0f);
    object->rollModelAnimation(1.0f);
}

// ------------------------------------------------------------------ lights

TEST_F(SceneTest, LightLoaderReadsTypesAndKeepsWhatIsMissing)
{
    iUIni* ini = addIni(u"cfg/lights.ini",
                        u"[point]\r\nenabled = 1\r\ntype = point\r\ndiffuse = 255, 0, 0, 255\r\n"
                        u"position = 1, 2, 3\r\nrange = 50\r\nattenuation1 = 0.5\r\n"
                        u"[spot]\r\ntype = spot\r\ntheta = 0.5\r\nphi = 1\r\ndirection = 0, -1, 0\r\n"
                        u"[directional]\r\ntype = directional\r\n"
                        u"[odd]\r\ntype = Point\r\nfalloff = 2\r\n");
    const struct
    {
        const char16_t* section;
        uint32_t type;
    } cases[] = {{u"point", LIGHT_POINT}, {u"spot", LIGHT_SPOT}, {u"directional", LIGHT_DIRECTIONAL}};
    for (const auto& c : cases) {
        iGraphics::sLight light;
        // Overwrites the default, so the type found afterwards does not lean on what a new light
        // starts with.
        light.type = 0;
        G3D::cLightLoader::load(light, ini, c.section);
        EXPECT_EQ(light.type, c.type) << toUTF8(c.section);
    }

    iGraphics::sLight light;
    G3D::cLightLoader::load(light, ini, u"point");
    EXPECT_TRUE(light.enabled);
    EXPECT_EQ(light.diffuse, Color(1, 0, 0, 1));
    EXPECT_EQ(light.position, Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(light.range, 50.0f);
    EXPECT_FLOAT_EQ(light.attenuation1, 0.5f);
    // The section gives no direction, so the default along +Z is still there.
    EXPECT_EQ(light.direction, Vector3(0, 0, 1));

    // Later sections only change what they name; names are case-sensitive.
    G3D::cLightLoader::load(light, ini, u"spot");
    // The same light is loaded again on purpose: enabled and position come from the point section,
    // because spot does not name them.
    EXPECT_TRUE(light.enabled);
    EXPECT_FLOAT_EQ(light.theta, 0.5f);
    EXPECT_FLOAT_EQ(light.phi, 1.0f);
    EXPECT_EQ(light.direction, Vector3(0, -1, 0));
    EXPECT_EQ(light.position, Vector3(1, 2, 3));
    // Drops earlier lines, so the count below covers the odd section alone.
    logs.log.lines.clear();
    G3D::cLightLoader::load(light, ini, u"odd");
    // "Point" with a capital is not a known type, so the light stays a spot and one log line names
    // the section. The rest of the section is still read, as the falloff of 2 shows.
    EXPECT_EQ(light.type, uint32_t(LIGHT_SPOT));
    EXPECT_FLOAT_EQ(light.falloff, 2.0f);
    ASSERT_EQ(logs.log.lines.size(), 1u);
    EXPECT_NE(logs.log.lines[0].second.find("odd"), std::string::npos);
}

// ------------------------------------------------------------------ frame step

TEST_F(SceneTest, AFrameDrawsEachSceneWithItsCameraAndViewSpaceLights)
{
    addTexture(u"tex/a.png", 16, 16);
    cLogic logic;
    G3D::cScene back(nullptr), front(nullptr);
    back.setPriority(1);
    front.setPriority(2);
    back.show();
    front.show();

    // The camera of the back scene stands at (1, 2, 3) looking along +X.
    back.getCamera().setPosition(Vector3(1, 2, 3));
    back.getCamera().setYaw(90.0f);
    // Without perspective the horizontal scale of the projection is 2 divided by the width, here 2
    // / 800 = 0.0025.
    back.getCamera().setUsePerspective(false);
    back.setUseLighting(true);
    back.setAmbientLight(Color(0.25f, 0.5f, 0.75f, 1.0f));
    iGraphics::sLight& lit = back.getLight(0);
    lit.enabled = true;
    lit.type = LIGHT_POINT;
    // Ten units from the camera along world Z. A camera that looks along +X has world -Z on its
    // right, so in view space the light is expected ten units to the left, at x = -10. Its
    // direction, world +X, becomes straight ahead, +Z.
    lit.position = Vector3(1, 2, 13);
    lit.direction = Vector3(1, 0, 0);
    // Index 3 is never enabled; it has a position and direction of its own so that an unwanted
    // transform would be noticed.
    iGraphics::sLight& unlit = back.getLight(3);
    unlit.position = Vector3(5, 5, 5);
    unlit.direction = Vector3(0, 1, 0);
    auto* sprite = new G3D::cSprite(&back);
    sprite->show();
    sprite->setTextureName(u"tex/a.png", 0);
    sprite->setPosition(Vector3(11, 2, 3));

    // Setting up may have left calls behind, and the list of events below must match exactly.
    graphics->clear();
    logic.process();

    // The back scene comes first with its sprite, then the front scene as an empty pair, because a
    // scene without entities still gets its pass. The 2D part starts after the last scene has
    // ended.
    const std::vector<std::string> expected = {"beginFrame", "beginScene", "drawSprite3D", "endScene",
                                               "beginScene", "endScene",   "begin2D",      "endFrame"};
    EXPECT_EQ(graphics->events, expected);
    ASSERT_EQ(graphics->scenes.size(), 2u);
    const iGraphics::sSceneParams& params = graphics->scenes[0];
    EXPECT_EQ(params.view, back.getCamera().getViewTransform());
    EXPECT_EQ(params.projection, back.getCamera().getProjTransform());
    EXPECT_FLOAT_EQ(params.projection._11, 2.0f / 800.0f);
    EXPECT_TRUE(params.lightingEnabled);
    EXPECT_EQ(params.ambient, Color(0.25f, 0.5f, 0.75f, 1.0f));

    // The enabled light moves into view space; the disabled one is copied as is.
    expectNear(params.lights[0].position, Vector3(-10, 0, 0));
    expectNear(params.lights[0].direction, Vector3(0, 0, 1));
    EXPECT_EQ(params.lights[0].type, uint32_t(LIGHT_POINT));
    EXPECT_EQ(params.lights[3].position, Vector3(5, 5, 5));
    EXPECT_EQ(params.lights[3].direction, Vector3(0, 1, 0));
    EXPECT_FALSE(params.lights[3].enabled);
    // The scene keeps its lights in world space.
    EXPECT_EQ(back.getLight(0).position, Vector3(1, 2, 13));
    EXPECT_EQ(back.getLight(0).direction, Vector3(1, 0, 0));

    // The sprite ten units ahead of the camera sits on the view's +Z axis.
    ASSERT_EQ(graphics->items.size(), 1u);
    // The sprite's x of 11 minus the camera's 1 leaves 10 units, which lie along the viewing
    // direction.
    const Matrix4& world = graphics->items[0].params.transform;
    expectNear(Vector3(world._41, world._42, world._43), Vector3(0, 0, 10));

    // The front scene: a new camera and no lighting, its lights as stored.
    const iGraphics::sSceneParams& plain = graphics->scenes[1];
    EXPECT_FALSE(plain.lightingEnabled);
    EXPECT_EQ(plain.view, front.getCamera().getViewTransform());
    // Equality is exact here: with lighting off the lights are handed over unchanged, so no
    // rounding can occur.
    for (unsigned long i = 0; i < iGraphics::LIGHT_COUNT; ++i) {
        EXPECT_EQ(plain.lights[i].position, front.getLight(i).position);
        EXPECT_EQ(plain.lights[i].direction, front.getLight(i).direction);
    }

    // The renderer drew the sprite's quad in its 3D pass: two triangles.
    EXPECT_EQ(graphics->getLastFrameStats().triangles, 2u);
}
