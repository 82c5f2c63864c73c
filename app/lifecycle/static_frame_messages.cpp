/*
 * Raises two shared static events from a component on an object that survives scene loads; the
 * accessors and Init make sure the statics reset hook is installed before that state is used.
 */
#include "app/lifecycle/static_frame_messages.h"

#include "app/statics_reset.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"

namespace VexloEngine {

platform::Event<>& StaticFrameMessages::_OnUpdate() {
    EnsureResetHook();
    return _onUpdate;
}

OneShotEvent<>& StaticFrameMessages::_OnNextUpdate() {
    EnsureResetHook();
    return _onNextUpdate;
}

void StaticFrameMessages::Init() {
    EnsureResetHook();
    // With the component already there, a repeated call makes no second object, which would raise
    // both events twice per frame.
    if (_component) return;
    auto* object = platform::SceneObject::Create("StaticFrameMessages");
    _component = object->AddComponent<ComponentImpl>();
    platform::Scenes::DontDestroyOnLoad(object);
}

void StaticFrameMessages::ComponentImpl::Update() {
    if (_onNextUpdate.HasSubscribers()) _onNextUpdate.RaiseAndClear();
    if (_onUpdate.HasSubscribers()) _onUpdate.Raise();
}

void StaticFrameMessages::ResetStatics() {
    _onUpdate.Clear();
    _onNextUpdate.Clear();
    // Lets a later Init make a new object; this drops only the reference and destroys nothing.
    _component.Reset();
}

void StaticFrameMessages::EnsureResetHook() { InstallResetHookOnce(_resetHookInstalled, &ResetStatics); }

void StaticFrameMessages::RegisterType() {
    platform::Types::Class<ComponentImpl, platform::Behaviour>("VexloEngine.StaticFrameMessages+ComponentImpl");
}

}  // namespace VexloEngine
