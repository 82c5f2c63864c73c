/*
 * Keeps a process-wide registry that finds scene objects by name. A reference records its target's
 * type and enters the registry in Awake, and leaves it in OnDestroy. The first live holder of a
 * name keeps it. A generation number, raised at every reset, lets a reference tell that the
 * registry was emptied after it registered.
 */
#include "app/settings/scene_object_reference.h"

#include "app/statics_reset.h"
#include "platform/core/log.h"

namespace VexloEngine {

// Worked out at each call, so without an override, renaming the scene object changes the name that
// UnregisterReference looks for.
std::string SceneObjectReference::_pName() const {
    return _nameOverride.empty() ? GetSceneObject()->Name() : _nameOverride;
}

SceneObjectReference* SceneObjectReference::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    auto it = _sReferencesDict.find(std::string(name));
    return it == _sReferencesDict.end() ? nullptr : it->second.Get();
}

platform::SceneObject* SceneObjectReference::FindSceneObject(std::string_view name) {
    SceneObjectReference* ref = Find(name);
    return ref ? ref->GetSceneObject() : nullptr;
}

void SceneObjectReference::RegisterReference(SceneObjectReference* ref) {
    if (!ref) return;
    InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    const std::string name = ref->_pName();
    auto it = _sReferencesDict.find(name);
    // Only a live entry blocks the name. One whose reference is gone is overwritten below.
    if (it != _sReferencesDict.end() && it->second) {
        platform::Log::Error(std::string(LOG_TAG) + "Already registered reference named '" + name + "'");
        return;
    }
    _sReferencesDict[name] = ref;
    ref->_isRegistered = true;
    ref->_registeredGeneration = _sRegistryGeneration;
}

// For example, a reference stamped with generation 4 is gone from the registry after a reset to 5,
// and leaves quietly because 4 differs from 5. A refused duplicate was never marked as registered,
// so it gets the warning.
void SceneObjectReference::UnregisterReference(SceneObjectReference* ref) {
    if (!ref) return;
    const std::string name = ref->_pName();
    auto it = _sReferencesDict.find(name);
    // A reference refused as a duplicate must not take the first one's entry with it.
    if (it == _sReferencesDict.end() || it->second.Get() != ref) {
        // Quiet only when the registry was reset after it took this one; a reference renamed
        // since it registered is not found under its name, and says so.
        if (!ref->_isRegistered || ref->_registeredGeneration == _sRegistryGeneration)
            platform::Log::Warning(std::string(LOG_TAG) + "Reference named '" + name + "' not registered");
        return;
    }
    _sReferencesDict.erase(it);
    ref->_isRegistered = false;
}

platform::Object* SceneObjectReference::Target() const {
    if (platform::Component* component = _component.Get()) return component;
    return GetSceneObject();
}

// Tests the target as it is now and accepts any type it can be cast to. The exact match below
// compares the type that SetType last recorded, so a later change of _component does not show
// there.
bool SceneObjectReference::DoesReferenceMatchType(const SceneObjectReference* ref, const platform::TypeInfo& type) {
    return ref && type.CastFromObject(ref->Target()) != nullptr;
}

bool SceneObjectReference::DoesReferenceExactlyMatchType(const SceneObjectReference* ref,
                                                         const platform::TypeInfo& type) {
    return ref && ref->_type == &type;
}

void SceneObjectReference::SetType() { _type = platform::Types::TypeOf(*Target()); }

void SceneObjectReference::Awake() {
    // Comes before registering and does not depend on it, so a reference refused as a duplicate
    // still has its type.
    SetType();
    RegisterReference(this);
}

void SceneObjectReference::OnDestroy() { UnregisterReference(this); }

void SceneObjectReference::ResetStatics() {
    _sReferencesDict.clear();
    // The references keep their registered mark through a reset. The new number is what shows that
    // the mark is out of date.
    ++_sRegistryGeneration;
}

void SceneObjectReference::RegisterType() {
    platform::Types::Class<SceneObjectReference, platform::Behaviour>("VexloEngine.SceneObjectReference")
        .Field("_nameOverride", &SceneObjectReference::_nameOverride)
        .Field("_component", &SceneObjectReference::_component);
}

}  // namespace VexloEngine
