#pragma once
#include <type_traits>

#include "platform/core/resources.h"
#include "platform/core/scene_object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace platform {

// Copies of scene objects (live ones, or templates from Resources::LoadTemplate) and assets,
// made through the type registry.
//
// A copy takes the object and everything below it: names (the copy's root is named
// "<name>(Clone)"), tags, layers, active flags, local placement, and each component whose type
// is registered and can be made by name, with its registered fields (not its properties) and,
// for behaviours, the enabled flag. A component of any other type is skipped with a warning.
// References inside the copied tree point at the copies; references to anything else stay.
// Creation runs as for a loaded object: Awake and OnEnable of active objects once the whole copy
// is made. A null original is logged and gives null.

// A root of the active scene at the original's world position and rotation.
SceneObject* Instantiate(const SceneObject* original);
// Under `parent` (in its scene): the original's local placement, or with worldPositionStays
// its world placement.
SceneObject* Instantiate(const SceneObject* original, Transform* parent, bool worldPositionStays = false);
// At a world position and rotation, under `parent` when one is given.
SceneObject* Instantiate(const SceneObject* original, Vector3 position, Quaternion rotation,
                         Transform* parent = nullptr);

namespace detail {
struct Placement {
    Transform* parent = nullptr;
    bool worldPositionStays = false;
    bool hasPose = false;
    Vector3 position;
    Quaternion rotation;
};
// Copies `original`; the copy of `find` (an object in the original tree) is stored in `found`.
SceneObject* InstantiateTree(const SceneObject* original, const Placement& placement, const Object* find,
                             Object** found);
}  // namespace detail

// A copy of the component's whole object; returns the copy's counterpart of the component.
template <typename T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T* original, Transform* parent = nullptr, bool worldPositionStays = false) {
    Object* found = nullptr;
    const detail::Placement placement{parent, worldPositionStays, false, {}, {}};
    detail::InstantiateTree(original ? original->GetSceneObject() : nullptr, placement, original, &found);
    return dynamic_cast<T*>(found);
}
template <typename T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr) {
    Object* found = nullptr;
    detail::Placement placement{parent, false, true, position, rotation};
    detail::InstantiateTree(original ? original->GetSceneObject() : nullptr, placement, original, &found);
    return dynamic_cast<T*>(found);
}

// A copy of an asset with its registered fields, named "<name>(Clone)"; Awake and OnEnable run.
Asset* Instantiate(const Asset* original);

}  // namespace platform
