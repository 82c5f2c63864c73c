#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/math/color.h"
#include "platform/render/memory_profiler.h"
#include "platform/render/texture.h"

namespace platform {

// How a surface is drawn. Our renderers interpret shaders by name; there are no programs.
class Shader final : public SizedAsset {
public:
    static void RegisterType();
    Shader() = default;
    // A built-in shader by name, loaded on first use: "Standard", "Unlit/Color",
    // "Unlit/Texture", "Unlit/Transparent", "Sprites/Default", "UI/Default",
    // "Hidden/Internal-Colored" and the developer tools' flat "DebugDrawShader". Null for any
    // other name.
    static Shader* Find(std::string_view name);

    int PassCount() const { return _passCount; }
    std::int64_t MemorySize() const override { return 0; }

private:
    int _passCount = 1;
};

// A shader with property values by name: floats, colours and textures. The colour is the
// property "_Color" (white when unset), the main texture "_MainTex".
class Material final : public SizedAsset {
public:
    static void RegisterType();
    Material() = default;
    // Null (logged) without a shader. The name is the shader's unless given.
    static Material* Create(Shader* shader, std::string name = "");
    // A copy of another material's shader and values.
    static Material* Create(const Material* source);

    Shader* GetShader() const { return _shader.Get(); }
    void SetShader(Shader* shader);
    int PassCount() const;
    // Makes this material's pass the one immediate drawing (GL) uses; false (logged) for a pass
    // the shader does not have.
    bool SetPass(int pass);

    Color GetColor() const { return GetColor("_Color"); }
    void SetColor(Color color) { SetColor("_Color", color); }
    Texture2D* MainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(Texture2D* texture) { SetTexture("_MainTex", texture); }

    bool HasProperty(std::string_view name) const;
    // 0, white or null for a property never set.
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, Color color);
    Texture2D* GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, Texture2D* texture);

    std::int64_t MemorySize() const override;

private:
    Ref<Shader> _shader;
    std::map<std::string, float, std::less<>> _floats;
    std::map<std::string, Color, std::less<>> _colors;
    std::map<std::string, Ref<Texture2D>, std::less<>> _textures;
};

}  // namespace platform
