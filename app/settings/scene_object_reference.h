#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"

namespace VexloEngine {

// Registers its scene object under a name, so that code can find scene objects and components
// by name.
class SceneObjectReference : public platform::Behaviour {
public:
    static constexpr std::string_view LOG_TAG = "[SceneObjectReference] ";

    // Settings: the name to register under (empty: the object's name) and the component this
    // reference stands for (may be empty).
    std::string _nameOverride;
    platform::Ref<platform::Component> _component;

    std::string _pName() const;

    // None when the name is empty, not registered, or its reference is gone.
    static platform::SceneObject* FindSceneObject(std::string_view name);
    // The reference's component when it is a T, else the first T on the reference's object.
    template <typename T>
    static T* FindComponent(std::string_view name) {
        SceneObjectReference* ref = Find(name);
        if (!ref) return nullptr;
        if (T* component = dynamic_cast<T*>(ref->_component.Get())) return component;
        return ref->GetSceneObject()->GetComponent<T>();
    }

    static void RegisterReference(SceneObjectReference* ref);
    // Removes the entry under ref's name only when that entry is ref itself.
    static void UnregisterReference(SceneObjectReference* ref);
    // type is the type of what ref stands for, or a base of it.
    static bool DoesReferenceMatchType(const SceneObjectReference* ref, const platform::TypeInfo& type);
    static bool DoesReferenceExactlyMatchType(const SceneObjectReference* ref, const platform::TypeInfo& type);

    void Initialize() { SetType(); }

    static void ResetStatics();
    static void RegisterType();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static SceneObjectReference* Find(std::string_view name);
    // What this reference stands for: the component, or the scene object.
    platform::Object* Target() const;
    void SetType();

    // The registered type of the target (null when that exact type is not registered).
    const platform::TypeInfo* _type = nullptr;
    // Accepted by the registry, and in which of its generations (a reset starts a new one).
    bool _isRegistered = false;
    uint64_t _registeredGeneration = 0;

    inline static std::unordered_map<std::string, platform::Ref<SceneObjectReference>> _sReferencesDict;
    inline static uint64_t _sRegistryGeneration = 0;
    inline static bool _resetHookInstalled = false;
};

}  // namespace VexloEngine
