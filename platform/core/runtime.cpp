#include "platform/core/runtime.h"

#include <algorithm>
#include <array>
#include <memory>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace platform {
namespace {

struct CoroutineEntry {
    std::uint64_t id = 0;
    Behaviour* owner = nullptr;
    Coroutine::Handle handle;
    bool running = false;
    bool stopped = false;
};

struct InvokeEntry {
    Behaviour* owner = nullptr;
    std::shared_ptr<detail::ObjectControl> control;
    std::string name;
    std::function<void()> action;
    double next = 0.0;
    float rate = 0.0f;
    bool cancelled = false;
};

struct Notification {
    enum class Kind { Pause, Focus, Quit } kind;
    bool value = false;
};

struct TimedDestroy {
    std::shared_ptr<detail::ObjectControl> control;
    double at = 0.0;
};

struct RuntimeState {
    std::vector<Component*> components;  // creation order; null slots until compacted
    // Behaviours in creation order: all of them, then those still wanting Update, FixedUpdate
    // and LateUpdate; null slots until compacted.
    std::array<std::vector<Behaviour*>, 4> lists;
    bool dirty = false;
    std::vector<Behaviour*> pendingStart;
    std::vector<std::shared_ptr<detail::ObjectControl>> pendingDestroy;
    std::vector<TimedDestroy> timedDestroy;
    std::vector<Notification> notifications;
    bool quitHasRun = false;
    std::vector<CoroutineEntry> coroutines;
    std::uint64_t nextCoroutineId = 0;
    std::vector<InvokeEntry> invokes;
    int batchDepth = 0;
    std::vector<std::shared_ptr<detail::ObjectControl>> deferredAwake;
};

RuntimeState& State() {
    static RuntimeState state;
    return state;
}

struct Hooks {
    std::array<std::vector<std::function<void()>>, static_cast<size_t>(FramePhase::Count)> phases;
    std::vector<std::function<void()>> reset;
};

Hooks& GetHooks() {
    static Hooks hooks;
    return hooks;
}

void RunHooks(FramePhase phase) {
    for (auto& hook : GetHooks().phases[static_cast<size_t>(phase)]) hook();
}

enum ListKind : std::size_t { kAll, kUpdate, kFixedUpdate, kLateUpdate };

bool Runnable(const Behaviour* b) {
    return b && b->HasStarted() && b->Enabled() && !b->IsDestroyRequested() &&
           b->GetSceneObject()->ActiveInHierarchy();
}

bool WaitSatisfied(const detail::Wait& wait) {
    const int frame = Time::FrameCount();
    switch (wait.kind) {
        case detail::WaitKind::None: return true;
        case detail::WaitKind::NextFrame: return frame > wait.frame;
        case detail::WaitKind::ScaledSeconds: return frame > wait.frame && Time::GameTimeAsDouble() >= wait.until;
        case detail::WaitKind::RealSeconds:
            return frame > wait.frame && Time::RealtimeSinceStartupAsDouble() >= wait.until;
        case detail::WaitKind::Until: return frame > wait.frame && wait.predicate && wait.predicate();
        case detail::WaitKind::EndOfFrame:
        case detail::WaitKind::Child: return false;
    }
    return false;
}

std::size_t FindCoroutine(std::uint64_t id) {
    auto& list = State().coroutines;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id && list[i].handle) return i;
    return list.size();
}

void FinishCoroutine(std::size_t index);

// Resumes one coroutine; when it ends, a parent waiting on it resumes at once.
void ResumeCoroutine(std::size_t index) {
    auto& list = State().coroutines;
    Coroutine::Handle handle = list[index].handle;
    list[index].running = true;
    handle.promise().wait = {};
    handle.resume();
    auto& after = State().coroutines;  // may have grown
    after[index].running = false;
    if (handle.done() || after[index].stopped) FinishCoroutine(index);
}

void FinishCoroutine(std::size_t index) {
    auto& list = State().coroutines;
    const std::uint64_t id = list[index].id;
    list[index].handle.destroy();
    list[index].handle = {};
    for (std::size_t i = 0; i < State().coroutines.size(); ++i) {
        auto& entry = State().coroutines[i];
        if (entry.handle && !entry.running && entry.handle.promise().wait.kind == detail::WaitKind::Child &&
            entry.handle.promise().wait.child == id) {
            ResumeCoroutine(i);
        }
    }
}

void RunCoroutines(bool endOfFrame) {
    auto& list = State().coroutines;
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto& entry = State().coroutines[i];
        if (!entry.handle || entry.running) continue;
        const detail::Wait& wait = entry.handle.promise().wait;
        const bool ready = endOfFrame ? wait.kind == detail::WaitKind::EndOfFrame : WaitSatisfied(wait);
        if (ready) ResumeCoroutine(i);
    }
    if (count > 0) {
        std::erase_if(State().coroutines, [](const CoroutineEntry& e) { return !e.handle; });
    }
}

