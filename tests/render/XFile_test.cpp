// The text .x reader: what it makes of good files (frames, meshes with split
// vertices and sorted materials, bones, animation keys) and how it refuses
// damaged or unsupported data.

#include "support/TestPaths.h"
#include "platform/NullRenderDevice.h"
#include "render/SkinnedMesh.h"
#include "render/XFile.h"
#include "support/RaisedMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace
{
std::string fixture(const std::string& name)
{
    std::ifstream in(std::string(Fixtures::fixturesDir()) + "/models/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::unique_ptr<sXFileModel> readText(const std::string& text)
{
    auto model = std::make_unique<sXFileModel>();
    model->root = std::make_unique<sXFileFrame>();
    model->root->name = u"<root>";
    XFile::read(text.data(), text.size(), *model, nullptr, u"test.x");
    return model;
}

std::string errorOf(const std::string& text)
{
    return Fixtures::raisedMessage([&] { readText(text); });
}

const std::string HEADER = "xof 0302txt 0032\n";

Vector3 normalOfTriangle(const cSkinMesh& mesh, uint32_t t)
{
    const Vector3& a = mesh.positions[mesh.indices[t * 3]];
    const Vector3& b = mesh.positions[mesh.indices[t * 3 + 1]];
    const Vector3& c = mesh.positions[mesh.indices[t * 3 + 2]];
    return (b - a).cross(c - a);
}
} // namespace

TEST(XFileTest, CubeGivesItsFrameSplitVerticesSortedFacesAndMaterials)
{
    auto model = readText(fixture("cube.x"));
    ASSERT_EQ(model->root->frames.size(), 1u);
    EXPECT_TRUE(model->animationSets.empty());
    const sXFileFrame& cube = *model->root->frames[0];
    EXPECT_EQ(cube.name, WString(u"Cube"));
    EXPECT_EQ(cube.transformation._41, 2.0f);
    EXPECT_EQ(cube.transformation._42, 3.0f);
    EXPECT_EQ(cube.transformation._43, 4.0f);
    EXPECT_EQ(cube.transformation._11, 1.0f);
    EXPECT_TRUE(cube.frames.empty());  // the unknown sub-object is skipped
    ASSERT_EQ(cube.meshes.size(), 1u);

    const sXFileMesh& record = *cube.meshes[0];
    EXPECT_EQ(record.name, WString(u"CubeMesh"));
    ASSERT_EQ(record.materialCount, 2u);
    ASSERT_EQ(record.materials.size(), 2u);
    const sRDMaterial& red = record.materials[0].material;
    EXPECT_EQ(red.diffuse.r, 1.0f);
    EXPECT_EQ(red.diffuse.b, 0.0f);
    EXPECT_EQ(red.power, 20.0f);
    EXPECT_EQ(std::string(record.materials[0].textureFilename), "red.png");
    // The second material is a reference to a top-level object.
    const sRDMaterial& blue = record.materials[1].material;
    EXPECT_EQ(blue.diffuse.b, 1.0f);
    EXPECT_EQ(blue.diffuse.a, 0.5f);
    EXPECT_EQ(blue.power, 8.0f);
    EXPECT_FLOAT_EQ(blue.specular.g, 0.2f);
    EXPECT_EQ(blue.specular.a, 1.0f);
    EXPECT_TRUE(record.materials[1].textureFilename.empty());

    ASSERT_TRUE(record.mesh);
    const cSkinMesh& mesh = *record.mesh;
    EXPECT_EQ(mesh.getNumBones(), 0u);
    EXPECT_EQ(mesh.getFVF(), uint32_t(FVF_XYZ | FVF_NORMAL | FVF_TEX1));
    // Six quads are twelve triangles; each corner meets three face normals.
    ASSERT_EQ(mesh.getNumFaces(), 12u);
    ASSERT_EQ(mesh.getNumVertices(), 24u);
    ASSERT_EQ(mesh.texcoords.size(), 48u);
    // Faces 0, 2, 4 use material 0: their six triangles come first.
    ASSERT_EQ(mesh.getAttributeTable().size(), 2u);
    EXPECT_EQ(mesh.getAttributeTable()[0].attribId, 0u);
    EXPECT_EQ(mesh.getAttributeTable()[0].faceStart, 0u);
    EXPECT_EQ(mesh.getAttributeTable()[0].faceCount, 6u);
    EXPECT_EQ(mesh.getAttributeTable()[1].attribId, 1u);
    EXPECT_EQ(mesh.getAttributeTable()[1].faceStart, 6u);
    EXPECT_EQ(mesh.getAttributeTable()[1].faceCount, 6u);
    for (uint32_t t = 0; t < 12; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(mesh.attributes[t], t < 6 ? 0u : 1u);
        // The three corners of a triangle carry its face's normal, which
        // stands square on the triangle.
        const Vector3& n = mesh.normals[mesh.indices[t * 3]];
        EXPECT_EQ(mesh.normals[mesh.indices[t * 3 + 1]], n);
        EXPECT_EQ(mesh.normals[mesh.indices[t * 3 + 2]], n);
        const Vector3 g = normalOfTriangle(mesh, t);
        EXPECT_FLOAT_EQ(std::fabs(g.dot(n)), g.length());
    }
    // A split vertex keeps its position's texture coordinates: the corner at
    // (1, 1, 1) is the position with uv (1, 1) in each of its copies.
    int copies = 0;
    for (uint32_t v = 0; v < mesh.getNumVertices(); ++v) {
        if (mesh.positions[v] == Vector3(1.0f, 1.0f, 1.0f)) {
            ++copies;
            EXPECT_EQ(mesh.texcoords[v * 2], 1.0f);
            EXPECT_EQ(mesh.texcoords[v * 2 + 1], 1.0f);
        }
    }
    EXPECT_EQ(copies, 3);
    // A closed surface: every triangle edge has a neighbour.
    ASSERT_EQ(record.adjacency.size(), 36u);
    for (uint32_t a : record.adjacency)
        EXPECT_LT(a, 12u);
}

TEST(XFileTest, SkinnedStripGivesBonesAndKeyedAnimations)
{
    auto model = readText(fixture("strip.x"));
    ASSERT_EQ(model->root->frames.size(), 1u);
    const sXFileFrame& armature = *model->root->frames[0];
    ASSERT_EQ(armature.frames.size(), 1u);
    EXPECT_EQ(armature.frames[0]->frames[0]->name, WString(u"Bone2"));
    EXPECT_EQ(armature.frames[0]->frames[0]->transformation._41, 1.0f);
    ASSERT_EQ(armature.meshes.size(), 1u);
    const sXFileMesh& record = *armature.meshes[0];
    EXPECT_EQ(record.materialCount, 0u);
    ASSERT_EQ(record.boneNames.size(), 2u);
    EXPECT_EQ(std::string(record.boneNames[0]), "Bone1");
    EXPECT_EQ(std::string(record.boneNames[1]), "Bone2");
    EXPECT_EQ(record.boneTransforms[1]._41, -1.0f);

    const cSkinMesh& mesh = *record.mesh;
    EXPECT_EQ(mesh.getNumVertices(), 6u);  // one normal everywhere: nothing splits
    EXPECT_EQ(mesh.getNumFaces(), 4u);
    ASSERT_EQ(mesh.bones.size(), 2u);
    EXPECT_EQ(mesh.bones[1].vertices, (std::vector<uint32_t>{2, 3, 4, 5}));
    EXPECT_EQ(mesh.bones[1].weights, (std::vector<float>{0.5f, 0.5f, 1.0f, 1.0f}));

    ASSERT_EQ(model->animationSets.size(), 2u);
    const sXFileAnimationSet& bend = *model->animationSets[0];
    EXPECT_EQ(bend.name, WString(u"Bend"));
    ASSERT_EQ(bend.animations.size(), 1u);
    const sXFileAnimation& a = *bend.animations[0];
    EXPECT_TRUE(a.name.empty());
    EXPECT_EQ(a.frameName, WString(u"Bone2"));
    EXPECT_EQ(a.openClosed, 1u);
    EXPECT_EQ(a.positionQuality, 0u);
    ASSERT_EQ(a.rotationKeys.size(), 3u);
    // The file writes w, x, y, z: (1, 0, 0, 0) is the identity (0, 0, 0, 1).
    const sXFileRotationKey& first = a.rotationKeys[0];
    EXPECT_EQ(first.valueCount, 4u);
    EXPECT_EQ(first.x, 0.0f);
    EXPECT_EQ(first.z, 0.0f);
    EXPECT_EQ(first.w, 1.0f);
    EXPECT_EQ(a.rotationKeys[1].time, 50u);
    EXPECT_FLOAT_EQ(a.rotationKeys[1].z, 0.70710678f);
    ASSERT_EQ(a.positionKeys.size(), 2u);
    EXPECT_EQ(a.positionKeys[1].x, 1.0f);
    EXPECT_TRUE(a.scaleKeys.empty());

    const sXFileAnimation& lift = *model->animationSets[1]->animations[0];
    EXPECT_EQ(lift.name, WString(u"LiftBone1"));
    EXPECT_EQ(lift.frameName, WString(u"Bone1"));  // the reference may follow the keys
    ASSERT_EQ(lift.matrixKeys.size(), 2u);
    EXPECT_EQ(lift.matrixKeys[1].time, 10u);
    EXPECT_EQ(lift.matrixKeys[1].valueCount, 16u);
    EXPECT_EQ(lift.matrixKeys[1].values[13], 2.0f);
}

TEST(XFileTest, TopLevelMeshesJoinTheRootAndPolygonsBecomeFans)
{
    // A pentagon and a triangle; the material list gives one index, which
    // the later face repeats; no normals, no texture coordinates.
    auto model = readText(HEADER + R"(
Mesh Loose {
 6;
 0;0;0;, 1;0;0;, 2;1;0;, 1;2;0;, 0;1;0;, 5;5;5;;
 2;
 5; 0,1,2,3,4;,
 3; 0,1,5;;
 MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } }
}
Frame Empty { }
)");
    ASSERT_EQ(model->root->meshes.size(), 1u);
    ASSERT_EQ(model->root->frames.size(), 1u);
    EXPECT_TRUE(model->root->frames[0]->meshes.empty());
    const cSkinMesh& mesh = *model->root->meshes[0]->mesh;
    EXPECT_EQ(mesh.getFVF(), uint32_t(FVF_XYZ));
    EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 1, 5}));
    EXPECT_EQ(mesh.attributes, (std::vector<uint32_t>{0, 0, 0, 0}));
    ASSERT_EQ(mesh.getAttributeTable().size(), 1u);
    EXPECT_EQ(mesh.getAttributeTable()[0].vertexStart, 0u);
    EXPECT_EQ(mesh.getAttributeTable()[0].vertexCount, 6u);
    // The triangle shares the edge 0-1 with the fan's first triangle only.
    const std::vector<uint32_t>& adj = model->root->meshes[0]->adjacency;
    EXPECT_EQ(adj[9], 0u);
    EXPECT_EQ(adj[10], 0xFFFFFFFFu);
}

