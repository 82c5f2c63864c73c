#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace platform {

class Behaviour;
class SceneObject;
class Transform;
class Coroutine;
struct CoroutineHandle;

// A piece of a scene object. Components are made by SceneObject::AddComponent and owned by
// their object.
class Component : public Object {
public:
    SceneObject* GetSceneObject() const { return _owner; }
    Transform* GetTransform() const { return _transform; }
    const std::string& Tag() const;
    bool CompareTag(const std::string& tag) const;
    // The object's name: a component has no name of its own.
    void SetName(std::string name) override;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Creation order across the whole runtime.
    std::uint64_t CreationIndex() const { return _creationIndex; }

protected:
    Component() = default;

private:
    friend class SceneObject;
    friend class Runtime;
    void DestroyNow() override;
    // Called by the object: the component's own part of being destroyed (behaviours run
    // OnDisable and OnDestroy).
    virtual void RunDestroyCallbacks() {}
    virtual void HandleActiveChanged(bool /*active*/) {}
    virtual void HandleAwake() {}
    // This component as a behaviour or a transform, or null: asked per component, so no cast.
    virtual Behaviour* AsBehaviour() { return nullptr; }
    virtual Transform* AsTransform() { return nullptr; }

    SceneObject* _owner = nullptr;
    // The owner's transform, kept here so that reaching it costs no visit to the owner.
    Transform* _transform = nullptr;
    std::uint64_t _creationIndex = 0;
    std::size_t _componentSlot = 0;  // index in the runtime's component list
};

// A component with an enabled switch and the lifecycle calls.
class Behaviour : public Component {
public:
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Coroutines run on this behaviour and end when it is destroyed or its object deactivated.
    CoroutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

    // Timed calls by name, in scaled time.
    void Invoke(const std::string& name, std::function<void()> action, float delay);
    void InvokeRepeating(const std::string& name, std::function<void()> action, float delay, float rate);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;
    bool IsInvoking() const;

    bool HasStarted() const { return _started; }
    bool HasAwoken() const { return _awoken; }

protected:
    Behaviour() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions of the per-frame calls take themselves off the frame loop's lists, so
    // the loop stops calling them; overrides never call them.
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Runtime;
    friend class SceneObject;
    void RunDestroyCallbacks() override;
    void HandleActiveChanged(bool active) override;
    void HandleAwake() override;
    Behaviour* AsBehaviour() override { return this; }
    void MarkDestroyRequested() override;
    void CallEnable();
    void CallDisable();

    std::size_t _behaviourSlot = 0;  // index in the runtime's list of behaviours
    bool _enabled = true;
    bool _awoken = false;
    bool _enableCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _started = false;
    bool _startQueued = false;  // on the runtime's list of behaviours waiting for Start
};

}  // namespace platform
