/*
 * Exercises meshes, shaders, materials and the memory profiler through their public calls. The
 * fixture supplies `errors`, which grows with each refusal that is logged, and `world`, whose tick
 * completes a requested destruction.
 */
#include <gtest/gtest.h>

#include "platform/render/material.h"
#include "platform/render/memory_profiler.h"
#include "platform/render/mesh.h"
#include "platform/render/sprite.h"
#include "platform/ui/ui_test_support.h"

using namespace platform;

namespace {

using MeshTest = platform::testing::UiTest;

TEST_F(MeshTest, TrianglesAreCheckedAgainstTheVerticesAndSetTheBounds) {
    Mesh* mesh = Mesh::Create("Quad");
    ASSERT_TRUE(mesh->SetVertices({{0, 0, 0}, {0, 2, 0}, {3, 2, 1}, {3, 0, 0}}));
    // Index 4 is one past the last of the four vertices; the next two calls fail on a count of 2
    // and on a missing sub-mesh. Each logs one error.
    EXPECT_FALSE(mesh->SetTriangles({0, 1, 4}));
    EXPECT_FALSE(mesh->SetTriangles({0, 1}));
    EXPECT_FALSE(mesh->SetTriangles({0, 1, 2}, 1)) << "no second sub-mesh yet";
    EXPECT_EQ(errors.size(), 3u);
    ASSERT_TRUE(mesh->SetTriangles({0, 1, 2, 0, 2, 3}));
    // The box comes from SetTriangles alone, since nothing here calls RecalculateBounds.
    EXPECT_EQ(mesh->GetBounds().Min(), Vector3(0, 0, 0));
    EXPECT_EQ(mesh->GetBounds().Max(), Vector3(3, 2, 1));
    // The highest index in use is 3, so one vertex is too few. The refusal leaves all four in
    // place, and the sub-mesh steps below need them.
    EXPECT_FALSE(mesh->SetVertices({{0, 0, 0}})) << "the triangles use four vertices";
    EXPECT_FALSE(mesh->SetUv({{0, 0}})) << "one uv for four vertices";

    mesh->SetSubMeshCount(2);
    ASSERT_TRUE(mesh->SetTriangles({1, 2, 3}, 1));
    EXPECT_EQ(mesh->Triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3, 1, 2, 3}));
    EXPECT_EQ(mesh->GetTriangles(1), (std::vector<int>{1, 2, 3}));
    mesh->Clear();
    EXPECT_EQ(mesh->VertexCount(), 0);
    EXPECT_EQ(mesh->SubMeshCount(), 1);
}

TEST_F(MeshTest, RecalculatedNormalsFaceTheSideTheTrianglesRunClockwiseFrom) {
    Mesh* mesh = Mesh::Create();
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});  // clockwise seen from -z
    mesh->SetTriangles({0, 1, 2});
    mesh->RecalculateNormals();
    ASSERT_EQ(mesh->Normals().size(), 3u);
    // One face contributes here: (0,1,0) x (1,0,0) = (0,0,-1), already of length 1.
    EXPECT_EQ(mesh->Normals()[0], Vector3(0, 0, -1));
}

TEST_F(MeshTest, ShadersAreFoundByNameAndMaterialsKeepTheirValues) {
    Shader* standard = Shader::Find("Standard");
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(Shader::Find("Standard"), standard) << "loaded once";
    EXPECT_NE(Shader::Find("DebugDrawShader"), nullptr);
    EXPECT_EQ(Shader::Find("NoSuchShader"), nullptr);

    Material* material = Material::Create(standard);
    // Created without a name, so it takes the shader's.
    EXPECT_EQ(material->Name(), "Standard");
    EXPECT_EQ(material->PassCount(), 1);
    EXPECT_EQ(material->GetColor(), Color::White());
    material->SetColor(Color::Red());
    material->SetFloat("_Glossiness", 0.25f);
    Material* copy = Material::Create(material);
    // Recolouring the source after copying shows that the copy holds its own values.
    material->SetColor(Color::Blue());
    EXPECT_EQ(copy->GetColor(), Color::Red());
    EXPECT_EQ(copy->GetFloat("_Glossiness"), 0.25f);
    EXPECT_TRUE(copy->HasProperty("_Color"));
    EXPECT_FALSE(copy->HasProperty("_Missing"));
    // The shader has one pass, with index 0, so 1 is out of range.
    EXPECT_FALSE(material->SetPass(1));
    EXPECT_EQ(Material::Create(static_cast<Shader*>(nullptr)), nullptr);
    // The refused pass and the null shader log one error each; looking up an unknown shader name
    // logs none.
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(MeshTest, TheProfilerListsLiveAssetsWithTheirSizes) {
    Mesh* mesh = Mesh::Create("Tri");
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh->SetTriangles({0, 1, 2});
    Mesh* other = Mesh::Create("Other");
    EXPECT_EQ(MemoryProfiler::ObjectsOfType<Mesh>(), (std::vector<Mesh*>{mesh, other}));
    // Three vertices of three floats make 36 bytes and three int indices 12, so 48. The empty
    // optional arrays add nothing.
    EXPECT_EQ(MemoryProfiler::GetRuntimeMemorySize(mesh), 3 * 12 + 3 * 4);
    EXPECT_EQ(MemoryProfiler::GetRuntimeMemorySize(nullptr), 0);
    SceneObject* object = SceneObject::Create("Object");
    object->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    EXPECT_EQ(MemoryProfiler::SceneObjectCount(), 1);
    EXPECT_EQ(MemoryProfiler::LoadedObjectCount(), 1 + 2 + 2);  // the object, its transform and filter, two meshes
    // A scene object is not a SizedAsset, so the cast fails and the size is 0.
    EXPECT_EQ(MemoryProfiler::GetRuntimeMemorySize(object), 0);

    Object::Destroy(other);
    // The listing already leaves out objects whose destruction is requested, before the destructor
    // takes them off the list.
    EXPECT_EQ(MemoryProfiler::ObjectsOfType<Mesh>().size(), 1u) << "going at the frame's end";
    world.Tick();
    EXPECT_EQ(MemoryProfiler::ObjectsOfType<Mesh>(), (std::vector<Mesh*>{mesh}));
}

}  // namespace
