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

constexpr std::array<std::pair<std::string_view, ClipProperty>, 14> kPropertyNames{{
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

// Per-object collection of animated components, so each vector is written once.
struct Channels {
    std::array<float, 3> position{}, scale{}, euler{};
    std::array<bool, 3> hasPosition{}, hasScale{}, hasEuler{};
    std::optional<float> alpha;
    std::array<float, 4> color{};
    std::array<bool, 4> hasColor{};
};

template <typename Vec>
Vec Override(Vec current, const std::array<float, 3>& values, const std::array<bool, 3>& has) {
    if (has[0]) current.x = values[0];
    if (has[1]) current.y = values[1];
    if (has[2]) current.z = values[2];
    return current;
}

void Collect(Channels& c, ClipProperty property, float value) {
    const int p = static_cast<int>(property);
    if (p <= static_cast<int>(ClipProperty::LocalPositionZ)) {
        c.position[p] = value;
        c.hasPosition[p] = true;
    } else if (p <= static_cast<int>(ClipProperty::LocalScaleZ)) {
        c.scale[p - 3] = value;
        c.hasScale[p - 3] = true;
    } else if (p <= static_cast<int>(ClipProperty::LocalEulerZ)) {
        c.euler[p - 6] = value;
        c.hasEuler[p - 6] = true;
    } else if (property == ClipProperty::Alpha) {
        c.alpha = value;
    } else {
        const int channel = p - static_cast<int>(ClipProperty::ColorR);
        c.color[channel] = value;
        c.hasColor[channel] = true;
    }
}

bool Any(const std::array<bool, 3>& has) { return has[0] || has[1] || has[2]; }

void ApplyChannels(Transform* t, const Channels& c) {
    if (Any(c.hasPosition)) t->SetLocalPosition(Override(t->LocalPosition(), c.position, c.hasPosition));
    if (Any(c.hasScale)) t->SetLocalScale(Override(t->LocalScale(), c.scale, c.hasScale));
    if (Any(c.hasEuler)) t->SetLocalEulerAngles(Override(t->LocalEulerAngles(), c.euler, c.hasEuler));
    if (c.alpha)
        if (auto* group = t->GetComponent<CanvasGroup>()) group->SetAlpha(*c.alpha);
    if (c.hasColor[0] || c.hasColor[1] || c.hasColor[2] || c.hasColor[3])
        if (auto* graphic = t->GetComponent<Graphic>()) {
            Color color = graphic->GetColor();
            float* channels[] = {&color.r, &color.g, &color.b, &color.a};
            for (int i = 0; i < 4; ++i)
                if (c.hasColor[i]) *channels[i] = c.color[i];
            graphic->SetColor(color);
        }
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

void AnimationClip::SetCurve(const std::string& path, ClipProperty property, AnimationCurve curve) {
    _length = std::max(_length, curve.Duration());
    for (ClipCurve& c : _curves)
        if (c.path == path && c.property == property) {
            c.curve = std::move(curve);
            return;
        }
    _curves.push_back({path, property, std::move(curve)});
}

void AnimationClip::AddEvent(AnimationEvent event) {
    auto at = std::upper_bound(_events.begin(), _events.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    _events.insert(at, std::move(event));
}

float AnimationClip::WrapTime(float time, float length, WrapMode mode) {
    if (!(length > 0.0f)) return 0.0f;
    switch (mode) {
        case WrapMode::Loop: return Mathf::Repeat(time, length);
        case WrapMode::PingPong: return Mathf::PingPong(time, length);
        default: return Mathf::Clamp(time, 0.0f, length);
    }
}

void AnimationClip::Evaluate(float time, Pose& pose) const {
    for (const ClipCurve& c : _curves) pose.push_back({c.path, c.property, c.curve.Evaluate(time)});
}

void AnimationClip::Sample(SceneObject* root, float time) const {
    if (_curves.empty()) return;
    Pose pose;
    Evaluate(time, pose);
    PoseTargets targets;
    ApplyPose(root, pose, targets);
}

void AnimationClip::FireEvents(SceneObject* root, double from, double to, WrapMode mode, bool includeFrom) const {
    if (_events.empty() || !root) return;
    const bool backwards = to < from;
    const double lo = backwards ? to : from;
    const double hi = backwards ? from : to;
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
        first = std::max(first, last - kMaxEventPeriods);
        for (double k = first; k <= last; k += 1.0) {
            consider(k * period + e.time, e);
            if (mode == WrapMode::PingPong && e.time != _length) consider(k * period + period - e.time, e);
        }
    }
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
    if (const data::JsonTree* length = tree.Find("length"); length && length->IsNumber())
        SetLength(static_cast<float>(length->number));
    return true;
}

Pose BlendPoses(const Pose& a, const Pose& b, float weight) {
    Pose out = a;
    for (const PoseValue& v : b) {
        auto same = std::find_if(out.begin(), out.end(),
                                 [&](const PoseValue& o) { return o.property == v.property && o.path == v.path; });
        if (same == out.end())
            out.push_back(v);
        else
            same->value = Mathf::LerpUnclamped(same->value, v.value, weight);
    }
    return out;
}

Transform* PoseTargets::Find(SceneObject* root, const std::string& path) {
    const std::uint64_t version = root->GetTransform()->HierarchyVersion();
    if (_root.Get() != root || _version != version) {
        _targets.clear();
        _root = root;
        _version = version;
    }
    auto it = std::find_if(_targets.begin(), _targets.end(), [&](const Target& t) { return t.path == path; });
    if (it != _targets.end() && (!it->named || it->transform)) return it->transform.Get();
    Transform* t = path.empty() ? root->GetTransform() : root->GetTransform()->Find(path);
    if (it == _targets.end()) it = _targets.insert(_targets.end(), Target{path, nullptr, false});
    it->transform = t;
    it->named = t != nullptr;
    return t;
}

void ApplyPose(SceneObject* root, const Pose& pose, PoseTargets& found) {
    if (!root) return;
    // The list is kept from one call to the next so that a frame's poses allocate nothing; a
    // call made while it is in use starts a list of its own.
    static std::vector<std::pair<const std::string*, Channels>> kept;
    std::vector<std::pair<const std::string*, Channels>> targets = std::move(kept);
    targets.clear();
    for (const PoseValue& v : pose) {
        auto it = std::find_if(targets.begin(), targets.end(), [&](const auto& t) { return *t.first == v.path; });
        if (it == targets.end()) {
            targets.emplace_back(&v.path, Channels{});
            it = targets.end() - 1;
        }
        Collect(it->second, v.property, v.value);
    }
    for (const auto& [path, channels] : targets) {
        if (Transform* t = found.Find(root, *path)) ApplyChannels(t, channels);
    }
    kept = std::move(targets);
}

void SendAnimationEvent(SceneObject* target, const AnimationEvent& event) {
    if (!target) return;
    bool handled = false;
    for (AnimationEventReceiver* receiver : target->GetComponents<AnimationEventReceiver>())
        handled = receiver->OnAnimationEvent(event) || handled;
    if (!handled)
        Log::Error("[Animation] SendAnimationEvent: event '" + event.functionName + "' on '" + target->Name() +
                   "' has no receiver");
}

}  // namespace platform
