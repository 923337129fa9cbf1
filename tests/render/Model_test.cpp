// Model resources on the null device: the node tree and meshes made from a
// .x file, materials, bone binding, animation-set names, shared and
// per-instance draw meshes across a device reset, loading through the
// resource manager, errors, and a model released while instances live.

#include "support/TestPaths.h"
#include "core/LogManager.h"
#include "render/Animation.h"
#include "render/Mesh.h"
#include "render/Model.h"
#include "render/ModelInstance.h"
#include "render/ModelNode.h"
#include "render/SkinnedMesh.h"
#include "resources/ResourceManager.h"
#include "support/MemoryFiles.h"
#include "support/NullRenderer.h"
#include "support/RaisedMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Keeps what is written, level and text, in order, so a test can look for a message after the
// event. Text is stored as UTF-8 so that plain string literals can be searched for in it.
class ModelLog : public iLog
{
public:
    void write(int level, const WString& text) override { lines.emplace_back(level, toUTF8(text)); }
    // The level must match exactly and the part may stand anywhere in the line, so an error never
    // satisfies a search for a notice with the same words.
    bool has(int level, const std::string& part) const
    {
        for (const auto& line : lines)
            if (line.first == level && line.second.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::pair<int, std::string>> lines;
};

class ModelLogs : public iLogManager
{
public:
    // Only the "resources" log is kept apart; other names share one sink, so a match in log proves
    // the message went to the resource log. The pointers refer to members, so this object has to
    // outlive their users.
    iLog* getLog(const WString& name, bool) override { return name == u"resources" ? &log : &other; }
    ModelLog log;
    ModelLog other;
};

const std::string MODEL_HEADER = "xof 0303txt 0032\n";
// Three vertices, then one face of three indices. The block is left open: callers add the closing
// brace, and may put nested blocks such as SkinWeights before it.
const std::string TRIANGLE = "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;;";
const std::string IDENTITY = "1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;;";

class ModelTest : public NullRendererTest
{
protected:
    void SetUp() override
    {
        NullRendererTest::SetUp();
        files.putReal(u"models/cube.x", std::string(Fixtures::fixturesDir()) + "/models/cube.x");
        files.putReal(u"models/strip.x", std::string(Fixtures::fixturesDir()) + "/models/strip.x");
        files.putReal(u"models/corrupt.x", std::string(Fixtures::fixturesDir()) + "/models/corrupt.x");
        make();
    }

    // Builds the model directly, without the resource manager, so the test owns it and decides
    // when it dies.
    std::unique_ptr<cModel> load(const WString& path) { return std::make_unique<cModel>(0, path); }
    // Every inline model goes to the same path, so its text replaces that of an earlier call.
    std::unique_ptr<cModel> loadText(const std::string& text)
    {
        files.put(u"models/inline.x", text);
        return load(u"models/inline.x");
    }

    MemoryFileManager files;
    ModelLogs logs;
};
} // namespace

TEST_F(ModelTest, TreeMeshesAndMaterialsComeFromTheFile)
{
    auto model = load(u"models/cube.x");
    EXPECT_EQ(model->getType(), int(RESOURCE_MODEL));
    EXPECT_EQ(model->getName(), WString(u"models/cube.x"));
    sModelNode* root = model->getRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, WString(u"<root>"));
    ASSERT_EQ(root->children.size(), 1u);
    sModelNode* cube = root->children[0];
    EXPECT_EQ(cube->name, WString(u"Cube"));
    // Translation sits in the fourth matrix row, so _42 is the y offset: the frame is moved up by
    // 3.
    EXPECT_EQ(cube->fileTransform._42, 3.0f);
    // Until an animation is applied, the current transform starts out as a copy of the file's.
    EXPECT_EQ(cube->currentTransform, cube->fileTransform);
    EXPECT_EQ(root->find(u"Cube"), cube);
    EXPECT_EQ(root->find(u"cube"), nullptr);  // names match exactly

