/*
 * Turns the state of the enabled sources into a flat list of voices once per frame and hands it to
 * the current backend. A frame hook calls Audio::Step, which advances each source first and then
 * collects what still plays. The backend and the last list share one static state, which the reset
 * hook replaces as a whole.
 */
#include "platform/audio/audio_system.h"

#include "platform/audio/audio_source.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace platform {
namespace {

struct AudioState {
    std::unique_ptr<AudioBackend> backend = std::make_unique<HeadlessAudioBackend>();
    std::vector<AudioVoice> voices;
};

AudioState& State() {
    static AudioState state;
    return state;
}

AudioVoice MakeVoice(const AudioSource& source, const AudioSource::Voice& v, bool loop) {
    AudioVoice voice;
    voice.clip = v.clip.Get();
    voice.time = v.time;
    const AudioMixerGroup* group = source.OutputAudioMixerGroup();
    // Volumes multiply: source 0.5, one-shot scale 0.5 and group gain 0.5 give 0.125 at full
    // listener volume. Without a group that factor is 1.
    voice.gain = source.Mute()
                     ? 0.0f
                     : source.Volume() * v.volumeScale * (group ? group->Gain() : 1.0f) * AudioListener::Volume();
    voice.pitch = source.Pitch();
    voice.pan = source.PanStereo();
    voice.spatialBlend = source.SpatialBlend();
    voice.minDistance = source.MinDistance();
    voice.maxDistance = source.MaxDistance();
    voice.loop = loop;
    voice.position = source.GetTransform()->Position();
    voice.sourceId = source.GetInstanceID();
    return voice;
}

}  // namespace

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // A null backend selects the headless one, so the pointer is set whenever Step or Backend
    // dereferences it.
    State().backend = backend ? std::move(backend) : std::make_unique<HeadlessAudioBackend>();
}

// The reference holds until SetBackend or the reset replaces the backend.
AudioBackend& Audio::Backend() { return *State().backend; }

const std::vector<AudioVoice>& Audio::LastVoices() { return State().voices; }

void Audio::Step(double seconds) {
    auto& voices = State().voices;
    voices.clear();
    AudioSource::Active().ForEach([&](AudioSource& source) {
        // Advancing comes before the check, so a sound that ends in this step is not handed on.
        source.Advance(seconds);
        if (!source.IsPlaying()) return;
        if (const AudioSource::Voice* main = source.MainVoice(); main && main->delay <= 0.0)
            voices.push_back(MakeVoice(source, *main, source.Loop()));
        for (const AudioSource::Voice& shot : source.OneShots()) voices.push_back(MakeVoice(source, shot, false));
    });
    const AudioListener* listener = AudioListener::Current();
    // Submit runs even with no voices, which is how a backend learns that sounds have stopped.
    State().backend->Submit(voices, listener ? listener->Position() : Vector3::Zero());
}

void RegisterAudioTypes() {
    AudioClip::RegisterType();
    AudioMixer::RegisterType();
    AudioMixerGroup::RegisterType();
    AudioSource::RegisterType();
    AudioListener::RegisterType();
}

void InstallAudioSystems() {
    static bool installed = false;
    // A second frame hook would advance the sounds twice per frame.
    if (installed) return;
    installed = true;
    Runtime::AddFrameHook(FramePhase::Animate, [] { Audio::Step(Time::UnscaledDeltaTime()); });
    Runtime::AddResetHook([] {
        AudioListener::Reset();
        // Drops the last voices and brings back the headless backend, so a custom backend must be
        // set again after a reset.
        State() = AudioState{};
    });
}

}  // namespace platform
