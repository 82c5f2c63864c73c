#pragma once
#include <string>

#include "presentation/sound/sound_facade.h"

// The game's interface sounds: one-shot effects, played only once the sound manager is up.
inline void PlayUiSound(const std::string& soundGroupID) {
    if (VexloEngine::SoundFacade::_pExists()) VexloEngine::SoundFacade::_pInstance()->PlayOneShotSFX(soundGroupID);
}
