/*
 * Turns a mesh description into drawable geometry and keeps track of the instances made from it.
 * With bones, each instance gets a draw mesh generated for it and is skinned again whenever its
 * bone matrices change; without bones, the instances share one draw mesh. bindBones has to run
 * before computeBoneMatrices can move any bone. Mesh and instance point at each other without
 * owning, and each destructor clears the other's side, so either may go first.
 */
#include "render/Mesh.h"

#include "render/ModelNode.h"
#include "render/SkinnedMesh.h"
#include "render/XFile.h"

#include <algorithm>

// ------------------------------------------------------------------ cMeshInstance

cMeshInstance::cMeshInstance(cMesh* mesh, std::shared_ptr<cDrawMesh> drawable, size_t boneCount)
    : m_mesh(mesh), m_drawable(std::move(drawable)), m_bones(boneCount)
{
    // A bone that bindBones finds no node for keeps this identity, since computeBoneMatrices skips
    // it.
    for (Matrix4& m : m_bones)
        m.makeIdentity();
}

cMeshInstance::~cMeshInstance()
{
    // Null once the mesh was destroyed first; there is then no set to leave.
    if (m_mesh != nullptr)
        m_mesh->m_instances.erase(this);
}

void cMeshInstance::updateSkin(const std::vector<Matrix4>& boneMatrices)
{
    m_bones = boneMatrices;
    if (m_mesh != nullptr && m_mesh->m_skin && m_drawable)
        m_mesh->m_skin->updateSkinnedMesh(m_bones, *m_drawable);
}

// ------------------------------------------------------------------ cMesh

cMesh::cMesh(sXFileMesh& description, sModelNode* owner)
    : m_name(description.name), m_owner(owner), m_skin(std::move(description.mesh))
{
    // Ask m_skin, not the description: the initializer list has already moved the geometry out of
    // it.
    const size_t bones = m_skin ? m_skin->getNumBones() : 0;
    m_boneNames.reserve(bones);
    m_boneOffsets.reserve(bones);
    for (size_t i = 0; i < bones; ++i) {
        // A description with fewer names or transforms than bones is filled up with empty names
        // and identity offsets, so that index i means the same bone in names, offsets and nodes.
        m_boneNames.push_back(ANSI::toUNICODE(i < description.boneNames.size() ? description.boneNames[i] : ANSI::String()));
        Matrix4 offset;
        offset.makeIdentity();
        m_boneOffsets.push_back(i < description.boneTransforms.size() ? description.boneTransforms[i] : offset);
    }
    m_boneNodes.assign(bones, nullptr);

    if (description.materialCount > 0 && !description.materials.empty()) {
        // The smaller of the two counts wins: a materialCount of 3 with 2 materials listed copies
        // 2.
        for (size_t i = 0; i < description.materialCount && i < description.materials.size(); ++i) {
            sRDMaterial material = description.materials[i].material;
            material.ambient = material.diffuse;
            m_materials.push_back(material);
        }
    } else {
        sRDMaterial white;
        white.diffuse = sRDColor{1.0f, 1.0f, 1.0f, 1.0f};
        white.ambient = white.diffuse;
        m_materials.push_back(white);
    }

    if (m_skin && !description.adjacency.empty()) {
        // Three entries belong to a face, so 10 faces keep at most 30 and a longer list is cut.
        const size_t count = std::min(description.adjacency.size(), size_t(m_skin->getNumFaces()) * 3);
        m_adjacency.assign(description.adjacency.begin(), description.adjacency.begin() + count);
    }

    // Has to come last: the face count above still needs m_skin. From here on a null m_skin marks
    // the mesh as plain.
    if (m_skin && bones == 0) {
        m_plain = m_skin->getOriginalMesh();
        m_skin.reset();
    }
}

cMesh::~cMesh()
{
    for (cMeshInstance* instance : m_instances)
        instance->m_mesh = nullptr;
    m_instances.clear();
}

std::shared_ptr<cDrawMesh> cMesh::obtainDrawable() const
{
    // Generated anew on each call, because skinning writes vertices that belong to one instance.
    if (m_skin)
        return m_skin->generateSkinnedMesh();
    return m_plain;
}

cMeshInstance* cMesh::createInstance()
{
    std::shared_ptr<cDrawMesh> drawable = obtainDrawable();
    if (!drawable)
        return nullptr;
    auto* instance = new cMeshInstance(this, std::move(drawable), m_boneOffsets.size());
    m_instances.insert(instance);
    return instance;
}

void cMesh::bindBones(sModelNode* root)
{
    for (size_t i = 0; i < m_boneNames.size(); ++i)
        m_boneNodes[i] = root != nullptr ? root->find(m_boneNames[i]) : nullptr;
}

void cMesh::computeBoneMatrices(cMeshInstance& instance) const
{
    std::vector<Matrix4>& bones = instance.m_bones;
    for (size_t i = 0; i < m_boneNodes.size() && i < bones.size(); ++i)
        if (m_boneNodes[i] != nullptr)
            bones[i] = m_boneOffsets[i] * m_boneNodes[i]->combinedTransform;
    if (m_skin && instance.m_drawable)
        m_skin->updateSkinnedMesh(bones, *instance.m_drawable);
}

void cMesh::onDeviceLost()
{
    // The shared plain mesh stays in place, so its instances keep drawing it.
    if (!m_skin)
        return;
    for (cMeshInstance* instance : m_instances)
        instance->m_drawable.reset();
}

void cMesh::onDeviceReset()
{
    for (cMeshInstance* instance : m_instances) {
        if (m_skin) {
            if (instance->m_drawable)
                continue;  // kept through the reset
            instance->m_drawable = obtainDrawable();
            // A new draw mesh knows nothing of the current pose; the matrices kept in the instance
            // restore it without rolling the animation.
            if (instance->m_drawable)
                m_skin->updateSkinnedMesh(instance->m_bones, *instance->m_drawable);
        } else {
            instance->m_drawable = obtainDrawable();
        }
    }
}