    ASSERT_EQ(model->getMeshes().size(), 1u);
    cMesh* mesh = model->getMeshes()[0];
    EXPECT_EQ(mesh->getOwner(), cube);
    EXPECT_FALSE(mesh->isSkinned());
    ASSERT_NE(mesh->getPlainMesh(), nullptr);
    // Adjacency holds one neighbour per triangle edge: 12 triangles of 3 edges give 36 entries.
    EXPECT_EQ(mesh->getAdjacency().size(), 36u);
    // Every material's ambient colour is its diffuse colour.
    ASSERT_EQ(mesh->getMaterials().size(), 2u);
    for (const sRDMaterial& m : mesh->getMaterials()) {
        EXPECT_EQ(m.ambient.r, m.diffuse.r);
        EXPECT_EQ(m.ambient.b, m.diffuse.b);
        EXPECT_EQ(m.ambient.a, m.diffuse.a);
    }
    EXPECT_EQ(mesh->getMaterials()[1].diffuse.a, 0.5f);
}

TEST_F(ModelTest, SkinnedMeshesBindTheirBonesAndMeshesWithoutMaterialsAreWhite)
{
    auto model = load(u"models/strip.x");
    ASSERT_EQ(model->getMeshes().size(), 1u);
    cMesh* mesh = model->getMeshes()[0];
    EXPECT_TRUE(mesh->isSkinned());
    // A skinned mesh offers no plain mesh to share, because its vertices depend on the pose of
    // each instance.
    EXPECT_EQ(mesh->getPlainMesh(), nullptr);
    EXPECT_EQ(mesh->getBoneNames(), (std::vector<WString>{u"Bone1", u"Bone2"}));
    ASSERT_EQ(mesh->getBoneNodes().size(), 2u);
    // Bone names and bone nodes are parallel lists: entry i of one belongs to entry i of the
    // other.
    EXPECT_EQ(mesh->getBoneNodes()[0], model->getRoot()->find(u"Bone1"));
    EXPECT_EQ(mesh->getBoneNodes()[1], model->getRoot()->find(u"Bone2"));
    // The comparisons above would also hold if both sides were null, so this makes sure that a
    // node was really found.
    EXPECT_NE(mesh->getBoneNodes()[1], nullptr);
    ASSERT_EQ(mesh->getMaterials().size(), 1u);
    const sRDMaterial& white = mesh->getMaterials()[0];
    EXPECT_EQ(white.diffuse.r, 1.0f);
    EXPECT_EQ(white.diffuse.a, 1.0f);
    EXPECT_EQ(white.ambient.g, 1.0f);
    EXPECT_EQ(white.specular.r, 0.0f);
    EXPECT_EQ(white.power, 0.0f);
}

