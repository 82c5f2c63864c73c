/*
 * Keeps one shared table of behaviour instances by name and applies a small volume or pitch change
 * when a playing sound is continued. A lookup succeeds only after registration has filled the
 * table.
 */
#include "presentation/sound/sound_spawn_behaviour.h"

#include "app/statics_reset.h"

namespace VexloEngine {

std::shared_ptr<SoundSpawnBehaviourBase> SoundSpawnBehaviourBase::Find(std::string_view name) {
    // The map's transparent comparison lets a string_view be searched without building a
    // std::string.
    const auto it = _behaviours.find(name);
    return it != _behaviours.end() ? it->second : nullptr;
}

void SoundSpawnBehaviourIncreaseExistingVolume::OnSoundContinue(platform::AudioSource* source) {
    if (source) source->SetVolume(source->Volume() + 0.1f);
}

void SoundSpawnBehaviourIncreasePitch::OnSoundContinue(platform::AudioSource* source) {
    if (source) source->SetPitch(source->Pitch() + 0.1f);
}

void SoundSpawnBehaviourRegistrar::Register() {
    static bool resetHookInstalled = false;
    InstallResetHookOnce(resetHookInstalled, &SoundSpawnBehaviourBase::ResetStatics);
    // Registering again replaces each entry with a new instance, so this can refill a cleared
    // table.
    SoundSpawnBehaviourBase::Register();
    SoundSpawnBehaviourRetrigger::Register();
    SoundSpawnBehaviourIncreaseExistingVolume::Register();
    SoundSpawnBehaviourIncreasePitch::Register();
}

}  // namespace VexloEngine
