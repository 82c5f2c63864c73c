/*
 * Turns controller JSON into the tables an animator runs on, with the names in transitions and
 * conditions resolved to indices. FromJson and Awake both go through Read, which works in order of
 * dependence: parameters, then clips, then for each layer its states before its transitions, since
 * later steps look up names the earlier ones stored. The first fault stops the read, leaves its
 * message in the error string and makes Read empty the tables again. BindClipPaths comes last,
 * pooling the clips' paths into one list, and can be called again when a clip has grown.
 */
#include "platform/anim/animator_controller.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "platform/data/json_tree.h"
#include "platform/core/log.h"
#include "platform/core/types.h"
#include "platform/text/convert.h"

namespace platform {
namespace {

// Compared with "from" before any state lookup, so a real state of this name could be a
// destination but never the source of a transition of its own.
constexpr std::string_view kAnyState = "Any State";

// Equals and NotEqual take Int only, so a Float parameter can be tested with Greater or Less but
// not for equality. A mode without a case here ends at the final false and is refused.
bool ConditionFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
        case AnimatorConditionMode::If:
        case AnimatorConditionMode::IfNot:
            return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        case AnimatorConditionMode::Greater:
        case AnimatorConditionMode::Less:
            return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        case AnimatorConditionMode::Equals:
        case AnimatorConditionMode::NotEqual: return type == AnimatorParameterType::Int;
    }
    return false;
}

// Reads a controller; every fault goes to `error` and stops the read.
class ControllerReader {
public:
    explicit ControllerReader(std::string& error) : _error(error) {}

    // Always returns false, so a caller can report and leave in one statement: return Fail(...).
    bool Fail(std::string message) {
        _error = std::move(message);
        return false;
    }

    // A number fills both the float and the int default whatever the declared type, so 2 gives
    // 2.0f and 2. A bool default comes only from a JSON bool: the number 1 on a Bool parameter
    // leaves it false. Without "default" the struct's zeros stand.
    bool ReadParameter(const data::JsonTree& p, AnimatorParameter& out) {
        out.name = p.GetString("name");
        out.nameHash = AnimatorStringToHash(out.name);
        const std::string type = p.GetString("type");
        if (out.name.empty() || !TryParse(type, out.type))
            return Fail("parameter '" + out.name + "' has no valid type ('" + type + "')");
        const data::JsonTree* value = p.Find("default");
        if (!value) return true;
        if (value->IsNumber()) {
            out.defaultFloat = static_cast<float>(value->number);
            out.defaultInt = text::SaturateToInt32(value->number);
        }
        if (value->kind == data::JsonTree::Kind::Bool) out.defaultBool = value->boolean;
        return true;
    }

    // Needs all the layer's states and the controller's parameters in place, since it stores
    // indices into both. Destinations are looked up in this layer alone, so a transition cannot
    // cross layers. "from" is left to the caller, which picks the list the result goes into.
    bool ReadTransition(const AnimatorController& controller, const data::JsonTree& t, const AnimatorLayer& layer,
                        AnimatorTransition& out) {
        const std::string to = t.GetString("to");
        out.destination = FindState(layer, to);
        if (out.destination < 0) return Fail("transition to unknown state '" + to + "'");
        out.duration = std::max(0.0f, t.GetFloat("duration", 0.0f));
        out.offset = t.GetFloat("offset", 0.0f);
        out.hasExitTime = t.GetBool("hasExitTime", false);
        out.exitTime = t.GetFloat("exitTime", 1.0f);
        out.canTransitionToSelf = t.GetBool("canTransitionToSelf", true);
        for (const data::JsonTree& c : t.GetArray("conditions")) {
            AnimatorCondition condition;
            const std::string mode = c.GetString("mode");
            const std::string parameter = c.GetString("parameter");
            if (!TryParse(mode, condition.mode)) return Fail("unknown condition mode '" + mode + "'");
            condition.parameter = controller.FindParameter(parameter);
            if (condition.parameter < 0) return Fail("condition on unknown parameter '" + parameter + "'");
            // Must follow the check for a negative index, as -1 would read outside the parameter
            // list.
            if (!ConditionFits(condition.mode, controller.Parameters()[condition.parameter].type))
                return Fail("condition '" + mode + "' does not fit parameter '" + parameter + "'");
            condition.threshold = c.GetFloat("threshold", 0.0f);
            out.conditions.push_back(condition);
        }
        return true;
    }

