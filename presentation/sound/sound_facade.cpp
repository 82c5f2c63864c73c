/*
 * Plays music and sound effects and controls the mixer levels behind them. Music alternates
 * between two looping tracks, so a new piece can fade in on one while the old one fades out on the
 * other. Effects go through HandleCreation, which takes an element from the one-shot or the
 * looping pool and gets it back through a completion callback. Initialise has to run before
 * anything can play, as it creates the tracks, pools and lookup tables. Update then advances the
 * fades and the pools, and channel volumes and mutes can be kept in the preferences between
 * sessions.
 */
#include "presentation/sound/sound_facade.h"

#include <algorithm>
#include <cmath>

#include "app/lifecycle/app_open_close_events.h"
#include "app/statics_reset.h"
#include "foundation/easing/easing.h"
#include "foundation/scene/extensions_scene.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/types.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"
#include "platform/prefs/prefs.h"
#include "platform/text/number_format.h"

namespace VexloEngine {

namespace {

// Serves as loop end and as bound for the index checks, so a usable channel needs a value below
// NUM_CHANNELS.
constexpr int kChannels = static_cast<int>(SoundFacade::eVolumeChannels::NUM_CHANNELS);

// The key ends in the channel's number, for example "2" for channel 2. Renumbering the enum would
// therefore attach stored levels to different channels.
std::string ChannelKey(std::string_view prefix, int channel) {
    return std::string(prefix) + platform::text::ToString(channel);
}

// A fade time that cannot end (negative) switches at once instead.
float FadeTime(float seconds) { return seconds > 0.0f ? seconds : 0.0f; }

}  // namespace

// --- SoundFacadeMusicInfo ---

platform::AudioClip* SoundFacadeMusicInfo::GetClip() const {
    // Directly referenced clips take precedence; the named ones are used only if there are none.
    // With three clips the index drawn is 0, 1 or 2.
    if (!audioClips.empty())
        return audioClips[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(audioClips.size())))].Get();
    if (!resourceLoadedAudioClips.empty()) {
        const std::string& name = resourceLoadedAudioClips[static_cast<std::size_t>(
            platform::Random::Range(0, static_cast<int>(resourceLoadedAudioClips.size())))];
        // The clip is loaded by name on request, so each call to GetClip may yield a different
        // one. Callers should keep the result rather than ask twice.
        return platform::AudioClip::Load(name);
    }
    return nullptr;
}

void SoundFacadeMusicInfo::RegisterType() {
    platform::Types::Record<SoundFacadeMusicInfo>("VexloEngine.SoundFacadeMusicInfo")
        .Field("musicGroupName", &SoundFacadeMusicInfo::musicGroupName)
        .Field("audioClips", &SoundFacadeMusicInfo::audioClips)
        .Field("resourceLoadedAudioClips", &SoundFacadeMusicInfo::resourceLoadedAudioClips)
        .Field("volume", &SoundFacadeMusicInfo::volume)
        .Field("pan", &SoundFacadeMusicInfo::pan);
}

// --- Channels ---

float SoundFacade::_pRealTime() { return platform::Time::RealtimeSinceStartup(); }

std::string SoundFacade::GetMizerGroupNameFromChannelType(eVolumeChannels channel) {
    switch (channel) {
        case eVolumeChannels::MASTER: return std::string(MIXER_PARAM_VOL_MASTER);
        case eVolumeChannels::MUSIC_MASTER: return std::string(MIXER_PARAM_VOL_MUSIC_MASTER);
        case eVolumeChannels::SFX_MASTER: return std::string(MIXER_PARAM_VOL_SFX_MASTER);
        case eVolumeChannels::SFX_GUI: return std::string(MIXER_PARAM_VOL_SFX_GUI);
        case eVolumeChannels::SFX_GAME: return std::string(MIXER_PARAM_VOL_SFX_GAME);
        default: return {};
    }
}

// Gives null both before a facade is initialised and when it has no mixer. The static channel
// methods then do nothing, or report a volume of 0 and not muted.
SoundFacade* SoundFacade::Mixable() {
    SoundFacade* facade = _instance.Get();
    return facade && facade->_mixerProject ? facade : nullptr;
}

// A scalar of 1 gives 0 dB, 0.5 about -6 dB and 0.1 gives -20 dB. The logarithm of zero is minus
// infinity, so the scalar has to be above zero for a finite level.
float SoundFacade::ConvertLinearScalarToLogarithmicValue(float scalar) { return 20.0f * std::log10(scalar); }

void SoundFacade::SetMixer(std::string_view parameter, float db) const {
    if (_mixerProject) _mixerProject->SetFloat(parameter, db);
}

