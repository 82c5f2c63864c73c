#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/resources.h"

namespace platform {

class AudioMixer;

// An output of a mixer that sources are routed to, known by its path from the master group
// ("Master/Music/Music1"). The mixer makes its groups; scene data names one through a settings
// asset {"type": "AudioMixerGroup", "fields": {"_mixer": {"asset": "<mixer>"}, "_path": "..."}}.
class AudioMixerGroup final : public Asset {
public:
    AudioMixerGroup() = default;

    AudioMixer* Mixer() const { return _mixer.Get(); }
    const std::string& Path() const { return _path; }
    // The same group of the same mixer (a scene's group asset and the mixer's own).
    bool SameGroup(const AudioMixerGroup* other) const;
    // Linear gain of the group: its volume parameters and its parents', multiplied.
    float Gain() const;

    static void RegisterType();

private:
    friend class AudioMixer;
    Ref<AudioMixer> _mixer;
    std::string _path;
};

// A mixer asset: a tree of groups and exposed float parameters in decibels. Made by FromJson
// or loaded from a settings asset {"type": "AudioMixer", "fields": {"_source": "<text resource>"}}
// whose text is
// {"name", "groups": {"name": "Master", "children": [{"name": "Music", "children": [...]}]},
//  "parameters": [{"name": "MusicVolume", "default": 0, "group": "Music"}]}
// A parameter with a group is that group's volume.
class AudioMixer final : public Asset {
public:
    static constexpr int MaxGroupDepth = 32;

    AudioMixer() = default;
    static AudioMixer* FromJson(std::string_view text);

    // False for a name that is not exposed.
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float& value) const;
    // Back to the parameter's default value.
    bool ClearFloat(std::string_view name);
    std::vector<std::string> ParameterNames() const;

    // Every group whose path contains subPath (all of them for the empty text), in tree order.
    std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;
    AudioMixerGroup* MasterGroup() const { return _groups.empty() ? nullptr : _groups.front().Get(); }
    // Linear gain of the group at a path (1 for an unknown path).
    float GroupGain(std::string_view path) const;

    static void RegisterType();

protected:
    void Awake() override;

private:
    struct Parameter {
        std::string name;
        std::string group;  // path of the group whose volume it is, or empty
        float defaultValue = 0.0f;
        float value = 0.0f;
    };
    bool Read(std::string_view text, std::string& error);
    template <typename Self>
    static auto* FindIn(Self& self, std::string_view name);

    std::string _source;
    std::vector<Ref<AudioMixerGroup>> _groups;  // tree order
    std::vector<Parameter> _parameters;
};

}  // namespace platform
