#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"
#include "presentation/sound/sound_spawn_behaviour.h"

namespace VexloEngine {

// One effect group as the sound data configures it.
struct SoundFacadeSoundEffectInfo {
    std::string soundGroupName;
    std::vector<platform::Ref<platform::AudioClip>> audioClips;
    platform::Ref<platform::AudioMixerGroup> mixer;
    int32_t poolPriority = 0;  // a larger number may steal from a smaller one in a full pool
    float volume = 1.0f;
    float pitch = 1.0f;
    float pan = 0.0f;
    float space = 0.0f;  // spatial blend, 0 (2D) .. 1 (3D)
    float reverbZoneMix = 1.0f;
    float dopplerLevel = 0.0f;
    platform::AudioRolloffMode rolloffMode = platform::AudioRolloffMode::Logarithmic;
    float minDistance = 1.0f;
    float spread = 0.0f;
    float maxDistance = 500.0f;

    // A uniformly random clip, or none.
    platform::AudioClip* GetClip() const;
    // The record's settings onto a source (clip, output and loop aside).
    void ApplyTo(platform::AudioSource& source) const;

    static void RegisterType();
};

class SoundFacadePooledElement;
using SoundEffectCompletedAction = std::function<void(const SoundFacadeSoundEffectInfo&)>;
using PooledElementCompletedAction = std::function<void(SoundFacadePooledElement*)>;

// One audio source on its own child object of the sound manager: loads an effect, starts it at
// once or after a delay in real time, follows a transform, and hands itself back at the end.
class SoundFacadePooledElement : public platform::Behaviour {
public:
    platform::AudioSource* _pAudioSource() const { return _audioSource.Get(); }
    void _pAudioSource(platform::AudioSource* source) { _audioSource = source; }
    const std::optional<std::string>& _pTag() const { return _tag; }
    void _pTag(std::optional<std::string> tag) { _tag = std::move(tag); }
    int32_t _pPriority() const { return _soundEffectInfo ? _soundEffectInfo->poolPriority : 0; }
    const SoundFacadeSoundEffectInfo* _pSoundEffectInfo() const { return _soundEffectInfo.get(); }
    platform::Transform* _pTrackableTransform() const { return _trackableTransform.Get(); }

    // The element keeps the record for as long as it plays.
    platform::AudioSource* LoadAudio(std::shared_ptr<const SoundFacadeSoundEffectInfo> src, float delay,
                                     PooledElementCompletedAction onCompleted,
                                     SoundEffectCompletedAction onCompletedBespoke, std::optional<std::string> tagName,
                                     std::shared_ptr<SoundSpawnBehaviourBase> soundSpawnBehaviour,
                                     platform::Vector3 position, platform::Transform* tf, bool isModified, bool isLoop);
    void UpdateElement();
    void PostUpdateElement();
    // A sound that has not started yet completes on the next step without playing.
    void Stop();
    // The stolen sound's caller is never told.
    void OnHijack();

    // Whether the source's current clip has that name (a source without a clip has none).
    bool PlaysClip(std::string_view clipName) const;

    static void RegisterType();

private:
    void StartPlaying();

    platform::Ref<platform::AudioSource> _audioSource;
    std::shared_ptr<const SoundFacadeSoundEffectInfo> _soundEffectInfo;
    PooledElementCompletedAction _onCompleted;
    SoundEffectCompletedAction _onCompletedBespoke;
    std::optional<std::string> _tag;
    float _startTime = 0.0f;
    bool _startedPlaying = false;
    platform::Ref<platform::Transform> _trackableTransform;
    std::shared_ptr<SoundSpawnBehaviourBase> _spawnBehaviour;
};

// A fixed set of elements: a stack of free ones and the used ones in the order they were
// taken. A request of higher priority steals a playing element when none is free.
class SoundFacadePool {
public:
    // Makes `size` children of `owner`, named nameIdentifier + "SFXPool" + index.
    SoundFacadePool(int32_t size, const std::string& nameIdentifier, platform::Transform* owner);

    SoundFacadePooledElement* GetFreeElement(int32_t priority);
    SoundFacadePooledElement* GetExistingElementByGroupName(std::string_view soundGroupName) const;
    void ReturnToPool(SoundFacadePooledElement* elem);
    void UpdateUsedElements();
    void PostUpdateUsedElements();

    void StopAll();
    void StopAllByGroupName(std::string_view groupName);
    void StopAllByTag(const std::optional<std::string>& tagName);
    void StopAllByClipName(std::string_view clipName);
    void StopAllByTransform(const platform::Transform* trackedTransform);

    SoundFacadePooledElement* FindActiveAudioElementByTransform(const platform::Transform* tf) const;
    platform::AudioSource* FindActiveAudioSourceByTag(const std::optional<std::string>& tagName) const;
    void FindActiveAudioSourcesByTag(const std::optional<std::string>& clipName,
                                     std::vector<platform::AudioSource*>& targetArray, bool shouldFlush) const;
    platform::AudioSource* FindActiveAudioSource(std::string_view clipName) const;
    void FindActiveAudioSources(std::string_view clipName, std::vector<platform::AudioSource*>& targetArray,
                                bool shouldFlush) const;

    std::string ReportPools() const;

    int32_t _pPoolSize() const { return _poolSize; }
    int32_t _pUsedCount() const { return _usedElementHead + 1; }
    // The used elements in used-list order.
    std::vector<SoundFacadePooledElement*> UsedElements() const;
    SoundFacadePooledElement* Element(int32_t index) const;

private:
    SoundFacadePooledElement* UsedAt(int32_t entry) const { return _poolElements[_usedElements[entry]].Get(); }
    // The first used element that matches, in used-list order, or null.
    SoundFacadePooledElement* FindUsed(const std::function<bool(const SoundFacadePooledElement&)>& match) const;
    void StopUsed(const std::function<bool(const SoundFacadePooledElement&)>& match);
    void CollectUsed(const std::function<bool(const SoundFacadePooledElement&)>& match,
                     std::vector<platform::AudioSource*>& targetArray, bool shouldFlush) const;

    std::vector<platform::Ref<SoundFacadePooledElement>> _poolElements;
    std::vector<int32_t> _unusedElements;
    int32_t _unusedElementHead = -1;
    std::vector<int32_t> _usedElements;
    int32_t _usedElementHead = -1;
    int32_t _poolSize = 0;
};

}  // namespace VexloEngine
