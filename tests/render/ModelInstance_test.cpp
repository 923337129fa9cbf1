// Posing models: keys built from separate rotation, scale and position lists,
// key blending when an animation is applied, rolling an instance's animation,
// its placement transform, skinned vertices of a known pose, and model
// instances queued to the renderer and drawn on the null device.

#include "support/TestPaths.h"
#include "render/Animation.h"
#include "core/Math.h"
#include "render/AnimationMath.h"
#include "render/Mesh.h"
#include "render/Model.h"
#include "render/ModelInstance.h"
#include "render/ModelNode.h"
#include "render/SkinnedMesh.h"
#include "render/XFile.h"
#include "support/MemoryFiles.h"
#include "support/NullRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
const float S45 = 0.70710678f;

// A tree "<root>" -> "Bone" to drive.
struct Tree
{
    Tree()
    {
        sXFileFrame frame;
        frame.name = u"<root>";
        frame.frames.push_back(std::make_unique<sXFileFrame>());
        frame.frames[0]->name = u"Bone";
        root = std::make_unique<sModelNode>(frame, meshes);
    }
    sModelNode* bone() const { return root->children[0]; }
    std::vector<cMesh*> meshes;
    std::unique_ptr<sModelNode> root;
};

sXFileVectorKey vec(uint32_t time, float x, float y, float z)
{
    return sXFileVectorKey{time, 3, x, y, z};
}

// A rotation about z by the angle, as the file gives it once read (x, y, z, w).
sXFileRotationKey aboutZ(uint32_t time, float radians)
{
    return sXFileRotationKey{time, 4, 0.0f, 0.0f, std::sin(radians / 2), std::cos(radians / 2)};
}

sXFileAnimation animationOf(const char16_t* frame)
{
    sXFileAnimation a;
    a.frameName = frame;
    return a;
}

std::vector<float> times(const cAnimation& a)
{
    std::vector<float> out;
    for (const auto& key : a.getKeys())
        out.push_back(key.time);
    return out;
}

void expectNear(const Matrix4& actual, const Matrix4& expected, float tolerance = 1e-5f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << "element " << r + 1 << c + 1;
}

Matrix4 identity()
{
    Matrix4 m;
    m.makeIdentity();
    return m;
}
} // namespace

// ------------------------------------------------------------------ animation keys

TEST(AnimationKeysTest, ListsAreSampledAtTheUnionOfTheirTimes)
{
    Tree tree;
    sXFileAnimation d = animationOf(u"Bone");
    d.scaleKeys = {vec(0, 1, 1, 1), vec(10, 3, 5, 7)};
    d.positionKeys = {vec(0, 0, 0, 0), vec(5, 4, 5, 6), vec(10, 8, 8, 8)};
    cAnimation a(d, tree.root.get());
    EXPECT_EQ(a.getTarget(), tree.bone());
    EXPECT_EQ(times(a), (std::vector<float>{0, 5, 10}));
    EXPECT_EQ(a.getLength(), 10.0f);
    // At 5: the scale halfway between its keys, the position key as given,
    // no rotation.
    Matrix4 expected(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 4, 5, 6, 1);
    expectNear(a.getKeys()[1].matrix, expected);
}

TEST(AnimationKeysTest, OnlyScaleKeysGiveNoRotationAndNoTranslation)
{
    Tree tree;
    sXFileAnimation d = animationOf(u"Bone");
    d.scaleKeys = {vec(3, 2, 2, 2)};
    cAnimation a(d, tree.root.get());
    ASSERT_EQ(a.getKeys().size(), 1u);
    EXPECT_EQ(a.getKeys()[0].matrix, Matrix4(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1));
}

