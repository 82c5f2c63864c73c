#pragma once
#include <memory>

#include "platform/audio/audio_system.h"
#include "platform/audio/voice_mixer.h"

namespace platform {

// Plays the voices on the machine's sound device: 48 kHz stereo, mixed on SDL's audio thread.
class DeviceAudioBackend final : public AudioBackend {
public:
    // Null, with one warning in the log, when there is no sound device.
    static std::unique_ptr<DeviceAudioBackend> Open();
    ~DeviceAudioBackend() override;
    DeviceAudioBackend(const DeviceAudioBackend&) = delete;
    DeviceAudioBackend& operator=(const DeviceAudioBackend&) = delete;

    void Submit(const std::vector<AudioVoice>& voices, Vector3 listenerPosition) override;

private:
    DeviceAudioBackend() = default;
    static void Fill(void* self, unsigned char* stream, int bytes);

    VoiceMixer _mixer;
    unsigned int _device = 0;
};

}  // namespace platform
