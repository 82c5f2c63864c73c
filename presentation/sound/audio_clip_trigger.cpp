/*
 * Compares the configured trigger with the lifecycle callback that is running and, on a match,
 * plays the effect group as a one-shot through SoundFacade. Since the check is repeated in each
 * callback, an ON_ENABLE trigger sounds again whenever the component is enabled again.
 */
#include "presentation/sound/audio_clip_trigger.h"

#include "platform/core/types.h"
#include "presentation/sound/sound_facade.h"

namespace VexloEngine {

void AudioClipTrigger::PlayAudio() {
    if (SoundFacade::_pExists()) SoundFacade::_pInstance()->PlayOneShotSFX(_audioClipGroup);
}

void AudioClipTrigger::Awake() {
    if (_trigger == ETrigger::AWAKE) PlayAudio();
}

void AudioClipTrigger::Start() {
    if (_trigger == ETrigger::START) PlayAudio();
}

void AudioClipTrigger::OnEnable() {
    if (_trigger == ETrigger::ON_ENABLE) PlayAudio();
}

void AudioClipTrigger::RegisterType() {
    platform::Types::Enum<ETrigger>("VexloEngine.AudioClipTrigger.ETrigger");
    platform::Types::Class<AudioClipTrigger, platform::Behaviour>("VexloEngine.AudioClipTrigger")
        .Field("_trigger", &AudioClipTrigger::_trigger)
        .Field("_audioClipGroup", &AudioClipTrigger::_audioClipGroup);
}

}  // namespace VexloEngine