TEST(AnimationKeysTest, RotationsBlendSphericallyBetweenTheConjugatesOfTheirKeys)
{
    Tree tree;
    sXFileAnimation d = animationOf(u"Bone");
    d.rotationKeys = {aboutZ(0, 0.0f), aboutZ(100, Math::PI / 2)};
    d.positionKeys = {vec(0, 0, 0, 0), vec(50, 0, 0, 0), vec(100, 0, 0, 0)};
    cAnimation a(d, tree.root.get());
    ASSERT_EQ(times(a), (std::vector<float>{0, 50, 100}));
    // The conjugate of a +90 degree key turns by -90 degrees; halfway is
    // -45: the x axis goes to (cos 45, -sin 45).
    const Matrix4& half = a.getKeys()[1].matrix;
    EXPECT_NEAR(half._11, S45, 1e-6f);
    EXPECT_NEAR(half._12, -S45, 1e-6f);
    EXPECT_NEAR(half._21, S45, 1e-6f);
    EXPECT_NEAR(half._22, S45, 1e-6f);
    EXPECT_NEAR(half._33, 1.0f, 1e-6f);
    expectNear(a.getKeys()[2].matrix, Matrix4(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
}

TEST(AnimationKeysTest, ListsHoldTheirFirstKeyBeforeItAndExtrapolatePastTheirLast)
{
    Tree tree;
    sXFileAnimation d = animationOf(u"Bone");
    d.scaleKeys = {vec(10, 1, 1, 1), vec(20, 2, 2, 2)};
    d.rotationKeys = {aboutZ(10, 0.0f), aboutZ(20, Math::PI / 4)};
    d.positionKeys = {vec(0, 1, 2, 3), vec(30, 4, 5, 6)};
    cAnimation a(d, tree.root.get());
    ASSERT_EQ(times(a), (std::vector<float>{0, 10, 20, 30}));
    // Before their first keys the scale and rotation stay at them.
    expectNear(a.getKeys()[0].matrix, Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1));
    // At 30, twice their last step: scale 3, rotation -90 degrees.
    expectNear(a.getKeys()[3].matrix, Matrix4(0, -3, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0, 4, 5, 6, 1));
}

TEST(AnimationKeysTest, MatrixKeysTakePrecedenceAndApplyingBlendsThemLinearly)
{
    Tree tree;
    sXFileAnimation d = animationOf(u"Bone");
    d.rotationKeys = {aboutZ(0, 1.0f)};  // ignored beside matrix keys
    sXFileMatrixKey k0{0, 16, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    sXFileMatrixKey k1{10, 16, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1}};
    sXFileMatrixKey k2{40, 16, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}};
    d.matrixKeys = {k0, k1, k2};
    cAnimation a(d, tree.root.get());
    ASSERT_EQ(times(a), (std::vector<float>{0, 10, 40}));
    EXPECT_EQ(a.getLength(), 40.0f);
    const Matrix4 m0 = a.getKeys()[0].matrix, m1 = a.getKeys()[1].matrix, m2 = a.getKeys()[2].matrix;

    a.apply(0.0f);
    EXPECT_EQ(tree.bone()->currentTransform, m0);
    a.apply(1.0f);
    EXPECT_EQ(tree.bone()->currentTransform, m2);
    a.apply(0.25f);  // time 10: exactly the middle key
    EXPECT_EQ(tree.bone()->currentTransform, m1);
    // Time 4: an element-wise blend, not a rotation.
    a.apply(0.1f);
    expectNear(tree.bone()->currentTransform, m0 * 0.6f + m1 * 0.4f);
    EXPECT_NEAR(tree.bone()->currentTransform._11, 0.6f, 1e-6f);
    EXPECT_NEAR(tree.bone()->currentTransform._12, 0.4f, 1e-6f);
}

// ------------------------------------------------------------------ instances

namespace
{
class ModelInstanceTest : public NullRendererTest
{
protected:
    void SetUp() override
    {
        NullRendererTest::SetUp();
        files.putReal(u"models/cube.x", std::string(Fixtures::fixturesDir()) + "/models/cube.x");
        files.putReal(u"models/strip.x", std::string(Fixtures::fixturesDir()) + "/models/strip.x");
        make();
        strip = std::make_unique<cModel>(0, u"models/strip.x");
    }
    void TearDown() override
    {
        strip.reset();
        NullRendererTest::TearDown();
    }

    static Vector3 vertex(const cModelInstance& instance, size_t v)
    {
        const cDrawMesh* mesh = instance.getMeshInstances()[0]->getDrawMesh();
        const size_t floats = mesh->getStride() / sizeof(float);
        const std::vector<float>& data = mesh->getVertexData();
        return Vector3(data[v * floats], data[v * floats + 1], data[v * floats + 2]);
    }

    static void expectVertices(const cModelInstance& instance, const std::vector<Vector3>& expected)
    {
        for (size_t v = 0; v < expected.size(); ++v) {
            SCOPED_TRACE(v);
            const Vector3 p = vertex(instance, v);
            EXPECT_NEAR(p.x, expected[v].x, 1e-5f);
            EXPECT_NEAR(p.y, expected[v].y, 1e-5f);
            EXPECT_NEAR(p.z, expected[v].z, 1e-5f);
        }
    }

    MemoryFileManager files;
    std::unique_ptr<cModel> strip;
};

const std::vector<Vector3> BIND = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}};
} // namespace