// Without a mixer, or if the parameter leaves the value untouched, the result is 0 dB.
float SoundFacade::GetMixer(std::string_view parameter) const {
    float value = 0.0f;
    if (_mixerProject) _mixerProject->GetFloat(parameter, value);
    return value;
}

// Muting only changes what is sent to the mixer. The volume stays in the record, which is how
// unmuting finds the old level again. The channel is used as an index unchecked, so callers must
// have verified its range.
void SoundFacade::ApplyChannel(eVolumeChannels channel) {
    const MixerGroupVolume& record = _volumes[static_cast<std::size_t>(channel)];
    SetMixer(GetMizerGroupNameFromChannelType(channel),
             record._mute ? VOLUME_DB_MIN : ConvertLinearScalarToLogarithmicValue(record._volume));
}

void SoundFacade::SetVolumeLevel(eVolumeChannels channel, float volume) {
    SoundFacade* facade = Mixable();
    const int index = static_cast<int>(channel);
    // The range check has to come before the array access, since NUM_CHANNELS itself is a value of
    // the same enum.
    if (!facade || index < 0 || index >= kChannels) return;
    MixerGroupVolume& record = facade->_volumes[static_cast<std::size_t>(index)];
    // A stored level is outside input: one that is no number counts as the lowest.
    record._volume = volume >= VOLUME_SCALAR_MIN ? platform::Mathf::Min(volume, VOLUME_SCALAR_MAX) : VOLUME_SCALAR_MIN;
    // On a muted channel the new volume is only stored; MuteChannel sends it to the mixer when the
    // mute is lifted.
    if (!record._mute) facade->ApplyChannel(channel);
}

float SoundFacade::GetVolumeLevel(eVolumeChannels channel) {
    const SoundFacade* facade = Mixable();
    const int index = static_cast<int>(channel);
    // A result of 0 can thus also mean that there is no mixer or that the channel is out of range.
    if (!facade || index < 0 || index >= kChannels) return 0.0f;
    return facade->_volumes[static_cast<std::size_t>(index)]._volume;
}

void SoundFacade::MuteChannel(eVolumeChannels channel, bool mute) {
    SoundFacade* facade = Mixable();
    const int index = static_cast<int>(channel);
    if (!facade || index < 0 || index >= kChannels) return;
    facade->_volumes[static_cast<std::size_t>(index)]._mute = mute;
    facade->ApplyChannel(channel);
}

bool SoundFacade::IsChannelMuted(eVolumeChannels channel) {
    const SoundFacade* facade = Mixable();
    const int index = static_cast<int>(channel);
    if (!facade || index < 0 || index >= kChannels) return false;
    return facade->_volumes[static_cast<std::size_t>(index)]._mute;
}

void SoundFacade::MakeAudioListenerTrackTransform(platform::Transform* followTarget) {
    // This static method can run before a facade has woken up, so it installs the reset hook
    // itself. A null target stops the following and leaves the listener where it is.
    InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    _audioListenerFollowTransform = followTarget;
}

// Channels without a stored key keep the defaults that Awake filled in. The mute is read before
// the volume so that a muted channel is already marked when SetVolumeLevel runs and its volume is
// stored without being sent to the mixer.
void SoundFacade::LoadData() {
    for (int n = 0; n < kChannels; ++n) {
        const auto channel = static_cast<eVolumeChannels>(n);
        MixerGroupVolume& record = _volumes[static_cast<std::size_t>(n)];
        if (const std::string key = ChannelKey(PREFS_KEY_PREFIX_MUTE, n); platform::Prefs::HasKey(key)) {
            // The record is written directly as well, because MuteChannel does nothing without a
            // mixer. The stored setting is then still there for the next SaveData to write back.
            record._mute = platform::Prefs::GetInt(key) > 0;
            MuteChannel(channel, record._mute);
        }
        if (const std::string key = ChannelKey(PREFS_KEY_PREFIX_VOLUME, n); platform::Prefs::HasKey(key)) {
            record._volume = platform::Prefs::GetFloat(key);
            // Reads the raw value back into range: SetVolumeLevel clamps it and overwrites the
            // same record, provided there is a mixer.
            SetVolumeLevel(channel, record._volume);
        }
    }
}

// Volume and mute are stored separately, so a muted channel comes back in the next session with
// the volume it had before.
void SoundFacade::SaveData() {
    for (int n = 0; n < kChannels; ++n) {
        const MixerGroupVolume& record = _volumes[static_cast<std::size_t>(n)];
        platform::Prefs::SetFloat(ChannelKey(PREFS_KEY_PREFIX_VOLUME, n), record._volume);
        platform::Prefs::SetInt(ChannelKey(PREFS_KEY_PREFIX_MUTE, n), record._mute ? 1 : 0);
    }
    // Levels must outlive a process that is killed rather than closed.
    platform::Prefs::Save();
}

