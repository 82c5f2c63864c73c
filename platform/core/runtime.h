#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/coroutine.h"

namespace platform {

class Behaviour;
class Component;
class Object;
class SceneObject;

// Slots of the frame where platform systems (input, UI, tweens, web requests, rendering) run.
enum class FramePhase {
    Input,         // step 1, before the notifications
    FixedStep,     // step 3, after each FixedUpdate pass
    UIDispatch,    // step 4
    Animate,       // step 6, after coroutines and invokes: tweens, animators, particles, requests
    Render,        // step 8, before end-of-frame waits
    Count
};

// The frame loop.
class Runtime {
public:
    // The per-frame calls of behaviours; each has its list of the started behaviours wanting it.
    enum class FrameCall { Update, FixedUpdate, LateUpdate, Count };

    // One frame, in this order: platform events; Start of new components; fixed steps; UI
    // pointer dispatch; Update; coroutines, invokes and the animate systems; LateUpdate;
    // render and end-of-frame waits; destruction of what was destroyed during the frame.
    static void Tick();

    // Raised at the start of the next frame (tests raise them; the program from the OS).
    static void NotifyPause(bool paused);
    static void NotifyFocus(bool focused);
    // Runs the quit path at the start of the next frame and stops the loop.
    static void NotifyQuit();
    static bool QuitHasRun();

    // A system's per-frame work in a slot; hooks stay installed across Reset.
    static void AddFrameHook(FramePhase phase, std::function<void()> hook);
    // Run by Reset before objects are destroyed (systems drop their state).
    static void AddResetHook(std::function<void()> hook);

    // Behaviours in creation order (including not-yet-started ones).
    template <typename T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    template <typename T>
    static T* FindObjectOfType(bool includeInactive = false);
    static const std::vector<Component*>& AllComponents();
    // Live, in a loaded scene (not a template store), and active unless inactive ones count.
    static bool Findable(const Component* component, bool includeInactive);

    // Destroys every object, the scenes' first and then the assets, and resets the frame state;
    // for the test fixture and shutdown, the one place objects go at the end.
    static void Reset();

private:
    friend class Behaviour;
    friend class Component;
    friend class SceneObject;
    friend class Object;
    friend class Coroutine;
    friend struct detail::WaitAwaiter;
    friend class CreationBatch;
    static void Register(Component* component);
    static void Unregister(Component* component);
    // On a behaviour's first Awake: it waits for its Start from now on.
    static void QueueStart(Behaviour* behaviour);
    // After a started behaviour's enabled, active or destroyed state changed.
    static void RefreshFrameCalls(Behaviour* behaviour);
    // The base version of a per-frame call ran: the behaviour does not need it.
    static void DropFrameCall(Behaviour* behaviour, FrameCall call);
    static void QueueDestroy(Object* object, float delay);
    static void RunStarts();
    static void StartBehaviour(Behaviour* behaviour);
    static void Compact();
    template <FrameCall call>
    static void RunFrameCall();
    static void RunFixedSteps();
    static void RunDestroys();
    static void ProcessNotifications();
    static void BroadcastPause(bool paused);
    static void BroadcastFocus(bool focused);
    static void BroadcastQuit();
    static bool BeginCreationBatch();
    static void EndCreationBatch();
    static bool InCreationBatch();
    static void DeferAwake(SceneObject* object);

    static CoroutineHandle StartCoroutine(Behaviour* owner, Coroutine routine);
    static std::uint64_t StartChild(Behaviour* owner, Coroutine::Handle handle);
    static void StopCoroutine(Behaviour* owner, CoroutineHandle handle);
    static void StopCoroutines(Behaviour* owner);
    static void AddInvoke(Behaviour* owner, const std::string& name, std::function<void()> action, float delay,
                          float rate);
    static void CancelInvokes(Behaviour* owner, const std::string* name);
    static bool HasInvoke(const Behaviour* owner, const std::string* name);
};

// Starts a batch of object creation (scene and template loading): Awake and OnEnable of
// everything made in the batch run when the outermost batch ends, in creation order.
class CreationBatch {
public:
    CreationBatch() : _outer(Runtime::BeginCreationBatch()) {}
    ~CreationBatch() { Runtime::EndCreationBatch(); }
    CreationBatch(const CreationBatch&) = delete;
    CreationBatch& operator=(const CreationBatch&) = delete;

private:
    friend class Runtime;
    bool _outer;
};

}  // namespace platform

#include "platform/core/scene_object.h"

namespace platform {

template <typename T>
std::vector<T*> Runtime::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> found;
    for (Component* c : AllComponents()) {
        if (!Findable(c, includeInactive)) continue;
        if (auto* t = dynamic_cast<T*>(c)) found.push_back(t);
    }
    return found;
}

template <typename T>
T* Runtime::FindObjectOfType(bool includeInactive) {
    for (Component* c : AllComponents()) {
        if (!Findable(c, includeInactive)) continue;
        if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

}  // namespace platform