TEST(XFileTest, RefusedDataGivesClearErrors)
{
    const std::string animation = "AnimationSet S { Animation A { {F} AnimationKey { ";
    const std::string frame = "Frame F { }\n";
    std::string deep = HEADER;
    for (int i = 0; i < 200; ++i)
        deep += "Frame F" + std::to_string(i) + " {\n";
    for (int i = 0; i < 200; ++i)
        deep += "}\n";
    const std::string triangle = "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;;; ";
    struct Case
    {
        const char* name;
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"binary", "xof 0302bin 0032" + std::string(40, '\0'), "binary and compressed .x files are not supported"},
        {"compressed", "xof 0303tzip0032" + std::string(40, 'x'), "binary and compressed .x files are not supported"},
        {"no header", "Frame F { }", "no \"xof \" header"},
        {"short", "xof 0302txt", "no \"xof \" header"},
        {"unknown format", "xof 0302abc 0032\n", "unknown .x format"},
        {"unknown key type", HEADER + frame + animation + "3; 1; 0; 3; 1,1,1;;; } } }", "error_xfile_unknown_key"},
        {"no keys", HEADER + frame + "AnimationSet S { Animation A { {F} } }", "error_xfile_no_animation"},
        {"empty key list", HEADER + frame + animation + "0; 0; } } }", "error_xfile_no_animation"},
        {"rotation with 3 values", HEADER + frame + animation + "0; 1; 0; 3; 1,0,0;;; } } }", "(4 expected)"},
        {"matrix with 4 values", HEADER + frame + animation + "4; 1; 0; 4; 1,0,0,0;;; } } }", "(16 expected)"},
        {"key count beyond the data", HEADER + frame + animation + "2; 1000; 0; 3; 1,0,0;;; } } }", "go beyond the data"},
        {"face count beyond the data", fixture("corrupt.x"), "the faces go beyond the data"},
        {"vertex count beyond the data", HEADER + "Mesh M { 4000000000; 0;0;0;; 0;; }", "the vertices go beyond the data"},
        {"negative count", HEADER + "Mesh M { -1; }", "is not a whole number"},
        {"count too large", HEADER + "Mesh M { 4294967296; }", "is not a whole number"},
        {"bad number", HEADER + "Mesh M { 1; 0;abc;0;; 0;; }", "is not a finite number"},
        {"face index", HEADER + "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,3;;; }", "is not below the vertex count"},
        {"two-corner face", HEADER + "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2; 0,1;;; }", "fewer than three corners"},
        {"normal faces", HEADER + triangle + "MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; } }", "2 faces for a mesh of 1"},
        {"normal index", HEADER + triangle + "MeshNormals { 1; 0;0;1;; 1; 3;0,0,1;; } }", "normal index 1"},
        {"normal corners", HEADER + triangle + "MeshNormals { 1; 0;0;1;; 1; 4;0,0,0,0;; } }", "corner count differs"},
        {"texture coordinates", HEADER + triangle + "MeshTextureCoords { 2; 0;0;, 1;1;; } }", "2 coordinates for 3 vertices"},
        {"vertex colour index", HEADER + triangle + "MeshVertexColors { 1; 3; 1;0;0;1;; } }", "vertex index 3"},
        {"vertex colours beyond the data", HEADER + triangle + "MeshVertexColors { 2; 0; 1;0;0;1;; } }",
         "the vertex colours go beyond the data"},
        {"material index", HEADER + triangle + "MeshMaterialList { 1; 1; 1;; } }", "material index 1"},
        {"missing material", HEADER + triangle + "MeshMaterialList { 2; 1; 1;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }",
         "2 materials named, 1 present"},
        {"skin vertex", HEADER + triangle + "SkinWeights { \"B\"; 1; 7; 1.0; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } }",
         "vertex index 7"},
        {"skin weights beyond the data", HEADER + triangle + "SkinWeights { \"B\"; 2; 0, 1; 1.0, 1.0; } }",
         "the weights go beyond the data"},
        {"unclosed object", HEADER + "Frame F { Frame G { }", "unbalanced braces"},
        {"stray brace", HEADER + "Frame F { } }", "unbalanced braces"},
        {"unclosed template", HEADER + "template T { <1-2-3> DWORD x;", "unbalanced braces"},
        {"unterminated string", HEADER + "Material M { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"a.png; } }",
         "unterminated string"},
        {"unresolved reference", HEADER + "Frame F { { Missing } }", "unresolved reference 'Missing'"},
        {"reference cycle", HEADER + "Frame F { Frame G { { F } } }", "contains itself"},
        {"deep nesting", deep, "nested too deep"},
        {"number at top level", HEADER + "12 Frame F { }", "outside any object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = errorOf(c.text);
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
    // Plain errors name the data they come from.
    EXPECT_NE(errorOf(fixture("corrupt.x")).find("Can't read the model test.x: "), std::string::npos);
}

