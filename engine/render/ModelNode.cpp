/*
 * Turns a tree of file frames into a tree of nodes and poses it by plain recursion. To pose, reset
 * puts the file transforms back, a caller may overwrite currentTransform on nodes it looked up
 * with find, and combine on the root then carries the result down to every node.
 */
#include "render/ModelNode.h"

#include "render/Mesh.h"
#include "render/XFile.h"

sModelNode::sModelNode(sXFileFrame& frame, std::vector<cMesh*>& allMeshes)
    : name(frame.name), fileTransform(frame.transformation), currentTransform(frame.transformation),
      combinedTransform(frame.transformation)
{
    // Children are built first, so allMeshes lists a subtree's meshes before the node's own.
    children.reserve(frame.frames.size());
    for (auto& child : frame.frames)
        children.push_back(new sModelNode(*child, allMeshes));
    meshes.reserve(frame.meshes.size());
    for (auto& description : frame.meshes) {
        cMesh* mesh = new cMesh(*description, this);
        meshes.push_back(mesh);
        allMeshes.push_back(mesh);
    }
}

sModelNode::~sModelNode()
{
    for (cMesh* mesh : meshes)
        delete mesh;
    for (sModelNode* child : children)
        delete child;
}

sModelNode* sModelNode::find(const WString& sought)
{
    if (name == sought)
        return this;
    for (sModelNode* child : children)
        if (sModelNode* found = child->find(sought))
            return found;
    return nullptr;
}

void sModelNode::reset()
{
    currentTransform = fileTransform;
    for (sModelNode* child : children)
        child->reset();
}

void sModelNode::combine(const Matrix4& parent)
{
    combinedTransform = currentTransform * parent;
    for (sModelNode* child : children)
        child->combine(combinedTransform);
}