// --- Lifecycle ---

void SoundFacade::Awake() {
    InitialisationObject::Awake();
    InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    // The defaults must be in place before Initialise, where LoadData overwrites only the channels
    // that have stored values.
    _volumes.fill(MixerGroupVolume{});
    platform::Scenes::DontDestroyOnLoad(GetSceneObject());
    StartCoroutine(FollowListenerRoutine());
}

void SoundFacade::startInitialising() {
    // Stops a nested call made while Initialise is still running. Initialise works synchronously,
    // so the state is already FINISHED when this method returns.
    if (_currentState == InitialisationState::INITIALISING) return;
    _currentState = InitialisationState::INITIALISING;
    Initialise();
    _currentState = InitialisationState::FINISHED;
}

void SoundFacade::Initialise() {
    platform::Log::Info("Initialising Sound Facade");
    // Set before LoadData runs, because the static channel methods it calls reach this object
    // through _instance.
    _instance = this;
    // HandleCreation looks spawn behaviours up by name, so they have to be registered before the
    // first effect is played.
    SoundSpawnBehaviourRegistrar::Register();

    // The play and stop methods take a null pool as the sign that initialisation has not happened
    // yet.
    _oneShotPool = std::make_unique<SoundFacadePool>(_oneShotPoolSize, "OneShot", GetTransform());
    _loopingPool = std::make_unique<SoundFacadePool>(_loopingPoolSize, "Looping", GetTransform());

    // Both tracks are children of the facade's object, which Awake keeps across scene loads, so
    // music can go on through a scene change. Play on awake is off because PlayMusic decides when
    // a track starts.
    const auto makeTrack = [this](const char* name, platform::AudioMixerGroup* output) {
        auto* object = platform::SceneObject::Create(name, GetTransform());
        auto* source = object->AddComponent<platform::AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetSpatialBlend(0.0f);
        source->SetLoop(true);
        source->SetOutputAudioMixerGroup(output);
        return source;
    };
    _asMusic1 = makeTrack("Music1", _mixerGroupMusicTrack1.Get());
    _asMusic2 = makeTrack("Music2", _mixerGroupMusicTrack2.Get());

    // An existing child named "Listener" is reused, and one is created only if there is none.
    platform::Transform* listenerTransform = GetTransform()->Find("Listener");
    platform::SceneObject* listenerObject = listenerTransform ? listenerTransform->GetSceneObject()
                                                              : platform::SceneObject::Create("Listener", GetTransform());
    _listener = Extensions::EnsureComponent<platform::AudioListener>(listenerObject);

    // A missing mixer group is reported but does not stop the initialisation.
    if (!_mixerGroupMusicTrack1) platform::Log::Error("mixerMusicTrack1 has not been set on SoundFacade", this);
    if (!_mixerGroupMusicTrack2) platform::Log::Error("mixerMusicTrack2 has not been set on SoundFacade", this);

    // The tables hold shared, constant copies, so later edits to _music or _soundEffectGroups do
    // not reach them. If two entries share a name, the later one replaces the earlier. PlayMusic
    // compares these pointers to recognise the group that is current.
    _musicLookup.clear();
    for (const SoundFacadeMusicInfo& music : _music)
        _musicLookup[music.musicGroupName] = std::make_shared<const SoundFacadeMusicInfo>(music);
    _sfxLookup.clear();
    for (const SoundFacadeSoundEffectInfo& effect : _soundEffectGroups)
        _sfxLookup[effect.soundGroupName] = std::make_shared<const SoundFacadeSoundEffectInfo>(effect);

    // Both tracks start at the lowest level, which is also where the first cross-fade picks them
    // up.
    SetMixer(MIXER_PARAM_VOL_MUSIC1, VOLUME_DB_MIN);
    SetMixer(MIXER_PARAM_VOL_MUSIC2, VOLUME_DB_MIN);
    if (_saveLevels) {
        LoadData();
        // The callback captures this, so the subscription is held in _onAppClose and released in
        // OnDestroy.
        _onAppClose = AppOpenCloseEvents::_pOnAppClose().AddScoped([this] { SaveData(); });
    }
    // Set last, since Update and LateUpdate use the pools without a null check once this is true.
    _initialised = true;
}

void SoundFacade::OnDestroy() {
    InitialisationObject::OnDestroy();
    // Both subscriptions call back into this object and have to go before it does.
    _onAppClose.Reset();
    _onSceneChanged.Reset();
    // Levels that were never loaded are not written over the stored ones.
    if (_saveLevels && _initialised) SaveData();
}