TEST_F(ModelTest, PlainMeshesAreSharedAndSkinnedOnesAreRegeneratedAfterAReset)
{
    auto cube = load(u"models/cube.x");
    std::unique_ptr<iModelInstance> a(cube->createInstance()), b(cube->createInstance());
    auto* ca = static_cast<cModelInstance*>(a.get());
    auto* cb = static_cast<cModelInstance*>(b.get());
    ASSERT_EQ(ca->getMeshInstances().size(), 1u);
    cDrawMesh* shared = ca->getMeshInstances()[0]->getDrawMesh();
    EXPECT_EQ(cb->getMeshInstances()[0]->getDrawMesh(), shared);
    EXPECT_EQ(cube->getMeshes()[0]->getInstanceCount(), 2u);
    // A plain draw mesh has to come through loss and reset as the same object, since both
    // instances hold the pointer to it.
    cube->onDeviceLost();
    cube->onDeviceReset();
    EXPECT_EQ(ca->getMeshInstances()[0]->getDrawMesh(), shared);
    b.reset();
    EXPECT_EQ(cube->getMeshes()[0]->getInstanceCount(), 1u);

    auto strip = load(u"models/strip.x");
    std::unique_ptr<iModelInstance> s1(strip->createInstance()), s2(strip->createInstance());
    cMeshInstance* m1 = static_cast<cModelInstance*>(s1.get())->getMeshInstances()[0];
    cMeshInstance* m2 = static_cast<cModelInstance*>(s2.get())->getMeshInstances()[0];
    ASSERT_NE(m1->getDrawMesh(), nullptr);
    EXPECT_NE(m1->getDrawMesh(), m2->getDrawMesh());
    // Only the first instance is posed. The second stays as loaded, so the checks after the reset
    // can tell whether each got its own pose back.
    s1->setAnimation(u"Bend", 2.0f, 1.0f);
    // A copy, not a reference: the draw mesh it comes from is gone once the device is lost.
    const std::vector<float> posed = m1->getDrawMesh()->getVertexData();

    // Skinned draw meshes live in the default pool: they go before a reset,
    // so the device can reset, and come back posed as they were.
    cube->onDeviceLost();
    // This must come before the device is reset, as a reset fails while default-pool resources are
    // still held.
    strip->onDeviceLost();
    EXPECT_EQ(m1->getDrawMesh(), nullptr);
    EXPECT_EQ(m2->getDrawMesh(), nullptr);
    device().loseDevice();
    graphics->beginFrame();  // the renderer's reset sequence
    device().clearRecords();
    EXPECT_TRUE(graphics->isDeviceReady());
    EXPECT_GE(device().resetCount(), 1u);
    cube->onDeviceReset();
    strip->onDeviceReset();
    ASSERT_NE(m1->getDrawMesh(), nullptr);
    EXPECT_EQ(m1->getDrawMesh()->getVertexData(), posed);
    ASSERT_NE(m2->getDrawMesh(), nullptr);
    // The second instance was never animated, so equal vertices here would mean that the pose of
    // the first had leaked into it.
    EXPECT_NE(m2->getDrawMesh()->getVertexData(), posed);
}

TEST_F(ModelTest, AnimationSetsAreFoundByLowerCaseNameAndTheFirstOfANameWins)
{
    const std::string frame = "Frame F { Mesh M { " + TRIANGLE + " } }\n";
    // The key block reads: kind 1 (scale), one key, at time 0, with 3 values, 1,1,1.
    const std::string key = "Animation { {F} AnimationKey { 1; 1; 0; 3; 1,1,1;;; } }";
    // "Walk" has one animation and "WALK" has two, so the animation count shows which of the two
    // was kept. The two sets without a name follow.
    auto model = loadText(MODEL_HEADER + frame + "AnimationSet Walk { " + key + " }\n" + "AnimationSet WALK { " + key + key +
                          " }\n" + "AnimationSet { " + key + " }\n" + "AnimationSet { " + key + " }\n");
    std::vector<WString> keys;
    for (const auto& set : model->getAnimationSets())
        keys.push_back(set.first);
    // Four sets leave three entries, listed in key order. The nameless ones get the numbers 1 and
    // 2, although they stand third and fourth in the file.
    EXPECT_EQ(keys, (std::vector<WString>{u"unnamed_1", u"unnamed_2", u"walk"}));
    cAnimationSet* walk = model->getAnimationSet(u"wALk");
    ASSERT_NE(walk, nullptr);
    // Lower case is used for the key only; the set keeps the spelling of the file.
    EXPECT_EQ(walk->getName(), WString(u"Walk"));
    EXPECT_EQ(walk->getAnimations().size(), 1u);  // the first set, not "WALK"

    std::unique_ptr<iModelInstance> instance(model->createInstance());
    instance->setAnimation(u"WALK", 1.0f, 0.0f);
    EXPECT_EQ(instance->getAnimationName(), WString(u"Walk"));
    instance->setAnimation(u"Unnamed_2", 1.0f, 0.0f);
    EXPECT_NE(static_cast<cModelInstance*>(instance.get())->getAnimationSet(), nullptr);
    // The generated key finds the set but does not become its name, which stays empty.
    EXPECT_EQ(instance->getAnimationName(), WString());
}