void RunInvokes() {
    auto& state = State();
    const std::size_t count = state.invokes.size();
    const double now = Time::GameTimeAsDouble();
    for (std::size_t i = 0; i < count; ++i) {
        InvokeEntry& entry = state.invokes[i];
        if (entry.cancelled || !entry.control->object) {
            entry.cancelled = true;
            continue;
        }
        if (now < entry.next) continue;
        if (entry.rate > 0.0f)
            entry.next += entry.rate;
        else
            entry.cancelled = true;
        auto action = entry.action;  // the entry may move while the action runs
        action();
    }
    std::erase_if(state.invokes, [](const InvokeEntry& e) { return e.cancelled; });
}

}  // namespace

void Runtime::ProcessNotifications() {
    auto& state = State();
    std::vector<Notification> notes;
    notes.swap(state.notifications);
    for (const Notification& note : notes) {
        switch (note.kind) {
            case Notification::Kind::Pause:
                Application::SetPausedState(note.value);
                BroadcastPause(note.value);
                break;
            case Notification::Kind::Focus:
                Application::SetFocusedState(note.value);
                BroadcastFocus(note.value);
                break;
            case Notification::Kind::Quit:
                if (state.quitHasRun) break;
                state.quitHasRun = true;
                BroadcastQuit();
                Application::Quitting().Raise();
                break;
        }
    }
}

void Runtime::RunStarts() {
    auto& state = State();
    std::vector<Behaviour*> pending;
    pending.swap(state.pendingStart);
    std::vector<Behaviour*> keep;
    for (Behaviour* b : pending) {
        if (!b || b->IsDestroyRequested()) continue;
        if (b->HasAwoken() && b->IsActiveAndEnabled()) {
            b->_started = true;
            b->Start();
        } else {
            keep.push_back(b);
        }
    }
    // Behaviours queued while starting come after the ones still waiting.
    keep.insert(keep.end(), state.pendingStart.begin(), state.pendingStart.end());
    state.pendingStart.swap(keep);
}

void Runtime::RunFixedSteps() {
    auto& time = Time::State();
    const double step = time.fixedDelta;
    int guard = 0;
    while (time.fixedTime + step <= time.gameTime) {
        if (++guard > 1000) {  // a tiny fixed step must not stall the frame
            time.fixedTime = time.gameTime;
            break;
        }
        time.fixedTime += step;
        time.inFixedStep = true;
        RunFrameCall(kFixedUpdate, Behaviour::kSkipFixedUpdate, &Behaviour::FixedUpdate);
        RunHooks(FramePhase::FixedStep);
        time.inFixedStep = false;
    }
}

void Runtime::RunDestroys() {
    auto& state = State();
    const double now = Time::GameTimeAsDouble();
    for (auto& timed : state.timedDestroy) {
        if (timed.control && timed.control->object && now >= timed.at) {
            Object::Destroy(timed.control->object);
            timed.control.reset();
        }
    }
    std::erase_if(state.timedDestroy, [](const TimedDestroy& t) { return !t.control || !t.control->object; });
    // Destruction callbacks may destroy more; keep going until nothing is left.
    while (!state.pendingDestroy.empty()) {
        std::vector<std::shared_ptr<detail::ObjectControl>> batch;
        batch.swap(state.pendingDestroy);
        for (auto& control : batch)
            if (control->object) control->object->DestroyNow();
    }
}

namespace {

}  // namespace

void Runtime::RunFrameCall(std::size_t kind, std::uint8_t skipFlag, void (Behaviour::*call)()) {
    auto& state = State();
    auto& list = state.lists[kind];
    for (std::size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        if (!Runnable(b)) continue;
        (b->*call)();
        // The base version marks itself as not needed: stop walking past this behaviour. The
        // slot is checked first, since the call may have destroyed it.
        if (list[i] == b && b->Skips(skipFlag)) {
            list[i] = nullptr;
            state.dirty = true;
        }
    }
}

void Runtime::Compact() {
    auto& state = State();
    if (!state.dirty) return;
    std::erase(state.components, nullptr);
    std::erase(state.pendingStart, nullptr);
    for (std::size_t i = 0; i < state.components.size(); ++i) state.components[i]->_componentSlot = i;
    for (std::size_t kind = 0; kind < state.lists.size(); ++kind) {
        auto& list = state.lists[kind];
        std::erase(list, nullptr);
        for (std::size_t i = 0; i < list.size(); ++i) list[i]->_listSlots[kind] = i;
    }
    state.dirty = false;
}

