#pragma once
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/component.h"
#include "platform/core/enum_names.h"
#include "platform/core/step_list.h"
#include "platform/math/vector3.h"

namespace platform {

PLATFORM_ENUM(AudioRolloffMode, Logarithmic, Linear, Custom);

// Plays a clip on its object. Playback time runs on real (unscaled) time in every backend, at
// the pitch's rate; a source that does not loop stops at the clip's end. Setting the clip of a
// playing source leaves the sound that plays going until the next Play. Disabling the source
// stops it; with playOnAwake it plays when enabled.
class AudioSource : public Behaviour {
public:
    AudioSource() = default;
    ~AudioSource() override;

    AudioClip* Clip() const { return _clip.Get(); }
    void SetClip(AudioClip* clip) { _clip = clip; }
    AudioMixerGroup* OutputAudioMixerGroup() const { return _output.Get(); }
    void SetOutputAudioMixerGroup(AudioMixerGroup* group) { _output = group; }

    // Each setter keeps the value in its range.
    float Volume() const { return _volume; }
    void SetVolume(float v);  // 0..1
    float Pitch() const { return _pitch; }
    void SetPitch(float v);  // -3..3
    float PanStereo() const { return _panStereo; }
    void SetPanStereo(float v);  // -1..1
    float SpatialBlend() const { return _spatialBlend; }
    void SetSpatialBlend(float v);  // 0 (2D) .. 1 (3D)
    float DopplerLevel() const { return _dopplerLevel; }
    void SetDopplerLevel(float v);  // 0..5
    float ReverbZoneMix() const { return _reverbZoneMix; }
    void SetReverbZoneMix(float v);  // 0..1.1
    float Spread() const { return _spread; }
    void SetSpread(float v);  // 0..360 degrees
    AudioRolloffMode RolloffMode() const { return _rolloffMode; }
    void SetRolloffMode(AudioRolloffMode mode) { _rolloffMode = mode; }
    float MinDistance() const { return _minDistance; }
    void SetMinDistance(float v);  // 0 or more
    float MaxDistance() const { return _maxDistance; }
    void SetMaxDistance(float v);  // above the minimum distance
    int Priority() const { return _priority; }
    void SetPriority(int v);  // 0 (highest) .. 256
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    bool Mute() const { return _mute; }
    void SetMute(bool mute) { _mute = mute; }
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }
    bool IgnoreListenerPause() const { return _ignoreListenerPause; }
    void SetIgnoreListenerPause(bool ignore) { _ignoreListenerPause = ignore; }

    // Seconds into the sound that plays (or where the next Play starts), 0..its length.
    float Time() const;
    void SetTime(float seconds);
    int TimeSamples() const;
    void SetTimeSamples(int samples);

    // From the set time (0 unless set since the last play). Without a clip nothing plays.
    void Play();
    // After `delay` seconds of real time.
    void PlayDelayed(float delay);
    // Another sound on this source, beside the main one, at volume × volumeScale.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
    void Stop();
    void Pause();
    void UnPause();
    // A sound plays (or waits its delay) and the source is not paused.
    bool IsPlaying() const;

    // Advances the sounds by `seconds` of real time (the audio system calls it every frame).
    void Advance(double seconds);

    // What plays now, for a backend.
    struct Voice {
        Ref<AudioClip> clip;
        double time = 0.0;
        double delay = 0.0;
        float volumeScale = 1.0f;
    };
    const Voice* MainVoice() const { return _playing ? &_main : nullptr; }
    const std::vector<Voice>& OneShots() const { return _oneShots; }
    bool Paused() const { return _paused; }

    // Every AudioSource that is enabled on an active object, in enabling order.
    static StepList<AudioSource>& Active();

    static void RegisterType();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Moves a voice on; false once it has ended.
    bool Step(Voice& voice, double seconds, bool loop) const;

    Ref<AudioClip> _clip;
    Ref<AudioMixerGroup> _output;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    float _panStereo = 0.0f;
    float _spatialBlend = 0.0f;
    float _dopplerLevel = 1.0f;
    float _reverbZoneMix = 1.0f;
    float _spread = 0.0f;
    AudioRolloffMode _rolloffMode = AudioRolloffMode::Logarithmic;
    float _minDistance = 1.0f;
    float _maxDistance = 500.0f;
    int _priority = 128;
    bool _loop = false;
    bool _mute = false;
    bool _playOnAwake = true;
    bool _ignoreListenerPause = false;

    Voice _main;
    bool _playing = false;
    bool _paused = false;
    double _startTime = 0.0;  // where the next Play starts
    std::vector<Voice> _oneShots;
};

// The ears of the scene: one enabled listener is expected (a second one is warned about).
// Volume and Pause act on every source.
class AudioListener : public Behaviour {
public:
    AudioListener() = default;
    ~AudioListener() override;

    // The first enabled listener on an active object, or null.
    static AudioListener* Current();
    Vector3 Position() const;

    static float Volume();
    static void SetVolume(float volume);  // 0..1
    static bool Pause();
    static void SetPause(bool paused);
    static void Reset();

    static void RegisterType();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
