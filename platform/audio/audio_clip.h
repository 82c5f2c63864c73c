#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/enum_names.h"
#include "platform/core/resources.h"
#include "platform/render/memory_profiler.h"

namespace platform {

PLATFORM_ENUM(AudioClipLoadType, DecompressOnLoad, CompressedInMemory, Streaming);

// A sound: PCM samples as floats in -1..1, channels interleaved. An asset: made by Create or
// FromWav, loaded by Load (content/resources/<name>.wav), or named in scene data through a
// settings asset {"type": "AudioClip", "fields": {"_source": "<name of the .wav resource>"}}.
class AudioClip final : public SizedAsset {
public:
    AudioClip() = default;

    // Silence of `samples` frames.
    static AudioClip* Create(std::string name, int samples, int channels, int frequency);
    // A PCM WAV file of 8-bit or 16-bit samples, mono or stereo. Null and logged when the bytes
    // are not such a file.
    static AudioClip* FromWav(std::string name, std::span<const std::uint8_t> bytes);
    // The WAV resource of that name, loaded once and kept by name.
    static AudioClip* Load(const std::string& name);

    // Seconds.
    float Length() const { return _frequency > 0 ? static_cast<float>(Samples()) / _frequency : 0.0f; }
    // Sample frames (one sample per channel).
    int Samples() const { return _channels > 0 ? static_cast<int>(_data.size() / _channels) : 0; }
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    AudioClipLoadType LoadType() const { return _loadType; }
    void SetLoadType(AudioClipLoadType type) { _loadType = type; }
    const std::vector<float>& Data() const { return _data; }
    std::int64_t MemorySize() const override { return static_cast<std::int64_t>(_data.size() * sizeof(float)); }

    static void RegisterType();

protected:
    void Awake() override;

private:
    bool ReadWav(std::span<const std::uint8_t> bytes, std::string& error);

    std::string _source;
    AudioClipLoadType _loadType = AudioClipLoadType::DecompressOnLoad;
    int _channels = 0;
    int _frequency = 0;
    std::vector<float> _data;
};

}  // namespace platform
