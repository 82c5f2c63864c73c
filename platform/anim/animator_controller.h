#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/core/enum_names.h"
#include "platform/core/resources.h"
#include "platform/core/types.h"

namespace platform {

// The hash the animator uses for parameter and state names: 32-bit FNV-1a of the UTF-8 bytes,
// read as a signed integer. Stable across runs and builds.
int AnimatorStringToHash(std::string_view name);

PLATFORM_ENUM(AnimatorParameterType, Float, Int, Bool, Trigger);
PLATFORM_ENUM(AnimatorConditionMode, If, IfNot, Greater, Less, Equals, NotEqual);

struct AnimatorParameter {
    std::string name;
    int nameHash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = -1;  // index into the controller's parameters
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int destination = -1;   // state index in the layer
    float duration = 0.0f;  // seconds
    float offset = 0.0f;    // normalised start time in the destination
    bool hasExitTime = false;
    float exitTime = 1.0f;            // normalised time of the source state
    bool canTransitionToSelf = true;  // for transitions from any state
    std::vector<AnimatorCondition> conditions;
};

// A state behaviour the controller data names: a registered record type deriving from
// StateMachineBehaviour, and values for its fields.
struct StateBehaviourSpec {
    std::string type;
    std::vector<std::pair<std::string, Value>> fields;
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;      // hash of the name
    int fullPathHash = 0;  // hash of "<layer name>.<state name>"
    std::string clip;      // a clip of the controller by name, or none
    Ref<AnimationClip> clipAsset;  // that clip, found once when the controller is read
    std::vector<int> clipPaths;    // per path of the clip, its index in the controller's AnimatedPaths()
    float length = 1.0f;   // seconds at speed 1
    float speed = 1.0f;
    bool loop = false;
    std::vector<AnimatorTransition> transitions;
    std::vector<StateBehaviourSpec> behaviours;
    // A transition out of it (its own or from any state) waits for an exit time, so whether one
    // passes depends on the state's time and not only on the parameters.
    bool timedExits = false;
};

struct AnimatorLayer {
    std::string name;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;
};

// The state machines an Animator runs: parameters, layers of states with transitions, and the
// clips the states play. Shared (read-only) by every animator that uses it. An asset: made by
// FromJson, or loaded by name from a settings asset
// {"type": "AnimatorController", "fields": {"_source": "<text resource in the FromJson shape>"}}.
class AnimatorController final : public Asset {
public:
    AnimatorController() = default;

    const std::vector<AnimatorParameter>& Parameters() const { return _parameters; }
    const std::vector<AnimatorLayer>& Layers() const { return _layers; }
    // Every path the states' clips animate, each once. An animator poses these paths.
    const std::vector<std::string>& AnimatedPaths() const { return _paths; }
    // Brings the states' clipPaths up to date after a clip gained a path; paths are only added,
    // so an index once given stays.
    void BindClipPaths();
    // The controller's clip of that name, or null.
    AnimationClip* FindClip(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    int FindParameter(int nameHash) const;

    // JSON shape:
    // {"name", "parameters": [{"name", "type": "Bool"|"Int"|"Float"|"Trigger", "default"}],
    //  "clips": [clip objects as AnimationClip::FromJson reads them],
    //  "layers": [{"name", "defaultState", "states": [{"name", "clip", "length", "speed",
    //     "loop", "behaviours": ["TypeName" or {"type", "fields": {"_name": text, number or bool}}]}],
    //   "transitions": [{"from": state name or "Any State", "to", "duration", "offset",
    //     "hasExitTime", "exitTime", "canTransitionToSelf",
    //     "conditions": [{"mode": "If"|"IfNot"|"Greater"|"Less"|"Equals"|"NotEqual",
    //                     "parameter", "threshold"}]}]}]}
    // A state's length defaults to its clip's length (1 s without a clip). Null (and logged)
    // when malformed: unknown names, states or parameters, or a condition that does not fit
    // its parameter's type.
    static AnimatorController* FromJson(std::string_view text);

    static void RegisterType();

protected:
    void Awake() override;

private:
    bool Read(std::string_view text, std::string& error);

    std::string _source;
    std::vector<AnimatorParameter> _parameters;
    std::vector<AnimatorLayer> _layers;
    std::vector<Ref<AnimationClip>> _clips;
    std::vector<std::string> _paths;
};

}  // namespace platform
