/*
 * Gives game code one place to play music and effects and to set channel levels. A play call names
 * a sound group and, for effects, gets back the AudioSource that carries the sound. Effects run on
 * elements borrowed from one of two fixed-size pools, and the two completion handlers receive each
 * element when its sound has ended. Channel levels are held as linear scalars beside a mute flag,
 * while the mixer is addressed in decibels by parameter name. Music and game effects fade
 * independently, each from a recorded start time and start level.
 */
#pragma once
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/startup/initialisation_object.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/coroutine.h"
#include "platform/core/enum_names.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "presentation/sound/sound_facade_pool.h"

namespace VexloEngine {

// One music group as the sound data configures it.
struct SoundFacadeMusicInfo {
    std::string musicGroupName;
    std::vector<platform::Ref<platform::AudioClip>> audioClips;
    std::vector<std::string> resourceLoadedAudioClips;  // clip resources, used when audioClips is empty
    float volume = 1.0f;
    float pan = 0.0f;

    // A uniformly random clip, or none.
    platform::AudioClip* GetClip() const;

    static void RegisterType();
};

// The sound manager: two cross-fading music tracks, pooled one-shot and looping effects by
// group name, five mixer channels with saved levels, and the audio listener's follow target.
// A start-up step of the first scene that survives every scene load.
class SoundFacade : public InitialisationObject {
public:
    // The decibel and scalar limits describe one range twice: 20 * log10(0.0001) is -80 and 20 *
    // log10(1) is 0. The scalar minimum stays above zero because zero has no finite logarithm.
    // Change one pair and the other has to follow.
    static constexpr float VOLUME_DB_MIN = -80.0f;
    static constexpr float VOLUME_DB_MAX = 0.0f;
    static constexpr float VOLUME_SCALAR_MIN = 0.0001f;
    static constexpr float VOLUME_SCALAR_MAX = 1.0f;
    // Mixer parameters are addressed by string, so the compiler cannot notice a name that the
    // mixer asset does not have. The two music tracks have parameters of their own but no entry in
    // eVolumeChannels, which leaves them free for cross-fading beneath the music master level.
    static constexpr std::string_view MIXER_PARAM_VOL_MUSIC1 = "Music1Volume";
    static constexpr std::string_view MIXER_PARAM_VOL_MUSIC2 = "Music2Volume";
    static constexpr std::string_view MIXER_PARAM_VOL_MUSIC_MASTER = "MusicMasterVolume";
    static constexpr std::string_view MIXER_PARAM_VOL_SFX_MASTER = "SFXMaster";
    static constexpr std::string_view MIXER_PARAM_VOL_SFX_GAME = "SFXGameVolume";
    static constexpr std::string_view MIXER_PARAM_VOL_SFX_GUI = "SFXGUIVolume";
    static constexpr std::string_view MIXER_PARAM_VOL_MASTER = "MasterVolume";
    // Separate prefixes keep the mute flag and the level of one channel from sharing a key.
    static constexpr std::string_view PREFS_KEY_PREFIX_MUTE = "sfm_";
    static constexpr std::string_view PREFS_KEY_PREFIX_VOLUME = "sfv_";

    // The enumerator value is the index into _volumes and NUM_CHANNELS is the array's size, here
    // 5. New channels go before it, so that it stays the count.
    PLATFORM_NESTED_ENUM(eVolumeChannels, MASTER, MUSIC_MASTER, SFX_MASTER, SFX_GUI, SFX_GAME, NUM_CHANNELS);
    PLATFORM_NESTED_ENUM(eMusicState, NONE, TRACK1, TRACK2);

    struct MixerGroupVolume {
        // Held apart from _volume, so muting does not overwrite the level that unmuting has to
        // bring back.
        bool _mute = false;
        float _volume = 1.0f;  // linear, 0.0001..1
    };

    // Settings.
    bool _saveLevels = false;
    platform::Ref<platform::AudioMixer> _mixerProject;
    platform::Ref<platform::AudioMixerGroup> _mixerGroupMusicTrack1;
    platform::Ref<platform::AudioMixerGroup> _mixerGroupMusicTrack2;
    // A pool creates this many scene objects when it is built and never grows. Once all are in
    // use, a request must take over an element of lower priority or gets none.
    int32_t _oneShotPoolSize = 32;
    int32_t _loopingPoolSize = 16;
    std::vector<SoundFacadeMusicInfo> _music;
    std::vector<SoundFacadeSoundEffectInfo> _soundEffectGroups;
    bool _debugReportPoolStatus = false;

