#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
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

// A behaviour with no per-frame call, as most of a scene's are.
class Scenery : public platform::Behaviour {};

// Every other one counts instead of spinning, so the calls are not all of one kind.
Updating* MakeSpinner(int i) {
    platform::SceneObject* object = platform::SceneObject::Create("spinner");
    if (i % 2) return object->AddComponent<Counter>();
    return object->AddComponent<Spinner>();
}

std::vector<Updating*> MakeSpinners(int count) {
    std::vector<Updating*> spinners;
    for (int i = 0; i < count; ++i) {
        spinners.push_back(MakeSpinner(i));
    }
    return spinners;
}

// The same, made as a loaded scene makes its objects: each among other objects that do not
// update and other allocations of varied sizes, some of which are freed again, so that later
// objects fill the holes out of order. `other` keeps what stays.
std::vector<Updating*> MakeScatteredSpinners(int count, std::vector<std::unique_ptr<char[]>>& other) {
    uint64_t seed = 3;
    const auto next = [&](uint64_t bound) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        return (seed >> 33) % bound;
    };
    std::vector<Updating*> spinners;
    for (int i = 0; i < count; ++i) {
        spinners.push_back(MakeSpinner(i));
        platform::SceneObject::Create("scenery")->AddComponent<Scenery>();
        for (uint64_t n = 1 + next(4); n > 0; --n) other.push_back(std::make_unique<char[]>(16 + next(1024)));
        if (next(2)) other[next(other.size())].reset();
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
BENCHMARK(BM_FrameWithComponents)->Arg(1000)->Arg(10000)->Arg(100000);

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
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000)->Arg(10000)->Arg(100000);

// Both over the very same objects, a frame and a plain loop in turn, so that their ratio does
// not depend on where the objects happen to lie or on what else the machine is doing:
// `range(0)` components, packed (`range(1)` 0) or scattered (1). The counters are the mean
// frame and plain loop in microseconds and their ratio (goal: at most 1.5).
void BM_FrameAgainstPlainLoop(benchmark::State& state) {
    platform::testing::World world;
    std::vector<std::unique_ptr<char[]>> other;
    const int count = static_cast<int>(state.range(0));
    const std::vector<Updating*> spinners = state.range(1) ? MakeScatteredSpinners(count, other) : MakeSpinners(count);
    world.Tick();
    world.Tick();
    using Clock = std::chrono::steady_clock;
    Clock::duration frames{}, loops{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        world.Tick();
        const Clock::time_point middle = Clock::now();
        for (Updating* spinner : spinners) spinner->Update();
        benchmark::ClobberMemory();
        frames += middle - start;
        loops += Clock::now() - middle;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_us"] = std::chrono::duration<double, std::micro>(frames).count() / n;
    state.counters["plain_us"] = std::chrono::duration<double, std::micro>(loops).count() / n;
    state.counters["ratio"] = static_cast<double>(frames.count()) / static_cast<double>(loops.count());
}
BENCHMARK(BM_FrameAgainstPlainLoop)->ArgsProduct({{1000, 10000, 100000}, {0, 1}});

}  // namespace
