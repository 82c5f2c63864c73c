#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"

namespace platform {

struct DecodedImage;

// An engine object that lives outside the scenes: a settings asset loaded from
// content/resources/<name>.json, a texture, or one made at run time with Asset::Create.
// Resources owns every asset; Object::Destroy removes one.
class Asset : public Object {
public:
    // A new asset with default fields (Awake and OnEnable run at once).
    template <typename T>
    static T* Create(std::string name = {}) {
        static_assert(std::is_base_of_v<Asset, T>, "assets derive from Asset");
        auto asset = std::make_unique<T>();
        T* raw = asset.get();
        raw->SetName(std::move(name));
        Adopt(std::move(asset), true);
        return raw;
    }

protected:
    Asset() = default;
    // After a loaded asset's fields are set (or when it is made); OnDisable and OnDestroy when it
    // is destroyed or unloaded.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Resources;
    friend Asset* Instantiate(const Asset* original);
    static void Adopt(std::unique_ptr<Asset> asset, bool wake);
    void Wake();
    void DestroyNow() override;
};

// Loading by name from the content folder. Names are relative paths without an extension
// ("BuildInfo", "ui/coin"); a name with "..", "." or empty parts, a leading "/", a backslash or
// a NUL is refused and logged, and the call returns null.
class Resources {
public:
    // content/resources/<name>.<any extension> (the first such file by name).
    static std::optional<std::string> LoadText(const std::string& name);
    // Whether a resource (text, settings asset, texture) of that name exists, without logging.
    static bool Exists(const std::string& name);
    // Whether an object template of that name exists, without logging.
    static bool HasTemplate(const std::string& name);
    static std::optional<std::vector<std::uint8_t>> LoadBytes(const std::string& name);

    // A settings asset (content/resources/<name>.json, {"type": ..., "fields": ...}) or a
    // texture (<name>.png, .jpg or .jpeg), loaded once and cached by name. Null, logged, when
    // there is no such file, it is malformed, or its type is not `type` or derived from it.
    static Asset* LoadAsset(const std::string& name, const TypeInfo& type);
    // The root object of content/templates/<name>.json, loaded once and cached. Templates sit
    // outside the scenes and never wake: their components get no Awake, Start or Update, and
    // changing the template's active flag does not wake it. Copy one with Instantiate.
    static SceneObject* LoadTemplate(const std::string& name);

    // An asset of type T, a template (T = SceneObject), or a template's component of type T.
    template <typename T>
    static T* Load(const std::string& name) {
        if constexpr (std::is_base_of_v<Asset, T>) {
            return dynamic_cast<T*>(LoadAsset(name, TypeInfo::Of<T>()));
        } else if constexpr (std::is_same_v<T, SceneObject>) {
            return LoadTemplate(name);
        } else {
            static_assert(std::is_base_of_v<Component, T>, "Load gives assets, templates and their components");
            SceneObject* root = LoadTemplate(name);
            return root ? root->GetComponent<T>() : nullptr;
        }
    }

    // Destroys loaded assets and templates nothing refers to any more: no Ref to the asset, and
    // no Ref from outside a template to the template or anything in it. Runs until nothing more
    // goes (an asset that only an unused asset refers to goes too). Made assets stay.
    static void UnloadUnusedAssets();

    // Whether a resource, template or scene name stays inside its folder.
    static bool IsValidName(std::string_view name);

    // Destroys every asset and template; for the test fixture and shutdown.
    static void Reset();

private:
    friend class Asset;
    static void Release(Asset* asset);
};

}  // namespace platform
