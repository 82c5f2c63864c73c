#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// Names of the 32 object layers. Layers 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
// 4 "Water" and 5 "UI" are fixed; the others are unnamed until set.
class LayerMask {
public:
    static constexpr int Count = 32;

    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    // -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed layer or an index outside 0..31.
    static std::string LayerToName(int layer);
    // Names a free layer (3 or 6..31); false (logged) for a fixed layer or a bad index.
    static bool SetLayerName(int layer, std::string name);
    static void Reset();
};

}  // namespace platform
