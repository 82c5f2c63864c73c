/*
 * Checks that asking for a movie gives null yet leaves a single camera holder that outlives scene
 * loads, that stopping on a frame stores a fraction of the movie, and that the quad builds its own
 * mesh of two triangles.
 */
#include "presentation/widgets/movie_texture.h"

#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/mesh.h"
#include "platform/testing/world.h"

using namespace VexloEngine;
using platform::Vector3;

namespace {

TEST(MovieTextureTest, TheShellHandsOutNoMoviesAndTheQuadBuildsItsMesh) {
    platform::testing::World world;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(MovieTextureManager::getMovie("intro", {64, 64}, 10, true), nullptr);
    EXPECT_EQ(MovieTextureManager::cameraHolder->GetTransform()->Position(), Vector3(0, 1000, 0));
    int holders = 0;
    for (platform::SceneObject* root : platform::Scenes::DontDestroyOnLoadScene()->RootObjects())
        holders += root->Name() == "MovieTexture Camera Holder" ? 1 : 0;
    EXPECT_EQ(holders, 1);

    MovieTextureInfo info;
    info.frames = 4;
    info.goToAndStop(1);
    // Frame 1 of 4 becomes 1 / 4 = 0.25.
    EXPECT_EQ(info.stopTimeindex, 0.25f);

    auto* object = platform::SceneObject::Create("Quad");
    // Kept inactive while both components are added, so the mesh filter is in place before the
    // quad wakes.
    object->SetActive(false);
    auto* holder = object->AddComponent<platform::MeshFilter>();
    object->AddComponent<MovieTextureQuad>();
    object->SetActive(true);
    ASSERT_NE(holder->SharedMesh(), nullptr);
    EXPECT_EQ(holder->SharedMesh()->Triangles(), (std::vector<int>{0, 1, 2, 2, 1, 3}));
}

}  // namespace
