/*
 * Drives behaviours frame by frame: Start, per-frame calls, delayed calls, coroutines,
 * notifications and destruction, with their state in one RuntimeState. Tick fixes the order in
 * which these run, and many of the other entry points only queue work for it. Callbacks may
 * create, stop or destroy things during a walk, so list entries are nulled or flagged then and
 * erased once the walk is over. The start and call lists are found by binary search and must stay
 * sorted by creation index. Queued work that may outlive its object holds an ObjectControl and
 * checks `object` before use.
 */
#include "platform/core/runtime.h"

#include <algorithm>
#include <array>
#include <memory>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace platform {
namespace {

// A null handle marks a coroutine that has ended; the entry stays until RunCoroutines erases it,
// so indexes held further up the stack stay right. `running` means the coroutine is on the call
// stack and cannot be destroyed yet: a stop then only sets `stopped`, and ResumeCoroutine finishes
// it afterwards.
struct CoroutineEntry {
    std::uint64_t id = 0;
    Behaviour* owner = nullptr;
    Coroutine::Handle handle;
    bool running = false;
    bool stopped = false;
};

// `owner` is only compared, to match calls to a behaviour; whether it still exists is asked of
// `control`. A `rate` of 0 means a single call.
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

// A behaviour in a list ordered by creation. The order stays when the behaviour goes (a null
// slot until compacted), so the lists can be searched by it.
struct Entry {
    Behaviour* behaviour = nullptr;
    std::uint64_t order = 0;
};

// The started behaviours wanting one per-frame call, in creation order. `due` is all the loop
// reads: the behaviour while it is to be called (enabled, on an active object, not being
// destroyed), else null. `entries`, index for index, say whose slot it is.
struct CallList {
    std::vector<Behaviour*> due;
    std::vector<Entry> entries;
};

constexpr std::size_t FrameCallCount = static_cast<std::size_t>(Runtime::FrameCall::Count);

struct RuntimeState {
    std::vector<Component*> components;  // creation order; null slots until compacted
    std::vector<Behaviour*> behaviours;  // creation order; null slots until compacted
    // Started behaviours still wanting Update, FixedUpdate and LateUpdate. Templates and objects
    // that never woke are on none of these lists, so they cost a frame nothing.
    std::array<CallList, FrameCallCount> calls;
    // What Compact has to do: the lowest freed slot of each list (its size when none is), and
    // whether a call list has a null slot.
    std::size_t firstFreeComponent = SIZE_MAX;
    // SIZE_MAX stands for no freed slot, so the minimum taken in Unregister gives the lowest one
    // freed since the last Compact.
    std::size_t firstFreeBehaviour = SIZE_MAX;
    bool callsDirty = false;
    // Woken behaviours waiting for Start, in creation order. While starts run, `startCursor` is
    // the entry being started and `startLimit` the newest creation when they began: what is made
    // during the starts waits for the next frame.
    std::vector<Entry> pendingStart;
    std::size_t startCursor = 0;
    std::uint64_t startLimit = 0;
    bool inStarts = false;
    std::uint64_t newestCreation = 0;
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

// Kept apart from RuntimeState, which Reset replaces, so hooks once added last across resets.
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

// The index of `behaviour` in a list ordered by creation, or the list's size.
std::size_t FindEntry(const std::vector<Entry>& list, const Behaviour* behaviour) {
    const std::uint64_t order = behaviour->CreationIndex();
    auto it = std::lower_bound(list.begin(), list.end(), order,
                               [](const Entry& e, std::uint64_t o) { return e.order < o; });
    // The pointer is compared as well as the order, because a slot that was taken off keeps its
    // order but holds null.
    return it != list.end() && it->behaviour == behaviour ? static_cast<std::size_t>(it - list.begin())
                                                           : list.size();
}

// Takes a behaviour off a list of calls (a null slot until compacted).
void RemoveCall(CallList& list, const Behaviour* behaviour) {
    const std::size_t at = FindEntry(list.entries, behaviour);
    if (at == list.entries.size()) return;
    list.entries[at].behaviour = nullptr;
    list.due[at] = nullptr;
}

// Adds an entry in creation order (almost always at the end); returns its index.
std::size_t InsertEntry(std::vector<Entry>& list, Entry entry) {
    if (list.empty() || list.back().order < entry.order) {
        list.push_back(entry);
        return list.size() - 1;
    }
    // Among the orders 3, 7 and 9, a new 5 goes in before the 7 and index 1 is returned.
    auto it = std::lower_bound(list.begin(), list.end(), entry.order,
                               [](const Entry& e, std::uint64_t o) { return e.order < o; });
    // Inserted first: the insert may move the list, and begin() is only read after it.
    const auto inserted = list.insert(it, entry);
    return static_cast<std::size_t>(inserted - list.begin());
}

bool WantsFrameCalls(const Behaviour* b) {
    return b->Enabled() && !b->IsDestroyRequested() && b->GetSceneObject()->ActiveInHierarchy();
}

// Drops the null slots of a list of pointers, none of them before `start`, and renumbers what
// moved; `start` is reset to none.
template <typename T, typename Slot>
void CompactSlots(std::vector<T*>& list, std::size_t& start, Slot slot) {
    if (start >= list.size()) {
        start = SIZE_MAX;
        return;
    }
    const auto first = list.begin() + static_cast<std::ptrdiff_t>(start);
    // Only the tail from `start` moves. For A, null, B with `start` 1, B goes to index 1 and its
    // stored slot changes from 2 to 1, while A's slot is still right.
    list.erase(std::remove(first, list.end(), nullptr), list.end());
    for (std::size_t i = start; i < list.size(); ++i) slot(list[i]) = i;
    start = SIZE_MAX;
}

// The waits that look at the frame need a later one than that in which they were made, so even
// WaitForSeconds(0) goes on in the next frame at the earliest.
bool WaitSatisfied(const detail::Wait& wait) {
    const int frame = Time::FrameCount();
    switch (wait.kind) {
        case detail::WaitKind::None: return true;
        case detail::WaitKind::NextFrame: return frame > wait.frame;
        case detail::WaitKind::ScaledSeconds: return frame > wait.frame && Time::GameTimeAsDouble() >= wait.until;
        case detail::WaitKind::RealSeconds:
            return frame > wait.frame && Time::RealtimeSinceStartupAsDouble() >= wait.until;
        // An empty predicate never counts as satisfied.
        case detail::WaitKind::Until: return frame > wait.frame && wait.predicate && wait.predicate();
        // These two are resumed elsewhere: EndOfFrame by the second RunCoroutines pass of the
        // frame, Child by FinishCoroutine when the awaited coroutine ends.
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
    // Cleared before resuming, because the coroutine sets its next wait during resume(); clearing
    // afterwards would lose it.
    handle.promise().wait = {};
    handle.resume();
    auto& after = State().coroutines;  // may have grown
    after[index].running = false;
    // A stop asked for while the coroutine ran is carried out here, now that it is suspended and
    // can be destroyed.
    if (handle.done() || after[index].stopped) FinishCoroutine(index);
}

// Destroys the coroutine, then resumes the entry that waits on its id. That parent may end as well
// and come back here, so a chain of nested coroutines can unwind within one frame. The entry is
// emptied, not erased, because callers up the stack still use indexes.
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
    // Coroutines started during this pass have already run to their first wait and lie past
    // `count`, so they are first looked at in the next pass. Entries are fetched by index each
    // time because a resume may grow the vector.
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
    // Calls added by an action lie past this count and wait for the next frame.
    const std::size_t count = state.invokes.size();
    const double now = Time::GameTimeAsDouble();
    for (std::size_t i = 0; i < count; ++i) {
        InvokeEntry& entry = state.invokes[i];
        if (entry.cancelled || !entry.control->object) {
            entry.cancelled = true;
            continue;
        }
        if (now < entry.next) continue;
        // The next time is stepped from the due time, not from now, so a late frame does not shift
        // the rhythm: due at 1.0 with rate 0.5 and run at 1.2, it is next due at 1.5. An entry
        // runs at most once a frame, so missed calls are caught up over later frames. A single
        // call is marked done before it runs, so HasInvoke no longer counts it inside its own
        // action.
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
    // The queue is taken first, so a notification raised by a handler waits for the next frame
    // instead of growing the list being walked.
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
                // Quit is broadcast once, however many requests arrive; QuitHasRun already answers
                // true while the handlers run.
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
    if (state.pendingStart.empty()) return;
    state.inStarts = true;
    state.startLimit = state.newestCreation;
    // Each waiting behaviour is looked at once, in creation order; one woken by an earlier Start
    // still starts in this pass, one made by a Start waits for the next frame.
    for (state.startCursor = 0; state.startCursor < state.pendingStart.size(); ++state.startCursor) {
        Entry& entry = state.pendingStart[state.startCursor];
        if (entry.order > state.startLimit) break;
        Behaviour* b = entry.behaviour;
        if (!b) continue;
        // One that cannot run leaves the list until it is enabled again, so the behaviours of
        // pooled and switched-off objects cost a frame nothing.
        entry.behaviour = nullptr;
        // Cleared together with the slot, as Unregister searches `pendingStart` only while this is
        // set.
        b->_startQueued = false;
        if (!b->IsDestroyRequested() && b->IsActiveAndEnabled()) StartBehaviour(b);
    }
    state.inStarts = false;
    std::erase_if(state.pendingStart, [](const Entry& e) { return !e.behaviour; });
}

void Runtime::StartBehaviour(Behaviour* b) {
    auto& state = State();
    Behaviour* const due = WantsFrameCalls(b) ? b : nullptr;
    // The behaviour goes on all three lists, at the same index in `entries` and `due`. One that is
    // not to be called yet gets a null in `due` but keeps its place.
    for (CallList& list : state.calls) {
        const std::size_t at = InsertEntry(list.entries, Entry{b, b->CreationIndex()});
        list.due.insert(list.due.begin() + static_cast<std::ptrdiff_t>(at), due);
    }
    // Set before Start runs, because RefreshFrameCalls ignores behaviours that have not started:
    // one that switches itself off inside Start must already be seen as started for its calls to
    // cease.
    b->_started = true;
    b->Start();
}

void Runtime::RunFixedSteps() {
    auto& time = Time::State();
    const double step = time.fixedDelta;
    int guard = 0;
    // Takes whole steps only and carries the rest over. With fixedTime 1.00, a step of 0.02 and
    // gameTime 1.05, it steps to 1.02 and 1.04 and leaves 0.01 for the next frame.
    while (time.fixedTime + step <= time.gameTime) {
        // After 1000 steps the remaining backlog is dropped, not carried over, by jumping to the
        // game time.
        if (++guard > 1000) {  // a tiny fixed step must not stall the frame
            time.fixedTime = time.gameTime;
            break;
        }
        time.fixedTime += step;
        time.inFixedStep = true;
        RunFrameCall<FrameCall::FixedUpdate>();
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
        // Swapped out because DestroyNow may queue more, which would otherwise grow the vector
        // being walked; the outer loop picks those up in this same frame.
        batch.swap(state.pendingDestroy);
        for (auto& control : batch)
            if (control->object) control->object->DestroyNow();
    }
}

template <Runtime::FrameCall call>
void Runtime::RunFrameCall() {
    // Only starts add to these lists, and none run during the loop; calls may take entries off
    // (leaving null slots), never move them. So the list is walked where it lies.
    const std::vector<Behaviour*>& due = State().calls[static_cast<std::size_t>(call)].due;
    for (Behaviour* const *at = due.data(), *const *end = at + due.size(); at != end; ++at) {
        Behaviour* b = *at;
        // A slot can turn null during the loop, when an earlier call disables or destroys its
        // behaviour. Reading it only at its turn is what skips it.
        if (!b) continue;
        if constexpr (call == FrameCall::Update)
            b->Update();
        else if constexpr (call == FrameCall::FixedUpdate)
            b->FixedUpdate();
        else
            b->LateUpdate();
    }
}

// Brings `due` in line with the behaviour's present state. Its place in `entries` stays, so one
// that is enabled again is called in its old order without a new insert.
void Runtime::RefreshFrameCalls(Behaviour* behaviour) {
    if (!behaviour->_started) return;
    Behaviour* const due = WantsFrameCalls(behaviour) ? behaviour : nullptr;
    for (CallList& list : State().calls) {
        const std::size_t at = FindEntry(list.entries, behaviour);
        if (at < list.entries.size()) list.due[at] = due;
    }
}

// Unlike a refresh, this gives the slot up: the entry itself becomes null and Compact removes it,
// so enabling the behaviour again does not bring this call back.
void Runtime::DropFrameCall(Behaviour* behaviour, FrameCall call) {
    auto& state = State();
    RemoveCall(state.calls[static_cast<std::size_t>(call)], behaviour);
    state.callsDirty = true;
}

// Moves entries and renumbers slots, so it must not run while a list is being walked; Tick calls
// it last.
void Runtime::Compact() {
    auto& state = State();
    CompactSlots(state.components, state.firstFreeComponent,
                 [](Component* c) -> std::size_t& { return c->_componentSlot; });
    CompactSlots(state.behaviours, state.firstFreeBehaviour,
                 [](Behaviour* b) -> std::size_t& { return b->_behaviourSlot; });
    if (!state.callsDirty) return;
    for (CallList& list : state.calls) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < list.entries.size(); ++i) {
            // The test is on `entries`, not `due`: a disabled behaviour has a null in `due` but
            // still owns its slot.
            if (!list.entries[i].behaviour) continue;
            list.entries[kept] = list.entries[i];
            list.due[kept++] = list.due[i];
        }
        list.entries.resize(kept);
        list.due.resize(kept);
    }
    state.callsDirty = false;
}

// Starts come before the fixed steps, so a behaviour has had Start before its first FixedUpdate.
// The end-of-frame coroutines run after Render, so a wait begun in Update can end in the same
// frame. Destruction follows them, which leaves objects marked during the frame in existence until
// then, and Compact comes after it to clear the slots it emptied.
void Runtime::Tick() {
    Time::BeginFrame();
    RunHooks(FramePhase::Input);
    ProcessNotifications();
    RunStarts();
    RunFixedSteps();
    RunHooks(FramePhase::UIDispatch);
    RunFrameCall<FrameCall::Update>();
    RunInvokes();
    RunCoroutines(false);
    RunHooks(FramePhase::Animate);
    RunFrameCall<FrameCall::LateUpdate>();
    RunHooks(FramePhase::Render);
    RunCoroutines(true);
    RunDestroys();
    Compact();
}

// The three Notify calls only queue; the next ProcessNotifications acts on them in the order they
// came.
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
    // An object without a loaded scene is not found even when inactive ones are asked for.
    if (!object->GetScene() || !object->GetScene()->IsLoaded()) return false;
    return includeInactive || object->ActiveInHierarchy();
}