void SoundFacade::Update() {
    if (!_initialised) return;
    if (_isMusicFading) UpdateMusicFade();
    if (_isGameSfxFading) UpdateGameSfxFade();
    _oneShotPool->UpdateUsedElements();
    _loopingPool->UpdateUsedElements();
    // The flag asks for one report and clears itself, so it can be switched on again for another.
    if (_debugReportPoolStatus) {
        platform::Log::Info(_oneShotPool->ReportPools());
        _debugReportPoolStatus = false;
    }
}

void SoundFacade::LateUpdate() {
    if (!_initialised) return;
    _oneShotPool->PostUpdateUsedElements();
    _loopingPool->PostUpdateUsedElements();
    // The listener is moved here, after the regular updates, so that it takes up movement the
    // target made during Update.
    FollowListenerTarget();
}

// Does nothing until there is both a target and a listener, so the coroutine can already run
// before Initialise has created the listener.
void SoundFacade::FollowListenerTarget() {
    const platform::Transform* target = _audioListenerFollowTransform.Get();
    platform::AudioListener* listener = _listener.Get();
    if (target && listener) listener->GetTransform()->SetPositionAndRotation(target->Position(), target->Rotation());
}

// Repeats the follow step at the end of each frame, which catches a target that was moved after
// this object's LateUpdate. It has no exit of its own.
platform::Coroutine SoundFacade::FollowListenerRoutine() {
    while (true) {
        co_await platform::WaitForEndOfFrame();
        FollowListenerTarget();
    }
}

// --- Music ---

void SoundFacade::PlayMusic(const std::string& soundGroupID, float crossFadeTime, bool allowRetrigger) {
    const auto found = _musicLookup.find(soundGroupID);
    if (found == _musicLookup.end()) {
        platform::Log::Error("No Music with Group ID Key: " + soundGroupID, this);
        return;
    }
    const std::shared_ptr<const SoundFacadeMusicInfo>& group = found->second;
    // Asking for the group that is already current changes nothing unless a retrigger is allowed,
    // so screens can request their music repeatedly without restarting it.
    if (group == _currentMusicGroup && !allowRetrigger) return;
    _currentMusicGroup = group;
    platform::AudioSource* track1 = _asMusic1.Get();
    platform::AudioSource* track2 = _asMusic2.Get();
    if (!track1 || !track2) return;

    crossFadeTime = FadeTime(crossFadeTime);
    if (crossFadeTime != 0.0f) {
        // The start levels are read from the mixer, not assumed, so a fade that interrupts another
        // one continues from the levels reached so far without a jump.
        _music1FadeStartDB = GetMixer(MIXER_PARAM_VOL_MUSIC1);
        _music2FadeStartDB = GetMixer(MIXER_PARAM_VOL_MUSIC2);
        _musicFadeStartTime = _pRealTime();
        _musicFadeDuration = crossFadeTime;
        // The new piece goes to the track that is not current: from TRACK1 to track 2, and from
        // TRACK2 or NONE to track 1. The old track keeps playing until UpdateMusicFade stops it at
        // the end.
        const bool toTrack2 = _currentMusicState == eMusicState::TRACK1;
        _currentMusicState = toTrack2 ? eMusicState::TRACK2 : eMusicState::TRACK1;
        platform::AudioSource* chosen = toTrack2 ? track2 : track1;
        chosen->SetClip(group->GetClip());
        chosen->SetVolume(group->volume);
        chosen->SetPanStereo(group->pan);
        chosen->Play();
        _isMusicFading = true;
        return;
    }
    // Without a fade the tracks swap roles in the same way, but the other track is stopped at once
    // and both mixer levels jump to their final values.
    const bool toTrack2 = _currentMusicState == eMusicState::TRACK1;
    platform::AudioSource* chosen = toTrack2 ? track2 : track1;
    platform::AudioSource* other = toTrack2 ? track1 : track2;
    chosen->SetClip(group->GetClip());
    chosen->SetVolume(group->volume);
    other->SetVolume(0.0f);
    other->Stop();
    SetMixer(MIXER_PARAM_VOL_MUSIC1, toTrack2 ? VOLUME_DB_MIN : VOLUME_DB_MAX);
    SetMixer(MIXER_PARAM_VOL_MUSIC2, toTrack2 ? VOLUME_DB_MAX : VOLUME_DB_MIN);
    _currentMusicState = toTrack2 ? eMusicState::TRACK2 : eMusicState::TRACK1;
    chosen->SetPanStereo(group->pan);
    chosen->Play();
}

