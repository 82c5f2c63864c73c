/*
 * Keeps the components of one scene object and answers typed queries over them and over the
 * hierarchy. The object owns its components, but its place in the tree lives in the transform:
 * downward searches go from the transform's children back to their objects, upward ones follow
 * Parent(). Matching is by dynamic_cast, so asking for a base class also finds derived components,
 * and components whose destruction was requested are passed over. The Component query templates
 * are defined at the end because they need the complete SceneObject type.
 */
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace platform {

class Scene;

// A scene object: name, tag, layer, active flags, a transform, components and (through the
// transform) ordered children. Owned by its scene.
class SceneObject final : public Object {
public:
    // Made in the given scene (default: the active one), active, with a plain transform.
    static SceneObject* Create(std::string name = "New Game Object", Scene* scene = nullptr);
    // Made under a parent (in the parent's scene), keeping local placement at zero.
    static SceneObject* Create(std::string name, Transform* parent);
    ~SceneObject() override;

    void SetName(std::string name) override;

    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    // Layers are 0..31; anything else is refused and logged.
    bool SetLayer(int layer);

    // The engine's hide flags as bits (0: shown and saved); tools skip what they hide.
    int HideFlags() const { return _hideFlags; }
    void SetHideFlags(int flags) { _hideFlags = flags; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    Transform* GetTransform() const { return _transform; }
    Scene* GetScene() const { return _scene; }

    template <typename T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        // An object has a single current transform, so a transform type is never simply added. If
        // the current one already is a T it is returned unchanged, which is what asking for plain
        // Transform gives; otherwise a new T replaces it, and callers should fetch GetTransform()
        // again.
        if constexpr (std::is_base_of_v<Transform, T>) {
            if (auto* existing = dynamic_cast<T*>(_transform)) return existing;
            auto transform = std::make_unique<T>();
            T* raw = transform.get();
            ReplaceTransform(std::move(transform));
            return raw;
        } else {
            auto component = std::make_unique<T>();
            // The raw pointer is taken before the move, because the unique_ptr is null once
            // ownership has passed to Attach.
            T* raw = component.get();
            Attach(std::move(component));
            return raw;
        }
    }
    // Adds a component made elsewhere (the type registry creates by name).
    Component* AddComponent(std::unique_ptr<Component> component);

    template <typename T>
    T* GetComponent() const {
        // The first match in list order wins when several components fit T.
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        // The result is a separate list of non-owning pointers, so the caller can add or remove
        // components while going through it, but must not keep using a pointer to one that is
        // gone.
        std::vector<T*> found;
        AppendComponents(found);
        return found;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive object ends the search for its whole subtree, since nothing below it can be
        // active in the hierarchy.
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        // Depth first: one child's whole subtree is searched before the next child. With children
        // B and C, a match on B's own child is returned before a match on C.
        for (Transform* child : _transform->Children())
            if (auto* t = child->GetSceneObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        // One vector is passed down the recursion, so no level builds and merges a list of its
        // own.
        AppendComponentsInChildren(found, includeInactive);
        return found;
    }
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        // The walk starts at this object, not its parent. An inactive object is stepped over and
        // does not end the walk, because an ancestor above it may still be active.
        for (const SceneObject* o = this; o; o = o->Parent())
            if (includeInactive || o->_activeInHierarchy)
                if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> found;
        // Results run from the nearest object to the farthest, so this object's own components
        // come first.
        for (const SceneObject* o = this; o; o = o->Parent())
            if (includeInactive || o->_activeInHierarchy) o->AppendComponents(found);
        return found;
    }

    // This is the unfiltered list: unlike the typed queries, it can still show components whose
    // destruction was requested.
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    SceneObject* Parent() const;

    // The first active object with this name or tag, in creation order.
    static SceneObject* Find(const std::string& name);
    static SceneObject* FindWithTag(const std::string& tag);
    static std::vector<SceneObject*> FindGameObjectsWithTag(const std::string& tag);

private:
    // These classes work on the private state directly; Transform::SetParent, for one, calls
    // RefreshActive once the new parent is in place.
    friend class Transform;
    friend class Scene;
    friend class Scenes;
    friend class Runtime;
    friend class Component;
    friend class Object;
    explicit SceneObject(std::string name);

    template <typename T>
    void AppendComponents(std::vector<T*>& found) const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) found.push_back(t);
    }
    template <typename T>
    void AppendComponentsInChildren(std::vector<T*>& found, bool includeInactive) const {
        // The same cut as in GetComponentInChildren: an inactive object contributes neither its
        // own components nor those below it.
        if (!includeInactive && !_activeInHierarchy) return;
        AppendComponents(found);
        for (Transform* child : _transform->Children())
            child->GetSceneObject()->AppendComponentsInChildren(found, includeInactive);
    }

    void Attach(std::unique_ptr<Component> component);
    void ReplaceTransform(std::unique_ptr<Transform> transform);
    void DestroyNow() override;
    void DestroyComponentNow(Component* component);
    void MarkDestroyRequested() override;
    // Recomputes active-in-hierarchy from the parent down and tells components of changes.
    void RefreshActive();
    void AwakeComponents();

    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    // Stored so that queries need not walk up the parents. It can be false while _activeSelf is
    // true, as for an object under an inactive parent, so it has to be refreshed when the parent
    // changes.
    bool _activeInHierarchy = true;
    int _hideFlags = 0;
    bool _destroying = false;
    bool _awakeDeferred = false;
    // Does not own the transform. The child searches dereference it unchecked, so it must be set
    // before they run.
    Transform* _transform = nullptr;
    // May be null; Transform checks for that before it touches the scene's root list.
    Scene* _scene = nullptr;
    std::size_t _sceneSlot = 0;  // index in the scene's list of the objects it owns
    std::vector<std::unique_ptr<Component>> _components;
};

template <typename T>
T* Component::GetComponent() const {
    // A component without an owner finds nothing: the single queries give null and the list
    // queries an empty vector.
    return _owner ? _owner->GetComponent<T>() : nullptr;
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _owner ? _owner->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return _owner ? _owner->GetComponentInParent<T>(includeInactive) : nullptr;
}
template <typename T>
std::vector<T*> Component::GetComponents() const {
    return _owner ? _owner->GetComponents<T>() : std::vector<T*>{};
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _owner ? _owner->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}

}  // namespace platform
