/*
 * Holds two independent parts: a movie lookup that creates its shared table and camera holder on
 * first use, and a behaviour that turns its lists of vertices, texture coordinates and indices
 * into a mesh when it awakes.
 */
#include "presentation/widgets/movie_texture.h"

#include "app/statics_reset.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"
#include "platform/render/mesh.h"

namespace VexloEngine {

// Only the id matters; the other arguments are ignored. A returned pointer would point into the
// shared table, so it must not be kept past ResetStatics, which destroys that table.
MovieTextureInfo* MovieTextureManager::getMovie(const std::string& movieId, platform::Vector2, int32_t, bool) {
    InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    if (!movieTextures) movieTextures = std::make_unique<std::map<std::string, MovieTextureInfo>>();
    if (!cameraHolder) {
        cameraHolder = platform::SceneObject::Create("MovieTexture Camera Holder");
        cameraHolder->GetTransform()->SetPosition({0.0f, 1000.0f, 0.0f});
        // The static reference is shared by later calls, so the holder has to survive scene
        // changes.
        platform::Scenes::DontDestroyOnLoad(cameraHolder.Get());
    }
    const auto it = movieTextures->find(movieId);
    return it != movieTextures->end() ? &it->second : nullptr;
}

void MovieTextureManager::ResetStatics() {
    cameraHolder.Reset();
    numCameras = 0;
    movieTextures.reset();
}

void MovieTextureQuad::Awake() {
    auto* mesh = platform::Mesh::Create("MovieTextureQuad");
    // Without a mesh filter the mesh is still built, but no holder shows it.
    if (auto* holder = GetComponent<platform::MeshFilter>()) holder->SetSharedMesh(mesh);
    mesh->SetVertices(newVertices);
    mesh->SetUv(newUV);
    mesh->SetUv2(newUV2);
    // The indices refer to the vertices set above, so they go in last.
    mesh->SetTriangles(std::vector<int>(newTriangles.begin(), newTriangles.end()));
}

void MovieTextureQuad::RegisterType() {
    platform::Types::Class<MovieTextureQuad, platform::Behaviour>("VexloEngine.MovieTextureQuad")
        .Field("newVertices", &MovieTextureQuad::newVertices)
        .Field("newUV", &MovieTextureQuad::newUV)
        .Field("newUV2", &MovieTextureQuad::newUV2)
        .Field("newTriangles", &MovieTextureQuad::newTriangles);
}

}  // namespace VexloEngine