TEST_F(ModelInstanceTest, RollingWrapsThePositionWithinTheLength)
{
    std::unique_ptr<iModelInstance> instance(strip->createInstance());
    EXPECT_EQ(instance->getAnimationLength(), 0.0f);
    EXPECT_EQ(instance->getAnimationPosition(), 0.0f);
    struct Case
    {
        float length, position, delta, expected;
    };
    const Case cases[] = {
        {2.0f, 1.5f, 1.0f, 0.5f}, {2.0f, 0.5f, -1.0f, 1.5f}, {2.0f, 0.0f, 4.5f, 0.5f},
        {2.0f, 0.0f, -4.0f, 0.0f}, {3.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 7.0f, 3.0f, 7.0f},  // length 0: left as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        instance->setAnimation(u"Bend", c.length, c.position);
        EXPECT_EQ(instance->getAnimationLength(), c.length);
        instance->rollAnimation(c.delta);
        EXPECT_FLOAT_EQ(instance->getAnimationPosition(), c.expected);
    }
}

TEST_F(ModelInstanceTest, SkinnedVerticesFollowThePoseOfTheirOwnInstance)
{
    std::unique_ptr<iModelInstance> a(strip->createInstance()), b(strip->createInstance());
    auto& ia = *static_cast<cModelInstance*>(a.get());
    auto& ib = *static_cast<cModelInstance*>(b.get());
    expectVertices(ia, BIND);  // a new instance stands in the bind pose
    EXPECT_EQ(ia.getMeshInstances()[0]->getBoneMatrices()[1], identity());

    // "Bend" at half its length is its key at 50: Bone2 turned by -90 degrees
    // about z at its place (1, 0, 0). The middle column follows both bones by
    // halves.
    a->setAnimation(u"bend", 2.0f, 1.0f);
    EXPECT_EQ(a->getAnimationName(), WString(u"Bend"));
    b->setAnimation(u"Bend", 2.0f, 0.0f);
    expectVertices(ia, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1.5f, 0.5f, 0}, {1, -1, 0}, {2, -1, 0}});
    expectVertices(ib, BIND);  // posed at the start, its own copy untouched by a
    // The normal turns with the bone: about z, (0, 0, -1) stays.
    const std::vector<float>& data = ia.getMeshInstances()[0]->getDrawMesh()->getVertexData();
    EXPECT_NEAR(data[4 * 6 + 5], -1.0f, 1e-6f);

    // "Lift" moves Bone1 by matrix keys; Bone2 and its vertices follow through
    // the tree: halfway, one unit up.
    a->setAnimation(u"Lift", 1.0f, 0.5f);
    expectVertices(ia, {{0, 1, 0}, {0, 2, 0}, {1, 1, 0}, {1, 2, 0}, {2, 1, 0}, {2, 2, 0}});

    // An unknown set: no set, every node at its file transform.
    a->setAnimation(u"Jump", 1.0f, 0.5f);
    EXPECT_EQ(ia.getAnimationSet(), nullptr);
    EXPECT_EQ(a->getAnimationName(), WString());
    sModelNode* bone2 = strip->getRoot()->find(u"Bone2");
    EXPECT_EQ(bone2->currentTransform, bone2->fileTransform);
    expectVertices(ia, BIND);
}

TEST_F(ModelInstanceTest, LengthZeroPosesEveryAnimationAtItsStart)
{
    std::unique_ptr<iModelInstance> instance(strip->createInstance());
    instance->setAnimation(u"Lift", 0.0f, 0.7f);
    instance->rollAnimation(5.0f);
    EXPECT_FLOAT_EQ(instance->getAnimationPosition(), 0.7f);
    // Lift's first key is the identity: Bone1 stands at its start.
    EXPECT_EQ(strip->getRoot()->find(u"Bone1")->currentTransform, identity());
    expectVertices(*static_cast<cModelInstance*>(instance.get()), BIND);
}