TEST(XFileTest, ReferencesCopyTheirDataButCannotMultiplyWithoutBound)
{
    // A mesh named twice is loaded into both frames.
    auto model = readText(HEADER + R"(
Mesh Shared { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;;; }
Frame A { { Shared } }
Frame B { { Shared } Frame C { { A } } }
)");
    ASSERT_EQ(model->root->frames.size(), 2u);
    EXPECT_EQ(model->root->frames[0]->meshes.size(), 1u);
    ASSERT_EQ(model->root->frames[1]->frames.size(), 1u);
    ASSERT_EQ(model->root->frames[1]->frames[0]->frames.size(), 1u);
    EXPECT_EQ(model->root->frames[1]->frames[0]->frames[0]->meshes.size(), 1u);

    // Twenty frames that each name the next twice would make a million.
    std::string chain = HEADER;
    for (int i = 0; i < 20; ++i)
        chain += "Frame F" + std::to_string(i) + " { { F" + std::to_string(i + 1) + " } { F" + std::to_string(i + 1) + " } }\n";
    chain += "Frame F20 { }\n";
    const std::string message = errorOf(chain);
    EXPECT_NE(message.find("references expand to too much data"), std::string::npos) << message;
}

TEST(XFileTest, SeparatorsAndCommentsAreLooseAndUnknownObjectsAreSkipped)
{
    // Commas and semicolons are interchangeable, comments of both kinds,
    // names that start with a digit, GUIDs on objects, unknown objects with
    // words in them.
    auto model = readText(HEADER + R"(# comment
Frame 1stFrame { <01234567-89AB-CDEF-0123-456789ABCDEF>
  FrameTransformMatrix { 1 0 0 0, 0 1 0 0; 0 0 1 0 ,,, 7 8 9 1 }  // no separators needed
  Frame child { }
  Extra named { TRUE; "text"; Inner { } }
}
AnimationSet { Animation { { 1stFrame } AnimationKey { 1; 1; 5; 3; 2, 2, 2;;; } } }
)");
    ASSERT_EQ(model->root->frames.size(), 1u);
    const sXFileFrame& f = *model->root->frames[0];
    EXPECT_EQ(f.name, WString(u"1stFrame"));
    EXPECT_EQ(f.transformation._41, 7.0f);
    EXPECT_EQ(f.transformation._43, 9.0f);
    ASSERT_EQ(f.frames.size(), 1u);
    ASSERT_EQ(model->animationSets.size(), 1u);
    EXPECT_TRUE(model->animationSets[0]->name.empty());
    const sXFileAnimation& a = *model->animationSets[0]->animations[0];
    EXPECT_EQ(a.frameName, WString(u"1stFrame"));
    ASSERT_EQ(a.scaleKeys.size(), 1u);
    EXPECT_EQ(a.scaleKeys[0].time, 5u);
    EXPECT_EQ(a.scaleKeys[0].y, 2.0f);
}

