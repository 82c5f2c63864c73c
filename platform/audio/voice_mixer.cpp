/*
 * Turns per-frame snapshots of voices into a continuous stereo stream. Submit works out each
 * voice's left and right gain and leaves the set in _pending under the lock; Mix copies it out,
 * has Follow pair the voices with playing slots, then adds every playing slot into the buffer.
 * Slots belong to the audio thread and carry the play cursor from one buffer to the next. The two
 * threads share the pending set and the sample data, which PcmFor finishes filling before a voice
 * can point to it.
 */
#include "platform/audio/voice_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"

namespace platform {
namespace {

// A frame's position further than this from the mixer's own means the sound was moved.
constexpr double kResyncSeconds = 0.3;

// Blends between full gain and a minDistance / distance falloff. With minDistance 2, maxDistance
// 20 and spatialBlend 0.5, a sound 8 away has falloff 0.25 and gain 0.5 + 0.5 * 0.25 = 0.625. Past
// maxDistance the gain holds its last value instead of reaching zero.
float DistanceGain(const AudioVoice& v, Vector3 listener) {
    if (v.spatialBlend <= 0.0f) return 1.0f;
    const float distance = std::min(Vector3::Distance(v.position, listener), std::max(v.maxDistance, v.minDistance));
    const float falloff = distance <= v.minDistance || distance <= 0.0f ? 1.0f : v.minDistance / distance;
    const float blend = std::min(v.spatialBlend, 1.0f);
    return 1.0f - blend + blend * falloff;
}

}  // namespace

// Fills the entry on first use and returns it from then on, so later changes to the clip are not
// picked up. Null means nothing playable, and that result is cached too. Entries must not be
// erased or refilled while the mixer runs: the audio thread reads them through raw pointers
// without the lock.
const VoiceMixer::Pcm* VoiceMixer::PcmFor(const AudioClip& clip) {
    auto& pcm = _pcm[clip.GetInstanceID()];
    if (!pcm) {
        pcm = std::make_unique<Pcm>();
        pcm->samples = clip.Data();
        pcm->channels = std::clamp(clip.Channels(), 1, 2);
        pcm->frequency = clip.Frequency() > 0 ? clip.Frequency() : kRate;
        pcm->frames = clip.Channels() > 0 ? static_cast<int>(pcm->samples.size()) / clip.Channels() : 0;
        if (clip.Channels() > 2) pcm->frames = 0;  // not a layout the mixer knows
    }
    return pcm->frames > 0 ? pcm.get() : nullptr;
}

void VoiceMixer::Submit(const std::vector<AudioVoice>& voices, Vector3 listener) {
    // Built outside the lock, so the audio thread can wait only for the array copy below.
    std::array<Voice, kMaxVoices> next{};
    int count = 0;
    for (const AudioVoice& v : voices) {
        if (count == kMaxVoices) break;
        if (!v.clip || v.pitch <= 0.0f) continue;
        const Pcm* pcm = PcmFor(*v.clip);
        if (!pcm) continue;
        const float gain = std::max(v.gain, 0.0f) * DistanceGain(v, listener);
        const float pan = std::clamp(v.pan, -1.0f, 1.0f);
        Voice& out = next[static_cast<std::size_t>(count++)];
        out.pcm = pcm;
        out.sourceId = v.sourceId;
        out.clipId = v.clip->GetInstanceID();
        out.time = v.time;
        // Pan lowers the opposite side and leaves the near one at full gain: pan 0.5 gives left
        // 0.5 and right 1.0 times the gain.
        out.left = gain * (pan > 0.0f ? 1.0f - pan : 1.0f);
        out.right = gain * (pan < 0.0f ? 1.0f + pan : 1.0f);
        out.pitch = v.pitch;
        out.loop = v.loop;
    }
    std::lock_guard guard(_lock);
    _pending = next;
    _pendingCount = count;
    // Raised even for an empty set, which is how Mix learns that everything has stopped.
    ++_pendingVersion;
}

void VoiceMixer::Follow(const Voice* voices, int count) {
    for (Slot& slot : _slots) slot.matched = false;
    for (int i = 0; i < count; ++i) {
        const Voice& v = voices[i];
        // The same sound of the same source, nearest to where it was last frame.
        Slot* best = nullptr;
        // For a sound that does not loop, a gap of a second or more counts as another playback and
        // takes a new slot. Looping sounds match at any gap, since their time jumps back at the
        // wrap.
        double bestGap = 1.0;
        for (Slot& slot : _slots) {
            if (!slot.used || slot.matched || slot.voice.sourceId != v.sourceId || slot.voice.clipId != v.clipId)
                continue;
            const double gap = std::abs(slot.voice.time - v.time);
            if (gap < bestGap || (slot.voice.loop && v.loop && !best)) best = &slot, bestGap = gap;
        }
        const double frequency = v.pcm->frequency;
        if (!best) {
            best = std::find_if(_slots.begin(), _slots.end(), [](const Slot& s) { return !s.used; });
            if (best == _slots.end()) continue;
            best->used = true;
            best->finished = false;
            best->cursor = v.time * frequency;
        } else {
            const double length = v.pcm->frames / frequency;
            double drift = std::abs(best->cursor / frequency - v.time);
            // Measures drift the short way round the loop: in a 10 s clip, a cursor at 9.95 s and
            // a time of 0.05 s differ by 9.9 s, which becomes 0.1 s and causes no jump.
            if (v.loop && length > 0.0) drift = std::min(drift, length - std::fmod(drift, length));
            if (drift > kResyncSeconds) {
                best->cursor = v.time * frequency;
                best->finished = false;
            }
        }
        // Gains, pitch and loop are taken over each time, while the cursor stays where playback
        // has reached.
        best->voice = v;
        best->matched = true;
    }
    for (Slot& slot : _slots)
        if (!slot.matched) slot.used = false;
}

void VoiceMixer::MixSlot(Slot& slot, float* out, int frames) {
    const Pcm& pcm = *slot.voice.pcm;
    // Clip frames per output frame: a 44100 Hz clip at pitch 1 advances 0.91875.
    const double step = slot.voice.pitch * pcm.frequency / static_cast<double>(kRate);
    const float* s = pcm.samples.data();
    const int n = pcm.frames;
    const bool stereo = pcm.channels == 2;
    double cursor = slot.cursor;
    for (int i = 0; i < frames; ++i) {
        if (cursor >= n) {
            if (!slot.voice.loop) {
                // The slot stays in use, so a voice still being submitted after its end does not
                // start again; a resync in Follow clears the flag.
                slot.finished = true;
                break;
            }
            // Keeps the fraction past the end, so the loop does not shift in time, and copes with
            // a step longer than the clip.
            cursor = std::fmod(cursor, static_cast<double>(n));
        }
        const int a = static_cast<int>(cursor);
        // The last frame blends into the first when looping and holds its own value otherwise, so
        // no read passes the end.
        const int b = a + 1 < n ? a + 1 : (slot.voice.loop ? 0 : a);
        const float t = static_cast<float>(cursor - a);
        float left, right;
        if (stereo) {
            left = s[2 * a] + (s[2 * b] - s[2 * a]) * t;
            right = s[2 * a + 1] + (s[2 * b + 1] - s[2 * a + 1]) * t;
        } else {
            left = right = s[a] + (s[b] - s[a]) * t;
        }
        out[2 * i] += left * slot.voice.left;
        out[2 * i + 1] += right * slot.voice.right;
        cursor += step;
    }
    slot.cursor = cursor;
}

void VoiceMixer::Mix(float* out, int frames) {
    std::fill(out, out + 2 * static_cast<std::ptrdiff_t>(frames), 0.0f);
    // Stays -1 when nothing new was submitted; the slots then play on, whereas a count of 0 makes
    // Follow release them all.
    int count = -1;
    {
        std::lock_guard guard(_lock);
        if (_pendingVersion != _seenVersion) {
            _seenVersion = _pendingVersion;
            count = _pendingCount;
            std::copy_n(_pending.begin(), count, _latest.begin());
        }
    }
    if (count >= 0) Follow(_latest.data(), count);
    for (Slot& slot : _slots)
        if (slot.used && !slot.finished) MixSlot(slot, out, frames);
    // Voices are summed, so several loud ones can exceed the float sample range.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace platform