void SoundFacade::FadeMusicOut(float fadeTime) {
    fadeTime = FadeTime(fadeTime);
    if (fadeTime != 0.0f) {
        // NONE makes UpdateMusicFade lower both tracks. The group is remembered and the tracks go
        // on playing until that fade has finished.
        _currentMusicState = eMusicState::NONE;
        _isMusicFading = true;
        _musicFadeStartTime = _pRealTime();
        _musicFadeDuration = fadeTime;
        _music1FadeStartDB = GetMixer(MIXER_PARAM_VOL_MUSIC1);
        _music2FadeStartDB = GetMixer(MIXER_PARAM_VOL_MUSIC2);
        return;
    }
    for (platform::AudioSource* track : {_asMusic1.Get(), _asMusic2.Get()}) {
        if (!track) continue;
        track->SetVolume(0.0f);
        track->Stop();
    }
    SetMixer(MIXER_PARAM_VOL_MUSIC1, VOLUME_DB_MIN);
    SetMixer(MIXER_PARAM_VOL_MUSIC2, VOLUME_DB_MIN);
    // Forgetting the group lets the next PlayMusic start the same one again without a retrigger.
    _currentMusicGroup = nullptr;
    _currentMusicState = eMusicState::NONE;
}

// Computes the levels afresh from the elapsed real time, so the length of a fade does not depend
// on the frame rate. Started at 10.0 s with a duration of 2 s, it has t = 0.5 and a progress of
// 0.25 at 10.5 s.
void SoundFacade::UpdateMusicFade() {
    const float t = _pRealTime() - _musicFadeStartTime;
    const float d = _musicFadeDuration;
    // Interpolates in decibels: from -40 to 0 with e = 0.25 the level is -30. The clamp keeps an
    // eased value outside 0 to 1 from overshooting either end.
    const auto move = [this](std::string_view parameter, float start, float target, float e) {
        SetMixer(parameter, start + (target - start) * platform::Mathf::Clamp01(e));
    };
    // The test on d comes first to avoid a division by zero; a duration that is not positive
    // counts as finished.
    if (d > 0.0f && t / d < 1.0f) {
        // The two curves are opposed so that the tracks overlap. Halfway through, the rising track
        // has covered about 0.87 of its way to the maximum while the falling one has covered only
        // about 0.13 of its way down, which avoids a gap in the middle.
        const float in = Easing::Ease(Easing::EaseType::EaseInCircle, t, d, 0.0f, 1.0f);
        const float out = Easing::Ease(Easing::EaseType::EaseOutCircle, t, d, 0.0f, 1.0f);
        switch (_currentMusicState) {
            case eMusicState::TRACK1:
                move(MIXER_PARAM_VOL_MUSIC1, _music1FadeStartDB, VOLUME_DB_MAX, out);
                move(MIXER_PARAM_VOL_MUSIC2, _music2FadeStartDB, VOLUME_DB_MIN, in);
                break;
            case eMusicState::TRACK2:
                move(MIXER_PARAM_VOL_MUSIC1, _music1FadeStartDB, VOLUME_DB_MIN, in);
                move(MIXER_PARAM_VOL_MUSIC2, _music2FadeStartDB, VOLUME_DB_MAX, out);
                break;
            // No track is current, so this is a fade to silence and both follow the falling curve.
            default:
                move(MIXER_PARAM_VOL_MUSIC1, _music1FadeStartDB, VOLUME_DB_MIN, in);
                move(MIXER_PARAM_VOL_MUSIC2, _music2FadeStartDB, VOLUME_DB_MIN, in);
                break;
        }
        return;
    }
    // The last eased frame usually lies short of the end, so the exact final levels are set here.
    // A track that has become silent is stopped only now, as stopping it earlier would cut off its
    // fade.
    platform::AudioSource* track1 = _asMusic1.Get();
    platform::AudioSource* track2 = _asMusic2.Get();
    switch (_currentMusicState) {
        case eMusicState::TRACK1:
            SetMixer(MIXER_PARAM_VOL_MUSIC2, VOLUME_DB_MIN);
            SetMixer(MIXER_PARAM_VOL_MUSIC1, VOLUME_DB_MAX);
            if (track2) track2->Stop();
            break;
        case eMusicState::TRACK2:
            SetMixer(MIXER_PARAM_VOL_MUSIC1, VOLUME_DB_MIN);
            SetMixer(MIXER_PARAM_VOL_MUSIC2, VOLUME_DB_MAX);
            if (track1) track1->Stop();
            break;
        default:
            SetMixer(MIXER_PARAM_VOL_MUSIC1, VOLUME_DB_MIN);
            SetMixer(MIXER_PARAM_VOL_MUSIC2, VOLUME_DB_MIN);
            if (track1) track1->Stop();
            if (track2) track2->Stop();
            _currentMusicGroup.reset();
            break;
    }
    _isMusicFading = false;
}