TEST(XFileTest, VertexColoursReachTheVerticesAndTheirCopies)
{
    // Corner 0 is red, corner 2 half-transparent blue, corner 1 unlisted
    // (white). Two faces meet corner 0 with different normals: its copy keeps
    // the colour.
    const std::string text = HEADER + R"(
Mesh M {
 4; 0;0;0;, 1;0;0;, 0;1;0;, 0;0;1;;
 2; 3; 0,1,2;, 3; 0,2,3;;
 MeshNormals { 2; 0;0;1;, 1;0;0;; 2; 3; 0,0,0;, 3; 1,1,1;; }
 MeshVertexColors { 2; 0; 1.0; 0.0; 0.0; 1.0;, 2; 0;0;1;0.5;; }
}
)";
    cNullRenderSystem system;
    sPresentParams params;
    params.backBufferWidth = params.backBufferHeight = 8;
    iRenderDevice* device = nullptr;
    ASSERT_EQ(system.createDevice(nullptr, 0, params, &device), RD_OK);
    {
        auto model = std::make_unique<sXFileModel>();
        model->root = std::make_unique<sXFileFrame>();
        XFile::read(text.data(), text.size(), *model, device, u"colours.x");
        cSkinMesh& mesh = *model->root->meshes[0]->mesh;
        EXPECT_EQ(mesh.getFVF(), uint32_t(FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE));
        ASSERT_EQ(mesh.colors.size(), mesh.positions.size());
        ASSERT_EQ(mesh.positions.size(), 6u);  // corners 0 and 2 are split
        const std::vector<uint32_t> expected = {0xFFFF0000u, 0xFFFFFFFFu, 0x7F0000FFu, 0xFFFFFFFFu, 0xFFFF0000u,
                                                0x7F0000FFu};
        EXPECT_EQ(mesh.colors, expected);

        // Drawn: position, normal, colour; seven 4-byte fields a vertex.
        std::shared_ptr<cDrawMesh> drawn = mesh.getOriginalMesh();
        ASSERT_NE(drawn, nullptr);
        ASSERT_EQ(drawn->getStride(), 28u);
        const std::vector<float>& data = drawn->getVertexData();
        for (size_t v = 0; v < mesh.colors.size(); ++v) {
            uint32_t color = 0;
            std::memcpy(&color, &data[v * 7 + 6], sizeof color);
            EXPECT_EQ(color, mesh.colors[v]) << v;
            EXPECT_EQ(data[v * 7], mesh.positions[v].x) << v;
        }
    }
    device->release();
}
