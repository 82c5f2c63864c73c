#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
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

constexpr int kClipPropertyCount = static_cast<int>(ClipProperty::ColorA) + 1;

struct ClipCurve {
    std::string path;  // child path below the animated object ("" for the object itself)
    ClipProperty property = ClipProperty::LocalPositionX;
    AnimationCurve curve;
    int pathIndex = 0;  // the path's place in the clip's Paths()
};

// The values a pose gives one object: a slot per property, and which slots are set.
struct PathPose {
    std::array<float, kClipPropertyCount> values{};
    std::uint16_t set = 0;  // a bit per ClipProperty

    void Set(ClipProperty property, float value) {
        values[static_cast<int>(property)] = value;
        set = static_cast<std::uint16_t>(set | 1u << static_cast<int>(property));
    }
    // Values both poses set are mixed by weight (0 keeps this one, 1 gives the other's); a value
    // only one side sets is taken as it is.
    void Blend(const PathPose& other, float weight);
    // Writes the set values to the transform, its canvas group and its graphic, each vector once.
    void ApplyTo(Transform& target) const;
};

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
    // The paths the curves animate, each once, in the order they were first set. Paths are
    // only ever added, so a path keeps its index.
    const std::vector<std::string>& Paths() const { return _paths; }
    // Events are kept in time order.
    void AddEvent(AnimationEvent event);
    const std::vector<AnimationEvent>& Events() const { return _events; }

    // Clip time for a running time under a wrap mode (Default and Once clamp).
    static float WrapTime(float time, float length, WrapMode mode);
    // Sets the value of every curve at clip time `time` in the pose of its path: poses[i] for
    // Paths()[i], or poses[slots[i]] when slots are given.
    void Evaluate(float time, std::span<PathPose> poses, std::span<const int> slots = {}) const;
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
    std::vector<std::string> _paths;
    std::vector<AnimationEvent> _events;
};

// Names used in clip data: "localPosition.x", "localScale.y", "localEulerAngles.z", "alpha",
// "color.r" ...
bool ParseClipProperty(std::string_view name, ClipProperty& property);

// Hands an event to the receivers on the object; logs when none takes it.
void SendAnimationEvent(SceneObject* target, const AnimationEvent& event);

}  // namespace platform