// --- Game-effects fade ---

void SoundFacade::FadeGameSFXOut(float fadeTime, bool resetFadeOnActiveSceneChange) {
    // An earlier request to restore the level on a scene change is dropped first, so the latest
    // call alone decides whether there is one.
    _onSceneChanged.Reset();
    fadeTime = FadeTime(fadeTime);
    if (fadeTime != 0.0f) {
        _isGameSfxFading = true;
        _gameSfxFadeStartTime = _pRealTime();
        _gameSfxFadeDuration = fadeTime;
        // The fade works on the mixer parameter and leaves the channel's record alone. That is
        // what allows ResetGameSFXFade to bring back the chosen volume or mute afterwards.
        _gameSfxFadeStartDB = GetMixer(MIXER_PARAM_VOL_SFX_GAME);
    } else {
        SetMixer(MIXER_PARAM_VOL_SFX_GAME, VOLUME_DB_MIN);
    }
    if (resetFadeOnActiveSceneChange)
        _onSceneChanged = platform::ScopedSubscription(platform::Scenes::ActiveSceneChanged(),
                                                       [this](platform::Scene*, platform::Scene*) { OnActiveSceneChanged(); });
}

// Follows the same time scheme as the music fade, with one falling level. From -20 dB, halfway
// through the duration, it has covered about 0.13 of the distance to VOLUME_DB_MIN, so most of the
// drop comes late.
void SoundFacade::UpdateGameSfxFade() {
    const float t = _pRealTime() - _gameSfxFadeStartTime;
    const float d = _gameSfxFadeDuration;
    if (d > 0.0f && t / d < 1.0f) {
        SetMixer(MIXER_PARAM_VOL_SFX_GAME,
                 _gameSfxFadeStartDB + (VOLUME_DB_MIN - _gameSfxFadeStartDB) *
                                           Easing::Ease(Easing::EaseType::EaseInCircle, t, d, 0.0f, 1.0f));
        return;
    }
    // The level stays at the minimum after the fade ends, until the channel is applied again, for
    // instance by ResetGameSFXFade.
    SetMixer(MIXER_PARAM_VOL_SFX_GAME, VOLUME_DB_MIN);
    _isGameSfxFading = false;
}

void SoundFacade::OnActiveSceneChanged() {
    // Unsubscribing here means that one fade-out is undone by the first scene change only.
    _onSceneChanged.Reset();
    ResetGameSFXFade();
}

void SoundFacade::ResetGameSFXFade() {
    _onSceneChanged.Reset();
    // The fade has to be switched off as well, or the next Update would overwrite the level
    // restored below.
    _isGameSfxFading = false;
    ApplyChannel(eVolumeChannels::SFX_GAME);
}

// --- Effects ---

platform::AudioSource* SoundFacade::HandleCreation(SoundFacadePool& pool, bool isLoop, const std::string& soundGroupID,
                                                   platform::Vector3 location, platform::Transform* followTarget,
                                                   float delay, CompletedAction onCompletedAction,
                                                   std::optional<std::string> tagName, std::string_view spawnBehaviour) {
    // Shared path of the one-shot and looping play methods. An unknown group or spawn behaviour is
    // logged and gives null, and in that case onCompletedAction is not called, so callers must not
    // wait for it.
    const auto found = _sfxLookup.find(soundGroupID);
    if (found == _sfxLookup.end()) {
        platform::Log::Error("No SFX with Group ID Key: " + soundGroupID, this);
        return nullptr;
    }
    const std::shared_ptr<const SoundFacadeSoundEffectInfo>& group = found->second;
    std::shared_ptr<SoundSpawnBehaviourBase> behaviour = SoundSpawnBehaviourBase::Find(spawnBehaviour);
    if (!behaviour) {
        platform::Log::Error("No spawn behaviour named: " + std::string(spawnBehaviour), this);
        return nullptr;
    }
    SoundFacadePooledElement* element = nullptr;
    bool isModified = false;
    // The behaviour decides whether a sound gets an element of its own or takes over one that is
    // already in use for the same group. isModified tells LoadAudio which of the two it is dealing
    // with.
    switch (behaviour->_pCreationBehaviour()) {
        case SoundSpawnBehaviourBase::CREATION_BEHAVIOUR::CREATE_NEW:
            element = pool.GetFreeElement(group->poolPriority);
            break;
        case SoundSpawnBehaviourBase::CREATION_BEHAVIOUR::MODIFY_THEN_CREATE_IF_NONE_EXIST:
            element = pool.GetExistingElementByGroupName(group->soundGroupName);
            isModified = element != nullptr;
            if (!element) element = pool.GetFreeElement(group->poolPriority);
            break;
        // Never asks for a free element, so if no sound of this group exists the call ends below
        // with null.
        case SoundSpawnBehaviourBase::CREATION_BEHAVIOUR::ALWAYS_MODIFY:
            element = pool.GetExistingElementByGroupName(group->soundGroupName);
            isModified = true;
            break;
    }
    if (!element) {
        // One-shots without an element are dropped silently, whereas a missing loop is logged.
        if (isLoop) platform::Log::Error("No free elements!", this);
        return nullptr;
    }
    // This callback is the pool's side of the completion and returns the element to the pool it
    // came from. The caller's onCompletedAction is passed on separately.
    PooledElementCompletedAction completed = isLoop
                                                 ? PooledElementCompletedAction([this](SoundFacadePooledElement* e) { OnLoopingSFXCompleted(e); })
                                                 : PooledElementCompletedAction([this](SoundFacadePooledElement* e) { OnOneShotSFXCompleted(e); });
    return element->LoadAudio(group, delay, std::move(completed), std::move(onCompletedAction), std::move(tagName),
                              std::move(behaviour), location, followTarget, isModified, isLoop);
}

