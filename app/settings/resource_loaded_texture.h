#pragma once
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/render/texture.h"

namespace VexloEngine {

// A texture setting: given directly, or loaded from the resource store by path.
struct ResourceLoadedTexture {
    static constexpr std::string_view LOG_TAG = "[ResourceLoadedTexture] ";

    std::string _resourcePath;
    // Takes precedence over the path.
    platform::Ref<platform::Texture2D> _preLoadedTexture;

    // The given texture, else the one under the path (asked of the store at every read), else none.
    platform::Texture2D* _pTexture() const;
    bool _pIsValid() const { return static_cast<bool>(_preLoadedTexture) || !_resourcePath.empty(); }
    // The texture's text when one is given, else the path.
    std::string ToString() const;

    static void RegisterType();
};

}  // namespace VexloEngine
