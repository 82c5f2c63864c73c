#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"
#include "platform/core/step_list.h"

namespace platform {

class Animator;

// What a layer reports about a state it plays.
struct AnimatorStateInfo {
    int fullPathHash = 0;         // hash of "<layer name>.<state name>"
    int shortNameHash = 0;        // hash of the state name
    float normalizedTime = 0.0f;  // loops counted in the integer part
    float length = 0.0f;          // seconds
    float speed = 1.0f;
    bool loop = false;

    // True for the state's name or its "<layer>.<state>" path.
    bool IsName(std::string_view name) const;
};

// Logic attached to a state of an animator's controller; each animator has its own instances.
// Subclasses that controller data names register as records deriving from this one
// (Types::Record<MyBehaviour, StateMachineBehaviour>), with the fields the data may set.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    // When a transition into the state begins (or the layer starts in it).
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*info*/, int /*layerIndex*/) {}
    // Every update while the state plays (also while it blends in or out).
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*info*/, int /*layerIndex*/) {}
    // When the transition out of the state has ended.
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*info*/, int /*layerIndex*/) {}
};

PLATFORM_ENUM(AnimatorUpdateMode, Normal, UnscaledTime);

// Runs an AnimatorController on its object: parameters, one state machine per layer,
// transitions with blending, state behaviours and animation events. Advanced in the frame's
// animate slot (scaled time unless UnscaledTime) while enabled; Update(dt) steps by hand.
// Setting a parameter evaluates the transitions at once, so a layer reports the transition
// in the same frame. Scene data sets _controller, _speed, _updateMode and
// _keepAnimatorStateOnDisable.
class Animator : public Behaviour {
public:
    Animator() = default;
    ~Animator() override;

    static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

    AnimatorController* Controller() const { return _controller.Get(); }
    // Makes the state behaviours of the controller's states and starts every layer in its
    // default state with default parameters.
    void SetController(AnimatorController* controller);
    float Speed() const { return _speed; }
    void SetSpeed(float speed);
    AnimatorUpdateMode UpdateMode() const { return _updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode);
    // Off (the default): parameters and states start again each time the animator is enabled.
    bool KeepAnimatorStateOnDisable() const { return _keepStateOnDisable; }
    void SetKeepAnimatorStateOnDisable(bool keep) { _keepStateOnDisable = keep; }

    // Parameters by name or by hash. An unknown name or a parameter of another type is logged
    // and ignored (getters give 0 / false).
    void SetBool(std::string_view name, bool value);
    void SetBool(int hash, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int hash) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int hash, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int hash) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int hash, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int hash) const;
    void SetTrigger(std::string_view name);
    void SetTrigger(int hash);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int hash);
    int ParameterCount() const;

    int LayerCount() const;
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(std::string_view name) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The destination of the layer's transition (an empty info when not in transition).
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    bool HasState(int layer, int stateHash) const;

    // Steps every layer by deltaTime seconds (times Speed).
    void Update(float deltaTime);
    // Back to the default states and parameter values.
    void Rebind();

    // Adds a behaviour to a state of this animator (besides those the controller names).
    bool AddStateBehaviour(int layer, std::string_view stateName, std::unique_ptr<StateMachineBehaviour> behaviour);
    template <typename T>
    T* GetBehaviour() const {
        for (const auto& layer : _layers)
            for (const auto& state : layer.behaviours)
                for (const auto& b : state)
                    if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }
    // Advances every enabled animator by one frame of scaled or unscaled time, as its update
    // mode says (the animate slot calls it).
    static void StepFrame(float scaledDeltaTime, float unscaledDeltaTime);

    static void RegisterType();