platform::AudioSource* SoundFacade::PlayOneShotSFX(const std::string& soundGroupID, float delay,
                                                   CompletedAction onCompletedAction, std::optional<std::string> tagName,
                                                   std::string_view spawnBehaviour) {
    // Without a place or a target the sound is created at the origin.
    return PlayOneShotSFX(soundGroupID, platform::Vector3::Zero(), delay, std::move(onCompletedAction),
                          std::move(tagName), spawnBehaviour);
}

platform::AudioSource* SoundFacade::PlayOneShotSFX(const std::string& soundGroupID, platform::Vector3 location,
                                                   float delay, CompletedAction onCompletedAction,
                                                   std::optional<std::string> tagName, std::string_view spawnBehaviour) {
    if (!_oneShotPool) return nullptr;
    return HandleCreation(*_oneShotPool, false, soundGroupID, location, nullptr, delay, std::move(onCompletedAction),
                          std::move(tagName), spawnBehaviour);
}

platform::AudioSource* SoundFacade::PlayOneShotSFX(const std::string& soundGroupID, platform::Transform* followTarget,
                                                   float delay, CompletedAction onCompletedAction,
                                                   std::optional<std::string> tagName, std::string_view spawnBehaviour) {
    // Before initialisation there is no pool, and the call gives null without an error message.
    if (!_oneShotPool) return nullptr;
    // The origin is only a filler for the location here; the element also receives the transform
    // to follow.
    return HandleCreation(*_oneShotPool, false, soundGroupID, platform::Vector3::Zero(), followTarget, delay,
                          std::move(onCompletedAction), std::move(tagName), spawnBehaviour);
}

platform::AudioSource* SoundFacade::PlayLoopingSFX(const std::string& soundGroupID, float delay,
                                                   CompletedAction onCompletedAction, std::optional<std::string> tagName,
                                                   std::string_view spawnBehaviour) {
    return PlayLoopingSFX(soundGroupID, platform::Vector3::Zero(), delay, std::move(onCompletedAction),
                          std::move(tagName), spawnBehaviour);
}

platform::AudioSource* SoundFacade::PlayLoopingSFX(const std::string& soundGroupID, platform::Vector3 location,
                                                   float delay, CompletedAction onCompletedAction,
                                                   std::optional<std::string> tagName, std::string_view spawnBehaviour) {
    if (!_loopingPool) return nullptr;
    // The true flag selects the looping completion, so the element goes back to _loopingPool, and
    // it turns on the error for an exhausted pool.
    return HandleCreation(*_loopingPool, true, soundGroupID, location, nullptr, delay, std::move(onCompletedAction),
                          std::move(tagName), spawnBehaviour);
}

platform::AudioSource* SoundFacade::PlayLoopingSFX(const std::string& soundGroupID, platform::Transform* followTarget,
                                                   float delay, CompletedAction onCompletedAction,
                                                   std::optional<std::string> tagName, std::string_view spawnBehaviour) {
    if (!_loopingPool) return nullptr;
    return HandleCreation(*_loopingPool, true, soundGroupID, platform::Vector3::Zero(), followTarget, delay,
                          std::move(onCompletedAction), std::move(tagName), spawnBehaviour);
}