TEST_F(ModelTest, BonesAndAnimationsBindToTheFirstNodeOfTheirNameDepthFirst)
{
    // "Twin" twice: inside A (met first, depth first) and after A.
    auto model = loadText(MODEL_HEADER + "Frame A { Frame Twin { } }\nFrame Twin { }\nFrame Skin { Mesh M { " + TRIANGLE +
                          " SkinWeights { \"Twin\"; 1; 0; 1.0; " + IDENTITY + " } SkinWeights { \"Nobody\"; 1; 1; 1.0; " +
                          IDENTITY + " } } }\n" +
                          "AnimationSet Move { Animation { {Twin} AnimationKey { 2; 1; 0; 3; 5,0,0;;; } } }\n");
    sModelNode* first = model->getRoot()->children[0]->children[0];
    ASSERT_EQ(first->name, WString(u"Twin"));
    cMesh* mesh = model->getMeshes()[0];
    EXPECT_EQ(mesh->getBoneNodes()[0], first);
    // A bone whose node is missing still takes its slot, as null, so later bones keep their index.
    EXPECT_EQ(mesh->getBoneNodes()[1], nullptr);

    cAnimationSet* move = model->getAnimationSet(u"move");
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->getAnimations().size(), 1u);
    EXPECT_EQ(move->getAnimations()[0]->getTarget(), first);

    // A bone without a node keeps its matrix when the pose changes.
    std::unique_ptr<iModelInstance> instance(model->createInstance());
    instance->setAnimation(u"Move", 1.0f, 0.0f);
    cMeshInstance* mi = static_cast<cModelInstance*>(instance.get())->getMeshInstances()[0];
    // The key moves Twin to 5,0,0. With an identity bone offset and no transform on frame A, that
    // 5 arrives unchanged in _41.
    EXPECT_EQ(mi->getBoneMatrices()[0]._41, 5.0f);
    Matrix4 identity;
    identity.makeIdentity();
    EXPECT_EQ(mi->getBoneMatrices()[1], identity);
}

TEST_F(ModelTest, AnimationsWithoutANodeAreLeftOutWithANotice)
{
    // {Elsewhere} refers to a top-level mesh, not to a frame, so the reference names something in
    // the file and yet no node has that name.
    const std::string text = MODEL_HEADER + "Frame Here { }\n" +
                             "AnimationSet Move { Animation Stray { {Elsewhere} AnimationKey { 2; 1; 0; 3; 1,0,0;;; } }"
                             " Animation Fine { {Here} AnimationKey { 2; 1; 0; 3; 1,0,0;;; } } }\n"
                             "Mesh Elsewhere { " + TRIANGLE + " }\n";
    auto model = loadText(text);
    cAnimationSet* move = model->getAnimationSet(u"Move");
    ASSERT_NE(move, nullptr);
    // Leaving out one animation does not cost the set its others.
    ASSERT_EQ(move->getAnimations().size(), 1u);
    EXPECT_EQ(move->getAnimations()[0]->getName(), WString(u"Fine"));
    EXPECT_TRUE(logs.log.has(LOG_NOTICE, "\"Stray\""));
}

