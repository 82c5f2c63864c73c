#pragma once
#include <memory>
#include <vector>

#include "platform/math/vector3.h"

namespace platform {

class AudioClip;

// One sound that plays this frame, as a backend mixes it.
struct AudioVoice {
    const AudioClip* clip = nullptr;
    double time = 0.0;  // seconds into the clip
    float gain = 1.0f;  // source volume × one-shot scale × mixer group gain × listener volume; 0 when muted
    float pitch = 1.0f;
    float pan = 0.0f;
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    bool loop = false;
    Vector3 position;
    int sourceId = 0;  // the source's instance id
};

// Where sounds go. The headless backend (the default) outputs nothing; a device backend mixes
// the voices it is handed each frame.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Submit(const std::vector<AudioVoice>& voices, Vector3 listenerPosition) = 0;
};

class HeadlessAudioBackend final : public AudioBackend {
public:
    void Submit(const std::vector<AudioVoice>&, Vector3) override {}
};

class Audio {
public:
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend& Backend();
    // The voices handed to the backend in the last frame.
    static const std::vector<AudioVoice>& LastVoices();
    // Advances every enabled source by `seconds` of real time and hands the voices on.
    static void Step(double seconds);
};

// Installs the per-frame audio step (in the animate slot, on unscaled time) and the reset of
// the listener settings. Safe to call more than once.
void InstallAudioSystems();
// Registers the clip, mixer, mixer group, source and listener types (after the core types).
void RegisterAudioTypes();

}  // namespace platform