void Runtime::Register(Component* component) {
    auto& state = State();
    // The slot is the index the component is about to take, which lets Unregister reach it without
    // a search.
    component->_componentSlot = state.components.size();
    state.components.push_back(component);
    state.newestCreation = std::max(state.newestCreation, component->CreationIndex());
    if (Behaviour* b = component->AsBehaviour()) {
        b->_behaviourSlot = state.behaviours.size();
        state.behaviours.push_back(b);
    }
}

void Runtime::Unregister(Component* component) {
    auto& state = State();
    const std::size_t slot = component->_componentSlot;
    // The slot must still hold this very component, so a number that no longer fits cannot clear
    // another's place.
    if (slot < state.components.size() && state.components[slot] == component) {
        state.components[slot] = nullptr;
        state.firstFreeComponent = std::min(state.firstFreeComponent, slot);
    }
    if (Behaviour* b = component->AsBehaviour()) {
        const std::size_t behaviourSlot = b->_behaviourSlot;
        if (behaviourSlot < state.behaviours.size() && state.behaviours[behaviourSlot] == b) {
            state.behaviours[behaviourSlot] = nullptr;
            state.firstFreeBehaviour = std::min(state.firstFreeBehaviour, behaviourSlot);
        }
        // A started behaviour can be on the call lists, and one still queued is in `pendingStart`.
        // Both are cleared here, so no later walk meets a dangling pointer.
        if (b->_started) {
            for (CallList& list : state.calls) RemoveCall(list, b);
            state.callsDirty = true;
        } else if (b->_startQueued) {
            const std::size_t at = FindEntry(state.pendingStart, b);
            if (at < state.pendingStart.size()) state.pendingStart[at].behaviour = nullptr;
        }
        StopCoroutines(b);
        CancelInvokes(b, nullptr);
    }
}

