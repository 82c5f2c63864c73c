/*
 * Swaps the current scene for the one named by _bootScene, a registered field, as soon as Start
 * runs.
 */
#include "game/core/restart_from_boot.h"

#include "platform/core/scene.h"
#include "platform/core/types.h"

void RestartFromBoot::Start() { platform::Scenes::LoadScene(_bootScene); }

void RestartFromBoot::RegisterType() {
    platform::Types::Class<RestartFromBoot, platform::Behaviour>("RestartFromBoot")
        .Field("_bootScene", &RestartFromBoot::_bootScene);
}
