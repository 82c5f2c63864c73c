/*
 * Finds shaders by name and keeps material properties in three maps, one each for floats, colours
 * and textures. Setters add or replace an entry, and getters fall back to a default when the name
 * is absent. SetPass checks the pass against the shader and makes the material current for the GL
 * batches begun afterwards.
 */
#include "platform/render/material.h"

#include <array>

#include "platform/core/log.h"
#include "platform/core/types.h"
#include "platform/render/immediate_draw.h"

namespace platform {
namespace {

constexpr std::array<std::string_view, 8> kBuiltInShaders = {
    "Standard",        "Unlit/Color", "Unlit/Texture",           "Unlit/Transparent",
    "Sprites/Default", "UI/Default",  "Hidden/Internal-Colored", "DebugDrawShader",
};

template <typename Map>
auto Lookup(const Map& map, std::string_view name) -> const typename Map::mapped_type* {
    // Searching by string_view relies on the maps accepting it as a key, which avoids building a
    // string for each read.
    auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

template <typename Map, typename Value>
void Store(Map& map, std::string_view name, Value value) {
    map.insert_or_assign(std::string(name), std::move(value));
}

}  // namespace

void Shader::RegisterType() { Types::Class<Shader, Asset>("platform.Shader"); }

void Material::RegisterType() {
    Types::Class<Material, Asset>("platform.Material")
        .Field("_shader", &Material::_shader)
        .Property(
            "_color", [](const Material& m) { return m.GetColor(); },
            [](Material& m, Color color) { m.SetColor(color); });
}

Shader* Shader::Find(std::string_view name) {
    // Loaded shaders come first, so one that shares a built-in name is returned instead of a new
    // object being created.
    for (Shader* loaded : MemoryProfiler::ObjectsOfType<Shader>())
        if (loaded->Name() == name) return loaded;
    for (std::string_view builtIn : kBuiltInShaders)
        if (builtIn == name) return Asset::Create<Shader>(std::string(name));
    return nullptr;
}

Material* Material::Create(Shader* shader, std::string name) {
    if (!shader) {
        Log::Error("[Material] Create: no shader");
        return nullptr;
    }
    // An unnamed material takes its shader's name.
    if (name.empty()) name = shader->Name();
    Material* material = Asset::Create<Material>(std::move(name));
    material->_shader = shader;
    return material;
}

Material* Material::Create(const Material* source) {
    if (!source) {
        Log::Error("[Material] Create: no material to copy");
        return nullptr;
    }
    Material* copy = Asset::Create<Material>(source->Name());
    copy->_shader = source->_shader;
    // The maps are copied, so later property changes on either material leave the other alone.
    // Texture entries are references, so both still use the same textures.
    copy->_floats = source->_floats;
    copy->_colors = source->_colors;
    copy->_textures = source->_textures;
    return copy;
}

void Material::SetShader(Shader* shader) { _shader = shader; }

int Material::PassCount() const {
    const Shader* shader = _shader.Get();
    return shader ? shader->PassCount() : 0;
}

bool Material::SetPass(int pass) {
    // Without a shader PassCount is 0, so every pass is refused. On failure the previously
    // selected material stays active.
    if (pass < 0 || pass >= PassCount()) {
        Log::Error("[Material] SetPass: the shader has no such pass", this);
        return false;
    }
    GL::SetActiveMaterial(this, pass);
    return true;
}

bool Material::HasProperty(std::string_view name) const {
    return Lookup(_floats, name) || Lookup(_colors, name) || Lookup(_textures, name);
}

float Material::GetFloat(std::string_view name) const {
    const float* value = Lookup(_floats, name);
    // An unset float reads as 0, an unset colour as white and an unset texture as null;
    // HasProperty tells unset from set.
    return value ? *value : 0.0f;
}
void Material::SetFloat(std::string_view name, float value) { Store(_floats, name, value); }

Color Material::GetColor(std::string_view name) const {
    const Color* value = Lookup(_colors, name);
    return value ? *value : Color::White();
}
void Material::SetColor(std::string_view name, Color color) { Store(_colors, name, color); }

Texture2D* Material::GetTexture(std::string_view name) const {
    const Ref<Texture2D>* value = Lookup(_textures, name);
    return value ? value->Get() : nullptr;
}
void Material::SetTexture(std::string_view name, Texture2D* texture) {
    Store(_textures, name, Ref<Texture2D>(texture));
}

std::int64_t Material::MemorySize() const {
    // Counts stored values only, leaving out names and map overhead: two floats and one texture
    // make 2 * 4 + 8 = 16 bytes with 8-byte pointers.
    return static_cast<std::int64_t>(_floats.size() * sizeof(float) + _colors.size() * sizeof(Color) +
                                     _textures.size() * sizeof(void*));
}

}  // namespace platform
