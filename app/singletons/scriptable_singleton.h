#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/singletons/vexlo_mono_singleton.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/types.h"

namespace VexloEngine {

// Holds settings assets for singletons that are not in the resource store under their own name.
// The array is handed out once, to the lookup cache.
class VexloScriptableObjectReference : public VexloMonoSingleton<VexloScriptableObjectReference> {
public:
    // Setting.
    std::vector<platform::Ref<platform::Asset>> _scriptableObjects;

    // The first asset of the cached array that is a T (the array is taken on first use).
    template <typename T>
    static T* GetScriptableObject() {
        if (!_scriptableObjectsArray) {
            InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
            _scriptableObjectsArray = GetAllScriptableObjects();
        }
        for (const platform::Ref<platform::Asset>& asset : *_scriptableObjectsArray)
            if (T* found = dynamic_cast<T*>(asset.Get())) return found;
        return nullptr;
    }
    // The instance's array (found, loaded or made), taken from it; empty when it has none.
    static std::vector<platform::Ref<platform::Asset>> GetAllScriptableObjects();

    static void ResetStatics();
    static void RegisterType();

protected:
    void OnDestroy() override;

private:
    inline static std::optional<std::vector<platform::Ref<platform::Asset>>> _scriptableObjectsArray;
    inline static bool _resetHookInstalled = false;
};

// Base of a settings asset of which there is one: loaded from the resource store under its type
// name, else taken from VexloScriptableObjectReference, else made empty (with a warning).
// T is the deriving class itself and must be registered with platform::Types.
template <typename T>
class VexloScriptableSingleton : public platform::Asset {
public:
    static bool _pExists() { return static_cast<bool>(_instance); }
    static T* _pInstance() {
        if (_instance) return _instance.Get();
        const platform::TypeInfo& type = platform::TypeInfo::Of<T>();
        T* asset = platform::Resources::Exists(type.ShortName()) ? platform::Resources::Load<T>(type.ShortName()) : nullptr;
        if (!asset) asset = VexloScriptableObjectReference::GetScriptableObject<T>();
        if (!asset) {
            platform::Log::Warning("VexloScriptableSingleton instance of type [" + type.FullName() +
                                   "] couldn't be found. Does it exist? Is it in a Resources folder, or has it been "
                                   "added to the VexloScriptableObjectReference?");
            asset = platform::Asset::Create<T>(type.ShortName());
        }
        InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
        _instance = asset;
        static_cast<VexloScriptableSingleton*>(asset)->Initialise();
        return asset;
    }

    static void ResetStatics() { _instance.Reset(); }

protected:
    virtual void Initialise() {}

private:
    inline static platform::Ref<T> _instance;
    inline static bool _resetHookInstalled = false;
};

}  // namespace VexloEngine