namespace {

}  // namespace

void Runtime::Tick() {
    Time::BeginFrame();
    RunHooks(FramePhase::Input);
    ProcessNotifications();
    RunStarts();
    RunFixedSteps();
    RunHooks(FramePhase::UIDispatch);
    RunFrameCall(kUpdate, Behaviour::kSkipUpdate, &Behaviour::Update);
    RunInvokes();
    RunCoroutines(false);
    RunHooks(FramePhase::Animate);
    RunFrameCall(kLateUpdate, Behaviour::kSkipLateUpdate, &Behaviour::LateUpdate);
    RunHooks(FramePhase::Render);
    RunCoroutines(true);
    RunDestroys();
    Compact();
}

void Runtime::NotifyPause(bool paused) { State().notifications.push_back({Notification::Kind::Pause, paused}); }
void Runtime::NotifyFocus(bool focused) { State().notifications.push_back({Notification::Kind::Focus, focused}); }
void Runtime::NotifyQuit() { State().notifications.push_back({Notification::Kind::Quit, true}); }
bool Runtime::QuitHasRun() { return State().quitHasRun; }

void Runtime::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    GetHooks().phases[static_cast<size_t>(phase)].push_back(std::move(hook));
}
void Runtime::AddResetHook(std::function<void()> hook) { GetHooks().reset.push_back(std::move(hook)); }

const std::vector<Component*>& Runtime::AllComponents() { return State().components; }

bool Runtime::Findable(const Component* c, bool includeInactive) {
    if (!c || c->IsDestroyRequested()) return false;
    const SceneObject* object = c->GetSceneObject();
    if (!object->GetScene() || !object->GetScene()->IsLoaded()) return false;
    return includeInactive || object->ActiveInHierarchy();
}

void Runtime::Register(Component* component) {
    auto& state = State();
    component->_componentSlot = state.components.size();
    state.components.push_back(component);
    if (auto* b = dynamic_cast<Behaviour*>(component)) {
        for (std::size_t kind = 0; kind < state.lists.size(); ++kind) {
            b->_listSlots[kind] = state.lists[kind].size();
            state.lists[kind].push_back(b);
        }
        state.pendingStart.push_back(b);
    }
}

void Runtime::Unregister(Component* component) {
    auto& state = State();
    if (component->_componentSlot < state.components.size() && state.components[component->_componentSlot] == component)
        state.components[component->_componentSlot] = nullptr;
    if (auto* b = dynamic_cast<Behaviour*>(component)) {
        for (std::size_t kind = 0; kind < state.lists.size(); ++kind) {
            auto& list = state.lists[kind];
            const std::size_t slot = b->_listSlots[kind];
            if (slot < list.size() && list[slot] == b) list[slot] = nullptr;
        }
        std::replace(state.pendingStart.begin(), state.pendingStart.end(), b, static_cast<Behaviour*>(nullptr));
        StopCoroutines(b);
        CancelInvokes(b, nullptr);
    }
    state.dirty = true;
}

void Runtime::QueueDestroy(Object* object, float delay) {
    auto& state = State();
    if (delay > 0.0f)
        state.timedDestroy.push_back({object->Control(), Time::GameTimeAsDouble() + delay});
    else
        state.pendingDestroy.push_back(object->Control());
}


namespace {
template <typename Call>
void ForEachAwakeBehaviour(Call call) {
    auto& list = State().lists[kAll];
    for (std::size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        if (b && b->HasAwoken() && !b->IsDestroyRequested() && b->GetSceneObject()->ActiveInHierarchy()) call(b);
    }
}
}  // namespace

void Runtime::BroadcastPause(bool paused) {
    ForEachAwakeBehaviour([&](Behaviour* b) { b->OnApplicationPause(paused); });
}
void Runtime::BroadcastFocus(bool focused) {
    ForEachAwakeBehaviour([&](Behaviour* b) { b->OnApplicationFocus(focused); });
}
void Runtime::BroadcastQuit() {
    ForEachAwakeBehaviour([&](Behaviour* b) { b->OnApplicationQuit(); });
}

bool Runtime::BeginCreationBatch() { return State().batchDepth++ == 0; }

void Runtime::EndCreationBatch() {
    auto& state = State();
    if (--state.batchDepth > 0) return;
    std::vector<std::shared_ptr<detail::ObjectControl>> deferred;
    deferred.swap(state.deferredAwake);
    for (auto& control : deferred) {
        if (!control->object) continue;
        auto* object = static_cast<SceneObject*>(control->object);
        object->_awakeDeferred = false;
        object->AwakeComponents();
    }
}