    // Can be null, so callers test the result or ask _pExists first.
    static SoundFacade* _pInstance() { return _instance.Get(); }
    static bool _pExists() { return _instance.Get() != nullptr; }
    // Unscaled real time in seconds: fades and delays run on while the game is paused.
    static float _pRealTime();
    static platform::Transform* _pAudioListenerFollowTransform() { return _audioListenerFollowTransform.Get(); }

    static std::string GetMizerGroupNameFromChannelType(eVolumeChannels channel);
    static void SetVolumeLevel(eVolumeChannels channel, float volume);
    static float GetVolumeLevel(eVolumeChannels channel);
    static void MuteChannel(eVolumeChannels channel, bool mute);
    static bool IsChannelMuted(eVolumeChannels channel);
    static void MakeAudioListenerTrackTransform(platform::Transform* followTarget);
    static float ConvertLinearScalarToLogarithmicValue(float scalar);

    void Initialise();

    void PlayMusic(const std::string& soundGroupID, float crossFadeTime, bool allowRetrigger);
    void FadeMusicOut(float fadeTime);
    void FadeGameSFXOut(float fadeTime, bool resetFadeOnActiveSceneChange);
    // Ends the fade and gives the game-effects channel its own level back (silent when muted).
    void ResetGameSFXFade();

    using CompletedAction = SoundEffectCompletedAction;
    // The returned source belongs to a pooled element, not to the caller: after the sound ends or
    // is stolen, the same source may carry another sound, so a kept pointer can go stale in
    // meaning. The result can be null. The completion action runs after a natural end or a stop,
    // but not when the element is stolen for a sound of higher priority.
    platform::AudioSource* PlayOneShotSFX(const std::string& soundGroupID, float delay = 0.0f,
                                          CompletedAction onCompletedAction = nullptr,
                                          std::optional<std::string> tagName = std::nullopt,
                                          std::string_view spawnBehaviour = "SoundSpawnBehaviourBase");
    // Without default arguments here, a call with only a group and a number can mean nothing but
    // the short form above.
    platform::AudioSource* PlayOneShotSFX(const std::string& soundGroupID, platform::Vector3 location, float delay,
                                          CompletedAction onCompletedAction, std::optional<std::string> tagName,
                                          std::string_view spawnBehaviour);
    // The element copies only the target's position, again at each post-update, so the sound moves
    // with the target but does not take on its rotation.
    platform::AudioSource* PlayOneShotSFX(const std::string& soundGroupID, platform::Transform* followTarget,
                                          float delay, CompletedAction onCompletedAction,
                                          std::optional<std::string> tagName, std::string_view spawnBehaviour);
    // A looping source does not run out by itself, so the completion action normally waits for one
    // of the stop calls below.
    platform::AudioSource* PlayLoopingSFX(const std::string& soundGroupID, float delay = 0.0f,
                                          CompletedAction onCompletedAction = nullptr,
                                          std::optional<std::string> tagName = std::nullopt,
                                          std::string_view spawnBehaviour = "SoundSpawnBehaviourBase");
    platform::AudioSource* PlayLoopingSFX(const std::string& soundGroupID, platform::Vector3 location, float delay,
                                          CompletedAction onCompletedAction, std::optional<std::string> tagName,
                                          std::string_view spawnBehaviour);
    platform::AudioSource* PlayLoopingSFX(const std::string& soundGroupID, platform::Transform* followTarget,
                                          float delay, CompletedAction onCompletedAction,
                                          std::optional<std::string> tagName, std::string_view spawnBehaviour);

    // A stop silences the source at once, but the element completes, and its actions run, only at
    // the pool's next update.
    void StopAllLoopingAudio();
    void StopAllLoopingAudioByGroupName(std::string_view soundGroupID);
    void StopAllLoopingAudioByClipName(std::string_view clipName);
    void StopAllLoopingAudioByTag(const std::optional<std::string>& tagName);
    void StopAllLoopingAudioByTrackedTransform(const platform::Transform* followTarget);
    void StopLoopingAudioByAudioSource(platform::AudioSource* source);

    platform::AudioSource* GetPlayingAudioSourceByTag(const std::optional<std::string>& tagName) const;
    platform::AudioSource* GetPlayingAudioSourceByClipName(std::string_view clipName) const;
    void GetAllPlayingAudioSourcesByTag(const std::optional<std::string>& tagName,
                                        std::vector<platform::AudioSource*>& sources) const;
    void GetAllPlayingAudioSourcesByClipName(std::string_view clipName,
                                             std::vector<platform::AudioSource*>& sources) const;

