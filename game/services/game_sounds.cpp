/*
 * Passes a sound group to the shared SoundFacade as a one-shot effect, and drops the request while
 * no facade exists.
 */
#include "game/services/game_sounds.h"

#include "presentation/sound/sound_facade.h"

void PlayGameSound(const std::string& soundGroupID) {
    if (!VexloEngine::SoundFacade::_pExists()) return;
    VexloEngine::SoundFacade::_pInstance()->PlayOneShotSFX(soundGroupID, 0.0f, nullptr, std::nullopt,
                                                           "SoundSpawnBehaviourBase");
}
