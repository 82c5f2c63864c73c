#pragma once
#include <vector>

namespace platform {

namespace data {
struct JsonTree;
}

// One key of a curve: a value at a time, with the slopes on either side of it.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float in, float out)
        : time(time_), value(value_), inTangent(in), outTangent(out) {}
};

// A keyframed curve evaluated by cubic Hermite interpolation between neighbouring keys, held
// at the first and last values outside the keys. An infinite tangent holds the left value up
// to the next key (a step). An empty curve evaluates to 0.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both ends: eases in and out.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return _keys; }
    // Keys are kept sorted by time.
    void SetKeys(std::vector<Keyframe> keys);
    // Index of the inserted key; -1 when a key already sits at that time. Flat tangents.
    int AddKey(float time, float value);
    int AddKey(Keyframe key);
    void RemoveKey(int index);
    int Length() const { return static_cast<int>(_keys.size()); }
    // Time of the last key (0 when empty).
    float Duration() const { return _keys.empty() ? 0.0f : _keys.back().time; }

    // Keys as [[time, value], ...] or [[time, value, inTangent, outTangent], ...]; false (and
    // the curve left empty) when an entry has another shape.
    bool ReadJson(const data::JsonTree& keys);

private:
    std::vector<Keyframe> _keys;
};

}  // namespace platform
