/*
 * Keeps one process-wide table of layer names and turns names into indexes and bit masks. Lookups
 * scan the table from layer 0 up, so when two layers share a name the lower one wins. SetLayerName
 * guards the fixed entries, and Reset replaces the whole table with the defaults.
 */
#include "platform/physics/layer_mask.h"

#include <array>

#include "platform/core/log.h"
#include "platform/text/number_format.h"

namespace platform {
namespace {

std::array<std::string, LayerMask::Count> Defaults() {
    std::array<std::string, LayerMask::Count> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

std::array<std::string, LayerMask::Count>& Names() {
    static std::array<std::string, LayerMask::Count> names = Defaults();
    return names;
}

bool Fixed(int layer) { return layer <= 2 || layer == 4 || layer == 5; }

}  // namespace

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    // Shifting an unsigned 1 lets layer 31 reach the top bit. Layers 8 and 4 together give 256 |
    // 16 = 272.
    int mask = 0;
    for (std::string_view name : names)
        if (const int layer = NameToLayer(name); layer >= 0) mask |= static_cast<int>(1u << layer);
    return mask;
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this check an empty name would match one of
    // them.
    if (name.empty()) return -1;
    for (int i = 0; i < Count; ++i)
        if (Names()[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) { return layer >= 0 && layer < Count ? Names()[layer] : std::string(); }

bool LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= Count || Fixed(layer)) {
        Log::Error("[LayerMask] SetLayerName: layer " + text::ToString(layer) + " cannot be named");
        return false;
    }
    Names()[layer] = std::move(name);
    return true;
}

void LayerMask::Reset() { Names() = Defaults(); }

}  // namespace platform