bool Runtime::InCreationBatch() { return State().batchDepth > 0; }

void Runtime::DeferAwake(SceneObject* object) {
    if (object->_awakeDeferred) return;
    object->_awakeDeferred = true;
    State().deferredAwake.push_back(object->Control());
}

CoroutineHandle Runtime::StartCoroutine(Behaviour* owner, Coroutine routine) {
    if (!routine || !owner) return {};
    if (!owner->GetSceneObject()->ActiveInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the the game object '" + owner->Name() +
                   "' is inactive!");
        return {};
    }
    const std::uint64_t id = StartChild(owner, routine.Release());
    return CoroutineHandle{id};
}

std::uint64_t Runtime::StartChild(Behaviour* owner, Coroutine::Handle handle) {
    auto& state = State();
    handle.promise().owner = owner;
    const std::uint64_t id = ++state.nextCoroutineId;
    state.coroutines.push_back({id, owner, handle});
    ResumeCoroutine(state.coroutines.size() - 1);
    return FindCoroutine(id) < State().coroutines.size() ? id : 0;
}

void Runtime::StopCoroutine(Behaviour* owner, CoroutineHandle handle) {
    auto& list = State().coroutines;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].id != handle.id || list[i].owner != owner || !list[i].handle) continue;
        if (list[i].running) {
            list[i].stopped = true;
        } else {
            list[i].handle.destroy();
            list[i].handle = {};
        }
    }
}

void Runtime::StopCoroutines(Behaviour* owner) {
    auto& list = State().coroutines;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].owner != owner || !list[i].handle) continue;
        if (list[i].running) {
            list[i].stopped = true;
        } else {
            list[i].handle.destroy();
            list[i].handle = {};
        }
    }
}

void Runtime::AddInvoke(Behaviour* owner, const std::string& name, std::function<void()> action, float delay,
                        float rate) {
    if (!action) return;
    State().invokes.push_back(
        {owner, owner->Control(), name, std::move(action), Time::GameTimeAsDouble() + delay, rate, false});
}

void Runtime::CancelInvokes(Behaviour* owner, const std::string* name) {
    for (auto& entry : State().invokes)
        if (entry.owner == owner && (!name || entry.name == *name)) entry.cancelled = true;
}

bool Runtime::HasInvoke(const Behaviour* owner, const std::string* name) {
    for (const auto& entry : State().invokes)
        if (!entry.cancelled && entry.owner == owner && (!name || entry.name == *name)) return true;
    return false;
}

void Runtime::Reset() {
    for (auto& hook : GetHooks().reset) hook();
    auto& state = State();
    Scenes::Reset();
    for (auto& entry : state.coroutines)
        if (entry.handle) entry.handle.destroy();
    state = RuntimeState{};
}

void Coroutine::promise_type::unhandled_exception() {
    Log::Error("[Coroutine] A coroutine ended with an exception");
}

bool Coroutine::ChildAwaiter::await_suspend(Handle parent) {
    Behaviour* owner = parent.promise().owner;
    id = Runtime::StartChild(owner, child.Release());
    if (id == 0) return false;  // ended at once: go on without waiting
    detail::Wait wait;
    wait.kind = detail::WaitKind::Child;
    wait.frame = Time::FrameCount();
    wait.child = id;
    parent.promise().wait = std::move(wait);
    return true;
}

void detail::WaitAwaiter::await_suspend(Coroutine::Handle handle) { handle.promise().wait = std::move(wait); }

namespace {
detail::WaitAwaiter MakeWait(detail::WaitKind kind, double until = 0.0, std::function<bool()> predicate = {}) {
    detail::Wait wait;
    wait.kind = kind;
    wait.frame = Time::FrameCount();
    wait.until = until;
    wait.predicate = std::move(predicate);
    return detail::WaitAwaiter{std::move(wait)};
}
}  // namespace

detail::WaitAwaiter NextFrame() { return MakeWait(detail::WaitKind::NextFrame); }
detail::WaitAwaiter WaitForSeconds(float seconds) {
    return MakeWait(detail::WaitKind::ScaledSeconds, Time::GameTimeAsDouble() + seconds);
}
detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
    return MakeWait(detail::WaitKind::RealSeconds, Time::RealtimeSinceStartupAsDouble() + seconds);
}
detail::WaitAwaiter WaitForEndOfFrame() { return MakeWait(detail::WaitKind::EndOfFrame); }
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    return MakeWait(detail::WaitKind::Until, 0.0, std::move(predicate));
}
detail::WaitAwaiter WaitWhile(std::function<bool()> predicate) {
    return WaitUntil([predicate = std::move(predicate)] { return !predicate(); });
}

}  // namespace platform
