#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_system.h"

namespace platform {

// Mixes the voices the audio system hands over each frame into interleaved stereo floats at
// kRate. The main thread calls Submit once a frame; the audio thread calls Mix for every
// buffer, which keeps each voice's own play position (so playback stays smooth between frames)
// and follows the frame's position only when the two drift apart (a seek or a restart). Mix
// allocates nothing and holds the lock only to copy the latest voices.
class VoiceMixer {
public:
    static constexpr int kRate = 48000;
    static constexpr int kMaxVoices = 64;

    VoiceMixer() = default;
    VoiceMixer(const VoiceMixer&) = delete;
    VoiceMixer& operator=(const VoiceMixer&) = delete;

    // Main thread. Voices beyond kMaxVoices are dropped.
    void Submit(const std::vector<AudioVoice>& voices, Vector3 listenerPosition);
    // Audio thread: `frames` stereo frames into `out` (2 × frames floats).
    void Mix(float* out, int frames);

private:
    struct Pcm {
        std::vector<float> samples;
        int channels = 1;
        int frequency = kRate;
        int frames = 0;
    };
    struct Voice {
        const Pcm* pcm = nullptr;
        int sourceId = 0;
        int clipId = 0;
        double time = 0.0;
        float left = 0.0f, right = 0.0f;
        float pitch = 1.0f;
        bool loop = false;
    };
    struct Slot {
        Voice voice;
        bool used = false;
        bool matched = false;
        bool finished = false;
        double cursor = 0.0;  // in the clip's frames
    };

    const Pcm* PcmFor(const AudioClip& clip);
    void Follow(const Voice* voices, int count);
    static void MixSlot(Slot& slot, float* out, int frames);

    // Main thread.
    std::unordered_map<int, std::unique_ptr<Pcm>> _pcm;  // by clip instance id; kept while the mixer lives

    std::mutex _lock;
    std::array<Voice, kMaxVoices> _pending{};
    int _pendingCount = 0;
    std::uint64_t _pendingVersion = 0;

    // Audio thread.
    std::array<Voice, kMaxVoices> _latest{};
    std::uint64_t _seenVersion = 0;
    std::array<Slot, kMaxVoices> _slots{};
};

}  // namespace platform