TEST_F(ModelInstanceTest, TransformComesFromThePlacement)
{
    std::unique_ptr<iModelInstance> instance(strip->createInstance());
    EXPECT_EQ(instance->getTransform(), identity());

    instance->setScale(Vector2(2.0f, 3.0f));
    instance->setMirrorX(true);
    EXPECT_TRUE(instance->getMirrorX());
    EXPECT_EQ(instance->getScale().x, 2.0f);  // mirroring is applied once, in the transform
    expectNear(instance->getTransform(), Matrix4(-2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    instance->setMirrorY(true);
    instance->setMirrorX(false);
    expectNear(instance->getTransform(), Matrix4(2, 0, 0, 0, 0, -3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));

    instance->setMirrorY(false);
    instance->setScale(Vector2(1.0f, 1.0f));
    instance->setAngle(90.0f);
    instance->setPosition(Vector2(5.0f, 6.0f));
    instance->setDepth(7.0f);
    EXPECT_EQ(instance->getAngle(), 90.0f);
    EXPECT_EQ(instance->getDepth(), 7.0f);
    // The x axis turns onto the y axis; the translation is (x, y, depth).
    expectNear(instance->getTransform(), Matrix4(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1), 1e-6f);
    Vector3 point(1.0f, 0.0f, 0.0f);
    point.transformCoords(instance->getTransform());
    EXPECT_NEAR(point.x, 5.0f, 1e-6f);
    EXPECT_NEAR(point.y, 7.0f, 1e-6f);
}

TEST_F(ModelInstanceTest, QueuedModelsDrawTheirMeshesRangeByRange)
{
    // The model module installs its drawer when the library loads.
    EXPECT_EQ(cGraphics::getModelDrawer(), &Render::drawModelInstance);
    // The first frame resets the device; skinned meshes made before it would
    // be in the way (the resource manager hands them the reset in the program).
    graphics->beginFrame();
    graphics->endFrame();
    ASSERT_TRUE(graphics->isDeviceReady());
    cModel cube(0, u"models/cube.x");
    std::unique_ptr<iModelInstance> box(cube.createInstance());
    std::unique_ptr<iModelInstance> bent(strip->createInstance());
    bent->setAnimation(u"Bend", 2.0f, 1.0f);
    box->setPosition(Vector2(30.0f, 40.0f));

    graphics->beginFrame();
    device().clearRecords();
    graphics->beginScene(iGraphics::sSceneParams());
    iGraphics::sEntityDrawParams params;
    params.color = Color(0.5f, 1.0f, 1.0f, 0.5f);
    params.flags = iGraphics::RF_OPAQUE;
    params.transform = box->getTransform();
    graphics->drawModel(box.get(), params);
    params.transform = bent->getTransform();
    params.transform._43 = 1.0f;  // after the box
    graphics->drawModel(bent.get(), params);
    graphics->endScene();
    graphics->endFrame();

    std::vector<const sRecordedDraw*> draws;
    for (const sRecordedDraw& d : device().draws())
        if (d.call.kind == sDrawCall::INDEXED && d.state.vertexShader != 0 && (d.state.vertexShader & FVF_NORMAL))
            draws.push_back(&d);
    ASSERT_EQ(draws.size(), 3u);

    // The cube: one draw per material range, each with its material times
    // the item's colour.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const sRecordedDraw& d = *draws[i];
        EXPECT_EQ(d.state.vertexShader, uint32_t(FVF_XYZ | FVF_NORMAL | FVF_TEX1));
        EXPECT_EQ(d.state.streamStride, 32u);
        EXPECT_EQ(d.call.type, uint32_t(PT_TRIANGLELIST));
        EXPECT_EQ(d.call.startIndex, i == 0 ? 0u : 18u);
        EXPECT_EQ(d.call.primitiveCount, 6u);
        EXPECT_EQ(d.indices.size(), 18u);
        EXPECT_EQ(d.state.world.m[3][0], 30.0f);
        EXPECT_EQ(d.state.world.m[3][1], 40.0f);
    }
    const sRDMaterial& red = draws[0]->state.material;
    EXPECT_FLOAT_EQ(red.diffuse.r, 0.5f);
    EXPECT_FLOAT_EQ(red.diffuse.a, 0.5f);
    EXPECT_FLOAT_EQ(red.ambient.r, 0.5f);
    const sRDMaterial& blue = draws[1]->state.material;
    EXPECT_FLOAT_EQ(blue.diffuse.b, 1.0f);
    EXPECT_FLOAT_EQ(blue.diffuse.a, 0.25f);
    EXPECT_FLOAT_EQ(blue.ambient.b, 1.0f);

    // The strip draws its posed vertices.
    const sRecordedDraw& s = *draws[2];
    EXPECT_EQ(s.state.vertexShader, uint32_t(FVF_XYZ | FVF_NORMAL));
    EXPECT_EQ(s.call.primitiveCount, 4u);
    ASSERT_EQ(s.stride, 24u);
    ASSERT_GE(s.vertices.size(), (5 - s.firstVertex) * 24 + 12);
    float v4[3];
    std::memcpy(v4, s.vertices.data() + (4 - s.firstVertex) * 24, sizeof(v4));
    EXPECT_NEAR(v4[0], 1.0f, 1e-5f);
    EXPECT_NEAR(v4[1], -1.0f, 1e-5f);
}
