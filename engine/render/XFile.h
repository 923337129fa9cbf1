#pragma once

// The description of a model as read from a text DirectX (.x) file: the frame
// tree with transforms, the meshes attached to frames (geometry, materials,
// adjacency, bones and bone offset matrices) and the animation sets with
// their keys. Only the text form ("xof 0302txt ..." / "xof 0303txt ...") is
// read; the binary ("bin ") and compressed ("tzip", "bzip") forms are refused
// with an error that says so.

#include "base/Export.h"
#include "core/Matrix4.h"
#include "core/WString.h"
#include "platform/RenderDevice.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class cSkinMesh;

// Animation keys as the file stores them: the key time, the number of values
// the file gave, then the values. Rotations are kept as x, y, z, w (the file
// writes w first).
struct sXFileRotationKey
{
    uint32_t time = 0;
    uint32_t valueCount = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

struct sXFileVectorKey  // scale and position keys
{
    uint32_t time = 0;
    uint32_t valueCount = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct sXFileMatrixKey
{
    uint32_t time = 0;
    uint32_t valueCount = 0;
    float values[16] = {};
};

// A material of a mesh: the device material (diffuse = the face colour,
// ambient black, specular and emissive with alpha 1) and its texture name.
struct sXFileMaterial
{
    sRDMaterial material;
    ANSI::String textureFilename;
};

struct TK_API sXFileMesh
{
    sXFileMesh();
    ~sXFileMesh();
    sXFileMesh(const sXFileMesh&) = delete;
    sXFileMesh& operator=(const sXFileMesh&) = delete;

    WString name;
    unsigned long materialCount = 0;
    std::vector<sXFileMaterial> materials;       // materialCount entries
    std::vector<uint32_t> adjacency;             // three per face (0xFFFFFFFF: no neighbour)
    std::vector<ANSI::String> boneNames;         // one per bone
    std::vector<Matrix4> boneTransforms;         // bone offset matrices, one per bone
    std::unique_ptr<cSkinMesh> mesh;             // the geometry; null until read
};

struct TK_API sXFileFrame
{
    sXFileFrame();
    ~sXFileFrame();
    sXFileFrame(const sXFileFrame&) = delete;
    sXFileFrame& operator=(const sXFileFrame&) = delete;

    WString name;
    Matrix4 transformation;  // identity unless the frame has a transform matrix
    std::vector<std::unique_ptr<sXFileMesh>> meshes;
    std::vector<std::unique_ptr<sXFileFrame>> frames;
};

struct TK_API sXFileAnimation
{
    WString name;
    WString frameName;  // the frame the animation drives
    std::vector<sXFileRotationKey> rotationKeys;
    std::vector<sXFileVectorKey> scaleKeys;
    std::vector<sXFileVectorKey> positionKeys;
    std::vector<sXFileMatrixKey> matrixKeys;
    uint32_t openClosed = 0;
    uint32_t positionQuality = 0;
};

struct TK_API sXFileAnimationSet
{
    WString name;
    std::vector<std::unique_ptr<sXFileAnimation>> animations;
};

// The whole description. The caller creates the root frame; the reader puts
// the file's top-level frames under it, its top-level meshes into the root's
// mesh list, and lists the animation sets. Destroying the description frees
// everything it still holds.
struct TK_API sXFileModel
{
    sXFileModel();
    ~sXFileModel();
    sXFileModel(const sXFileModel&) = delete;
    sXFileModel& operator=(const sXFileModel&) = delete;

    std::unique_ptr<sXFileFrame> root;
    std::vector<std::unique_ptr<sXFileAnimationSet>> animationSets;
};

namespace XFile
{
// Reads text .x data into the description. The meshes are made for the
// device (null: geometry only, nothing can be drawn from it). source names
// the data in error texts. Errors raise an engine exception:
// "error_xfile_unknown_key" for a key type other than 0, 1, 2 or 4,
// "error_xfile_no_animation" for an animation without keys, and a plain text
// for data that is not text .x or is damaged (counts beyond the data,
// indices out of range, unbalanced braces, unresolved or cyclic references).
// On an error the description keeps what was read so far.
TK_API void read(const void* data, size_t size, sXFileModel& model, iRenderDevice* device, const WString& source);
} // namespace XFile
