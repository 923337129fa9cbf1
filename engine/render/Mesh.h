#pragma once

// The meshes of a model and their per-instance copies. A mesh without bones
// keeps one plain draw mesh that all its instances share (it lives in the
// managed pool and survives device resets). A skinned mesh keeps its skin
// geometry; each instance generates a draw mesh of its own and poses it from
// the bone matrices (CPU skinning, see SkinnedMesh.h).

#include "base/Export.h"
#include "core/Matrix4.h"
#include "core/WString.h"
#include "platform/RenderDevice.h"

#include <memory>
#include <set>
#include <vector>

struct sModelNode;
struct sXFileMesh;
class cSkinMesh;
class cDrawMesh;
class cMesh;

class TK_API cMeshInstance
{
public:
    // Leaves the mesh's instance set; a skinned instance's own draw mesh goes with it.
    virtual ~cMeshInstance();
    cMeshInstance(const cMeshInstance&) = delete;
    cMeshInstance& operator=(const cMeshInstance&) = delete;

    cMesh* getMesh() const { return m_mesh; }
    // The mesh to draw; null while the device has none for it.
    cDrawMesh* getDrawMesh() const { return m_drawable.get(); }
    const std::vector<Matrix4>& getBoneMatrices() const { return m_bones; }
    // Stores the bone matrices and poses the instance's vertices with them.
    void updateSkin(const std::vector<Matrix4>& boneMatrices);

private:
    friend class cMesh;
    cMeshInstance(cMesh* mesh, std::shared_ptr<cDrawMesh> drawable, size_t boneCount);

    cMesh* m_mesh;
    std::shared_ptr<cDrawMesh> m_drawable;
    std::vector<Matrix4> m_bones;
};

class TK_API cMesh
{
public:
    // Takes the geometry out of the description.
    cMesh(sXFileMesh& description, sModelNode* owner);
    virtual ~cMesh();
    // Skinned instances drop their draw meshes (they live in the default pool).
    virtual void onDeviceLost();
    // Every instance gets a draw mesh again; skinned ones are posed with their
    // current bone matrices.
    virtual void onDeviceReset();
    cMesh(const cMesh&) = delete;
    cMesh& operator=(const cMesh&) = delete;

    // A new instance, or null when no draw mesh can be had for it.
    cMeshInstance* createInstance();
    // Binds every bone to the first node of its name in the tree (null tree:
    // none is bound).
    void bindBones(sModelNode* root);
    // Bone matrix i := offset i * node i's combined transform for every bound
    // bone (unbound ones keep theirs), then the skinned vertices follow.
    void computeBoneMatrices(cMeshInstance& instance) const;

    const WString& getName() const { return m_name; }
    sModelNode* getOwner() const { return m_owner; }
    bool isSkinned() const { return m_skin != nullptr; }
    cSkinMesh* getSkinMesh() const { return m_skin.get(); }
    cDrawMesh* getPlainMesh() const { return m_plain.get(); }
    // At least one: a mesh without materials has one white material.
    const std::vector<sRDMaterial>& getMaterials() const { return m_materials; }
    const std::vector<uint32_t>& getAdjacency() const { return m_adjacency; }
    const std::vector<WString>& getBoneNames() const { return m_boneNames; }
    const std::vector<sModelNode*>& getBoneNodes() const { return m_boneNodes; }
    const std::vector<Matrix4>& getBoneOffsets() const { return m_boneOffsets; }
    size_t getInstanceCount() const { return m_instances.size(); }

private:
    friend class cMeshInstance;
    std::shared_ptr<cDrawMesh> obtainDrawable() const;

    WString m_name;
    sModelNode* m_owner;
    std::unique_ptr<cSkinMesh> m_skin;     // null for a mesh without bones
    std::shared_ptr<cDrawMesh> m_plain;    // only for a mesh without bones
    std::vector<sRDMaterial> m_materials;
    std::vector<uint32_t> m_adjacency;
    std::vector<WString> m_boneNames;
    std::vector<sModelNode*> m_boneNodes;
    std::vector<Matrix4> m_boneOffsets;
    std::set<cMeshInstance*> m_instances;  // not owned
};
