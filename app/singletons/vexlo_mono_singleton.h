#pragma once
#include <string>

#include "app/statics_reset.h"
#include "platform/core/component.h"
#include "platform/core/instantiate.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"

namespace VexloEngine {

// Base of a scene singleton component: found in the scene, loaded from an object template named
// after the type, or made on demand; initialised once per instance, kept across scene loads, and a
// second copy is removed with its scene object unless the instance settles the conflict.
// T is the deriving class itself and must be registered with platform::Types (its names are used).
template <typename T>
class VexloMonoSingleton : public platform::Behaviour {
public:
    // Settings (scene data).
    bool _dontDestroyOnLoad = true;
    bool _isAutoInitialise = true;
    bool _allowBeingDestroyed = false;

    // Finds, loads or makes the instance; none after its final destruction.
    static T* _pInstance();
    // Never makes one.
    static bool _pExists() { return static_cast<bool>(_instance); }
    static bool _pIsInitialised() { return _pExists() && _hasBeenInitialised; }

    // Runs OnInitialise; its callers check that it has not run for this instance.
    void Initialise() {
        OnInitialise();
        _hasBeenInitialised = true;
    }

    static void ResetStatics() {
        _instance.Reset();
        _hasBeenInitialised = false;
        _hasBeenFinalDestroyed = false;
    }

    // Registers this base with its settings, before T (which names it as its base); shortName is T's.
    static void RegisterType(const std::string& shortName) {
        platform::Types::Class<VexloMonoSingleton, platform::Behaviour>("VexloEngine.VexloMonoSingleton`1[" +
                                                                          shortName + "]")
            .Field("_dontDestroyOnLoad", &VexloMonoSingleton::_dontDestroyOnLoad)
            .Field("_isAutoInitialise", &VexloMonoSingleton::_isAutoInitialise)
            .Field("_allowBeingDestroyed", &VexloMonoSingleton::_allowBeingDestroyed);
    }

protected:
    virtual void OnInitialise() {}
    // True when this instance has dealt with the new copy itself.
    virtual bool OnResolveSingletonConflict(T* /*newInstance*/) { return false; }

    // Subclasses that override these call the base first.
    void Awake() override;
    void OnDestroy() override;

    // This component is the instance (never makes one).
    bool IsSingletonInstance() const { return _instance.Get() == this; }

private:
    static std::string TypeName(bool full) {
        const platform::TypeInfo& type = platform::TypeInfo::Of<T>();
        return full ? type.FullName() : type.ShortName();
    }
    static void TakeAsInstance(T* component) {
        InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
        _instance = component;
    }
    static T* LoadFromTemplate();

    inline static platform::Ref<T> _instance;
    inline static bool _hasBeenInitialised = false;
    inline static bool _hasBeenFinalDestroyed = false;
    inline static bool _resetHookInstalled = false;
};

template <typename T>
T* VexloMonoSingleton<T>::_pInstance() {
    if (_hasBeenFinalDestroyed) return nullptr;
    if (_instance) return _instance.Get();
    if (T* found = platform::Runtime::FindObjectOfType<T>()) {
        TakeAsInstance(found);
    } else if (T* loaded = LoadFromTemplate()) {
        TakeAsInstance(loaded);
    } else {
        auto* object = platform::SceneObject::Create(TypeName(true));
        TakeAsInstance(object->AddComponent<T>());
    }
    VexloMonoSingleton* instance = _instance.Get();
    if (instance && !_hasBeenInitialised) {
        if (instance->_isAutoInitialise)
            instance->Initialise();
        else
            platform::Log::Error(TypeName(true) + " was not initialised before it's instance was accessed!");
    }
    return _instance.Get();
}

template <typename T>
void VexloMonoSingleton<T>::Awake() {
    if (_dontDestroyOnLoad) platform::Scenes::DontDestroyOnLoad(GetSceneObject());
    T* self = static_cast<T*>(this);
    if (!_instance) {
        // A copy made after the final destruction stays inert.
        if (_hasBeenFinalDestroyed) return;
        TakeAsInstance(self);
        if (_isAutoInitialise && !_hasBeenInitialised) Initialise();
        return;
    }
    if (_instance.Get() == self) return;
    VexloMonoSingleton* existing = _instance.Get();
    if (!existing->OnResolveSingletonConflict(self)) platform::Object::Destroy(GetSceneObject());
}

template <typename T>
void VexloMonoSingleton<T>::OnDestroy() {
    if (_instance.Get() != this) return;
    _instance.Reset();
    _hasBeenFinalDestroyed = !_allowBeingDestroyed;
    _hasBeenInitialised = false;
}

template <typename T>
T* VexloMonoSingleton<T>::LoadFromTemplate() {
    const std::string name = TypeName(false);
    if (!platform::Resources::HasTemplate(name)) return nullptr;
    T* original = platform::Resources::Load<T>(name);
    return original ? platform::Instantiate(original) : nullptr;
}

}  // namespace VexloEngine