void Runtime::QueueStart(Behaviour* behaviour) {
    auto& state = State();
    behaviour->_startQueued = true;
    const std::size_t at = InsertEntry(state.pendingStart, Entry{behaviour, behaviour->CreationIndex()});
    // Woken by a Start: an entry before the one starting moves it along.
    if (state.inStarts && at <= state.startCursor) ++state.startCursor;
}

// A positive delay is counted in game time. With a delay of zero or less the object goes in the
// next RunDestroys.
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
    auto& list = State().behaviours;
    // The size is read again each time because a call may add behaviours; those destroyed
    // meanwhile leave null slots, which are skipped.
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

// Batches nest, and true is returned only for the outermost. Each Begin needs its End, or the
// deferred objects do not wake.
bool Runtime::BeginCreationBatch() { return State().batchDepth++ == 0; }

void Runtime::EndCreationBatch() {
    auto& state = State();
    if (--state.batchDepth > 0) return;
    std::vector<std::shared_ptr<detail::ObjectControl>> deferred;
    // Swapped out first, so an Awake that opens a batch of its own defers into a fresh list.
    deferred.swap(state.deferredAwake);
    for (auto& control : deferred) {
        if (!control->object) continue;
        auto* object = static_cast<SceneObject*>(control->object);
        // Cleared before waking, so the object can be deferred again from within its own Awake.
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

// Runs the coroutine at once up to its first wait. Ids start at 1, which leaves 0 to say that it
// ended during that run and there is nothing to wait for.
std::uint64_t Runtime::StartChild(Behaviour* owner, Coroutine::Handle handle) {
    auto& state = State();
    // Set before the first resume, as ChildAwaiter reads it to give nested coroutines the same
    // owner.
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
    // The delay becomes an absolute game time: a delay of 2 asked for at 10 is due at 12.
    State().invokes.push_back(
        {owner, owner->Control(), name, std::move(action), Time::GameTimeAsDouble() + delay, rate, false});
}

// Only flags the entries, because an action may call this while RunInvokes walks the list;
// RunInvokes erases them at the end of its pass. A null name matches all of the owner's calls.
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
    // The teardown order: scenes, then the assets they used; the registries stay.
    Scenes::Reset();
    Resources::Reset();
    // The handles do not own their coroutines, so those still suspended are destroyed by hand
    // before the entries are dropped.
    for (auto& entry : state.coroutines)
        if (entry.handle) entry.handle.destroy();
    state = RuntimeState{};
}

// Logs and returns instead of throwing on, so the coroutine counts as ended and a parent waiting
// on it goes on.
void Coroutine::promise_type::unhandled_exception() {
    Log::Error("[Coroutine] A coroutine ended with an exception");
}

bool Coroutine::ChildAwaiter::await_suspend(Handle parent) {
    Behaviour* owner = parent.promise().owner;
    id = Runtime::StartChild(owner, child.Release());
    // Returning false lets the parent continue without suspending. A wait on id 0 would never end,
    // since no coroutine has that id.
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
// The frame and the end time are fixed when the wait is made, not when it is awaited.
// WaitForSeconds(2) called at game time 10 ends in the first later frame whose time is at least
// 12.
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
    // The inverted predicate goes through WaitUntil, so it too is first asked in a later frame,
    // even when the condition is already false.
    return WaitUntil([predicate = std::move(predicate)] { return !predicate(); });
}

}  // namespace platform
