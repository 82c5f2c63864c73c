#include <benchmark/benchmark.h>

#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/testing/world.h"

namespace {

class Spinner : public platform::Behaviour {
public:
    float angle = 0.0f;

protected:
    void Update() override { angle += platform::Time::DeltaTime(); }
};

// One frame of the loop with 1,000 updating components.
void BM_FrameWithThousandComponents(benchmark::State& state) {
    platform::testing::World world;
    for (int i = 0; i < 1000; ++i) platform::SceneObject::Create("spinner")->AddComponent<Spinner>();
    world.Tick();
    for (auto _ : state) world.Tick();
}
BENCHMARK(BM_FrameWithThousandComponents);

}  // namespace