    // Takes a bare string as the type name or an object with "type" and "fields". The type name is
    // only checked for being non-empty, not for being registered. The spec joins the state once
    // every field has been converted.
    bool ReadBehaviour(const data::JsonTree& b, AnimatorState& state) {
        StateBehaviourSpec spec;
        spec.type = b.IsString() ? b.string : b.GetString("type");
        if (spec.type.empty()) return Fail("a behaviour of state '" + state.name + "' has no type");
        if (const data::JsonTree* fields = b.Find("fields"); fields && fields->IsObject())
            for (const auto& [name, value] : fields->members) {
                switch (value.kind) {
                    case data::JsonTree::Kind::String: spec.fields.emplace_back(name, Value(value.string)); break;
                    case data::JsonTree::Kind::Number: spec.fields.emplace_back(name, Value(value.number)); break;
                    case data::JsonTree::Kind::Bool: spec.fields.emplace_back(name, Value(value.boolean)); break;
                    default:
                        return Fail("field '" + name + "' of behaviour '" + spec.type +
                                    "' is not a text, number or bool");
                }
            }
        state.behaviours.push_back(std::move(spec));
        return true;
    }

    // Returns -1 when nothing matches. Read also calls it on the half-built layer to catch
    // repeated names; as states are only appended, an index found stays valid.
    static int FindState(const AnimatorLayer& layer, std::string_view name) {
        for (std::size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].name == name) return static_cast<int>(i);
        return -1;
    }

private:
    std::string& _error;
};

}  // namespace

// The bytes must be unsigned: a signed char of 0x80 or more would be sign-extended and change the
// upper bits of the hash. The multiplication wraps modulo 2^32 by design of the type. An empty
// name yields the start value, 2166136261, which reads as -2128831035 when signed.
int AnimatorStringToHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return std::bit_cast<std::int32_t>(hash);
}

void AnimatorController::BindClipPaths() {
    for (AnimatorLayer& layer : _layers)
        for (AnimatorState& state : layer.states) {
            const AnimationClip* clip = state.clipAsset.Get();
            if (!clip) continue;
            // Starting at the number of indices already stored makes a repeated call add only the
            // new paths. For two states whose clips have the paths {"", "Arm"} and {"Leg", ""},
            // the pool becomes {"", "Arm", "Leg"} and the states get {0, 1} and {2, 0}.
            for (std::size_t p = state.clipPaths.size(); p < clip->Paths().size(); ++p) {
                auto known = std::find(_paths.begin(), _paths.end(), clip->Paths()[p]);
                // The insertion may reallocate the pool, so the iterator it returns must replace
                // the old one before the index is computed.
                if (known == _paths.end()) known = _paths.insert(_paths.end(), clip->Paths()[p]);
                state.clipPaths.push_back(static_cast<int>(known - _paths.begin()));
            }
        }
}