// Like the four variants below, this covers loops alone and does nothing before initialisation.
// One-shots are left to play to their end.
void SoundFacade::StopAllLoopingAudio() {
    if (_loopingPool) _loopingPool->StopAll();
}
void SoundFacade::StopAllLoopingAudioByGroupName(std::string_view soundGroupID) {
    if (_loopingPool) _loopingPool->StopAllByGroupName(soundGroupID);
}
void SoundFacade::StopAllLoopingAudioByClipName(std::string_view clipName) {
    if (_loopingPool) _loopingPool->StopAllByClipName(clipName);
}
void SoundFacade::StopAllLoopingAudioByTag(const std::optional<std::string>& tagName) {
    if (_loopingPool) _loopingPool->StopAllByTag(tagName);
}
void SoundFacade::StopAllLoopingAudioByTrackedTransform(const platform::Transform* followTarget) {
    if (_loopingPool) _loopingPool->StopAllByTransform(followTarget);
}

void SoundFacade::StopLoopingAudioByAudioSource(platform::AudioSource* source) {
    // A null source is turned away first. A source that belongs to a one-shot is not found here
    // and keeps playing.
    if (!source || !_loopingPool) return;
    for (SoundFacadePooledElement* element : _loopingPool->UsedElements())
        if (element->_pAudioSource() == source) element->Stop();
}

platform::AudioSource* SoundFacade::GetPlayingAudioSourceByTag(const std::optional<std::string>& tagName) const {
    // Initialise creates both pools together, so checking one of them covers the use of
    // _loopingPool below. One-shots are searched first and win if both pools have a match.
    if (!_oneShotPool) return nullptr;
    if (platform::AudioSource* source = _oneShotPool->FindActiveAudioSourceByTag(tagName)) return source;
    return _loopingPool->FindActiveAudioSourceByTag(tagName);
}

platform::AudioSource* SoundFacade::GetPlayingAudioSourceByClipName(std::string_view clipName) const {
    if (!_oneShotPool) return nullptr;
    if (platform::AudioSource* source = _oneShotPool->FindActiveAudioSource(clipName)) return source;
    return _loopingPool->FindActiveAudioSource(clipName);
}

void SoundFacade::GetAllPlayingAudioSourcesByTag(const std::optional<std::string>& tagName,
                                                 std::vector<platform::AudioSource*>& sources) const {
    // Cleared before the pool check, so that a caller who reuses the vector gets an empty list and
    // no old pointers when nothing is initialised.
    sources.clear();
    if (!_oneShotPool) return;
    _oneShotPool->FindActiveAudioSourcesByTag(tagName, sources, true);
    _loopingPool->FindActiveAudioSourcesByTag(tagName, sources, false);
}

void SoundFacade::GetAllPlayingAudioSourcesByClipName(std::string_view clipName,
                                                      std::vector<platform::AudioSource*>& sources) const {
    sources.clear();
    if (!_oneShotPool) return;
    _oneShotPool->FindActiveAudioSources(clipName, sources, true);
    _loopingPool->FindActiveAudioSources(clipName, sources, false);
}

// Reached through the completion callback that HandleCreation gives to the element. The pool is
// checked because the element may report back when there is none.
void SoundFacade::OnOneShotSFXCompleted(SoundFacadePooledElement* elem) {
    if (_oneShotPool) _oneShotPool->ReturnToPool(elem);
}

void SoundFacade::OnLoopingSFXCompleted(SoundFacadePooledElement* elem) {
    if (_loopingPool) _loopingPool->ReturnToPool(elem);
}

// Clears the references that outlive a single facade, so that the static methods do not act on
// objects from before the reset.
void SoundFacade::ResetStatics() {
    _instance.Reset();
    _audioListenerFollowTransform.Reset();
}

void SoundFacade::RegisterType() {
    SoundFacadeMusicInfo::RegisterType();
    SoundFacadeSoundEffectInfo::RegisterType();
    SoundFacadePooledElement::RegisterType();
    platform::Types::Class<SoundFacade, InitialisationObject>("VexloEngine.SoundFacade")
        .Field("_saveLevels", &SoundFacade::_saveLevels)
        .Field("_mixerProject", &SoundFacade::_mixerProject)
        .Field("_mixerGroupMusicTrack1", &SoundFacade::_mixerGroupMusicTrack1)
        .Field("_mixerGroupMusicTrack2", &SoundFacade::_mixerGroupMusicTrack2)
        .Field("_oneShotPoolSize", &SoundFacade::_oneShotPoolSize)
        .Field("_loopingPoolSize", &SoundFacade::_loopingPoolSize)
        .Field("_music", &SoundFacade::_music)
        .Field("_soundEffectGroups", &SoundFacade::_soundEffectGroups)
        .Field("_debugReportPoolStatus", &SoundFacade::_debugReportPoolStatus);
}

}  // namespace VexloEngine
