/*
 * Keeps the playback state of sound sources and the settings of the listener, and outputs no sound
 * itself. A source joins a shared list when enabled and leaves it when disabled; Play, PlayDelayed
 * and PlayOneShot set up voices, and Advance moves them on through Step and drops those that end.
 * While the main voice plays, the time methods work on it; otherwise they work on the start time,
 * which the next play uses up. Listener volume and pause are one shared state that belongs to no
 * single listener.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/text/convert.h"
#include "platform/text/number_format.h"

namespace platform {
namespace {

StepList<AudioSource>& Sources() {
    static StepList<AudioSource> list;
    return list;
}

std::vector<AudioListener*>& Listeners() {
    static std::vector<AudioListener*> list;
    return list;
}

struct ListenerState {
    float volume = 1.0f;
    bool paused = false;
};
// Held apart from the listeners, so volume and pause keep their values while listeners come and
// go, until Reset restores the defaults.
ListenerState& Listening() {
    static ListenerState state;
    return state;
}

// A listener enabled twice must not count twice, since the size of the list decides whether
// OnEnable warns.
template <typename T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

// --- AudioSource ---

AudioSource::~AudioSource() { Sources().Remove(this); }

StepList<AudioSource>& AudioSource::Active() { return Sources(); }

void AudioSource::RegisterType() {
    Types::Enum<AudioRolloffMode>("platform.AudioRolloffMode");
    // Settings alone are registered; the playback state (_main, _playing, _paused, _startTime,
    // _oneShots) is left out.
    Types::Class<AudioSource, Behaviour>("platform.AudioSource")
        .Field("_clip", &AudioSource::_clip)
        .Field("_output", &AudioSource::_output)
        .Field("_volume", &AudioSource::_volume)
        .Field("_pitch", &AudioSource::_pitch)
        .Field("_panStereo", &AudioSource::_panStereo)
        .Field("_spatialBlend", &AudioSource::_spatialBlend)
        .Field("_dopplerLevel", &AudioSource::_dopplerLevel)
        .Field("_reverbZoneMix", &AudioSource::_reverbZoneMix)
        .Field("_spread", &AudioSource::_spread)
        .Field("_rolloffMode", &AudioSource::_rolloffMode)
        .Field("_minDistance", &AudioSource::_minDistance)
        .Field("_maxDistance", &AudioSource::_maxDistance)
        .Field("_priority", &AudioSource::_priority)
        .Field("_loop", &AudioSource::_loop)
        .Field("_mute", &AudioSource::_mute)
        .Field("_playOnAwake", &AudioSource::_playOnAwake)
        .Field("_ignoreListenerPause", &AudioSource::_ignoreListenerPause);
}

void AudioSource::SetVolume(float v) { _volume = Mathf::Clamp01(v); }
void AudioSource::SetPitch(float v) { _pitch = Mathf::Clamp(v, -3.0f, 3.0f); }
void AudioSource::SetPanStereo(float v) { _panStereo = Mathf::Clamp(v, -1.0f, 1.0f); }
void AudioSource::SetSpatialBlend(float v) { _spatialBlend = Mathf::Clamp01(v); }
void AudioSource::SetDopplerLevel(float v) { _dopplerLevel = Mathf::Clamp(v, 0.0f, 5.0f); }
void AudioSource::SetReverbZoneMix(float v) { _reverbZoneMix = Mathf::Clamp(v, 0.0f, 1.1f); }
void AudioSource::SetSpread(float v) { _spread = Mathf::Clamp(v, 0.0f, 360.0f); }
void AudioSource::SetMinDistance(float v) { _minDistance = Mathf::Max(0.0f, v); }
// The floor is taken from the minimum distance at the time of the call: with a minimum of 5, a
// request for 3 gives 5.01.
void AudioSource::SetMaxDistance(float v) { _maxDistance = Mathf::Max(_minDistance + 0.01f, v); }
void AudioSource::SetPriority(int v) { _priority = Mathf::Clamp(v, 0, 256); }

void AudioSource::OnEnable() {
    Sources().Add(this);
    if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() {
    // Stop also clears the one-shots and the start time, so a source enabled again with
    // playOnAwake begins at 0.
    Stop();
    Sources().Remove(this);
}

float AudioSource::Time() const { return static_cast<float>(_playing ? _main.time : _startTime); }

void AudioSource::SetTime(float seconds) {
    // The limit comes from the clip that sounds now, which may differ from _clip after SetClip.
    // Without a clip the length is 0, so the time becomes 0.
    const AudioClip* clip = _playing ? _main.clip.Get() : _clip.Get();
    const double length = clip ? clip->Length() : 0.0;
    const double t = std::clamp(static_cast<double>(seconds), 0.0, length);
    if (_playing)
        _main.time = t;
    else
        _startTime = t;
}

int AudioSource::TimeSamples() const {
    const AudioClip* clip = _playing ? _main.clip.Get() : _clip.Get();
    return clip ? text::SaturateCast<int>(Time() * static_cast<double>(clip->Frequency())) : 0;
}

void AudioSource::SetTimeSamples(int samples) {
    const AudioClip* clip = _playing ? _main.clip.Get() : _clip.Get();
    // SetTime clamps counts below zero or past the end. At 100 Hz, sample 50 becomes 0.5 seconds.
    if (clip) SetTime(static_cast<float>(static_cast<double>(samples) / clip->Frequency()));
}

void AudioSource::Play() { PlayDelayed(0.0f); }

// Replaces the main voice even while it plays and lifts a pause, but leaves the one-shots alone. A
// negative delay counts as 0.
void AudioSource::PlayDelayed(float delay) {
    _paused = false;
    _playing = _clip != nullptr;
    _main = Voice{_clip, _startTime, std::max(0.0, static_cast<double>(delay)), 1.0f};
    _startTime = 0.0;
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    if (!clip) {
        Log::Warning("[AudioSource] PlayOneShot: no clip to play on '" + GetSceneObject()->Name() + "'");
        return;
    }
    _oneShots.push_back(Voice{clip, 0.0, 0.0, Mathf::Max(0.0f, volumeScale)});
}

void AudioSource::Stop() {
    _playing = false;
    _paused = false;
    _main = Voice{};
    _startTime = 0.0;
    _oneShots.clear();
}

void AudioSource::Pause() { _paused = true; }
void AudioSource::UnPause() { _paused = false; }

bool AudioSource::IsPlaying() const { return !_paused && (_playing || !_oneShots.empty()); }

bool AudioSource::Step(Voice& voice, double seconds, bool loop) const {
    const AudioClip* clip = voice.clip.Get();
    if (!clip) return false;
    if (voice.delay > 0.0) {
        voice.delay -= seconds;
        if (voice.delay > 0.0) return true;
        // What is left of the step after the delay goes to playback: with 0.1 to wait and a step
        // of 0.25, the sound gets 0.15 seconds.
        seconds = -voice.delay;
        voice.delay = 0.0;
    }
    const double length = clip->Length();
    voice.time += seconds * _pitch;
    // A negative pitch runs the time down, so going below 0 ends or wraps the sound just as
    // passing the length does.
    if (voice.time >= 0.0 && voice.time < length) return true;
    if (!loop || length <= 0.0) return false;
    // floor wraps in both directions and over several lengths: in a one-second clip 2.3 becomes
    // 0.3 and -0.25 becomes 0.75.
    voice.time -= std::floor(voice.time / length) * length;
    return true;
}

void AudioSource::Advance(double seconds) {
    // A pause holds the remaining delay as well as the time, for the main voice and the one-shots
    // alike.
    if (_paused || (AudioListener::Pause() && !_ignoreListenerPause)) return;
    if (_playing && !Step(_main, seconds, _loop)) {
        _playing = false;
        _main = Voice{};
    }
    // The predicate moves each one-shot on as well as deciding whether it goes.
    std::erase_if(_oneShots, [&](Voice& v) { return !Step(v, seconds, false); });
}

// --- AudioListener ---

AudioListener::~AudioListener() { std::erase(Listeners(), this); }

void AudioListener::RegisterType() { Types::Class<AudioListener, Behaviour>("platform.AudioListener"); }

void AudioListener::OnEnable() {
    AddOnce(Listeners(), this);
    if (Listeners().size() > 1)
        Log::Warning("[AudioListener] There are " + text::ToString(static_cast<int>(Listeners().size())) +
                     " audio listeners in the scene. Please ensure there is always exactly one audio listener in "
                     "the scene.");
}

void AudioListener::OnDisable() { std::erase(Listeners(), this); }

// Erasing keeps the enabling order, so when the front listener is disabled the next one in line
// takes over.
AudioListener* AudioListener::Current() { return Listeners().empty() ? nullptr : Listeners().front(); }

Vector3 AudioListener::Position() const { return GetTransform()->Position(); }

float AudioListener::Volume() { return Listening().volume; }
void AudioListener::SetVolume(float volume) { Listening().volume = Mathf::Clamp01(volume); }
bool AudioListener::Pause() { return Listening().paused; }
void AudioListener::SetPause(bool paused) { Listening().paused = paused; }
void AudioListener::Reset() { Listening() = ListenerState{}; }

}  // namespace platform
