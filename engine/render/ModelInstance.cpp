/*
 * Poses a model for one instance and draws the result. Rolling the animation resets the node tree,
 * applies the set, combines the transforms and skins the instance's meshes from them. The tree is
 * shared, so it holds the pose of whichever instance rolled last, while skinned vertices stay with
 * their instance. The placement setters only mark the transform as dirty, and getTransform
 * rebuilds it on demand. Drawing submits geometry and materials but sets no transform itself.
 */
#include "render/ModelInstance.h"

#include "core/Math.h"
#include "platform/RenderDevice.h"
#include "render/Animation.h"
#include "render/AnimationMath.h"
#include "render/Graphics.h"
#include "render/Mesh.h"
#include "render/Model.h"
#include "render/ModelNode.h"
#include "render/SkinnedMesh.h"

#include <cmath>

cModelInstance::cModelInstance(std::shared_ptr<sModelData> model, std::vector<cMeshInstance*> meshes)
    : m_model(std::move(model)), m_meshes(std::move(meshes))
{
    // Gives the meshes a first pose, so the instance can be drawn before an animation is chosen.
    rollAnimation(0.0f);
}

cModelInstance::~cModelInstance()
{
    // m_model is released only after this body, so the meshes still exist while their instances
    // sign off from them.
    for (cMeshInstance* mesh : m_meshes)
        delete mesh;
}

const WString& cModelInstance::getAnimationName() const
{
    return m_set != nullptr ? m_set->getName() : WString::EMPTY;
}

void cModelInstance::setAnimation(const WString& name, float length, float position)
{
    // An unknown name gives null; the instance then shows the tree's reset pose and reports an
    // empty animation name.
    m_set = m_model->findAnimationSet(name);
    m_length = length;
    m_position = position;
    // A step of zero shows the new start position at once and wraps it into the length.
    rollAnimation(0.0f);
}

void cModelInstance::rollAnimation(float delta)
{
    float u = 0.0f;
    if (m_length != 0.0f) {
        const float t = m_position + delta;
        // The floor wraps in both directions. With length 2 and position 1.5, a delta of 1 gives t
        // = 2.5, position 0.5 and u = 0.25; from position 0.5 a delta of -1 gives t = -0.5 and
        // position 1.5. A length of zero skips the division and leaves u at 0.
        m_position = t - std::floor(t / m_length) * m_length;
        u = m_position / m_length;
    }
    sModelNode* root = m_model->root;
    if (root != nullptr) {
        // The order matters: reset clears what another instance left in the shared tree, apply
        // then sets the animated nodes, and combine must follow, since the bone matrices below
        // read the combined transforms.
        root->reset();
        if (m_set != nullptr)
            m_set->apply(u);
        root->combine(m_model->baseTransform);
    }
    for (cMeshInstance* mesh : m_meshes)
        if (mesh->getMesh() != nullptr)
            mesh->getMesh()->computeBoneMatrices(*mesh);
}

void cModelInstance::setPosition(const Vector2& position)
{
    m_placement = position;
    m_transformDirty = true;
}

void cModelInstance::setDepth(float depth)
{
    m_depth = depth;
    m_transformDirty = true;
}

void cModelInstance::setScale(const Vector2& scale)
{
    m_scale = scale;
    m_transformDirty = true;
}

void cModelInstance::setAngle(float degrees)
{
    m_angle = degrees;
    m_transformDirty = true;
}

void cModelInstance::setMirrorY(bool mirror)
{
    m_mirrorY = mirror;
    m_transformDirty = true;
}

void cModelInstance::setMirrorX(bool mirror)
{
    m_mirrorX = mirror;
    m_transformDirty = true;
}

const Matrix4& cModelInstance::getTransform() const
{
    if (m_transformDirty) {
        // Mirroring flips the sign only here; m_scale keeps its value, so switching the mirror off
        // restores the old size.
        const float sx = m_mirrorX ? -m_scale.x : m_scale.x;
        const float sy = m_mirrorY ? -m_scale.y : m_scale.y;
        // The angle is given in degrees and turns the model by roll alone: 90 becomes about 1.571
        // radians.
        const float radians = m_angle * Math::PI / 180.0f;
        m_transform = ModelMath::transformation(Vector3(sx, sy, 1.0f), ModelMath::rotationYawPitchRoll(0.0f, 0.0f, radians),
                                                Vector3(m_placement.x, m_placement.y, m_depth));
        m_transformDirty = false;
    }
    return m_transform;
}

namespace Render
{
void drawModelInstance(iRenderDevice* device, iModelInstance* instance, const Color& color)
{
    // An instance of another class is skipped silently, just like a null one.
    auto* model = dynamic_cast<cModelInstance*>(instance);
    if (device == nullptr || model == nullptr)
        return;
    sRDMaterial white;
    white.diffuse = sRDColor{1.0f, 1.0f, 1.0f, 1.0f};
    white.ambient = white.diffuse;
    for (cMeshInstance* meshInstance : model->getMeshInstances()) {
        const cDrawMesh* mesh = meshInstance->getDrawMesh();
        // Skinned instances have no draw mesh between device loss and reset, and an instance whose
        // mesh was destroyed has no materials to read.
        if (mesh == nullptr || mesh->getNumVertices() == 0 || mesh->getVertexBuffer() == nullptr ||
            mesh->getIndexBuffer() == nullptr || meshInstance->getMesh() == nullptr)
            continue;
        device->setVertexShader(mesh->getFVF());
        device->setStreamSource(0, mesh->getVertexBuffer(), mesh->getStride());
        device->setIndices(mesh->getIndexBuffer(), 0);
        const std::vector<sRDMaterial>& materials = meshInstance->getMesh()->getMaterials();
        for (const sAttributeRange& range : mesh->getAttributeTable()) {
            // The range's own material; an id past the list draws white.
            sRDMaterial material = range.attribId < materials.size() ? materials[range.attribId] : white;
            // The tint goes into a copy, so the shared material list stays unchanged for other
            // instances: a diffuse red of 0.8 with a colour red of 0.5 is drawn as 0.4.
            material.diffuse.r *= color.r;
            material.diffuse.g *= color.g;
            material.diffuse.b *= color.b;
            material.diffuse.a *= color.a;
            material.ambient.r *= color.r;
            material.ambient.g *= color.g;
            material.ambient.b *= color.b;
            material.ambient.a *= color.a;
            device->setMaterial(material);
            // The range counts triangles but the device wants an index position: face 10 starts at
            // index 30.
            device->drawIndexedPrimitive(PT_TRIANGLELIST, range.vertexStart, range.vertexCount, range.faceStart * 3,
                                         range.faceCount);
        }
    }
}
} // namespace Render

namespace
{
// Queued models draw through this module from the start; tests may put
// their own drawer in its place.
struct sModelDrawerInstaller
{
    // registerModelType sets this same drawer again, which replaces any other one installed in
    // between.
    sModelDrawerInstaller() { cGraphics::setModelDrawer(&Render::drawModelInstance); }
} g_model_drawer_installer;
} // namespace
