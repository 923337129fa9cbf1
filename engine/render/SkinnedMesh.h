#pragma once

// Mesh geometry of models. cSkinMesh is the geometry as read from a model
// file: triangles sorted by material, vertices split where a position meets
// different normals, and the bone influences. cDrawMesh is what the device
// draws: interleaved vertices in a vertex buffer, 16- or 32-bit indices in an
// index buffer and the attribute table (one range of faces per material).
//
// Skinning runs on the CPU: a skinned draw mesh is a copy of the geometry in
// dynamic device buffers, and updateSkinnedMesh writes the posed vertices
// into it: position = sum of weight * (bind position * bone matrix), normal =
// sum of weight * (bind normal * the bone matrix's 3x3 part), not
// renormalised. A vertex no bone influences keeps its bind pose.

#include "base/Export.h"
#include "core/Matrix4.h"
#include "core/Vector3.h"
#include "core/WString.h"
#include "platform/RenderDevice.h"

#include <cstdint>
#include <memory>
#include <vector>

struct sAttributeRange
{
    uint32_t attribId = 0;
    uint32_t faceStart = 0;
    uint32_t faceCount = 0;
    uint32_t vertexStart = 0;
    uint32_t vertexCount = 0;
};

class TK_API cDrawMesh
{
public:
    ~cDrawMesh();
    cDrawMesh(const cDrawMesh&) = delete;
    cDrawMesh& operator=(const cDrawMesh&) = delete;

    uint32_t getFVF() const { return m_fvf; }
    uint32_t getStride() const { return m_stride; }
    uint32_t getNumVertices() const { return m_vertexCount; }
    uint32_t getNumFaces() const { return m_faceCount; }
    // Null when the mesh has no vertices.
    iRDVertexBuffer* getVertexBuffer() const { return m_vertices; }
    iRDIndexBuffer* getIndexBuffer() const { return m_indices; }
    const std::vector<sAttributeRange>& getAttributeTable() const { return m_table; }
    // The vertices as last written, interleaved by the vertex format.
    const std::vector<float>& getVertexData() const { return m_data; }
    // Replaces the vertices (the same count) and writes them to the device.
    bool setVertexData(const std::vector<float>& data);

private:
    friend class cSkinMesh;
    cDrawMesh() = default;

    uint32_t m_fvf = 0;
    uint32_t m_stride = 0;
    uint32_t m_vertexCount = 0;
    uint32_t m_faceCount = 0;
    bool m_dynamic = false;
    iRDVertexBuffer* m_vertices = nullptr;
    iRDIndexBuffer* m_indices = nullptr;
    std::vector<sAttributeRange> m_table;
    std::vector<float> m_data;
};

class TK_API cSkinMesh
{
public:
    struct sBone
    {
        ANSI::String name;
        Matrix4 offset;
        std::vector<uint32_t> vertices;  // indices of the (split) vertices
        std::vector<float> weights;
    };

    // device: where the draw meshes are made (may be null: none can be).
    explicit cSkinMesh(iRenderDevice* device);
    ~cSkinMesh();
    cSkinMesh(const cSkinMesh&) = delete;
    cSkinMesh& operator=(const cSkinMesh&) = delete;

    uint32_t getNumBones() const { return static_cast<uint32_t>(bones.size()); }
    uint32_t getNumFaces() const { return static_cast<uint32_t>(indices.size() / 3); }
    uint32_t getNumVertices() const { return static_cast<uint32_t>(positions.size()); }
    // FVF_XYZ, with FVF_NORMAL when the vertices have normals, FVF_DIFFUSE
    // when they have colours and FVF_TEX1 when they have texture coordinates.
    uint32_t getFVF() const;

    // The geometry as a draw mesh in the managed pool (it survives a device
    // reset), made on the first call and shared afterwards; null without a
    // device or when the device refuses the buffers.
    std::shared_ptr<cDrawMesh> getOriginalMesh();
    // A new draw mesh of its own in dynamic buffers of the default pool,
    // holding the bind pose; null on failure.
    std::shared_ptr<cDrawMesh> generateSkinnedMesh() const;
    // Poses the vertices with one matrix per bone into the target (a mesh
    // from generateSkinnedMesh of this skin mesh).
    bool updateSkinnedMesh(const std::vector<Matrix4>& boneMatrices, cDrawMesh& target) const;

    // Geometry, filled by the model reader: the bind-pose vertices (normals,
    // colours and texture coordinates empty when absent, else one per vertex), three
    // indices per triangle in attribute order and one attribute per triangle.
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<float> texcoords;  // u, v per vertex
    std::vector<uint32_t> colors;  // ARGB per vertex
    std::vector<uint32_t> indices;
    std::vector<uint32_t> attributes;
    std::vector<sBone> bones;

    // Builds the attribute table from the attributes (they must be sorted).
    void buildAttributeTable();
    const std::vector<sAttributeRange>& getAttributeTable() const { return m_table; }

private:
    std::shared_ptr<cDrawMesh> makeDrawMesh(uint32_t pool, uint32_t usage, bool dynamic) const;
    void interleave(const std::vector<Vector3>& pos, const std::vector<Vector3>& nrm, std::vector<float>& out) const;

    iRenderDevice* m_device;
    std::shared_ptr<cDrawMesh> m_original;
    std::vector<sAttributeRange> m_table;
};
