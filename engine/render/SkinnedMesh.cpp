/*
 * Turns model geometry into device meshes and poses it on the CPU. The geometry and its attribute
 * table must be complete before a draw mesh is made, since makeDrawMesh copies both into it. For a
 * skinned mesh, updateSkinnedMesh then blends the bind pose by the bone matrices, interleaves the
 * result and hands it to the draw mesh, which uploads it. The bind pose itself is never changed,
 * so each pose starts afresh from it.
 */
#include "render/SkinnedMesh.h"

#include <algorithm>
#include <cstring>
#include <limits>

// ------------------------------------------------------------------ cDrawMesh

cDrawMesh::~cDrawMesh()
{
    if (m_vertices != nullptr)
        m_vertices->release();
    if (m_indices != nullptr)
        m_indices->release();
}

bool cDrawMesh::setVertexData(const std::vector<float>& data)
{
    // The buffer was sized for the first data, so only the same number of floats fits.
    if (data.size() != m_data.size())
        return false;
    m_data = data;
    // Without a buffer only the copy in memory needs the new vertices, and that counts as success.
    if (m_vertices == nullptr || m_data.empty())
        return true;
    void* bits = nullptr;
    const uint32_t bytes = static_cast<uint32_t>(m_data.size() * sizeof(float));
    // Discarding hands out fresh memory while the device may still read the old contents. That
    // suits a write of the whole buffer and is allowed for dynamic buffers only.
    if (rdFailed(m_vertices->lock(0, 0, &bits, m_dynamic ? uint32_t(LOCK_DISCARD) : 0u)) || bits == nullptr)
        return false;
    std::memcpy(bits, m_data.data(), bytes);
    m_vertices->unlock();
    return true;
}

// ------------------------------------------------------------------ cSkinMesh

cSkinMesh::cSkinMesh(iRenderDevice* device) : m_device(device) {}

cSkinMesh::~cSkinMesh() = default;

uint32_t cSkinMesh::getFVF() const
{
    uint32_t fvf = FVF_XYZ;
    if (!normals.empty())
        fvf |= FVF_NORMAL;
    if (!colors.empty())
        fvf |= FVF_DIFFUSE;
    if (!texcoords.empty())
        fvf |= FVF_TEX1;
    return fvf;
}

void cSkinMesh::buildAttributeTable()
{
    m_table.clear();
    const uint32_t faces = getNumFaces();
    for (uint32_t f = 0; f < faces; ++f) {
        const uint32_t attrib = f < attributes.size() ? attributes[f] : 0;
        // A new range starts wherever the attribute changes: attributes 0, 0, 1 give a range of
        // faces 0 to 1 and one of face 2. Unsorted attributes would give several ranges with the
        // same id.
        if (m_table.empty() || m_table.back().attribId != attrib) {
            sAttributeRange range;
            range.attribId = attrib;
            range.faceStart = f;
            m_table.push_back(range);
        }
        m_table.back().faceCount++;
    }
    // The vertices a range reads: from its lowest to its highest index.
    for (sAttributeRange& range : m_table) {
        // Each range has at least one face, so lo and hi are both set by the loop. Indices 4, 5, 7
        // give start 4 and count 4, the unused vertex 6 included.
        uint32_t lo = std::numeric_limits<uint32_t>::max(), hi = 0;
        for (uint32_t i = range.faceStart * 3; i < (range.faceStart + range.faceCount) * 3; ++i) {
            lo = std::min(lo, indices[i]);
            hi = std::max(hi, indices[i]);
        }
        range.vertexStart = lo;
        range.vertexCount = hi - lo + 1;
    }
}

void cSkinMesh::interleave(const std::vector<Vector3>& pos, const std::vector<Vector3>& nrm, std::vector<float>& out) const
{
    const bool hasNormals = !nrm.empty();
    const bool hasColors = !colors.empty();
    const bool hasUV = !texcoords.empty();
    // Order and presence of the parts must match getFVF and the stride in makeDrawMesh. With
    // everything present a vertex takes 3 + 3 + 1 + 2 = 9 floats, or 36 bytes.
    const size_t floats = 3 + (hasNormals ? 3 : 0) + (hasColors ? 1 : 0) + (hasUV ? 2 : 0);
    out.resize(pos.size() * floats);
    float* o = out.data();
    for (size_t v = 0; v < pos.size(); ++v) {
        *o++ = pos[v].x;
        *o++ = pos[v].y;
        *o++ = pos[v].z;
        if (hasNormals) {
            *o++ = nrm[v].x;
            *o++ = nrm[v].y;
            *o++ = nrm[v].z;
        }
        if (hasColors) {
            // The 32-bit colour takes the place of one float.
            std::memcpy(o, &colors[v], sizeof(float));
            ++o;
        }
        if (hasUV) {
            *o++ = texcoords[v * 2];
            *o++ = texcoords[v * 2 + 1];
        }
    }
}

