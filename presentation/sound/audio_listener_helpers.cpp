/*
 * Decides where sound is heard from. One component hands its transform to SoundFacade as the
 * follow target; the other keeps a static list of its instances and, whenever one is enabled or
 * disabled, switches on the listener of the winning instance and switches off the rest.
 */
#include "presentation/sound/audio_listener_helpers.h"

#include <algorithm>

#include "app/statics_reset.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "presentation/sound/sound_facade.h"

namespace VexloEngine {

void MakeAudioListenerFollowThisOnAwake::Awake() { SoundFacade::MakeAudioListenerTrackTransform(GetTransform()); }

void MakeAudioListenerFollowThisOnAwake::RegisterType() {
    platform::Types::Class<MakeAudioListenerFollowThisOnAwake, platform::Behaviour>(
        "VexloEngine.MakeAudioListenerFollowThisOnAwake");
}

void AudioListenerPriority::Awake() {
    InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    _listener = GetComponent<platform::AudioListener>();
    if (!_listener) {
        platform::Log::Error("There is no AudioListener attached to this object", GetSceneObject());
        // An instance without a listener is never registered, so it cannot win the selection and
        // leave the scene silent.
        platform::Object::Destroy(this);
        return;
    }
    RegisterInstance(this);
}

void AudioListenerPriority::OnEnable() { RefreshEnabledInstance(); }
void AudioListenerPriority::OnDisable() { RefreshEnabledInstance(); }
void AudioListenerPriority::OnDestroy() { UnregisterInstance(this); }

void AudioListenerPriority::RegisterInstance(AudioListenerPriority* instance) {
    if (std::find(_instances.begin(), _instances.end(), instance) == _instances.end()) _instances.emplace_back(instance);
}

// The sweep also removes references whose object is already gone.
void AudioListenerPriority::UnregisterInstance(AudioListenerPriority* instance) {
    std::erase_if(_instances, [&](const platform::Ref<AudioListenerPriority>& held) {
        return held.Get() == instance || !held;
    });
}

void AudioListenerPriority::RefreshEnabledInstance() {
    if (_noRefreshCounter > 0) return;
    // The strict comparison below lets the earlier registration win a tie: with priorities 1, 5, 5
    // the second instance is picked. If none is active, picked stays null and all listeners go
    // off.
    AudioListenerPriority* picked = nullptr;
    for (const platform::Ref<AudioListenerPriority>& held : _instances) {
        AudioListenerPriority* instance = held.Get();
        if (!instance || !instance->IsActiveAndEnabled()) continue;
        if (!picked || instance->_priority > picked->_priority) picked = instance;
    }
    // While the counter is above zero, a refresh triggered by switching a listener returns at
    // once. The loop runs over a copy so that instances registering or leaving meanwhile do not
    // invalidate it.
    ++_noRefreshCounter;
    const std::vector<platform::Ref<AudioListenerPriority>> snapshot = _instances;
    for (const platform::Ref<AudioListenerPriority>& held : snapshot)
        if (AudioListenerPriority* instance = held.Get()) instance->SetListenerEnabled(instance == picked);
    --_noRefreshCounter;
}

void AudioListenerPriority::SetListenerEnabled(bool enabled) {
    if (platform::AudioListener* listener = _listener.Get()) listener->SetEnabled(enabled);
}

void AudioListenerPriority::ResetStatics() {
    _instances.clear();
    _noRefreshCounter = 0;
}

void AudioListenerPriority::RegisterType() {
    platform::Types::Class<AudioListenerPriority, platform::Behaviour>("VexloEngine.AudioListenerPriority")
        .Field("_priority", &AudioListenerPriority::_priority);
}

}  // namespace VexloEngine
