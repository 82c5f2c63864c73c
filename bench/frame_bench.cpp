#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/testing/world.h"

namespace {

// Update made callable from outside, for the plain loop below.
class Updating : public platform::Behaviour {
public:
    using platform::Behaviour::Update;
};

class Spinner : public Updating {
public:
    float angle = 0.0f;

protected:
    void Update() override { angle += platform::Time::DeltaTime(); }
};

// Two kinds, so that neither loop can guess the call and inline it.
class Counter : public Updating {
public:
    int frames = 0;

protected:
    void Update() override { ++frames; }
};

std::vector<Updating*> MakeSpinners(int count) {
    std::vector<Updating*> spinners;
    for (int i = 0; i < count; ++i) {
        platform::SceneObject* object = platform::SceneObject::Create("spinner");
        if (i % 2)
            spinners.push_back(object->AddComponent<Counter>());
        else
            spinners.push_back(object->AddComponent<Spinner>());
    }
    return spinners;
}

// One frame of the loop with `range(0)` updating components (goal: within 1.5 times the plain
// loop below at the same count).
void BM_FrameWithComponents(benchmark::State& state) {
    platform::testing::World world;
    MakeSpinners(static_cast<int>(state.range(0)));
    world.Tick();
    for (auto _ : state) world.Tick();
}
BENCHMARK(BM_FrameWithComponents)->Arg(1000)->Arg(10000);

// The reference: a plain loop of virtual Update calls over the same kind of components.
void BM_PlainVirtualLoop(benchmark::State& state) {
    platform::testing::World world;
    const std::vector<Updating*> spinners = MakeSpinners(static_cast<int>(state.range(0)));
    world.Tick();
    for (auto _ : state) {
        for (Updating* spinner : spinners) spinner->Update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000)->Arg(10000);

}  // namespace
