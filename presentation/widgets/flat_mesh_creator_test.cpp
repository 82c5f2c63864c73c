/*
 * Checks the grid builder's output against small cases worked out by hand: the default single
 * quad, an uneven grid, a grid on other axes, and sizes that must be refused. Each test creates
 * its own world before building meshes.
 */
#include "presentation/widgets/flat_mesh_creator.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "platform/render/mesh.h"
#include "platform/testing/world.h"

using namespace VexloEngine;
using platform::Vector2;
using platform::Vector3;

namespace {

TEST(FlatMeshCreatorTest, TheDefaultQuad) {
    platform::testing::World world;
    FlatMeshCreator::QuadCount count;
    platform::Mesh* mesh = FlatMeshCreator::CreateMesh({}, count);
    EXPECT_EQ(mesh->Vertices(), (std::vector<Vector3>{{-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}}));
    EXPECT_EQ(mesh->Uv(), (std::vector<Vector2>{{0, 1}, {1, 1}, {0, 0}, {1, 0}}));
    EXPECT_EQ(mesh->Triangles(), (std::vector<int>{0, 1, 2, 1, 3, 2}));
    EXPECT_EQ(mesh->Normals(), std::vector<Vector3>(4, Vector3(0, 0, -1)));
    EXPECT_EQ(count.x, 1);
    EXPECT_EQ(count.y, 1);
}

TEST(FlatMeshCreatorTest, GridsOverrunUnevenSizesAndFollowTheirAxes) {
    platform::testing::World world;
    FlatMeshCreator::QuadCount count;
    FlatMeshCreator::MeshParameters params;
    params._meshSize = {10, 4};
    params._quadSize = {3, 2};
    platform::Mesh* mesh = FlatMeshCreator::CreateMesh(params, count);
    // 10 / 3 rounds up to 4 columns and 4 / 2 gives 2 rows, hence 5 * 3 = 15 vertices and 4 * 2 *
    // 6 = 48 indices.
    EXPECT_EQ(count.x, 4);
    EXPECT_EQ(count.y, 2);
    EXPECT_EQ(mesh->Vertices().size(), 15u);
    EXPECT_EQ(mesh->Triangles().size(), 48u);
    EXPECT_EQ(mesh->Vertices().front().x, -5.0f);
    // Index 4 ends the first row: -5 + 4 * 3 = 7, which is 2 past the requested edge at 5.
    EXPECT_EQ(mesh->Vertices()[4].x, 7.0f);

    params._xAxis = {0, 0, 1};
    params._yAxis = {0, 1, 0};
    mesh = FlatMeshCreator::CreateMesh(params, count);
    for (int row = 0; row <= 2; ++row) {
        // A row holds 5 vertices, so row * 5 is its left end. The grid's x axis is now z, and y
        // falls from 2 by one quad height of 2 per row.
        const Vector3 start = mesh->Vertices()[static_cast<std::size_t>(row * 5)];
        EXPECT_EQ(start.z, -5.0f);
        EXPECT_EQ(start.y, 2.0f - 2.0f * static_cast<float>(row));
    }
}

TEST(FlatMeshCreatorTest, BadSizesGiveAnEmptyMesh) {
    platform::testing::World world;
    VexloEngine::testing::LogCapture logs;
    // In order: a zero quad width, a negative quad height, a negative mesh width, and a grid over
    // the quad limit.
    for (const auto& [meshSize, quadSize] : {std::pair<Vector2, Vector2>{{1, 1}, {0, 1}}, {{1, 1}, {1, -2}},
                                             {{-1, 1}, {1, 1}}, {{1e9f, 1e9f}, {1, 1}}}) {
        FlatMeshCreator::MeshParameters params;
        params._meshSize = meshSize;
        params._quadSize = quadSize;
        // Starts at non-zero counts to show that a refused call resets them.
        FlatMeshCreator::QuadCount count{7, 7};
        EXPECT_TRUE(FlatMeshCreator::CreateMesh(params, count)->Vertices().empty());
        EXPECT_EQ(count.x, 0);
    }
    EXPECT_EQ(logs.Messages().size(), 4u);
}

}  // namespace