    // There is one handler for each pool because ReturnToPool searches only its own used list and
    // ignores an element that belongs to the other pool.
    void OnOneShotSFXCompleted(SoundFacadePooledElement* elem);
    void OnLoopingSFXCompleted(SoundFacadePooledElement* elem);

    eMusicState _pMusicState() const { return _currentMusicState; }
    // A borrowed pointer: it stays valid only while _currentMusicGroup or another owner holds the
    // record.
    const SoundFacadeMusicInfo* _pCurrentMusicGroup() const { return _currentMusicGroup.get(); }
    bool _pIsMusicFading() const { return _isMusicFading; }
    platform::AudioSource* _pMusicTrack1() const { return _asMusic1.Get(); }
    platform::AudioSource* _pMusicTrack2() const { return _asMusic2.Get(); }
    platform::AudioListener* _pListener() const { return _listener.Get(); }
    // Null until the pool has been created.
    SoundFacadePool* _pOneShotPool() const { return _oneShotPool.get(); }
    SoundFacadePool* _pLoopingPool() const { return _loopingPool.get(); }

    static void ResetStatics();
    static void RegisterType();

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;
    void startInitialising() override;

private:
    static SoundFacade* Mixable();
    void ApplyChannel(eVolumeChannels channel);
    void SetMixer(std::string_view parameter, float db) const;
    float GetMixer(std::string_view parameter) const;
    void LoadData();
    void SaveData();
    void UpdateMusicFade();
    void UpdateGameSfxFade();
    void OnActiveSceneChanged();
    void FollowListenerTarget();
    platform::Coroutine FollowListenerRoutine();
    // Takes the union of what the play overloads accept. When both a location and a follow target
    // are given, the target wins, because LoadAudio sets the position from it last.
    platform::AudioSource* HandleCreation(SoundFacadePool& pool, bool isLoop, const std::string& soundGroupID,
                                          platform::Vector3 location, platform::Transform* followTarget, float delay,
                                          CompletedAction onCompletedAction, std::optional<std::string> tagName,
                                          std::string_view spawnBehaviour);

    // The statics do not live and die with a manager object, which is why ResetStatics exists
    // beside OnDestroy.
    inline static platform::Ref<SoundFacade> _instance;
    inline static platform::Ref<platform::Transform> _audioListenerFollowTransform;
    inline static bool _resetHookInstalled = false;

    // Copies made at start-up: later changes to the setting arrays cannot pull a record from
    // under a playing element.
    std::unordered_map<std::string, std::shared_ptr<const SoundFacadeMusicInfo>> _musicLookup;
    std::unordered_map<std::string, std::shared_ptr<const SoundFacadeSoundEffectInfo>> _sfxLookup;
    // Indexed by eVolumeChannels; every channel starts unmuted at full level.
    std::array<MixerGroupVolume, static_cast<std::size_t>(eVolumeChannels::NUM_CHANNELS)> _volumes{};
    eMusicState _currentMusicState = eMusicState::NONE;
    platform::Ref<platform::AudioSource> _asMusic1;
    platform::Ref<platform::AudioSource> _asMusic2;
    std::shared_ptr<const SoundFacadeMusicInfo> _currentMusicGroup;
    platform::Ref<platform::AudioListener> _listener;
    bool _isMusicFading = false;
    // Start time and duration place a fade on the real-time clock: begun at 10 s and lasting 2 s,
    // it is halfway at 11 s whatever the frame rate. Each track has its own start level, as the
    // two can stand at different levels when a fade begins.
    float _musicFadeStartTime = 0.0f;
    float _musicFadeDuration = 0.0f;
    float _music1FadeStartDB = 0.0f;
    float _music2FadeStartDB = 0.0f;
    // Kept apart from the music fade, so both can run at the same time.
    bool _isGameSfxFading = false;
    float _gameSfxFadeStartTime = 0.0f;
    float _gameSfxFadeDuration = 0.0f;
    float _gameSfxFadeStartDB = 0.0f;
    bool _initialised = false;
    // Stealing happens only inside one pool, so a burst of one-shot sounds cannot take an element
    // away from a loop.
    std::unique_ptr<SoundFacadePool> _oneShotPool;
    std::unique_ptr<SoundFacadePool> _loopingPool;
    platform::ScopedSubscription _onSceneChanged;
    platform::ScopedSubscription _onAppClose;
};

}  // namespace VexloEngine