AnimationClip* AnimatorController::FindClip(std::string_view name) const {
    for (const auto& clip : _clips)
        if (clip && clip->Name() == name) return clip.Get();
    return nullptr;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(int nameHash) const {
    for (std::size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

void AnimatorController::RegisterType() {
    Types::Class<AnimatorController, Asset>("platform.AnimatorController")
        .Field("_source", &AnimatorController::_source);
}

// Without a source there is nothing to load, as for a controller that FromJson fills directly. On
// failure the asset stays alive but empty, whereas FromJson destroys its object.
void AnimatorController::Awake() {
    if (_source.empty()) return;
    // Stands only when the resource is missing; a failing Read puts its own message in its place.
    std::string error = "there is no such text resource";
    const std::optional<std::string> text = Resources::LoadText(_source);
    if (!text || !Read(*text, error))
        Log::Error("[AnimatorController] Awake: '" + Name() + "' could not read '" + _source + "': " + error);
}

AnimatorController* AnimatorController::FromJson(std::string_view text) {
    AnimatorController* controller = Asset::Create<AnimatorController>();
    std::string error;
    if (controller->Read(text, error)) return controller;
    Log::Error("[AnimatorController] FromJson: " + error);
    Object::DestroyImmediate(controller);
    return nullptr;
}

bool AnimatorController::Read(std::string_view text, std::string& error) {
    data::JsonTree tree;
    AnimatorController* controller = this;
    ControllerReader reader(error);
    // The steps sit in a lambda so that every early return ends at the one cleanup below.
    auto read = [&]() -> bool {
        if (!data::JsonTree::Parse(text, tree, error)) return false;
        if (!tree.IsObject()) return reader.Fail("a controller is an object");
        // A name the asset already has wins over the one in the JSON.
        if (controller->Name().empty()) controller->SetName(tree.GetString("name"));
        for (const data::JsonTree& p : tree.GetArray("parameters")) {
            AnimatorParameter parameter;
            if (!reader.ReadParameter(p, parameter)) return false;
            if (controller->FindParameter(parameter.name) >= 0)
                return reader.Fail("parameter '" + parameter.name + "' is declared twice");
            controller->_parameters.push_back(std::move(parameter));
        }
        for (const data::JsonTree& c : tree.GetArray("clips")) {
            AnimationClip* clip = AnimationClip::FromJsonTree(c);
            if (!clip) return reader.Fail("a clip could not be read");
            controller->_clips.emplace_back(clip);
        }
        for (const data::JsonTree& l : tree.GetArray("layers")) {
            AnimatorLayer layer;
            layer.name = l.GetString("name", "Base Layer");
            for (const data::JsonTree& s : l.GetArray("states")) {
                AnimatorState state;
                state.name = s.GetString("name");
                // Checked before the state is appended, otherwise it would find itself.
                if (state.name.empty() || ControllerReader::FindState(layer, state.name) >= 0)
                    return reader.Fail("a state of layer '" + layer.name + "' has no name or a repeated one");
                state.nameHash = AnimatorStringToHash(state.name);
                state.fullPathHash = AnimatorStringToHash(layer.name + "." + state.name);
                state.clip = s.GetString("clip");
                AnimationClip* clip = controller->FindClip(state.clip);
                state.clipAsset = clip;
                if (!state.clip.empty() && !clip)
                    return reader.Fail("state '" + state.name + "' plays unknown clip '" + state.clip + "'");
                state.length = s.GetFloat("length", clip ? clip->Length() : 1.0f);
                state.speed = s.GetFloat("speed", 1.0f);
                state.loop = s.GetBool("loop", clip && clip->GetWrapMode() == WrapMode::Loop);
                for (const data::JsonTree& b : s.GetArray("behaviours"))
                    if (!reader.ReadBehaviour(b, state)) return false;
                layer.states.push_back(std::move(state));
            }
            // Must come before front() below, which needs at least one state.
            if (layer.states.empty()) return reader.Fail("layer '" + layer.name + "' has no states");
            const std::string defaultState = l.GetString("defaultState", layer.states.front().name);
            layer.defaultState = ControllerReader::FindState(layer, defaultState);
            if (layer.defaultState < 0) return reader.Fail("unknown default state '" + defaultState + "'");
            // Read after all the states, so "to" and "from" may name them in any order.
            for (const data::JsonTree& t : l.GetArray("transitions")) {
                AnimatorTransition transition;
                if (!reader.ReadTransition(*controller, t, layer, transition)) return false;
                const std::string from = t.GetString("from");
                if (from == kAnyState) {
                    layer.anyStateTransitions.push_back(std::move(transition));
                    continue;
                }
                const int source = ControllerReader::FindState(layer, from);
                if (source < 0) return reader.Fail("transition from unknown state '" + from + "'");
                layer.states[source].transitions.push_back(std::move(transition));
            }
            auto timed = [](const std::vector<AnimatorTransition>& list) {
                return std::any_of(list.begin(), list.end(), [](const AnimatorTransition& t) { return t.hasExitTime; });
            };
            const bool anyTimed = timed(layer.anyStateTransitions);
            // Waits until every transition has been sorted into its list. In a layer where only
            // Poked has an exit-time transition, Poked alone is marked; a single timed any-state
            // transition would mark all the states.
            for (AnimatorState& state : layer.states) state.timedExits = anyTimed || timed(state.transitions);
            controller->_layers.push_back(std::move(layer));
        }
        if (controller->_layers.empty()) return reader.Fail("a controller needs a layer");
        // Walks _layers, so it can only run once they have been moved in.
        controller->BindClipPaths();
        return true;
    };
    if (read()) return true;
    // The clips made so far are destroyed while the list still names them; clearing it first would
    // leave no way to reach them from here.
    for (const Ref<AnimationClip>& clip : _clips) Object::DestroyImmediate(clip.Get());
    _parameters.clear();
    _layers.clear();
    _clips.clear();
    _paths.clear();
    return false;
}

}  // namespace platform
