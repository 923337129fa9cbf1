#pragma once

// Model resources: one text .x file as a node tree carrying meshes, plus the
// file's animation sets by lower-case name. Instances (ModelInstance.h) pose
// the shared tree and skin their own copies of the meshes.
//
// The tree, meshes and sets live in a block the model shares with its
// instances: a model released while instances still exist logs an error and
// stays alive for them (their skinned meshes stop drawing, since nothing
// would hand them a device reset any more) until the last one is deleted.

#include "base/Export.h"
#include "core/Matrix4.h"
#include "core/Resource.h"
#include "core/WString.h"

#include <map>
#include <memory>
#include <vector>

struct sModelNode;
class cMesh;
class cAnimationSet;
class iModelInstance;

class TK_API iModel
{
public:
    iModel() = default;
    iModel(const iModel&) = default;
    iModel& operator=(const iModel&) = default;

    virtual const WString& getName() const = 0;
    virtual int getGroup() const = 0;
    // A new instance; the caller deletes it before the model is released.
    virtual iModelInstance* createInstance() = 0;

protected:
    virtual ~iModel() = default;
};

// What a model and its instances share.
struct TK_API sModelData
{
    sModelData();
    ~sModelData();  // the node tree (with the meshes), then the sets
    sModelData(const sModelData&) = delete;
    sModelData& operator=(const sModelData&) = delete;

    // The set of that name in any letter case, or null.
    cAnimationSet* findAnimationSet(const WString& name) const;
    void onDeviceLost();
    void onDeviceReset();

    sModelNode* root = nullptr;                   // owned
    std::vector<cMesh*> meshes;                   // every mesh of the tree, in creation order
    std::map<WString, cAnimationSet*> sets;       // by lower-case name; owned
    Matrix4 baseTransform;                        // identity
};

class TK_API cModel : public iResource, public iModel
{
public:
    // Loads the .x file at path through the file manager and the graphics
    // resource creator. Raises the file manager's error for a missing file
    // and the reader's for damaged data.
    cModel(int group, const WString& path);
    ~cModel() override;

    int getType() const override { return RESOURCE_MODEL; }
    const WString& getName() const override { return m_name; }
    int getGroup() const override { return m_group; }
    void onDeviceLost() override;
    void onDeviceReset() override;
    // A model does not reload.
    void reload() override {}

    iModelInstance* createInstance() override;

    // The set of that name (any letter case), or null.
    cAnimationSet* getAnimationSet(const WString& name) const;
    sModelNode* getRoot() const { return m_data->root; }
    const std::vector<cMesh*>& getMeshes() const { return m_data->meshes; }
    const std::map<WString, cAnimationSet*>& getAnimationSets() const { return m_data->sets; }
    const Matrix4& getBaseTransform() const { return m_data->baseTransform; }
    // Instances made from this model and not yet deleted.
    long getLiveInstanceCount() const { return m_data.use_count() - 1; }

private:
    int m_group;
    WString m_name;
    std::shared_ptr<sModelData> m_data;
};

namespace Render
{
// Registers models ("x", type 1) with the resource manager and installs the
// renderer's model drawer. Needs the renderer's graphics resource creator
// when a model loads.
TK_API void registerModelType();
TK_API void unregisterModelType();
} // namespace Render
