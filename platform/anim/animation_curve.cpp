/*
 * Keeps a list of keyframes in time order and interpolates between them. Evaluate depends on that
 * order to find the two keys around a time, then passes them to Hermite. SetKeys sorts whole
 * lists, including those from the constructor and ReadJson, while AddKey inserts at the sorted
 * place.
 */
#include "platform/anim/animation_curve.h"

#include <algorithm>
#include <cmath>

#include "platform/data/json_tree.h"

namespace platform {
namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

constexpr std::size_t kShortCurve = 8;

// Tangents are slopes per unit of time, so they are scaled by dt to fit t, which runs from 0 to 1.
// For keys (0, 0) and (2, 4) with slope 2 at time 0.5, t is 0.25, m0 and m1 are 4, and the sum is
// 0.5625 + 0.625 - 0.1875 = 1.
float Hermite(const Keyframe& a, const Keyframe& b, float time) {
    const float dt = b.time - a.time;
    // Keys may share a time, and dt is a divisor below.
    if (!(dt > 0.0f)) return a.value;
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float t = (time - a.time) / dt;
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float m0 = a.outTangent * dt;
    const float m1 = b.inTangent * dt;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h01 = -2.0f * t3 + 3.0f * t2;
    const float h11 = t3 - t2;
    return h00 * a.value + h10 * m0 + h01 * b.value + h11 * m1;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    const float slope = timeEnd != timeStart ? (valueEnd - valueStart) / (timeEnd - timeStart) : 0.0f;
    return AnimationCurve({{timeStart, valueStart, 0.0f, slope}, {timeEnd, valueEnd, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve({{timeStart, valueStart}, {timeEnd, valueEnd}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({{timeStart, value}, {timeEnd, value}});
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    if (time <= _keys.front().time) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;
    // The first key past `time`: counted without branches on a short curve, whose search
    // would mispredict as the time runs through it.
    std::size_t upper = 1;
    // The last key is left out of the count because time is already known to lie before it. For
    // keys at 0, 1 and 2 and time 1.5, upper becomes 2.
    if (_keys.size() <= kShortCurve)
        for (std::size_t k = 1; k + 1 < _keys.size(); ++k) upper += _keys[k].time <= time;
    else
        upper = std::min<std::size_t>(
            std::upper_bound(_keys.begin(), _keys.end(), Keyframe(time, 0.0f), ByTime) - _keys.begin(),
            _keys.size() - 1);  // a NaN time is past every key
    return Hermite(_keys[upper - 1], _keys[upper], time);
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // A stable sort keeps keys at the same time in their given order. With keys at 0, 1, 1 and 2
    // the curve jumps at 1 from the first one's value to the second's.
    std::stable_sort(keys.begin(), keys.end(), ByTime);
    _keys = std::move(keys);
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }

int AnimationCurve::AddKey(Keyframe key) {
    auto at = std::lower_bound(_keys.begin(), _keys.end(), key, ByTime);
    if (at != _keys.end() && at->time == key.time) return -1;
    const auto inserted = _keys.insert(at, key);
    return static_cast<int>(inserted - _keys.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < Length()) _keys.erase(_keys.begin() + index);
}

bool AnimationCurve::ReadJson(const data::JsonTree& keys) {
    // Clearing first leaves the curve empty on any failure. An empty array is accepted and gives
    // an empty curve.
    _keys.clear();
    if (!keys.IsArray()) return false;
    std::vector<Keyframe> read;
    for (const data::JsonTree& entry : keys.items) {
        const auto& n = entry.items;
        const bool numbers = std::all_of(n.begin(), n.end(), [](const data::JsonTree& v) { return v.IsNumber(); });
        if (!entry.IsArray() || !numbers || (n.size() != 2 && n.size() != 4)) return false;
        Keyframe key(static_cast<float>(n[0].number), static_cast<float>(n[1].number));
        if (n.size() == 4) {
            key.inTangent = static_cast<float>(n[2].number);
            key.outTangent = static_cast<float>(n[3].number);
        }
        read.push_back(key);
    }
    SetKeys(std::move(read));
    return true;
}

}  // namespace platform
