#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_curve.h"
#include "platform/core/enum_names.h"
#include "platform/core/resources.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace platform {

class SceneObject;
namespace data {
struct JsonTree;
}

// How a clip's time maps onto its length once it runs past the end.
PLATFORM_ENUM(WrapMode, Default, Once, Loop, PingPong, ClampForever);

// A call by name at a time in a clip.
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;
};

// Implemented by components that take animation events: every receiver on the animated
// object is asked in component order; it returns true when it handles the function name.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual bool OnAnimationEvent(const AnimationEvent& event) = 0;
};

// What a curve of a clip drives on the object at its path.
enum class ClipProperty {
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    LocalEulerX,
    LocalEulerY,
    LocalEulerZ,
    Alpha,  // the canvas group's alpha
    ColorR,
    ColorG,
    ColorB,
    ColorA,  // the graphic's colour
};

struct ClipCurve {
    std::string path;  // child path below the animated object ("" for the object itself)
    ClipProperty property = ClipProperty::LocalPositionX;
    AnimationCurve curve;
};

// One sampled value of a clip curve.
struct PoseValue {
    std::string path;
    ClipProperty property;
    float value;
};
using Pose = std::vector<PoseValue>;

// A named animation: keyframed curves on the animated object and its children, and events.
// An asset: made by Create or FromJson, or loaded by name from a settings asset
// {"type": "AnimationClip", "fields": {"_source": "<text resource in the FromJson shape>"}}.
class AnimationClip final : public Asset {
public:
    AnimationClip() = default;
    static AnimationClip* Create(std::string name);

    float Length() const { return _length; }
    void SetLength(float seconds) { _length = seconds > 0.0f ? seconds : 0.0f; }
    WrapMode GetWrapMode() const { return _wrapMode; }
    void SetWrapMode(WrapMode mode) { _wrapMode = mode; }

    // Replaces the curve of that path and property; the length grows to the curve's last key.
    void SetCurve(const std::string& path, ClipProperty property, AnimationCurve curve);
    const std::vector<ClipCurve>& Curves() const { return _curves; }
    // Events are kept in time order.
    void AddEvent(AnimationEvent event);
    const std::vector<AnimationEvent>& Events() const { return _events; }

    // Clip time for a running time under a wrap mode (Default and Once clamp).
    static float WrapTime(float time, float length, WrapMode mode);
    // Appends the value of every curve at clip time `time`.
    void Evaluate(float time, Pose& pose) const;
    // Evaluates at `time` and applies the values to `root` and its children.
    void Sample(SceneObject* root, float time) const;
    // Fires, in time order, the events met while the running time moved from `from` to `to`
    // (in either direction) under the wrap mode. The end point counts; the start point only
    // with includeFrom (the first step of a play).
    void FireEvents(SceneObject* root, double from, double to, WrapMode mode, bool includeFrom) const;

    // {"name", "length", "wrapMode", "curves": [{"path", "property", "keys"}], "events":
    // [{"time", "function", "string", "float", "int"}]}. Null (and logged) when malformed.
    static AnimationClip* FromJson(std::string_view text);
    static AnimationClip* FromJsonTree(const data::JsonTree& tree);

    static void RegisterType();

protected:
    void Awake() override;

private:
    bool Read(const data::JsonTree& tree);

    std::string _source;
    float _length = 0.0f;
    WrapMode _wrapMode = WrapMode::Default;
    std::vector<ClipCurve> _curves;
    std::vector<AnimationEvent> _events;
};

// Names used in clip data: "localPosition.x", "localScale.y", "localEulerAngles.z", "alpha",
// "color.r" ...
bool ParseClipProperty(std::string_view name, ClipProperty& property);

// Blends two poses: values of the same path and property are mixed by weight (0 gives a,
// 1 gives b); a value only one side has is taken as it is.
Pose BlendPoses(const Pose& a, const Pose& b, float weight);
// The transforms that pose paths name below an animated object, found once and found again
// when the object or the hierarchy has changed since.
class PoseTargets {
public:
    // Null when the path names nothing.
    Transform* Find(SceneObject* root, const std::string& path);

private:
    struct Target {
        std::string path;
        Ref<Transform> transform;
        bool named = false;  // false: the path named nothing when it was looked up
    };
    std::vector<Target> _targets;
    Ref<SceneObject> _root;
    std::uint64_t _version = 0;
};

// Applies sampled values to the object and its children; paths that name nothing are skipped.
void ApplyPose(SceneObject* root, const Pose& pose, PoseTargets& targets);
// Hands an event to the receivers on the object; logs when none takes it.
void SendAnimationEvent(SceneObject* target, const AnimationEvent& event);

}  // namespace platform
