/*
 * Loads a model file and makes it available as a resource. The constructor reads the bytes, lets
 * the graphics resource creator fill a description from them, builds the node tree with its
 * meshes, binds the bones and finally creates the animation sets. All of this sits in one
 * sModelData block behind a shared pointer. createInstance hands that pointer on, so the block
 * outlives the model while an instance still holds it, but device events reach the meshes through
 * the model.
 */
#include "render/Model.h"

#include "core/Exception.h"
#include "core/FileManager.h"
#include "core/LogManager.h"
#include "core/ReadAll.h"
#include "render/Animation.h"
#include "render/GraphResCreator.h"
#include "render/Graphics.h"
#include "render/Mesh.h"
#include "render/ModelInstance.h"
#include "render/ModelNode.h"
#include "render/XFile.h"
#include "resources/ResourceManager.h"

namespace
{
void writeLog(int level, const WString& text)
{
    if (iLogManager* logs = iLogManager::getInstance())
        if (iLog* log = logs->getLog(u"resources"))
            log->write(level, text);
}

WString numberText(long value)
{
    return ANSI::toUNICODE(ANSI::String(std::to_string(value)));
}
} // namespace

// ------------------------------------------------------------------ sModelData

sModelData::sModelData() { baseTransform.makeIdentity(); }

sModelData::~sModelData()
{
    // The meshes go with their nodes, so the list is only cleared; deleting its entries too would
    // free them twice.
    delete root;
    root = nullptr;
    meshes.clear();
    for (auto& set : sets)
        delete set.second;
    sets.clear();
}

cAnimationSet* sModelData::findAnimationSet(const WString& name) const
{
    // Keys are stored in lower case, so "Walk" and "WALK" find the same set. A set without a name
    // answers to its generated key, such as "unnamed_1".
    auto found = sets.find(name.lower());
    return found != sets.end() ? found->second : nullptr;
}

void sModelData::onDeviceLost()
{
    for (cMesh* mesh : meshes)
        mesh->onDeviceLost();
}

void sModelData::onDeviceReset()
{
    for (cMesh* mesh : meshes)
        mesh->onDeviceReset();
}

// ------------------------------------------------------------------ cModel

cModel::cModel(int group, const WString& path) : m_group(group), m_name(path), m_data(std::make_shared<sModelData>())
{
    iFileManager* files = iFileManager::getInstance();
    if (files == nullptr)
        Debug::raise(u"error_file_not_found", {{u"#name#", m_name}});
    std::vector<uint8_t> bytes;
    {
        // The file is held only within this block and is released before parsing starts.
        std::unique_ptr<iFile> file(files->openFile(m_name));
        if (!file)
            Debug::raise(u"error_file_not_found", {{u"#name#", m_name}});
        bytes = Resources::readAll(*file);
    }

    iGraphResourceCreator* creator = iGraphResourceCreator::getInstance();
    if (creator == nullptr)
        Debug::raiseText(u"No graphics resource creator: models need the renderer (" + m_name + u")");
    // The root frame must exist before the creator gets the description, as the tree is built from
    // it below.
    sXFileModel description;
    description.root = std::make_unique<sXFileFrame>();
    description.root->name = u"<root>";
    description.root->transformation.makeIdentity();
    const int32_t result = creator->createModel(bytes.data(), static_cast<unsigned>(bytes.size()), &description, m_name);
    if (rdFailed(result))
        Debug::raiseText(u"Can't read the model " + m_name + u": " + ANSI::toUNICODE(renderResultName(result)));

    // Building the tree also fills the mesh list. Bones are bound only afterwards, because a bone
    // may name a node anywhere in the finished tree.
    m_data->root = new sModelNode(*description.root, m_data->meshes);
    for (cMesh* mesh : m_data->meshes)
        mesh->bindBones(m_data->root);

    unsigned unnamed = 0;
    for (const auto& set : description.animationSets) {
        // Only nameless sets advance the number: "", "Run", "" become "unnamed_1", "run",
        // "unnamed_2".
        WString key = set->name.lower();
        if (set->name.empty())
            key = u"unnamed_" + numberText(++unnamed);
        // The first set with a key wins; a later "RUN" after "Run" is dropped.
        if (m_data->sets.count(key) != 0)
            continue;
        m_data->sets[key] = new cAnimationSet(*set, m_data->root);
    }
}

cModel::~cModel()
{
    // The count leaves out the model's own reference: three holders of the block mean two live
    // instances.
    const long live = getLiveInstanceCount();
    if (live > 0) {
        writeLog(LOG_ERROR, u"Model " + m_name + u" released while " + numberText(live) +
                                u" instance(s) still use it: kept until they are deleted");
        // Nothing will hand the orphaned meshes a device reset: give back
        // what the device would have to keep for them.
        m_data->onDeviceLost();
    }
}

void cModel::onDeviceLost()
{
    m_data->onDeviceLost();
}

void cModel::onDeviceReset()
{
    m_data->onDeviceReset();
}

cAnimationSet* cModel::getAnimationSet(const WString& name) const
{
    return m_data->findAnimationSet(name);
}

iModelInstance* cModel::createInstance()
{
    std::vector<cMeshInstance*> instances;
    instances.reserve(m_data->meshes.size());
    // A mesh that yields no draw mesh is left out, so positions in this list need not match those
    // in the model's mesh list.
    for (cMesh* mesh : m_data->meshes)
        if (cMeshInstance* instance = mesh->createInstance())
            instances.push_back(instance);
    return new cModelInstance(m_data, std::move(instances));
}

namespace Render
{
void registerModelType()
{
    // The last function goes through cModel because iResource and iModel are separate bases at
    // different addresses; turning the iResource pointer straight into void* would give callers
    // the wrong one.
    iResourceManager::registerType(
        RESOURCE_MODEL, [](const WString& path, int group, int) -> iResource* { return new cModel(group, path); }, true,
        [](iResource* r) -> void* { return static_cast<iModel*>(static_cast<cModel*>(r)); });
    cGraphics::setModelDrawer(&drawModelInstance);
}

void unregisterModelType()
{
    iResourceManager::unregisterType(RESOURCE_MODEL);
}
} // namespace Render
