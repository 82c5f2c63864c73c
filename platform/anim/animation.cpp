/*
 * Plays clips through a list of named states, each with its own time, speed and wrap mode. Awake
 * builds the states from the scene settings, Play enables one and stops the others, and Step moves
 * the enabled ones forward, poses the object and fires the clip's events. Enabled components put
 * themselves on a shared list and leave it when disabled or destroyed. Event receivers may change
 * the states during a step, which decides the order of work in Step and StepState.
 */
#include "platform/anim/animation.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"

namespace platform {
namespace {

StepList<Animation>& ActiveList() {
    static StepList<Animation> list;
    return list;
}

// ClampForever is left out: its time is clamped too, but the state stays enabled and holds the
// last pose.
bool ClampsAtEnd(WrapMode mode) { return mode == WrapMode::Default || mode == WrapMode::Once; }

}  // namespace

float AnimationState::NormalizedTime() const {
    const float length = Length();
    // May exceed 1 for a looping clip: a time of 5 with a length of 2 gives 2.5. A missing or
    // zero-length clip gives 0.
    return length > 0.0f ? static_cast<float>(_time / length) : 0.0f;
}

void AnimationState::SetEnabled(bool enabled) {
    // Only a change from off to on marks the state fresh, so playing a state that already runs
    // does not fire its start events again.
    if (enabled && !_enabled) _fresh = true;
    _enabled = enabled;
}

Animation::~Animation() { ActiveList().Remove(this); }

StepList<Animation>& Animation::Active() { return ActiveList(); }

void Animation::OnEnable() { ActiveList().Add(this); }

void Animation::OnDisable() { ActiveList().Remove(this); }

void Animation::Start() {
    // The clip is tested first because Play logs an error when there is no default clip.
    if (_playAutomatically && _clip) Play();
}

void Animation::RegisterType() {
    Types::Enum<WrapMode>("platform.WrapMode");
    Types::Class<Animation, Behaviour>("platform.Animation")
        .Field("_clip", &Animation::_clip)
        .Field("_clips", &Animation::_clips)
        .Field("_playAutomatically", &Animation::_playAutomatically)
        .Field("_wrapMode", &Animation::_wrapMode);
}

void Animation::Awake() {
    // When two clips share a name, the first one in the list keeps the state.
    for (const Ref<AnimationClip>& clip : _clips)
        if (clip && !State(clip->Name())) AddClip(clip.Get());
    SetClip(_clip.Get());
}

void Animation::SetClip(AnimationClip* clip) {
    _clip = clip;
    // The test is by name only: if a state of that name exists, it is kept with its own clip, and
    // Play() will play that one.
    if (clip && !State(clip->Name())) AddClip(clip, clip->Name());
}

WrapMode Animation::EffectiveWrap(const AnimationClip& clip) const {
    return clip.GetWrapMode() != WrapMode::Default ? clip.GetWrapMode() : _wrapMode;
}

void Animation::SetWrapMode(WrapMode mode) {
    _wrapMode = mode;
    // This also overwrites wrap modes that were set on single states.
    for (auto& state : _states)
        if (state->_clip) state->_wrapMode = EffectiveWrap(*state->_clip);
}

void Animation::AddClip(AnimationClip* clip) {
    if (clip) AddClip(clip, clip->Name());
}

void Animation::AddClip(AnimationClip* clip, const std::string& name) {
    if (!clip) {
        Log::Error("[Animation] AddClip: no clip for '" + name + "'");
        return;
    }
    auto state = std::unique_ptr<AnimationState>(new AnimationState(name, clip, EffectiveWrap(*clip)));
    for (auto& existing : _states)
        if (existing->_name == name) {
            // The new state takes the old one's place, stopped and at time 0. The old state is
            // freed, so pointers to it obtained from State are no longer valid.
            existing = std::move(state);
            return;
        }
    _states.push_back(std::move(state));
}

void Animation::RemoveClip(const std::string& name) {
    // The default clip setting is not touched: after its state is removed, Play() finds no state,
    // logs an error and returns false.
    std::erase_if(_states, [&](const auto& s) { return s->_name == name; });
}

AnimationState* Animation::State(const std::string& name) {
    for (auto& state : _states)
        if (state->_name == name) return state.get();
    return nullptr;
}

bool Animation::Play() {
    if (!_clip) {
        Log::Error("[Animation] Play: '" + GetSceneObject()->Name() + "' has no default clip");
        return false;
    }
    return Play(_clip->Name());
}

bool Animation::Play(const std::string& name) {
    // Looked up before anything is stopped, so an unknown name leaves the current animation
    // playing.
    AnimationState* target = State(name);
    if (!target) {
        Log::Error("[Animation] Play: the animation state '" + name +
                   "' could not be played because it couldn't be found");
        return false;
    }
    for (auto& state : _states)
        if (state.get() != target && state->_enabled) {
            state->_enabled = false;
            state->_time = 0.0;
        }
    // The target keeps its time, so a position set beforehand with SetTime is where it starts.
    target->SetEnabled(true);
    return true;
}

void Animation::Stop() {
    for (auto& state : _states) {
        state->_enabled = false;
        state->_time = 0.0;
    }
}

void Animation::Stop(const std::string& name) {
    if (AnimationState* state = State(name)) {
        state->_enabled = false;
        state->_time = 0.0;
    }
}

void Animation::Rewind() {
    for (auto& state : _states) state->_time = 0.0;
}

void Animation::Rewind(const std::string& name) {
    if (AnimationState* state = State(name)) state->_time = 0.0;
}

bool Animation::IsPlaying() const {
    return std::any_of(_states.begin(), _states.end(), [](const auto& s) { return s->_enabled; });
}

bool Animation::IsPlaying(const std::string& name) const {
    return std::any_of(_states.begin(), _states.end(), [&](const auto& s) { return s->_enabled && s->_name == name; });
}

void Animation::Sample() {
    // Several states can be enabled through SetEnabled; they are applied in list order. Times do
    // not move and no events fire here.
    for (auto& state : _states)
        if (state->_enabled && state->_clip)
            state->_clip->Sample(GetSceneObject(),
                                 AnimationClip::WrapTime(state->Time(), state->Length(), state->_wrapMode));
}

void Animation::Step(float deltaTime) {
    // Goes by index and reads the size each time, because an event receiver may add or remove
    // states and so invalidate iterators.
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i]->_enabled) StepState(*_states[i], deltaTime);
}

