#pragma once
#include "app/lifecycle/auto_event.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace VexloEngine {

// Two static per-frame callbacks, raised by a hidden persistent object that Init makes before
// the first scene. One-shot callbacks run before the persistent ones.
class StaticFrameMessages {
public:
    static platform::Event<>& _OnUpdate();
    static OneShotEvent<>& _OnNextUpdate();

    // Run once before the first scene: makes the persistent object that raises the callbacks
    // (nothing when it exists).
    static void Init();

    class ComponentImpl : public platform::Behaviour {
    protected:
        void Update() override;
    };

    static void ResetStatics();
    static void RegisterType();

private:
    static void EnsureResetHook();

    inline static platform::Event<> _onUpdate;
    inline static OneShotEvent<> _onNextUpdate;
    inline static platform::Ref<ComponentImpl> _component;
    inline static bool _resetHookInstalled = false;
};

}  // namespace VexloEngine