protected:
    using Behaviour::Update;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct ParameterValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct LayerRuntime {
        int current = 0;
        double time = 0.0;  // seconds into the current state (at speed 1)
        bool entered = false;
        bool fresh = true;  // events at the state's start time are still due
        int next = -1;
        double nextTime = 0.0;
        bool nextFresh = true;
        float duration = 0.0f;
        double elapsed = 0.0;
        // No transition out of the current state passed, and none can until a parameter or
        // the state changes (it has no exit times): the per-frame check is skipped.
        bool settled = false;
        std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours;  // per state
    };

    // Tells whether the animator (and its controller) outlived the callbacks of a step. It is
    // armed before the first state behaviour or clip event is called: until then nothing can
    // have ended either, and a step that calls nothing holds no handle.
    class Guard {
    public:
        explicit Guard(Animator& animator) : _animator(animator) {}
        void Arm() {
            if (_armed) return;
            _self = &_animator;
            _armed = true;
        }
        explicit operator bool() const { return !_armed || _self; }
        // The animator is still there and still runs that controller.
        bool Runs(const AnimatorController* controller) const {
            return !_armed || (_self && _self->_controller.Get() == controller);
        }

    private:
        Animator& _animator;
        Ref<Animator> _self;
        bool _armed = false;
    };

    // The controller is still there and the layers were made for it.
    bool Live() const { return _built && _controller.Get() == _built; }
    int Param(std::string_view name, AnimatorParameterType type) const;
    int Param(int hash, AnimatorParameterType type) const;
    // The label is made only for a warning: parameters are set every frame.
    template <typename Label>
    int CheckParam(int index, Label label, AnimatorParameterType type) const;
    // Sets a parameter; a value it already has is no change to layers that wait for a change.
    template <typename T>
    void SetParameter(int index, T ParameterValue::*field, T value);
    // A parameter was set: wakes the animator and checks the transitions at once.
    void AfterParameterChange();
    // Parameters changed: wakes the animator, and every layer checks its transitions again.
    void Unsettle();
    const AnimatorState& StateOf(int layer, int state) const;
    AnimatorStateInfo Info(int layer, int state, double time) const;
    bool ValidLayer(int layer, const char* operation) const;
    bool Passes(const AnimatorTransition& t, int layer, double prevNormalized, double normalized) const;
    // The steps below take the caller's guard: a callback may destroy the animator.
    bool TryStartTransition(Guard& guard, int layer, double prevNormalized, double normalized);
    void EnsureEntered(Guard& guard, int layer);
    void CallBehaviours(Guard& guard, int layer, int state, double time, int kind);
    // True when it posed the object.
    bool StepLayer(Guard& guard, int layer, double deltaTime);
    // True when no layer can call out, blend, change state or pose the object until a
    // parameter, the speed or the controller changes: a state without a clip waiting for a
    // parameter, the common case. Such an animator sleeps: it leaves the frame's list and its
    // layers keep time by the clock of its update mode, brought up to date when it wakes.
    bool IsQuiet() const;
    // One frame of the animate slot (after which a quiet animator falls asleep) or a step by hand.
    void Step(float deltaTime, bool mayFallAsleep);
    void Sleep();
    void Wake();
    // The layer's time into its current state, counting the time asleep.
    double LayerTime(int layer) const;
    // The clip the state poses the object with (its paths bound to the controller's), or null.
    const AnimationClip* PosingClip(const AnimatorState& state);
    static void SamplePose(const AnimatorState& state, const AnimationClip& clip, double time, std::span<PathPose> pose);
    // True when a clip posed the object. The current state's data may be handed in.
    bool ApplyLayerPose(int layer, const AnimatorState* currentState);
    // The transforms of the controller's `paths` animated paths, found again when the object or
    // the hierarchy below it has changed.
    void FindTargets(std::size_t paths);
    Transform* Target(std::size_t path) const {
        return path < kNearTargets ? _nearTargets[path] : _farTargets[path - kNearTargets];
    }
    void FireStateEvents(Guard& guard, const AnimatorState& state, double from, double to, bool fresh);

    // What a frame's step reads comes first, so that it finds it in few cache lines.
    Ref<AnimatorController> _controller;
    const AnimatorController* _built = nullptr;  // the controller the layers were made for
    std::vector<LayerRuntime> _layers;
    float _speed = 1.0f;
    AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;
    bool _keepStateOnDisable = false;
    bool _initialised = false;
    bool _hasBehaviours = false;  // some state of some layer has a behaviour
    bool _asleep = false;
    // Per animated path its transform (null: the path names nothing), the first few in the
    // animator itself. Found under the object's transform at its hierarchy version: a transform
    // below that is destroyed, renamed, moved or replaced changes the version, so these stay
    // valid while it stands; and while no hierarchy anywhere changed, it stands.
    static constexpr std::size_t kNearTargets = 4;
    std::array<Transform*, kNearTargets> _nearTargets{};
    std::size_t _targetCount = 0;
    const Transform* _targetsRoot = nullptr;
    std::uint64_t _targetsVersion = 0;
    std::uint64_t _targetsSeen = 0;  // the hierarchy changes when they were last checked
    std::vector<Transform*> _farTargets;
    std::vector<ParameterValue> _parameters;
    double _asleepSince = 0.0;  // the update mode's clock when it fell asleep
};

}  // namespace platform
