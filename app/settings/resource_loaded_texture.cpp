/*
 * Resolves a texture setting to a texture or to a text, with the directly given texture ahead of
 * the path in both. Nothing loaded is kept here, so each read by path goes back to the resource
 * store.
 */
#include "app/settings/resource_loaded_texture.h"

#include "foundation/core/text_of.h"
#include "platform/core/types.h"

namespace VexloEngine {

platform::Texture2D* ResourceLoadedTexture::_pTexture() const {
    if (_preLoadedTexture) return _preLoadedTexture.Get();
    // With neither source set, this returns before the store is asked for an empty path.
    if (_resourcePath.empty()) return nullptr;
    return platform::Resources::Load<platform::Texture2D>(_resourcePath);
}

std::string ResourceLoadedTexture::ToString() const {
    return _preLoadedTexture ? TextOf(_preLoadedTexture.Get()) : _resourcePath;
}

void ResourceLoadedTexture::RegisterType() {
    platform::Types::Record<ResourceLoadedTexture>("VexloEngine.ResourceLoadedTexture")
        .Field("_resourcePath", &ResourceLoadedTexture::_resourcePath)
        .Field("_preLoadedTexture", &ResourceLoadedTexture::_preLoadedTexture);
}

}  // namespace VexloEngine
