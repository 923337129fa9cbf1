#pragma once

// The node tree of a model: one node per frame of the model file, with the
// frame's transform as loaded, the pose an animation gives it and the pose
// combined with every parent's.

#include "base/Export.h"
#include "core/Matrix4.h"
#include "core/WString.h"

#include <vector>

struct sXFileFrame;
class cMesh;

struct TK_API sModelNode
{
    // Builds the node and, recursively, its children from the frame; every
    // mesh of the frame becomes a cMesh owned by this node and is appended to
    // allMeshes. The frame's mesh geometry is taken over.
    sModelNode(sXFileFrame& frame, std::vector<cMesh*>& allMeshes);
    // Deletes the meshes, then the children.
    ~sModelNode();
    sModelNode(const sModelNode&) = delete;
    sModelNode& operator=(const sModelNode&) = delete;

    // The first node named so (case matters): this node, then each child's
    // subtree in order. Null when none is.
    sModelNode* find(const WString& sought);
    // Every node's current transform := its file transform.
    void reset();
    // combined := current * parent, then the children with this combined.
    void combine(const Matrix4& parent);

    WString name;
    Matrix4 fileTransform;
    Matrix4 currentTransform;
    Matrix4 combinedTransform;
    std::vector<cMesh*> meshes;        // owned
    std::vector<sModelNode*> children; // owned
};