TEST_F(ModelTest, AFileWithoutFramesStillHasTheRootAndMakesEmptyInstances)
{
    auto model = loadText(MODEL_HEADER + "// nothing but a comment\n");
    ASSERT_NE(model->getRoot(), nullptr);
    EXPECT_EQ(model->getRoot()->name, WString(u"<root>"));
    EXPECT_TRUE(model->getRoot()->children.empty());
    EXPECT_TRUE(model->getMeshes().empty());
    EXPECT_TRUE(model->getAnimationSets().empty());
    std::unique_ptr<iModelInstance> instance(model->createInstance());
    EXPECT_TRUE(static_cast<cModelInstance*>(instance.get())->getMeshInstances().empty());
    // The name matches no set, yet the clock is still set: it starts at 0.5, and rolling by 0.25
    // gives 0.75.
    instance->setAnimation(u"any", 1.0f, 0.5f);
    instance->rollAnimation(0.25f);
    EXPECT_FLOAT_EQ(instance->getAnimationPosition(), 0.75f);
}

TEST_F(ModelTest, MissingAndDamagedFilesRaise)
{
    EXPECT_NE(Fixtures::raisedMessage([&] { load(u"models/none.x"); }).find("models/none.x"), std::string::npos);
    EXPECT_NE(Fixtures::raisedMessage([&] { load(u"models/none.x"); }).find("File not found: models/none.x"), std::string::npos);
    const std::string damaged = Fixtures::raisedMessage([&] { load(u"models/corrupt.x"); });
    EXPECT_NE(damaged.find("Can't read the model models/corrupt.x: "), std::string::npos) << damaged;
    // The header is a valid signature that declares the binary form. The count constructor is
    // needed for the padding, as a literal would end at its first zero byte.
    files.put(u"models/binary.x", std::string("xof 0303bin 0032") + std::string(64, '\0'));
    const std::string binary = Fixtures::raisedMessage([&] { load(u"models/binary.x"); });
    EXPECT_NE(binary.find("binary and compressed"), std::string::npos) << binary;
}

TEST_F(ModelTest, ModelsLoadThroughTheResourceManager)
{
    files.putUTF16(u"Config/texture.description", u"[Default]\r\nAUTO\r\n");
    Render::registerModelType();
    {
        // The scope ends the manager's life before the model type is unregistered below.
        cResourceManager manager;
        manager.load(u"Models/Cube.x", 4);
        // Loaded in mixed case and asked for in lower case: names are compared, and reported, in
        // lower case.
        iModel* model = manager.getModel(u"models/cube.x");
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->getGroup(), 4);
        EXPECT_EQ(model->getName(), WString(u"models/cube.x"));
        std::unique_ptr<iModelInstance> instance(model->createInstance());
        EXPECT_EQ(static_cast<cModelInstance*>(instance.get())->getMeshInstances().size(), 1u);
        // The instance goes first; otherwise the release would leave a live instance behind, the
        // case tested below.
        instance.reset();
        manager.release(u"models/cube.x");
        EXPECT_FALSE(manager.isLoaded(u"models/cube.x"));
    }
    // Registration is static, not part of a manager, so it would otherwise carry over into later
    // tests.
    Render::unregisterModelType();
    EXPECT_FALSE(iResourceManager::isTypeRegistered(RESOURCE_MODEL));
}

TEST_F(ModelTest, AModelReleasedWhileInstancesLiveStaysForThemAndSaysSo)
{
    auto model = load(u"models/strip.x");
    std::unique_ptr<iModelInstance> instance(model->createInstance());
    EXPECT_EQ(model->getLiveInstanceCount(), 1);
    // Destroys the model under its instance, which from here on must not reach for the model
    // itself.
    model.reset();
    EXPECT_TRUE(logs.log.has(LOG_ERROR, "models/strip.x released while 1 instance(s)"));
    // The instance still works on the shared data; its skinned mesh gave its
    // device buffers back.
    instance->setAnimation(u"bend", 2.0f, 1.0f);
    instance->rollAnimation(0.5f);
    // Started at 1.0 and rolled by 0.5, the clock reads 1.5, so playing goes on without the model.
    EXPECT_FLOAT_EQ(instance->getAnimationPosition(), 1.5f);
    EXPECT_EQ(static_cast<cModelInstance*>(instance.get())->getMeshInstances()[0]->getDrawMesh(), nullptr);
}
