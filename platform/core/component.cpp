/*
 * Drives a behaviour through its lifecycle calls and forwards coroutines and timed calls to
 * Runtime. Waking, activation and SetEnabled all lead to CallEnable or CallDisable, where
 * _enableCalled keeps OnEnable and OnDisable strictly alternating. Start is not run here: the
 * behaviour is queued with Runtime for it.
 */
#include "platform/core/component.h"

#include "platform/core/coroutine.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"

namespace platform {

const std::string& Component::Tag() const {
    static const std::string none;
    return _owner ? _owner->Tag() : none;
}

bool Component::CompareTag(const std::string& tag) const { return _owner && _owner->CompareTag(tag); }

// The owner gets a copy first, because the string is moved into this component's own record
// afterwards.
void Component::SetName(std::string name) {
    if (_owner) _owner->SetName(name);
    Object::SetName(std::move(name));
}

void Component::DestroyNow() {
    if (_owner) _owner->DestroyComponentNow(this);
}

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    // Set before the calls below, so Runtime and the callbacks see the new value. Before Awake
    // only the flag changes, and HandleAwake reads it later.
    _enabled = enabled;
    Runtime::RefreshFrameCalls(this);
    if (!_awoken || !GetSceneObject() || !GetSceneObject()->ActiveInHierarchy()) return;
    if (enabled)
        CallEnable();
    else
        CallDisable();
}

bool Behaviour::IsActiveAndEnabled() const {
    return _enabled && GetSceneObject() && GetSceneObject()->ActiveInHierarchy();
}

// Runs again on every activation, but Awake happens once. The flag is set before Awake, so a
// nested activation cannot call it twice.
void Behaviour::HandleAwake() {
    if (!_awoken) {
        _awoken = true;
        Runtime::QueueStart(this);
        Awake();
    }
    // Tested after Awake, which may itself have disabled or destroyed the behaviour or deactivated
    // its object.
    if (_enabled && !IsDestroyRequested() && GetSceneObject()->ActiveInHierarchy()) CallEnable();
}

void Behaviour::HandleActiveChanged(bool active) {
    if (active) {
        HandleAwake();
        return;
    }
    // Deactivating the object ends the coroutines, unlike SetEnabled(false), which leaves them
    // running.
    CallDisable();
    StopAllCoroutines();
}

void Behaviour::CallEnable() {
    if (_enableCalled) return;
    // Set before OnEnable, so a disable made inside it is still answered with OnDisable.
    _enableCalled = true;
    // Woken while off: it waits for Start again now that it can run.
    if (_awoken && !_started && !_startQueued) Runtime::QueueStart(this);
    OnEnable();
}

void Behaviour::CallDisable() {
    if (!_enableCalled) return;
    _enableCalled = false;
    OnDisable();
}

void Behaviour::MarkDestroyRequested() {
    // The base call comes first so that the refresh sees the request.
    Component::MarkDestroyRequested();
    Runtime::RefreshFrameCalls(this);
}

void Behaviour::Update() { Runtime::DropFrameCall(this, Runtime::FrameCall::Update); }
void Behaviour::FixedUpdate() { Runtime::DropFrameCall(this, Runtime::FrameCall::FixedUpdate); }
void Behaviour::LateUpdate() { Runtime::DropFrameCall(this, Runtime::FrameCall::LateUpdate); }

void Behaviour::RunDestroyCallbacks() {
    CallDisable();
    // A behaviour that never woke gets no OnDestroy.
    if (_awoken) OnDestroy();
}

CoroutineHandle Behaviour::StartCoroutine(Coroutine routine) { return Runtime::StartCoroutine(this, std::move(routine)); }
void Behaviour::StopCoroutine(CoroutineHandle handle) { Runtime::StopCoroutine(this, handle); }
void Behaviour::StopAllCoroutines() { Runtime::StopCoroutines(this); }

void Behaviour::Invoke(const std::string& name, std::function<void()> action, float delay) {
    // A rate of 0 marks a call that does not repeat.
    Runtime::AddInvoke(this, name, std::move(action), delay, 0.0f);
}
void Behaviour::InvokeRepeating(const std::string& name, std::function<void()> action, float delay, float rate) {
    Runtime::AddInvoke(this, name, std::move(action), delay, rate);
}
void Behaviour::CancelInvoke(const std::string& name) { Runtime::CancelInvokes(this, &name); }
// Null stands for no particular name, so the call covers all of this behaviour's timed calls.
void Behaviour::CancelInvoke() { Runtime::CancelInvokes(this, nullptr); }
bool Behaviour::IsInvoking(const std::string& name) const { return Runtime::HasInvoke(this, &name); }
bool Behaviour::IsInvoking() const { return Runtime::HasInvoke(this, nullptr); }

}  // namespace platform
