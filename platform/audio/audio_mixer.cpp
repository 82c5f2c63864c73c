/*
 * Builds a mixer from JSON and works out how loud each of its groups is. FromJson and Awake both
 * use Read, which makes the groups and parameters in local lists and installs them once the whole
 * text has been accepted. SetFloat and ClearFloat change only a parameter's current value. Gains
 * are not cached: a group asks its mixer, which multiplies the matching parameters on each call,
 * so a change is heard in the next Gain.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/data/json_tree.h"
#include "platform/core/log.h"
#include "platform/core/types.h"

namespace platform {

// Compares mixer and path rather than addresses, because separate assets can name one group.
bool AudioMixerGroup::SameGroup(const AudioMixerGroup* other) const {
    return other && other->_mixer.Get() == _mixer.Get() && other->_path == _path;
}

// A group without a mixer leaves the sound unchanged.
float AudioMixerGroup::Gain() const { return _mixer ? _mixer->GroupGain(_path) : 1.0f; }

void AudioMixerGroup::RegisterType() {
    Types::Class<AudioMixerGroup, Asset>("platform.AudioMixerGroup")
        .Field("_mixer", &AudioMixerGroup::_mixer)
        .Field("_path", &AudioMixerGroup::_path);
}

void AudioMixer::RegisterType() {
    Types::Class<AudioMixer, Asset>("platform.AudioMixer").Field("_source", &AudioMixer::_source);
}

AudioMixer* AudioMixer::FromJson(std::string_view text) {
    auto* mixer = Asset::Create<AudioMixer>();
    std::string error;
    if (mixer->Read(text, error)) return mixer;
    Log::Error("[AudioMixer] FromJson: " + error);
    Object::DestroyImmediate(mixer);
    return nullptr;
}

void AudioMixer::Awake() {
    if (_source.empty()) return;
    // Stands when the resource is missing, as Read is then skipped; otherwise Read supplies the
    // reason.
    std::string error = "there is no such text resource";
    const std::optional<std::string> text = Resources::LoadText(_source);
    if (!text || !Read(*text, error))
        Log::Error("[AudioMixer] Awake: '" + Name() + "' could not read '" + _source + "': " + error);
}

bool AudioMixer::Read(std::string_view text, std::string& error) {
    data::JsonTree tree;
    if (!data::JsonTree::Parse(text, tree, error)) return false;
    if (!tree.IsObject()) {
        error = "a mixer is an object";
        return false;
    }
    // A mixer made by FromJson is created without a name and takes it from the text; a name
    // already set is kept.
    if (Name().empty()) SetName(tree.GetString("name"));
    std::vector<Ref<AudioMixerGroup>> groups;
    // Groups in tree order; the depth is capped so odd data cannot run the stack out.
    auto addGroup = [&](auto& self, const std::string& name, const std::vector<data::JsonTree>& children,
                        const std::string& parent, int depth) -> bool {
        // The slash separates path parts, so a name containing one could not be told from a nested
        // group.
        if (name.empty() || name.find('/') != std::string::npos) {
            error = "a group needs a name without '/'";
            return false;
        }
        // The root has depth 0, so the limit of 32 allows 33 levels.
        if (depth > MaxGroupDepth) {
            error = "groups are nested too deeply";
            return false;
        }
        auto* group = Asset::Create<AudioMixerGroup>(name);
        group->_mixer = this;
        group->_path = parent.empty() ? name : parent + "/" + name;
        // Added before its children, which puts the root first; MasterGroup relies on that.
        groups.emplace_back(group);
        // A lambda cannot call itself by name, so it receives itself as its first argument.
        for (const data::JsonTree& child : children)
            if (!self(self, child.GetString("name"), child.GetArray("children"), group->_path, depth + 1)) return false;
        return true;
    };
    // A mixer without a group tree still has its master group.
    const data::JsonTree* root = tree.Find("groups");
    const std::vector<data::JsonTree> none;
    bool ok = root ? addGroup(addGroup, root->GetString("name"), root->GetArray("children"), "", 0)
                   : addGroup(addGroup, "Master", none, "", 0);
    std::vector<Parameter> parameters;
    for (const data::JsonTree& p : tree.GetArray("parameters")) {
        // Keeps the error from the group tree instead of replacing it with one about a parameter.
        if (!ok) break;
        Parameter parameter{p.GetString("name"), p.GetString("group"), p.GetFloat("default", 0.0f), 0.0f};
        parameter.value = parameter.defaultValue;
        // An empty group is allowed: the parameter can be set and read, but GroupGain skips it.
        const bool knownGroup =
            parameter.group.empty() || std::any_of(groups.begin(), groups.end(), [&](const auto& g) {
                return g->_path == parameter.group || g->Name() == parameter.group;
            });
        if (parameter.name.empty() || !knownGroup) {
            error = "parameter '" + parameter.name + "' needs a name and a known group";
            ok = false;
            break;
        }
        // GroupGain compares full paths, so "Music" has to become "Master/Music". The slash in
        // that path then keeps a later group also named "Music" from matching, so the first in
        // tree order is used.
        for (const auto& g : groups)  // a group named by its name alone is stored by its path
            if (g->Name() == parameter.group) parameter.group = g->_path;
        parameters.push_back(std::move(parameter));
    }
    if (!ok) {
        // Also removes the groups made before the failure. The mixer's earlier groups and
        // parameters have not been touched at this point.
        for (const auto& g : groups) Object::DestroyImmediate(g.Get());
        return false;
    }
    _groups = std::move(groups);
    _parameters = std::move(parameters);
    return true;
}

// One search for const and non-const mixers; the pointer's constness follows Self. The return type
// is deduced, so the definition must stay above its callers. If two parameters share a name, the
// first is found.
template <typename Self>
auto* AudioMixer::FindIn(Self& self, std::string_view name) {
    for (auto& p : self._parameters)
        if (p.name == name) return &p;
    // The cast gives both returns the same type, as deduction requires. Inside decltype front() is
    // not evaluated, so an empty list is fine.
    return static_cast<decltype(&self._parameters.front())>(nullptr);
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    Parameter* p = FindIn(*this, name);
    if (p) p->value = value;
    return p != nullptr;
}

// An unknown name leaves the caller's value as it was.
bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    const Parameter* p = FindIn(*this, name);
    if (p) value = p->value;
    return p != nullptr;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    Parameter* p = FindIn(*this, name);
    if (p) p->value = p->defaultValue;
    return p != nullptr;
}

std::vector<std::string> AudioMixer::ParameterNames() const {
    std::vector<std::string> names;
    for (const Parameter& p : _parameters) names.push_back(p.name);
    return names;
}

// A plain text search, so "Music" finds "Master/Music" and also its child "Master/Music/Drums".
std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<AudioMixerGroup*> found;
    for (const auto& g : _groups)
        if (g && g->_path.find(subPath) != std::string::npos) found.push_back(g.Get());
    return found;
}

float AudioMixer::GroupGain(std::string_view path) const {
    float gain = 1.0f;
    for (const Parameter& p : _parameters) {
        // Below, the length test guards the index, and the slash test keeps a "Master/Music"
        // parameter from affecting "Master/Music2".
        if (p.group.empty()) continue;
        // The parameter's group is the path itself or one of its parents.
        const bool applies = path == p.group ||
                             (path.size() > p.group.size() && path.starts_with(p.group) && path[p.group.size()] == '/');
        // Decibels to linear: 0 gives 1 and -20 gives 0.1. With -20 on both "Master" and
        // "Master/Music", the latter's gain is 0.1 * 0.1 = 0.01.
        if (applies) gain *= Mathf::Pow(10.0f, p.value / 20.0f);
    }
    return gain;
}

}  // namespace platform
