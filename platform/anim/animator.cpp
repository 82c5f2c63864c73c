/*
 * Plays a controller's state machines on a scene object: per layer it advances the state's time,
 * fires clip events, takes transitions, calls state behaviours and poses transforms. StepFrame
 * advances two shared clocks and steps the animators in one shared list; parameter setters check
 * transitions at once, between steps, through the same TryStartTransition. An animator with
 * nothing to do leaves the list and its layer times are then derived from a clock, so code that
 * changes what this derivation reads calls Wake first. Behaviours and clip events may change or
 * destroy the animator while it runs, so a Guard is asked after such calls before members are
 * touched again.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/text/number_format.h"

namespace platform {
namespace {

// Which callback CallBehaviours makes. It travels as a plain int because the header does not know
// this enum.
enum CallKind { kEnter, kUpdate, kExit };

// Holds the animators that StepFrame steps: enabled ones that are awake. The list is built on
// first use, so it does not depend on the order in which globals are initialised.
StepList<Animator>& ActiveList() {
    static StepList<Animator> list;
    return list;
}

// Seconds of scaled and unscaled animation time since start-up, for sleeping animators.
double g_clocks[2] = {0.0, 0.0};
double& Clock(AnimatorUpdateMode mode) { return g_clocks[mode == AnimatorUpdateMode::UnscaledTime ? 1 : 0]; }

// A behaviour of the type the description names, its fields set from it; null (logged) when
// the type is unknown or not a state behaviour.
std::unique_ptr<StateMachineBehaviour> MakeBehaviour(const StateBehaviourSpec& spec, const std::string& state) {
    const TypeInfo& base = TypeInfo::Of<StateMachineBehaviour>();
    const TypeInfo* type = Types::Find(spec.type);
    if (!type || !type->Is(base)) {
        Log::Error("[Animator] SetController: '" + spec.type + "' on state '" + state + "' is not a state behaviour");
        return nullptr;
    }
    // CreateAs yields a pointer to the concrete type. CastTo turns it into a base pointer, which
    // may be a different address, and the unique_ptr deletes through the virtual destructor.
    void* made = Types::CreateAs(spec.type, *type);
    if (!made) return nullptr;
    std::unique_ptr<StateMachineBehaviour> behaviour(static_cast<StateMachineBehaviour*>(type->CastTo(made, base)));
    for (const auto& [name, value] : spec.fields) {
        // The field may be declared in a base of the type, so the object pointer is converted to
        // the declaring type before the value is set.
        const MemberInfo* member = type->FindMember(name);
        if (!member)
            Log::Error("[Animator] SetController: '" + spec.type + "' has no field '" + name + "'");
        else
            member->Set(type->CastTo(made, member->DeclaringType()), value);
    }
    return behaviour;
}

// Time in units of the state's length, not wrapped: 3 s into a 2 s state gives 1.5, one full loop
// and a half. A state without length counts as played through (1.0), which also avoids a division
// by zero.
double Normalized(double time, float length) { return length > 0.0f ? time / length : 1.0; }

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int hash = AnimatorStringToHash(name);
    return hash == fullPathHash || hash == shortNameHash;
}

Animator::~Animator() { ActiveList().Remove(this); }

void Animator::StepFrame(float scaledDeltaTime, float unscaledDeltaTime) {
    // The clocks advance before the animators step. One that falls asleep in this frame notes a
    // clock that already contains the frame, just as its layer times do: with the clock going from
    // 10.0 to 10.1 it notes 10.1, and the next frame adds only its own time.
    Clock(AnimatorUpdateMode::Normal) += scaledDeltaTime;
    Clock(AnimatorUpdateMode::UnscaledTime) += unscaledDeltaTime;
    ActiveList().ForEach([&](Animator& a) {
        a.Step(a._updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDeltaTime : scaledDeltaTime, true);
    });
}

void Animator::OnEnable() {
    ActiveList().Add(this);
    // A first enable has no state to keep, so it rebinds even when the state is to survive
    // disabling.
    if (!_keepStateOnDisable || !_initialised) Rebind();
}

void Animator::OnDisable() {
    // Wake comes first because it puts a sleeping animator back on the list; the other way round,
    // a disabled animator would go on being stepped. It also fixes the layer times, so the time
    // spent disabled is not counted.
    Wake();
    ActiveList().Remove(this);
}

void Animator::SetSpeed(float speed) {
    // The time asleep must be settled at the old speed, since LayerTime multiplies the whole span
    // by _speed. After 4 s asleep at speed 1, a change to 2 without waking would report 8 s.
    Wake();
    _speed = speed;
}

void Animator::SetUpdateMode(AnimatorUpdateMode mode) {
    // _asleepSince was read from the old mode's clock and means nothing against the other one, so
    // the animator wakes before the mode changes.
    Wake();
    _updateMode = mode;
}

// The layer times stay as they are; LayerTime adds what the clock has gained since this moment.
void Animator::Sleep() {
    _asleep = true;
    _asleepSince = Clock(_updateMode);
    ActiveList().Remove(this);
}

void Animator::Wake() {
    if (!_asleep) return;
    // LayerTime adds the time asleep only while _asleep is still set, so the times are stored
    // before the flag is cleared.
    for (int l = 0; l < static_cast<int>(_layers.size()); ++l) _layers[l].time = LayerTime(l);
    _asleep = false;
    ActiveList().Add(this);
}

// Lets getters report a running time without waking the animator. Stored time 1.5, asleep since
// 10, clock now 12, animator speed 2 and state speed 0.5 give 1.5 + 2 * 2 * 0.5 = 3.5. Without a
// live controller the state's speed cannot be read, so the stored time stands.
double Animator::LayerTime(int layer) const {
    const LayerRuntime& rt = _layers[layer];
    if (!_asleep || !Live()) return rt.time;
    return rt.time + (Clock(_updateMode) - _asleepSince) * _speed * StateOf(layer, rt.current).speed;
}

void Animator::RegisterType() {
    Types::Enum<AnimatorUpdateMode>("platform.AnimatorUpdateMode");
    Types::Record<StateMachineBehaviour>("platform.StateMachineBehaviour");
    // Data is matched by these strings, not by the member names: the last one differs from its
    // member, so renaming a member leaves stored data valid while changing a string does not.
    Types::Class<Animator, Behaviour>("platform.Animator")
        .Field("_controller", &Animator::_controller)
        .Field("_speed", &Animator::_speed)
        .Field("_updateMode", &Animator::_updateMode)
        .Field("_keepAnimatorStateOnDisable", &Animator::_keepStateOnDisable);
}

void Animator::Awake() {
    // Scene data sets _controller without making layers, which shows as _built lagging behind. If
    // SetController has already run for this controller, it is not repeated, as that would drop
    // added behaviours and the states reached.
    if (_controller && _built != _controller.Get()) SetController(_controller.Get());
}

void Animator::SetController(AnimatorController* controller) {
    Wake();
    _controller = controller;
    _built = controller;
    // Destroys the old behaviours, including those from AddStateBehaviour, without calling
    // OnStateExit on them.
    _layers.clear();
    // Forgets the found transforms, since they are indexed by the old controller's animated paths.
    _targetCount = 0;
    _farTargets.clear();
    _targetsRoot = nullptr;
    _targetsSeen = 0;
    _hasBehaviours = false;
    if (_controller) {
        const auto& layers = _controller->Layers();
        _layers.resize(layers.size());
        for (std::size_t l = 0; l < layers.size(); ++l) {
            auto& perState = _layers[l].behaviours;
            // One slot per state, empty or not, so that a state index of the controller also
            // indexes the behaviours.
            perState.resize(layers[l].states.size());
            for (std::size_t s = 0; s < layers[l].states.size(); ++s)
                for (const StateBehaviourSpec& spec : layers[l].states[s].behaviours)
                    if (auto made = MakeBehaviour(spec, layers[l].states[s].name)) {
                        perState[s].push_back(std::move(made));
                        _hasBehaviours = true;
                    }
        }
    }
    Rebind();
}

// Resets parameters and layer progress but keeps the behaviour instances. It calls no OnStateExit,
// and OnStateEnter for the default states follows at the next step or transition check.
void Animator::Rebind() {
    Wake();
    _initialised = true;
    _parameters.clear();
    // Without a live controller the parameter list stays empty; the getters and setters check for
    // this before they index it.
    if (!Live()) return;
    // The values keep the controller's parameter order, so one index serves both lists. A trigger
    // starts unset whatever its default says; only a Bool takes defaultBool.
    for (const AnimatorParameter& p : _controller->Parameters())
        _parameters.push_back({p.defaultFloat, p.defaultInt, p.type == AnimatorParameterType::Bool && p.defaultBool});
    for (std::size_t l = 0; l < _layers.size(); ++l) {
        LayerRuntime& layer = _layers[l];
        layer.current = _controller->Layers()[l].defaultState;
        layer.time = 0.0;
        layer.entered = false;
        layer.fresh = true;
        // Cancels a running transition. The other fields that describe one are written when the
        // next begins.
        layer.next = -1;
        layer.elapsed = 0.0;
        layer.settled = false;
    }
}

// --- parameters ---

template <typename Label>
int Animator::CheckParam(int index, Label label, AnimatorParameterType type) const {
    // Tested before the index, because Param also passes -1 when there is no controller and the
    // warning should name that cause.
    if (!Live()) {
        Log::Warning("[Animator] Parameter '" + label() + "': the animator has no controller");
        return -1;
    }
    if (index < 0) {
        Log::Warning("[Animator] Parameter '" + label() + "' does not exist.");
        return -1;
    }
    const AnimatorParameter& p = _controller->Parameters()[index];
    if (p.type != type) {
        Log::Warning("[Animator] Parameter '" + p.name + "' is a " + ToString(p.type) + ", not a " + ToString(type));
        return -1;
    }
    return index;
}

int Animator::Param(std::string_view name, AnimatorParameterType type) const {
    // A controller that is set but has no layers made for it yet counts as none here, because Live
    // compares it with _built.
    return CheckParam(Live() ? _controller->FindParameter(name) : -1, [&] { return std::string(name); }, type);
}

int Animator::Param(int hash, AnimatorParameterType type) const {
    return CheckParam(Live() ? _controller->FindParameter(hash) : -1, [&] { return "hash " + text::ToString(hash); },
                      type);
}

template <typename T>
void Animator::SetParameter(int index, T ParameterValue::*field, T value) {
    if (index < 0) return;
    T& held = _parameters[index].*field;
    // Setting the same value every frame costs only this comparison, and a sleeping animator stays
    // asleep. While some layer is unsettled, even an equal value goes on to an immediate
    // transition check.
    if (held == value &&
        std::all_of(_layers.begin(), _layers.end(), [](const LayerRuntime& layer) { return layer.settled; }))
        return;
    // Stored before the transition check, so conditions and callbacks see the new value. The
    // reference is not used afterwards, as a callback may rebind and refill _parameters.
    held = value;
    AfterParameterChange();
}

void Animator::SetBool(std::string_view name, bool value) {
    SetParameter(Param(name, AnimatorParameterType::Bool), &ParameterValue::b, value);
}
void Animator::SetBool(int hash, bool value) {
    SetParameter(Param(hash, AnimatorParameterType::Bool), &ParameterValue::b, value);
}
bool Animator::GetBool(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Bool);
    return i >= 0 && _parameters[i].b;
}
bool Animator::GetBool(int hash) const {
    int i = Param(hash, AnimatorParameterType::Bool);
    return i >= 0 && _parameters[i].b;
}
void Animator::SetInteger(std::string_view name, int value) {
    SetParameter(Param(name, AnimatorParameterType::Int), &ParameterValue::i, value);
}
void Animator::SetInteger(int hash, int value) {
    SetParameter(Param(hash, AnimatorParameterType::Int), &ParameterValue::i, value);
}
int Animator::GetInteger(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Int);
    return i >= 0 ? _parameters[i].i : 0;
}
int Animator::GetInteger(int hash) const {
    int i = Param(hash, AnimatorParameterType::Int);
    return i >= 0 ? _parameters[i].i : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    SetParameter(Param(name, AnimatorParameterType::Float), &ParameterValue::f, value);
}
void Animator::SetFloat(int hash, float value) {
    SetParameter(Param(hash, AnimatorParameterType::Float), &ParameterValue::f, value);
}
float Animator::GetFloat(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Float);
    return i >= 0 ? _parameters[i].f : 0.0f;
}
float Animator::GetFloat(int hash) const {
    int i = Param(hash, AnimatorParameterType::Float);
    return i >= 0 ? _parameters[i].f : 0.0f;
}
// A trigger shares the bool slot; it stays set until a transition with a condition on it is taken,
// ResetTrigger clears it or the animator is rebound.
void Animator::SetTrigger(std::string_view name) {
    SetParameter(Param(name, AnimatorParameterType::Trigger), &ParameterValue::b, true);
}
void Animator::SetTrigger(int hash) {
    SetParameter(Param(hash, AnimatorParameterType::Trigger), &ParameterValue::b, true);
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Param(name, AnimatorParameterType::Trigger); i >= 0) {
        _parameters[i].b = false;
        // Only marks the layers for another check at the next step. Unlike the setters, this
        // starts no transition and calls no behaviour before returning.
        Unsettle();
    }
}
void Animator::ResetTrigger(int hash) {
    if (int i = Param(hash, AnimatorParameterType::Trigger); i >= 0) {
        _parameters[i].b = false;
        Unsettle();
    }
}

int Animator::ParameterCount() const { return Live() ? static_cast<int>(_parameters.size()) : 0; }

void Animator::Unsettle() {
    Wake();
    // A settled layer skips its transition check, so a new parameter value would go unnoticed if
    // the flag stayed set.
    for (LayerRuntime& layer : _layers) layer.settled = false;
}

void Animator::AfterParameterChange() {
    Unsettle();
    // A disabled animator keeps the value and checks its transitions when it is next stepped.
    if (!Live() || !IsActiveAndEnabled()) return;
    Guard guard(*this);
    for (int l = 0; guard && l < LayerCount(); ++l) {
        const LayerRuntime& layer = _layers[l];
        // A layer runs one transition at a time; a running one is not interrupted.
        if (layer.next >= 0) continue;
        const double n = Normalized(layer.time, StateOf(l, layer.current).length);
        // No time passes here, so both ends of the interval are the same. A looping state's exit
        // point below 1 can't be crossed in it and waits for a step, but a non-looping state at
        // 0.8 does pass an exit time of 0.75.
        TryStartTransition(guard, l, n, n);
    }
}

// --- layers and states ---

int Animator::LayerCount() const { return Live() ? static_cast<int>(_layers.size()) : 0; }

// Without a live controller LayerCount is 0 and no index passes, so after a true result callers
// may read the controller and the layers.
bool Animator::ValidLayer(int layer, const char* operation) const {
    if (layer >= 0 && layer < LayerCount()) return true;
    Log::Error(std::string("[Animator] ") + operation + ": invalid layer index " + text::ToString(layer));
    return false;
}

std::string Animator::GetLayerName(int layer) const {
    return ValidLayer(layer, "GetLayerName") ? _controller->Layers()[layer].name : std::string();
}

int Animator::GetLayerIndex(std::string_view name) const {
    for (int l = 0; l < LayerCount(); ++l)
        if (_controller->Layers()[l].name == name) return l;
    return -1;
}

// Reads through _built, a plain pointer, and checks neither index: call it only while the
// controller is live, with indices from the same controller.
const AnimatorState& Animator::StateOf(int layer, int state) const {
    return _built->Layers()[layer].states[state];
}

AnimatorStateInfo Animator::Info(int layer, int state, double time) const {
    const AnimatorState& s = StateOf(layer, state);
    AnimatorStateInfo info;
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.nameHash;
    info.normalizedTime = static_cast<float>(Normalized(time, s.length));
    info.length = s.length;
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!ValidLayer(layer, "GetCurrentAnimatorStateInfo")) return {};
    return Info(layer, _layers[layer].current, LayerTime(layer));
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    // A layer in transition keeps its animator awake (see IsQuiet), so nextTime needs no
    // correction for time asleep.
    if (!ValidLayer(layer, "GetNextAnimatorStateInfo") || _layers[layer].next < 0) return {};
    return Info(layer, _layers[layer].next, _layers[layer].nextTime);
}

bool Animator::IsInTransition(int layer) const {
    return ValidLayer(layer, "IsInTransition") && _layers[layer].next >= 0;
}

bool Animator::HasState(int layer, int stateHash) const {
    if (!ValidLayer(layer, "HasState")) return false;
    const auto& states = _controller->Layers()[layer].states;
    return std::any_of(states.begin(), states.end(),
                       [&](const AnimatorState& s) { return s.fullPathHash == stateHash || s.nameHash == stateHash; });
}

bool Animator::AddStateBehaviour(int layer, std::string_view stateName,
                                 std::unique_ptr<StateMachineBehaviour> behaviour) {
    if (!behaviour || !ValidLayer(layer, "AddStateBehaviour")) return false;
    const auto& states = _controller->Layers()[layer].states;
    for (std::size_t s = 0; s < states.size(); ++s)
        if (states[s].name == stateName) {
            // A behaviour wants an update per step, so the animator may no longer sleep;
            // _hasBehaviours below keeps it awake. If the state has already been entered, the new
            // behaviour gets its first OnStateEnter when the state is entered again.
            Wake();
            _layers[layer].behaviours[s].push_back(std::move(behaviour));
            _hasBehaviours = true;
            return true;
        }
    Log::Error("[Animator] AddStateBehaviour: no state '" + std::string(stateName) + "'");
    return false;
}

// --- stepping ---

bool Animator::Passes(const AnimatorTransition& t, int layer, double prevNormalized, double normalized) const {
    // With neither a condition nor an exit time nothing could ever trigger the transition, so it
    // is not taken.
    if (t.conditions.empty() && !t.hasExitTime) return false;
    if (t.hasExitTime) {
        const bool loop = StateOf(layer, _layers[layer].current).loop;
        if (loop && t.exitTime < 1.0f) {
            // Once per loop, when the loop's exit point is passed in this step.
            const double crossing = std::floor(normalized - t.exitTime) + t.exitTime;
            // With exit time 0.75, a step from 1.7 to 1.8 gives floor(1.05) + 0.75 = 1.75, which
            // lies in the step and passes. The step from 1.8 to 1.9 gives 1.75 again, now behind
            // it, and fails. Non-looping states and exit times of 1 or more take the other branch
            // and pass from that point on.
            if (!(crossing > prevNormalized && crossing <= normalized)) return false;
        } else if (normalized < t.exitTime) {
            return false;
        }
    }
    // All conditions must hold. Ints are compared as floats, and Equals and NotEqual compare
    // exactly, without a tolerance.
    for (const AnimatorCondition& c : t.conditions) {
        const ParameterValue& v = _parameters[c.parameter];
        const bool isInt = _controller->Parameters()[c.parameter].type == AnimatorParameterType::Int;
        const float number = isInt ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            case AnimatorConditionMode::Greater: ok = number > c.threshold; break;
            case AnimatorConditionMode::Less: ok = number < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = number == c.threshold; break;
            case AnimatorConditionMode::NotEqual: ok = number != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::TryStartTransition(Guard& guard, int layer, double prevNormalized, double normalized) {
    const AnimatorController* controller = _built;
    // OnStateEnter of the starting state has to come before a transition can leave it.
    EnsureEntered(guard, layer);
    if (!guard.Runs(controller)) return false;
    const AnimatorLayer& data = _controller->Layers()[layer];
    LayerRuntime& rt = _layers[layer];
    // Tested after EnsureEntered, because a behaviour entered there may set a parameter and so
    // start a transition itself.
    if (rt.next >= 0 || rt.settled) return false;
    const AnimatorTransition* taken = nullptr;
    // Transitions from any state go before the state's own, and within each list the first that
    // passes wins, so their order in the data is their priority.
    for (const AnimatorTransition& t : data.anyStateTransitions)
        if ((t.canTransitionToSelf || t.destination != rt.current) && Passes(t, layer, prevNormalized, normalized)) {
            taken = &t;
            break;
        }
    if (!taken)
        for (const AnimatorTransition& t : data.states[rt.current].transitions)
            if (Passes(t, layer, prevNormalized, normalized)) {
                taken = &t;
                break;
            }
    if (!taken) {
        // Timed exits can open by time alone, so a state with them is checked again at each step.
        rt.settled = !data.states[rt.current].timedExits;
        return false;
    }
    // Triggers are used up before the callbacks run, so one setting can't drive a second
    // transition. Layers are checked in order: a trigger taken by layer 0 is gone when layer 1
    // looks at it.
    for (const AnimatorCondition& c : taken->conditions)
        if (_controller->Parameters()[c.parameter].type == AnimatorParameterType::Trigger) {
            _parameters[c.parameter].b = false;
            Unsettle();
        }
    LayerRuntime& layerRt = _layers[layer];
    layerRt.next = taken->destination;
    // The offset is a fraction of the destination's length: 0.25 into a 2 s state starts it at 0.5
    // s.
    layerRt.nextTime = static_cast<double>(taken->offset) * StateOf(layer, taken->destination).length;
    layerRt.nextFresh = true;
    layerRt.duration = taken->duration;
    layerRt.elapsed = 0.0;
    // Called last, with the transition fully recorded. A behaviour that sets a parameter here
    // finds the layer in transition and does not start another on it.
    CallBehaviours(guard, layer, layerRt.next, layerRt.nextTime, kEnter);
    return true;
}

void Animator::EnsureEntered(Guard& guard, int layer) {
    if (_layers[layer].entered) return;
    // Set before the callbacks: a behaviour that sets a parameter in OnStateEnter comes back here
    // through the transition check and would otherwise be entered again without end.
    _layers[layer].entered = true;
    CallBehaviours(guard, layer, _layers[layer].current, _layers[layer].time, kEnter);
}

void Animator::CallBehaviours(Guard& guard, int layer, int state, double time, int kind) {
    if (!_hasBehaviours || _layers[layer].behaviours[state].empty()) return;
    // One snapshot for the whole round, so each behaviour gets the same info even when an earlier
    // one changed the layer.
    const AnimatorStateInfo info = Info(layer, state, time);
    guard.Arm();
    // A behaviour may destroy the animator or swap its controller: stop calling then.
    const AnimatorController* controller = _built;
    // The guard is asked first, because after a callback _layers may no longer exist. The list is
    // walked by index with its size read anew, since a behaviour may add another to the same
    // state; that one is then called in this round too.
    for (std::size_t i = 0; guard.Runs(controller) && i < _layers[layer].behaviours[state].size(); ++i) {
        StateMachineBehaviour* b = _layers[layer].behaviours[state][i].get();
        if (kind == kEnter)
            b->OnStateEnter(*this, info, layer);
        else if (kind == kUpdate)
            b->OnStateUpdate(*this, info, layer);
        else
            b->OnStateExit(*this, info, layer);
    }
}

void Animator::FireStateEvents(Guard& guard, const AnimatorState& s, double from, double to, bool fresh) {
    const AnimationClip* clip = s.clipAsset.Get();
    // A state without length is left out here, as the scale below divides by it.
    if (!clip || clip->Events().empty() || s.length <= 0.0f) return;
    guard.Arm();
    // Maps state time to clip time: a 2 s clip on a state of 4 s gives 0.5, so the step from 1.0
    // to 1.2 covers the clip's 0.5 to 0.6.
    const double scale = clip->Length() / s.length;
    clip->FireEvents(GetSceneObject(), from * scale, to * scale, s.loop ? WrapMode::Loop : WrapMode::Once, fresh);
}

bool Animator::StepLayer(Guard& guard, int layer, double deltaTime) {
    // Callbacks below may destroy the animator or swap its controller; each is followed by a
    // check, and the controller's data is kept alive meanwhile.
    const AnimatorController* controller = _built;
    auto gone = [&] { return !guard.Runs(controller); };
    EnsureEntered(guard, layer);
    if (gone()) return false;
    LayerRuntime& rt = _layers[layer];
    const int current = rt.current;
    const AnimatorState& cur = StateOf(layer, current);
    const double prevTime = rt.time;
    rt.time += deltaTime * cur.speed;
    const double time = rt.time;
    const bool fresh = rt.fresh;
    // Cleared before the events fire. If one of them rebinds the animator, the flag it sets again
    // must survive this step.
    rt.fresh = false;
    FireStateEvents(guard, cur, prevTime, time, fresh);
    if (gone()) return false;

    // Read again, as an event just fired may have started a transition. Such a transition already
    // advances by this whole step.
    if (_layers[layer].next >= 0) {
        LayerRuntime& t = _layers[layer];
        const double prevNext = t.nextTime;
        const AnimatorState& next = StateOf(layer, t.next);
        t.nextTime += deltaTime * next.speed;
        const bool nextFresh = t.nextFresh;
        t.nextFresh = false;
        // The blend runs on the animator's speed but not on those of the states: at speed 2 a
        // frame of 0.05 s adds 0.1.
        t.elapsed += deltaTime;
        FireStateEvents(guard, next, prevNext, t.nextTime, nextFresh);
        if (gone()) return false;
        LayerRuntime& done = _layers[layer];
        // The first test is needed again because an event of the next state may have rebound the
        // layer and ended the transition.
        if (done.next >= 0 && done.elapsed >= done.duration) {
            // Kept aside before the destination takes over the current slot, so that OnStateExit
            // still reports the state that was left and its time.
            const int left = done.current;
            const double leftTime = done.time;
            done.current = done.next;
            done.time = done.nextTime;
            // The destination's start events were dealt with while it was blending in; leaving
            // this set would fire them twice.
            done.fresh = false;
            done.next = -1;
            done.settled = false;
            CallBehaviours(guard, layer, left, leftTime, kExit);
            if (gone()) return false;
            LayerRuntime& now = _layers[layer];
            const double n = Normalized(now.time, StateOf(layer, now.current).length);
            // Lets the new state move on at once if a condition already holds. The transition this
            // starts ends in a later step at the earliest, even with duration 0.
            TryStartTransition(guard, layer, n, n);
        }
    } else if (_layers[layer].current == current && !_layers[layer].settled) {
        // Passes the whole interval of the step, so that an exit point of a looping state lying
        // inside it is noticed.
        TryStartTransition(guard, layer, Normalized(prevTime, cur.length), Normalized(time, cur.length));
    }
    if (gone()) return false;
    // Looks up the current state afresh, since the step may have changed it. A state whose
    // transition began in this step gets OnStateEnter and then its first OnStateUpdate below.
    CallBehaviours(guard, layer, _layers[layer].current, _layers[layer].time, kUpdate);
    if (gone()) return false;
    if (_layers[layer].next >= 0) CallBehaviours(guard, layer, _layers[layer].next, _layers[layer].nextTime, kUpdate);
    if (gone()) return false;
    // cur describes the state from the start of the step; if the layer has moved on, null makes
    // ApplyLayerPose look up the new one.
    return ApplyLayerPose(layer, _layers[layer].current == current ? &cur : nullptr);
}

const AnimationClip* Animator::PosingClip(const AnimatorState& s) {
    const AnimationClip* clip = s.clipAsset.Get();
    if (!clip || !(s.length > 0.0f) || clip->Curves().empty()) return nullptr;
    // Curves are matched to the controller's animated paths through clipPaths; a differing count
    // means that the binding does not fit this clip.
    if (s.clipPaths.size() != clip->Paths().size()) _controller->BindClipPaths();
    return clip;
}

void Animator::SamplePose(const AnimatorState& s, const AnimationClip& clip, double time, std::span<PathPose> pose) {
    // Scales state time to clip time, then wraps it below: 3 s into a 4 s state with a 2 s clip
    // samples at 1.5 s. PosingClip has ruled out a length of zero.
    const float clipTime = static_cast<float>(time / s.length * clip.Length());
    // The buffers are shared between animators and layers, so marks from the previous use must go
    // before this clip sets its own.
    for (PathPose& p : pose) p.set = 0;
    clip.Evaluate(AnimationClip::WrapTime(clipTime, clip.Length(), s.loop ? WrapMode::Loop : WrapMode::Once), pose,
                  s.clipPaths);
}

bool Animator::ApplyLayerPose(int layer, const AnimatorState* currentState) {
    // Posing calls out to nothing, so one pair of poses serves every animator.
    static std::vector<PathPose> pose, nextPose;
    const LayerRuntime& rt = _layers[layer];
    const AnimatorState& current = currentState ? *currentState : StateOf(layer, rt.current);
    const AnimatorState* next = rt.next >= 0 ? &StateOf(layer, rt.next) : nullptr;
    const AnimationClip* currentClip = PosingClip(current);
    const AnimationClip* nextClip = next ? PosingClip(*next) : nullptr;
    // A false result also tells Step that this layer gives no reason to stay awake.
    if (!currentClip && !nextClip) return false;
    // Counted after both PosingClip calls, since these may make the controller bind its clip
    // paths.
    const std::size_t paths = _built->AnimatedPaths().size();
    pose.resize(paths);
    if (currentClip)
        SamplePose(current, *currentClip, rt.time, pose);
    else
        for (PathPose& p : pose) p.set = 0;
    if (nextClip) {
        // The next state's share grows with the blend: 0.1 s of 0.25 s gives 0.4, capped at 1.
        // Without a duration it takes over at once.
        const float weight = rt.duration > 0.0f ? static_cast<float>(std::min(1.0, rt.elapsed / rt.duration)) : 1.0f;
        nextPose.resize(paths);
        SamplePose(*next, *nextClip, rt.nextTime, nextPose);
        for (std::size_t p = 0; p < paths; ++p) pose[p].Blend(nextPose[p], weight);
    }
    FindTargets(paths);
    for (std::size_t p = 0; p < paths; ++p)
        if (pose[p].set)
            if (Transform* target = Target(p)) pose[p].ApplyTo(*target);
    return true;
}

void Animator::FindTargets(std::size_t paths) {
    // The cheap test first: if no hierarchy anywhere has changed, the transforms found earlier
    // still hold.
    if (_targetsSeen == Transform::HierarchyChanges() && _targetCount == paths) return;
    Transform* root = GetTransform();
    if (root != _targetsRoot || root->HierarchyVersion() != _targetsVersion || _targetCount != paths) {
        _targetsRoot = root;
        _targetsVersion = root->HierarchyVersion();
        _targetCount = paths;
        // Six paths put four transforms in the near array and two here; with four or fewer this
        // stays empty.
        _farTargets.resize(paths > kNearTargets ? paths - kNearTargets : 0);
        const std::vector<std::string>& names = _built->AnimatedPaths();
        for (std::size_t p = 0; p < paths; ++p)
            (p < kNearTargets ? _nearTargets[p] : _farTargets[p - kNearTargets]) = root->Find(names[p]);
    }
    // Also noted when the change was elsewhere and nothing was searched, so the next call can
    // leave at the first test.
    _targetsSeen = Transform::HierarchyChanges();
}

bool Animator::IsQuiet() const {
    if (_hasBehaviours || !Live()) return false;
    for (std::size_t l = 0; l < _layers.size(); ++l) {
        const LayerRuntime& rt = _layers[l];
        // Any clip keeps the animator awake, even one without curves, as its events must fire on
        // time. A layer not yet entered or not yet settled still has a check to make.
        if (!rt.entered || !rt.settled || rt.next >= 0 || StateOf(static_cast<int>(l), rt.current).clipAsset)
            return false;
    }
    return true;
}

void Animator::Update(float deltaTime) {
    // Adds the time asleep to the layers before the step by hand goes on top of it.
    Wake();
    Step(deltaTime, false);
}

void Animator::Step(float deltaTime, bool mayFallAsleep) {
    if (!Live()) return;
    Guard guard(*this);
    const double step = static_cast<double>(deltaTime) * _speed;
    bool posed = false;
    // StepLayer stands before the ||, so a layer that posed does not keep the later ones from
    // being stepped. The guard is asked before LayerCount, which reads members of an animator that
    // may be gone.
    for (int l = 0; guard && l < LayerCount(); ++l) posed = StepLayer(guard, l, step) || posed;
    // An animator that posed is not quiet (at worst one that a later layer's callback quieted
    // falls asleep a step later). A clip event of this step may have switched the animator
    // off: only a running one sleeps.
    if (mayFallAsleep && !posed && guard && IsQuiet() && IsActiveAndEnabled()) Sleep();
}

}  // namespace platform
