/*
 * Turns WAV bytes into float samples and hands out the clips that hold them. FromWav and Awake
 * both go through ReadWav, one with bytes given by the caller and the other with the resource
 * named in _source. Load fetches a resource, passes it to FromWav and keeps the result in a map,
 * so later calls with that name share one clip. ReadWav stores samples, channels and frequency
 * together once it reaches a valid data chunk.
 */
#include "platform/audio/audio_clip.h"

#include <map>

#include "platform/core/log.h"
#include "platform/core/types.h"
#include "platform/text/number_format.h"

namespace platform {
namespace {

// Little-endian: bytes 10 27 00 00 in hex give 10000. The top byte is widened to unsigned first,
// as shifting 0x80 or more by 24 would not fit an int. The caller must make sure that four bytes
// are there.
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
// The array of 5 accepts a four-letter literal with its terminator, so a tag of the wrong length
// does not compile.
bool Tag(std::span<const std::uint8_t> b, std::size_t at, const char (&tag)[5]) {
    return b[at] == tag[0] && b[at + 1] == tag[1] && b[at + 2] == tag[2] && b[at + 3] == tag[3];
}

std::map<std::string, Ref<AudioClip>>& Loaded() {
    static std::map<std::string, Ref<AudioClip>> loaded;
    return loaded;
}

}  // namespace

AudioClip* AudioClip::Create(std::string name, int samples, int channels, int frequency) {
    if (samples < 0 || channels < 1 || channels > 2 || frequency <= 0) {
        Log::Error("[AudioClip] Create: '" + name + "' needs a length of 0 or more, 1 or 2 channels and a frequency");
        return nullptr;
    }
    auto* clip = Asset::Create<AudioClip>(std::move(name));
    clip->_channels = channels;
    clip->_frequency = frequency;
    // The cast comes before the multiplication, so a long stereo clip does not overflow int.
    clip->_data.assign(static_cast<std::size_t>(samples) * channels, 0.0f);
    return clip;
}

AudioClip* AudioClip::FromWav(std::string name, std::span<const std::uint8_t> bytes) {
    auto* clip = Asset::Create<AudioClip>(std::move(name));
    std::string error;
    if (clip->ReadWav(bytes, error)) return clip;
    // The name was moved into the clip, so it is read back from there, before the clip is
    // destroyed.
    Log::Error("[AudioClip] FromWav: '" + clip->Name() + "' is not a PCM WAV file: " + error);
    Object::DestroyImmediate(clip);
    return nullptr;
}

AudioClip* AudioClip::Load(const std::string& name) {
    // Indexing adds an empty slot for a new name. After a failure the slot stays empty, so the
    // next call tries again. References into a std::map stay valid when other names are added.
    Ref<AudioClip>& slot = Loaded()[name];
    if (slot) return slot.Get();
    const std::optional<std::vector<std::uint8_t>> bytes = Resources::LoadBytes(name);
    if (!bytes) {
        Log::Error("[AudioClip] Load: there is no sound '" + name + "'");
        return nullptr;
    }
    slot = FromWav(name, *bytes);
    return slot.Get();
}

void AudioClip::RegisterType() {
    Types::Enum<AudioClipLoadType>("platform.AudioClipLoadType");
    Types::Class<AudioClip, Asset>("platform.AudioClip")
        .Field("_source", &AudioClip::_source)
        .Field("_loadType", &AudioClip::_loadType);
}

void AudioClip::Awake() {
    // Without a _source there is nothing to read, as for clips filled by Create or FromWav.
    if (_source.empty()) return;
    const std::optional<std::vector<std::uint8_t>> bytes = Resources::LoadBytes(_source);
    // Preset for the case where the resource is missing and ReadWav is not called; ReadWav
    // replaces it when it fails.
    std::string error = "there is no such resource";
    if (!bytes || !ReadWav(*bytes, error))
        Log::Error("[AudioClip] Awake: '" + Name() + "' could not read '" + _source + "': " + error);
}

bool AudioClip::ReadWav(std::span<const std::uint8_t> b, std::string& error) {
    if (b.size() < 12 || !Tag(b, 0, "RIFF") || !Tag(b, 8, "WAVE")) {
        error = "no RIFF WAVE header";
        return false;
    }
    int channels = 0, bits = 0;
    std::uint32_t frequency = 0;
    std::size_t blockAlign = 0;
    bool haveFormat = false;
    // A chunk is a four-byte tag, a four-byte size and the body. The condition guarantees the
    // eight header bytes, so the subtraction below cannot wrap.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::size_t size = U32(b, at + 4);
        const std::size_t body = at + 8;
        if (size > b.size() - body) {
            error = "a chunk runs past the end of the file";
            return false;
        }
        if (Tag(b, at, "fmt ")) {
            if (size < 16) {
                error = "the format chunk is too short";
                return false;
            }
            const int format = U16(b, body);
            channels = U16(b, body + 2);
            frequency = U32(b, body + 4);
            blockAlign = U16(b, body + 12);
            bits = U16(b, body + 14);
            // Block align is the bytes per frame, 4 for 16-bit stereo. Demanding the exact product
            // also keeps it from being zero where the data size is divided by it, and the
            // frequency limit lets the value fit an int.
            if (format != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || frequency == 0 ||
                frequency > 1000000 || blockAlign != static_cast<std::size_t>(channels * bits / 8)) {
                error = "only 8-bit or 16-bit PCM, mono or stereo, is read (format " + text::ToString(format) + ", " +
                        text::ToString(channels) + " channels, " + text::ToString(bits) + " bits)";
                return false;
            }
            haveFormat = true;
        } else if (Tag(b, at, "data")) {
            if (!haveFormat) {
                error = "the data chunk comes before the format chunk";
                return false;
            }
            // Whole frames only: 10 bytes of 16-bit stereo give 10 / 4 = 2 frames, so 4 samples,
            // and the last 2 bytes are dropped. 8-bit samples are unsigned around 128, so 0
            // becomes -1; 16-bit samples are signed, so -32768 becomes -1.
            const std::size_t count = size / blockAlign * static_cast<std::size_t>(channels);
            _data.resize(count);
            for (std::size_t i = 0; i < count; ++i)
                _data[i] = bits == 8 ? (static_cast<float>(b[body + i]) - 128.0f) / 128.0f
                                     : static_cast<float>(static_cast<std::int16_t>(U16(b, body + 2 * i))) / 32768.0f;
            _channels = channels;
            _frequency = static_cast<int>(frequency);
            return true;
        }
        at = body + size + (size & 1);  // chunks are padded to an even length
    }
    error = haveFormat ? "there is no data chunk" : "there is no format chunk";
    return false;
}

}  // namespace platform
