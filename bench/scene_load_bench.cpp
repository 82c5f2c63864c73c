// Loading a scene of 1,000 objects with 3 components each (goal: under 20 ms).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/enum_names.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/data/scene_file.h"
#include "platform/testing/world.h"
#include "platform/text/number_format.h"

namespace {

using namespace platform;

// The scene text gives the signal by name ("Green"), so loading includes turning a name into an
// enum value.
PLATFORM_ENUM(Signal, Red, Amber, Green);

// Covers number, vector, enum and text fields. The scene text sets speed and signal to values
// other than the defaults here.
class Mover : public Behaviour {
public:
    float speed = 0.0f;
    Vector3 direction;
    Signal signal = Signal::Red;
    std::string label;
};

// Adds an array and a colour, which the scene text writes as a hex string.
class Counter : public Behaviour {
public:
    int32_t count = 0;
    std::vector<int32_t> steps;
    Color tint;
};

// Holds both kinds of reference: `target` names an object by path, `mover` names a path and a
// component type on it.
class Link : public Behaviour {
public:
    Ref<SceneObject> target;
    Ref<Mover> mover;
    bool flag = false;
};

// Both benchmarks call this, and the library may enter a benchmark function several times while it
// settles the iteration count, so the flag keeps the registration to one run. It has to come
// before a scene is built.
void RegisterBenchTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // The field names must match the keys in the text of `MakeScene`; the type is written there
    // without its "Bench." prefix.
    Types::Class<Mover, Behaviour>("Bench.Mover")
        .Field("speed", &Mover::speed)
        .Field("direction", &Mover::direction)
        .Field("signal", &Mover::signal)
        .Field("label", &Mover::label);
    Types::Class<Counter, Behaviour>("Bench.Counter")
        .Field("count", &Counter::count)
        .Field("steps", &Counter::steps)
        .Field("tint", &Counter::tint);
    Types::Class<Link, Behaviour>("Bench.Link")
        .Field("target", &Link::target)
        .Field("mover", &Link::mover)
        .Field("flag", &Link::flag);
}

// 100 roots with 9 children each; every object has the three components, and every link refers
// to another object of the scene by path.
std::string MakeScene() {
    constexpr int Roots = 100;
    constexpr int Children = 9;
    // The returned JSON object is left open, without its last brace: a root still gets its
    // "children" array, while a child is closed straight away by the caller.
    auto object = [](const std::string& name, const std::string& linkPath, int i) {
        const std::string n = text::ToString(i);
        return "{ \"name\": \"" + name + "\", \"position\": [" + n + ", 0, 1], \"components\": [" +
               "{ \"type\": \"Mover\", \"fields\": { \"speed\": 1.5, \"direction\": [0, 1, 0], \"signal\": \"Green\", "
               "\"label\": \"mover " + n + "\" } }," +
               "{ \"type\": \"Counter\", \"fields\": { \"count\": " + n +
               ", \"steps\": [1, 2, 3], \"tint\": \"#FF8800FF\" } }," +
               "{ \"type\": \"Link\", \"fields\": { \"target\": { \"ref\": \"" + linkPath + "\" }, "
               "\"mover\": { \"ref\": \"" + linkPath + "\", \"component\": \"Mover\" }, \"flag\": true } } ]";
    };
    std::string text = "{ \"objects\": [";
    int index = 0;
    for (int r = 0; r < Roots; ++r) {
        const std::string root = "Root" + text::ToString(r);
        // The links form a ring: Root0 refers to Root1, which comes later in the text, and Root99
        // to (99 + 1) % 100 = Root0. References therefore cannot all be resolved while objects are
        // read in order.
        const std::string next = "Root" + text::ToString((r + 1) % Roots);
        text += (r ? ", " : "") + object(root, next, index++) + ", \"children\": [";
        // Siblings form a ring as well, Child8 linking back to Child0. Child names repeat under
        // each root, so the path includes the root. Numbers run on through the tree: Root3 gets
        // 30, its children 31 to 39.
        for (int c = 0; c < Children; ++c)
            text += (c ? ", " : "") +
                    object("Child" + text::ToString(c), root + "/Child" + text::ToString((c + 1) % Children), index++) +
                    " }";
        text += "] }";
    }
    return text + "] }";
}

void BM_ParseSceneFile(benchmark::State& state) {
    platform::testing::World world;
    RegisterBenchTypes();
    const std::string text = MakeScene();
    for (auto _ : state) {
        // The text comes from memory, so the figure holds no disk access; no scene is built here
        // either.
        auto file = data::SceneFile::Parse(text, data::FileKind::Scene, "bench.json");
        benchmark::DoNotOptimize(file);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseSceneFile)->Unit(benchmark::kMillisecond);

// Parsing, building the 1,000 objects and their 3,000 components, resolving 2,000 references
// and running Awake and OnEnable.
void BM_LoadScene1000Objects3Components(benchmark::State& state) {
    platform::testing::World world;
    RegisterBenchTypes();
    const std::string text = MakeScene();
    for (auto _ : state) {
        auto file = data::SceneFile::Parse(text, data::FileKind::Scene, "bench.json");
        Scene* scene = Scenes::CreateScene("Bench");
        std::vector<SceneObject*> roots = file->BuildScene(*scene);
        benchmark::DoNotOptimize(roots);
        // Teardown is kept out of the time, but has to happen in each iteration, or scenes would
        // pile up and later rounds would run in a fuller world.
        state.PauseTiming();
        Scenes::UnloadScene(scene);
        world.Tick();  // lets the runtime drop the destroyed components
        state.ResumeTiming();
    }
    state.counters["objects"] = 1000;
}
BENCHMARK(BM_LoadScene1000Objects3Components)->Unit(benchmark::kMillisecond);

}  // namespace
