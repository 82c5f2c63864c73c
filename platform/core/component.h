#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace platform {

class SceneObject;
class Transform;
class Coroutine;
struct CoroutineHandle;

// A piece of a scene object. Components are made by SceneObject::AddComponent and owned by
// their object.
class Component : public Object {
public:
    SceneObject* GetSceneObject() const { return _owner; }
    Transform* GetTransform() const;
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

    SceneObject* _owner = nullptr;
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
    // Per-frame calls the frame loop has learnt this behaviour does not need.
    static constexpr std::uint8_t kSkipUpdate = 1, kSkipFixedUpdate = 2, kSkipLateUpdate = 4;
    bool Skips(std::uint8_t call) const { return (_skip & call) != 0; }
    bool HasAwoken() const { return _awoken; }

protected:
    Behaviour() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions of the per-frame calls mark themselves as not needed, so the frame
    // loop stops calling them; overrides never call them.
    virtual void Update() { _skip |= kSkipUpdate; }
    virtual void FixedUpdate() { _skip |= kSkipFixedUpdate; }
    virtual void LateUpdate() { _skip |= kSkipLateUpdate; }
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
    void CallEnable();
    void CallDisable();

    std::uint8_t _skip = 0;
    std::array<std::size_t, 4> _listSlots{};  // indices in the runtime's behaviour lists
    bool _enabled = true;
    bool _awoken = false;
    bool _enableCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _started = false;
};

}  // namespace platform
