/*
 * Times playing one sound effect on a running sound facade. The facade gets its mixer and a single
 * group, "CASH", then is activated and ticked once before timing. Each round plays the group and
 * returns the pool element, and a final count of root objects checks that playing created none.
 */
#include <benchmark/benchmark.h>

#include "app/app_types.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/testing/world.h"
#include "presentation/presentation_types.h"
#include "presentation/sound/sound_facade.h"

namespace {

using VexloEngine::SoundFacade;

// A one-shot onto a free element of a started sound manager; the element goes straight back.
void BM_PlayOneShotOntoAFreeElement(benchmark::State& state) {
    platform::testing::World world;
    VexloEngine::RegisterAppTypes();
    VexloEngine::RegisterPresentationTypes();
    auto* object = platform::SceneObject::Create("SoundFacade");
    // Inactive until the mixer and the groups are set, so the facade does not start without them.
    object->SetActive(false);
    auto* sound = object->AddComponent<SoundFacade>();
    sound->_mixerProject = platform::Resources::Load<platform::AudioMixer>("ProjectMixer");
    VexloEngine::SoundFacadeSoundEffectInfo cash;
    cash.soundGroupName = "CASH";
    cash.audioClips.emplace_back(platform::AudioClip::Create("Cash", 4410, 1, 44100));
    sound->_soundEffectGroups = {cash};
    object->SetActive(true);
    world.Tick();
    VexloEngine::SoundFacadePool& pool = *sound->_pOneShotPool();
    // The loop returns this last element without asking which one was played, so it relies on the
    // pool handing out the last one first.
    VexloEngine::SoundFacadePooledElement* top = pool.Element(pool._pPoolSize() - 1);
    // Both scenes are counted, as a new object could land in either.
    const std::size_t objects = platform::Scenes::DontDestroyOnLoadScene()->RootObjects().size() +
                                platform::Scenes::ActiveScene()->RootObjects().size();
    for (auto _ : state) {
        benchmark::DoNotOptimize(sound->PlayOneShotSFX("CASH"));
        pool.ReturnToPool(top);
    }
    if (platform::Scenes::DontDestroyOnLoadScene()->RootObjects().size() +
            platform::Scenes::ActiveScene()->RootObjects().size() !=
        objects)
        state.SkipWithError("playing made scene objects");
}
BENCHMARK(BM_PlayOneShotOntoAFreeElement);

}  // namespace