// Example for a Once clip of length 2 at time 1.9, with speed 1 and a step of 0.2: the new time
// 2.1 counts as ended and is clamped to 2. The state is switched off and rewound to 0, yet the
// object is still posed at 2 and events are fired for 1.9 to 2.
void Animation::StepState(AnimationState& state, float deltaTime) {
    // A clip asset goes at the end of a frame at the earliest: it outlives this step. The state
    // itself may be replaced by an event receiver, so it is not touched after the events.
    AnimationClip* clip = state._clip.Get();
    if (!clip) {
        state._enabled = false;
        return;
    }
    const double length = clip->Length();
    const double from = state._time;
    double to = from + static_cast<double>(deltaTime) * state._speed;
    // Tested before clamping. With a negative speed the end is time 0, so a clip played backwards
    // from time 0 ends on its first step; set its time to the length first.
    const bool ended = ClampsAtEnd(state._wrapMode) && (state._speed >= 0.0f ? to >= length : to <= 0.0);
    // Other modes let the time run on past the length, and WrapTime folds it for the pose. The
    // inner max keeps the upper bound from falling below the lower one, which std::clamp requires.
    if (ClampsAtEnd(state._wrapMode) || state._wrapMode == WrapMode::ClampForever)
        to = std::clamp(to, 0.0, std::max(length, 0.0));
    const bool fresh = state._fresh;
    state._fresh = false;
    state._time = to;
    // Copied along with the fresh flag, because the events need both when the state may already be
    // gone.
    const WrapMode mode = state._wrapMode;
    // Done before the events, so a receiver that plays this state again is not undone afterwards.
    if (ended) {
        state._enabled = false;
        state._time = 0.0;
    }
    Ref<SceneObject> owner(GetSceneObject());
    clip->Sample(owner.Get(), AnimationClip::WrapTime(static_cast<float>(to), clip->Length(), mode));
    clip->FireEvents(owner.Get(), from, to, mode, fresh);
}

}  // namespace platform
