#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/anim/animation_systems.h"
#include "platform/anim/animator.h"
#include "platform/core/resources.h"
#include "platform/core/scene_object.h"
#include "platform/testing/world.h"

namespace {

// `range(0)` citizens' models on the game's own controller, each with its two feet, made as a
// loaded scene makes them: among other objects and allocations of varied sizes, some freed
// again so that later ones fill the holes out of order. Three in four walk (their clip poses
// the feet every frame), the rest stand (asleep). One frame of the animators, and its time per model.
void BM_AnimatorCitizens(benchmark::State& state) {
    platform::testing::World world;
    platform::InstallAnimationSystems();
    platform::RegisterAnimTypes();
    auto* controller = platform::Resources::Load<platform::AnimatorController>("CitizenAnimator");
    if (!controller) {
        state.SkipWithError("no citizen controller");
        return;
    }
    uint64_t seed = 5;
    const auto next = [&](uint64_t bound) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        return (seed >> 33) % bound;
    };
    std::vector<std::unique_ptr<char[]>> other;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        platform::SceneObject* model = platform::SceneObject::Create("Model");
        platform::SceneObject::Create("Body", model->GetTransform());
        platform::SceneObject::Create("LeftFoot", model->GetTransform());
        platform::SceneObject::Create("RightFoot", model->GetTransform());
        platform::SceneObject::Create("Scenery");
        for (uint64_t n = 1 + next(4); n > 0; --n) other.push_back(std::make_unique<char[]>(16 + next(1024)));
        if (next(2)) other[next(other.size())].reset();
        auto* animator = model->AddComponent<platform::Animator>();
        animator->SetController(controller);
        animator->SetFloat("Speed_f", i % 4 ? 0.5f + 0.1f * static_cast<float>(i % 5) : 0.0f);
    }
    world.Run(1.0);
    for (auto _ : state) platform::Animator::StepFrame(1.0f / 60.0f, 1.0f / 60.0f);
    state.counters["per_model"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimatorCitizens)->Arg(14)->Arg(140)->Arg(1400);

}  // namespace
