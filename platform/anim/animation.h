#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/core/component.h"
#include "platform/core/step_list.h"

namespace platform {

// The play state of one clip of an Animation component.
class AnimationState {
public:
    const std::string& Name() const { return _name; }
    // Null once the clip asset is destroyed.
    AnimationClip* Clip() const { return _clip.Get(); }
    float Length() const { return _clip ? _clip->Length() : 0.0f; }

    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    // Running time in seconds (past the length for looping clips).
    float Time() const { return static_cast<float>(_time); }
    void SetTime(float seconds) { _time = seconds; }
    float NormalizedTime() const;
    void SetNormalizedTime(float value) { _time = static_cast<double>(value) * Length(); }
    WrapMode GetWrapMode() const { return _wrapMode; }
    void SetWrapMode(WrapMode mode) { _wrapMode = mode; }
    // Whether the state is playing.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    float Weight() const { return _weight; }
    void SetWeight(float weight) { _weight = weight; }

private:
    friend class Animation;
    AnimationState(std::string name, AnimationClip* clip, WrapMode mode)
        : _name(std::move(name)), _clip(clip), _wrapMode(mode) {}

    std::string _name;
    Ref<AnimationClip> _clip;
    WrapMode _wrapMode;
    float _speed = 1.0f;
    double _time = 0.0;
    float _weight = 1.0f;
    bool _enabled = false;
    bool _fresh = false;  // the next step is the first since Play: events at the start time fire
};

// Plays named clips on its object: one at a time by Play, each with its own time, speed and
// wrap mode. Advanced with scaled time in the frame's animate slot while enabled. Scene data
// sets _clip (the default clip), _clips, _playAutomatically and _wrapMode; the states are made
// from them when the component wakes.
class Animation : public Behaviour {
public:
    Animation() = default;
    ~Animation() override;

    // The default clip (played by Play() and by automatic play); added as a state when set.
    AnimationClip* Clip() const { return _clip.Get(); }
    void SetClip(AnimationClip* clip);
    bool PlayAutomatically() const { return _playAutomatically; }
    void SetPlayAutomatically(bool play) { _playAutomatically = play; }
    // Wrap mode of states whose clip leaves it at Default.
    WrapMode GetWrapMode() const { return _wrapMode; }
    void SetWrapMode(WrapMode mode);

    // Adds (or replaces) a state named `name` for the clip.
    void AddClip(AnimationClip* clip, const std::string& name);
    void AddClip(AnimationClip* clip);
    void RemoveClip(const std::string& name);
    int GetClipCount() const { return static_cast<int>(_states.size()); }
    // The state of that name, or null.
    AnimationState* State(const std::string& name);
    AnimationState* operator[](const std::string& name) { return State(name); }
    const std::vector<std::unique_ptr<AnimationState>>& States() const { return _states; }

    // Plays the state and stops the others; a state already playing is not rewound. False
    // when there is no such state (logged).
    bool Play();
    bool Play(const std::string& name);
    // Stops and rewinds.
    void Stop();
    void Stop(const std::string& name);
    void Rewind();
    void Rewind(const std::string& name);
    bool IsPlaying() const;
    bool IsPlaying(const std::string& name) const;

    // Applies every playing state at its current time.
    void Sample();
    // Advances the playing states by `deltaTime` seconds (the animate slot calls it).
    void Step(float deltaTime);

    // Every Animation that is enabled on an active object, in enabling order.
    static StepList<Animation>& Active();

    static void RegisterType();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    WrapMode EffectiveWrap(const AnimationClip& clip) const;
    void StepState(AnimationState& state, float deltaTime);

    Ref<AnimationClip> _clip;
    std::vector<Ref<AnimationClip>> _clips;
    bool _playAutomatically = true;
    WrapMode _wrapMode = WrapMode::Default;
    std::vector<std::unique_ptr<AnimationState>> _states;
};

}  // namespace platform
