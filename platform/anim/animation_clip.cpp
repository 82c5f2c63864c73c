/*
 * Turns keyframed curves and timed events into values and calls on a scene object and its
 * children. Curves are evaluated into one PathPose per path, whose bit mask records which
 * properties hold a value, and ApplyTo then writes the pose to the scene. Events take a separate
 * route: FireEvents finds those that a move of the running time crossed, and SendAnimationEvent
 * offers each to the object's receivers. Read builds a clip from JSON through SetCurve and
 * AddEvent, so path indices and event order hold for loaded clips too.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/data/json_tree.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/core/types.h"
#include "platform/text/convert.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace platform {
namespace {

// The size comes from the enum, so a new property needs a row here. A missing row would become an
// empty name paired with the first property.
constexpr std::array<std::pair<std::string_view, ClipProperty>, kClipPropertyCount> kPropertyNames{{
    {"localPosition.x", ClipProperty::LocalPositionX},
    {"localPosition.y", ClipProperty::LocalPositionY},
    {"localPosition.z", ClipProperty::LocalPositionZ},
    {"localScale.x", ClipProperty::LocalScaleX},
    {"localScale.y", ClipProperty::LocalScaleY},
    {"localScale.z", ClipProperty::LocalScaleZ},
    {"localEulerAngles.x", ClipProperty::LocalEulerX},
    {"localEulerAngles.y", ClipProperty::LocalEulerY},
    {"localEulerAngles.z", ClipProperty::LocalEulerZ},
    {"alpha", ClipProperty::Alpha},
    {"color.r", ClipProperty::ColorR},
    {"color.g", ClipProperty::ColorG},
    {"color.b", ClipProperty::ColorB},
    {"color.a", ClipProperty::ColorA},
}};

// The most wrap periods whose events one step fires (a huge speed skips the older ones).
constexpr double kMaxEventPeriods = 16.0;

// Replaces the components whose bits are set and keeps the rest of current. This needs x, y and z
// to be neighbours in ClipProperty: for LocalScaleX at is 3, and y comes from slot 4.
template <typename Vec>
Vec Override(Vec current, const PathPose& pose, ClipProperty first) {
    const int at = static_cast<int>(first);
    if (pose.set & 1u << at) current.x = pose.values[at];
    if (pose.set & 1u << (at + 1)) current.y = pose.values[at + 1];
    if (pose.set & 1u << (at + 2)) current.z = pose.values[at + 2];
    return current;
}

// Mask for count neighbouring properties: Bits(LocalScaleX, 3) is (8 - 1) << 3 = 56, that is bits
// 3, 4 and 5.
constexpr std::uint16_t Bits(ClipProperty first, int count) {
    return static_cast<std::uint16_t>(((1u << count) - 1u) << static_cast<int>(first));
}

}  // namespace

bool ParseClipProperty(std::string_view name, ClipProperty& property) {
    for (const auto& [text, value] : kPropertyNames)
        if (text == name) {
            property = value;
            return true;
        }
    return false;
}

void PathPose::Blend(const PathPose& other, float weight) {
    for (int p = 0; p < kClipPropertyCount; ++p) {
        const std::uint16_t bit = static_cast<std::uint16_t>(1u << p);
        if (!(other.set & bit)) continue;
        // An unset slot holds no real value to mix from, so the other side is copied whole. With 2
        // here, 6 there and weight 0.25 the result is 3.
        values[p] = set & bit ? Mathf::LerpUnclamped(values[p], other.values[p], weight) : other.values[p];
    }
    set |= other.set;
}

// Each vector is read, merged and written back, so a curve on y alone keeps the object's own x and
// z. Alpha and colour are skipped when the component is absent.
void PathPose::ApplyTo(Transform& t) const {
    if (set & Bits(ClipProperty::LocalPositionX, 3))
        t.SetLocalPosition(Override(t.LocalPosition(), *this, ClipProperty::LocalPositionX));
    if (set & Bits(ClipProperty::LocalScaleX, 3))
        t.SetLocalScale(Override(t.LocalScale(), *this, ClipProperty::LocalScaleX));
    if (set & Bits(ClipProperty::LocalEulerX, 3))
        t.SetLocalEulerAngles(Override(t.LocalEulerAngles(), *this, ClipProperty::LocalEulerX));
    if (set & Bits(ClipProperty::Alpha, 1))
        if (auto* group = t.GetComponent<CanvasGroup>()) group->SetAlpha(values[static_cast<int>(ClipProperty::Alpha)]);
    if (set & Bits(ClipProperty::ColorR, 4))
        if (auto* graphic = t.GetComponent<Graphic>()) {
            Color color = graphic->GetColor();
            float* channels[] = {&color.r, &color.g, &color.b, &color.a};
            for (int i = 0; i < 4; ++i) {
                const int p = static_cast<int>(ClipProperty::ColorR) + i;
                if (set & 1u << p) *channels[i] = values[p];
            }
            graphic->SetColor(color);
        }
}

void AnimationClip::SetCurve(const std::string& path, ClipProperty property, AnimationCurve curve) {
    // The length only grows here, so replacing a curve by a shorter one does not bring it back
    // down.
    _length = std::max(_length, curve.Duration());
    for (ClipCurve& c : _curves)
        if (c.path == path && c.property == property) {
            c.curve = std::move(curve);
            return;
        }
    auto known = std::find(_paths.begin(), _paths.end(), path);
    // Appending keeps the pathIndex already stored in other curves right.
    if (known == _paths.end()) known = _paths.insert(_paths.end(), path);
    _curves.push_back({path, property, std::move(curve), static_cast<int>(known - _paths.begin())});
}

void AnimationClip::AddEvent(AnimationEvent event) {
    // upper_bound puts an event after those already at its time, so equal times keep the order in
    // which they were added.
    auto at = std::upper_bound(_events.begin(), _events.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    _events.insert(at, std::move(event));
}

float AnimationClip::WrapTime(float time, float length, WrapMode mode) {
    // The negated test also catches a NaN length, along with zero and negative ones.
    if (!(length > 0.0f)) return 0.0f;
    switch (mode) {
        case WrapMode::Loop: return Mathf::Repeat(time, length);
        case WrapMode::PingPong: return Mathf::PingPong(time, length);
        default: return Mathf::Clamp(time, 0.0f, length);
    }
}

// The poses are not cleared first, so bits set by earlier calls stay set. Without slots, poses
// needs an entry per path; with them, slots does, and each slot must lie inside poses.
void AnimationClip::Evaluate(float time, std::span<PathPose> poses, std::span<const int> slots) const {
    for (const ClipCurve& c : _curves)
        poses[slots.empty() ? c.pathIndex : slots[c.pathIndex]].Set(c.property, c.curve.Evaluate(time));
}

void AnimationClip::Sample(SceneObject* root, float time) const {
    if (_curves.empty() || !root) return;
    std::vector<PathPose> poses(_paths.size());
    Evaluate(time, poses);
    for (std::size_t p = 0; p < _paths.size(); ++p)
        if (Transform* t = root->GetTransform()->Find(_paths[p])) poses[p].ApplyTo(*t);
}

// Works on unwrapped running time: each event is placed at its due times in the periods touched,
// and those in range are sorted and sent. For a loop of length 0.5 moving from 0.2 to 0.8, periods
// 0 and 1 are visited and an event at 0.25 fires at 0.25 and 0.75.
void AnimationClip::FireEvents(SceneObject* root, double from, double to, WrapMode mode, bool includeFrom) const {
    if (_events.empty() || !root) return;
    const bool backwards = to < from;
    const double lo = backwards ? to : from;
    const double hi = backwards ? from : to;
    // Moving backwards, from is the high end, so the two ends swap rules. A step ending at 1.0
    // fires an event there, and the next one, without includeFrom, does not repeat it.
    const bool includeLo = backwards || includeFrom;
    const bool includeHi = !backwards || includeFrom;
    const double length = _length;
    const bool loops = (mode == WrapMode::Loop || mode == WrapMode::PingPong) && length > 0.0;
    const double period = mode == WrapMode::PingPong ? 2.0 * length : length;

    std::vector<std::pair<double, const AnimationEvent*>> due;
    auto consider = [&](double at, const AnimationEvent& e) {
        const bool afterLo = includeLo ? at >= lo : at > lo;
        const bool beforeHi = includeHi ? at <= hi : at < hi;
        if (afterLo && beforeHi) due.emplace_back(at, &e);
    };
    for (const AnimationEvent& e : _events) {
        if (e.time < 0.0f || e.time > _length) continue;
        if (!loops) {
            consider(e.time, e);
            continue;
        }
        double first = std::floor(lo / period);
        const double last = std::floor(hi / period);
        // Bounds the work of a very long step: with last at 100, the scan starts no earlier than
        // period 84.
        first = std::max(first, last - kMaxEventPeriods);
        for (double k = first; k <= last; k += 1.0) {
            consider(k * period + e.time, e);
            // The return leg meets the event mirrored: with length 1 and time 0.25, the second hit
            // is at 2 - 0.25 = 1.75. At the full length both formulas give the same time, so the
            // second is left out.
            if (mode == WrapMode::PingPong && e.time != _length) consider(k * period + period - e.time, e);
        }
    }
    // The times were gathered event by event, so they must be sorted to fire in the order met.
    std::stable_sort(due.begin(), due.end(),
                     [&](const auto& a, const auto& b) { return backwards ? a.first > b.first : a.first < b.first; });
    Ref<SceneObject> alive(root);
    for (const auto& [at, e] : due) {
        if (!alive) return;
        SendAnimationEvent(alive.Get(), *e);
    }
}

AnimationClip* AnimationClip::Create(std::string name) { return Asset::Create<AnimationClip>(std::move(name)); }

void AnimationClip::RegisterType() {
    Types::Class<AnimationClip, Asset>("platform.AnimationClip").Field("_source", &AnimationClip::_source);
}

void AnimationClip::Awake() {
    if (_source.empty()) return;
    const std::optional<std::string> text = Resources::LoadText(_source);
    data::JsonTree tree;
    std::string error;
    if (!text || !data::JsonTree::Parse(*text, tree, error) || !Read(tree))
        Log::Error("[AnimationClip] Awake: '" + Name() + "' could not read '" + _source + "'" +
                   (error.empty() ? std::string() : ": " + error));
}

AnimationClip* AnimationClip::FromJson(std::string_view text) {
    data::JsonTree tree;
    std::string error;
    if (!data::JsonTree::Parse(text, tree, error)) {
        Log::Error("[AnimationClip] FromJson: " + error);
        return nullptr;
    }
    return FromJsonTree(tree);
}

AnimationClip* AnimationClip::FromJsonTree(const data::JsonTree& tree) {
    // Read fills an existing clip and names it in its messages, so the clip comes first and is
    // destroyed if the data is rejected.
    AnimationClip* clip = Create(tree.GetString("name"));
    if (clip->Read(tree)) return clip;
    Object::DestroyImmediate(clip);
    return nullptr;
}

bool AnimationClip::Read(const data::JsonTree& tree) {
    if (!tree.IsObject()) {
        Log::Error("[AnimationClip] FromJson: a clip is an object");
        return false;
    }
    const std::string wrap = tree.GetString("wrapMode", "Default");
    if (!TryParse(wrap, _wrapMode)) {
        Log::Error("[AnimationClip] FromJson: unknown wrap mode '" + wrap + "' in clip '" + Name() + "'");
        return false;
    }
    for (const data::JsonTree& c : tree.GetArray("curves")) {
        ClipProperty property;
        const std::string name = c.GetString("property");
        AnimationCurve curve;
        const data::JsonTree* keys = c.Find("keys");
        if (!ParseClipProperty(name, property) || !keys || !curve.ReadJson(*keys)) {
            Log::Error("[AnimationClip] FromJson: bad curve '" + name + "' in clip '" + Name() + "'");
            return false;
        }
        SetCurve(c.GetString("path"), property, std::move(curve));
    }
    for (const data::JsonTree& e : tree.GetArray("events")) {
        AnimationEvent event;
        event.time = e.GetFloat("time", 0.0f);
        event.functionName = e.GetString("function");
        event.stringParameter = e.GetString("string");
        event.floatParameter = e.GetFloat("float", 0.0f);
        event.intParameter = text::SaturateToInt32(e.GetNumber("int", 0.0));
        if (event.functionName.empty()) {
            Log::Error("[AnimationClip] FromJson: an event without a function in clip '" + Name() + "'");
            return false;
        }
        AddEvent(std::move(event));
    }
    // Must follow the curves, because SetCurve raises the length. Applied last, an explicit length
    // wins even when it is shorter than the curves.
    if (const data::JsonTree* length = tree.Find("length"); length && length->IsNumber())
        SetLength(static_cast<float>(length->number));
    return true;
}

void SendAnimationEvent(SceneObject* target, const AnimationEvent& event) {
    if (!target) return;
    // A receiver may end the object, and the receivers after it with it.
    const Ref<SceneObject> alive(target);
    bool handled = false;
    for (AnimationEventReceiver* receiver : target->GetComponents<AnimationEventReceiver>()) {
        // The call stands left of || so that each receiver is asked even after another has handled
        // the event.
        handled = receiver->OnAnimationEvent(event) || handled;
        if (!alive) return;
    }
    if (!handled)
        Log::Error("[Animation] SendAnimationEvent: event '" + event.functionName + "' on '" + target->Name() +
                   "' has no receiver");
}

}  // namespace platform