std::shared_ptr<cDrawMesh> cSkinMesh::makeDrawMesh(uint32_t pool, uint32_t usage, bool dynamic) const
{
    if (m_device == nullptr)
        return nullptr;
    std::shared_ptr<cDrawMesh> mesh(new cDrawMesh());
    mesh->m_fvf = getFVF();
    mesh->m_stride = static_cast<uint32_t>(sizeof(float)) *
                     (3 + (normals.empty() ? 0 : 3) + (colors.empty() ? 0 : 1) + (texcoords.empty() ? 0 : 2));
    mesh->m_vertexCount = getNumVertices();
    mesh->m_faceCount = getNumFaces();
    mesh->m_dynamic = dynamic;
    mesh->m_table = m_table;
    interleave(positions, normals, mesh->m_data);
    if (mesh->m_vertexCount == 0 || mesh->m_faceCount == 0)
        return mesh;  // nothing to draw, nothing to hold on the device

    const uint64_t vertexBytes = static_cast<uint64_t>(mesh->m_data.size()) * sizeof(float);
    // With 65535 vertices the highest index is 65534, which fits 16 bits; larger meshes take
    // 32-bit indices.
    const bool wide = mesh->m_vertexCount > 0xFFFFu;
    const uint64_t indexBytes = static_cast<uint64_t>(indices.size()) * (wide ? 4u : 2u);
    // The sizes are worked out in 64 bits because the device takes 32-bit ones, and a wrapped size
    // would make a buffer too small for the copy.
    if (vertexBytes > std::numeric_limits<uint32_t>::max() || indexBytes > std::numeric_limits<uint32_t>::max())
        return nullptr;
    // From here on a failure just returns: dropping the shared pointer releases the buffers made
    // so far.
    if (rdFailed(m_device->createVertexBuffer(static_cast<uint32_t>(vertexBytes), usage, mesh->m_fvf, pool,
                                              &mesh->m_vertices)))
        return nullptr;
    if (rdFailed(m_device->createIndexBuffer(static_cast<uint32_t>(indexBytes), usage, wide ? PF_INDEX32 : PF_INDEX16, pool,
                                             &mesh->m_indices)))
        return nullptr;

    void* bits = nullptr;
    if (rdFailed(mesh->m_indices->lock(0, 0, &bits, 0)) || bits == nullptr)
        return nullptr;
    if (wide) {
        std::memcpy(bits, indices.data(), indices.size() * 4);
    } else {
        auto* out = static_cast<uint16_t*>(bits);
        for (size_t i = 0; i < indices.size(); ++i)
            out[i] = static_cast<uint16_t>(indices[i]);
    }
    mesh->m_indices->unlock();

    bits = nullptr;
    if (rdFailed(mesh->m_vertices->lock(0, 0, &bits, dynamic ? uint32_t(LOCK_DISCARD) : 0u)) || bits == nullptr)
        return nullptr;
    std::memcpy(bits, mesh->m_data.data(), static_cast<size_t>(vertexBytes));
    mesh->m_vertices->unlock();
    return mesh;
}

std::shared_ptr<cDrawMesh> cSkinMesh::getOriginalMesh()
{
    // Only a mesh that was made is kept; after a failure the next call tries again.
    if (!m_original)
        m_original = makeDrawMesh(POOL_MANAGED, 0, false);
    return m_original;
}

std::shared_ptr<cDrawMesh> cSkinMesh::generateSkinnedMesh() const
{
    // Buffers in the default pool do not survive a device reset, so the holder must let the mesh
    // go before one and generate another afterwards.
    return makeDrawMesh(POOL_DEFAULT, USAGE_WRITEONLY | USAGE_DYNAMIC, true);
}

bool cSkinMesh::updateSkinnedMesh(const std::vector<Matrix4>& boneMatrices, cDrawMesh& target) const
{
    if (boneMatrices.size() < bones.size() || target.getNumVertices() != getNumVertices())
        return false;
    const size_t count = positions.size();
    // The normals stay empty when the bind pose has none, so that interleave writes the layout the
    // target was made with.
    std::vector<Vector3> pos(count), nrm(normals.empty() ? 0 : count);
    std::vector<uint8_t> influenced(count, 0);
    for (size_t b = 0; b < bones.size(); ++b) {
        const Matrix4& m = boneMatrices[b];
        const sBone& bone = bones[b];
        for (size_t i = 0; i < bone.vertices.size(); ++i) {
            const uint32_t v = bone.vertices[i];
            const float w = bone.weights[i];
            const Vector3& p = positions[v];
            // The translation row is weighted along with the rest. A vertex at x = 1 held half by
            // an unmoved bone and half by one moved by 2 lands at 0.5 * 1 + 0.5 * 3 = 2. Nothing
            // divides by the sum of the weights, so they have to add up to 1.
            pos[v].x += w * (p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41);
            pos[v].y += w * (p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42);
            pos[v].z += w * (p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43);
            if (!nrm.empty()) {
                const Vector3& n = normals[v];
                // Normals are directions and leave out the translation row.
                nrm[v].x += w * (n.x * m._11 + n.y * m._21 + n.z * m._31);
                nrm[v].y += w * (n.x * m._12 + n.y * m._22 + n.z * m._32);
                nrm[v].z += w * (n.x * m._13 + n.y * m._23 + n.z * m._33);
            }
            influenced[v] = 1;
        }
    }
    for (size_t v = 0; v < count; ++v) {
        if (!influenced[v]) {
            pos[v] = positions[v];
            if (!nrm.empty())
                nrm[v] = normals[v];
        }
    }
    std::vector<float> data;
    interleave(pos, nrm, data);
    return target.setVertexData(data);
}
