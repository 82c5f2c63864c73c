// Templates: what loaded ones cost a frame, and what a copy of one costs.
#include <benchmark/benchmark.h>

#include <fstream>
#include <filesystem>
#include <string>

#include "platform/core/application.h"
#include "platform/core/instantiate.h"
#include "platform/core/resources.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"
#include "platform/testing/temp_folder.h"
#include "platform/testing/world.h"
#include "platform/text/number_format.h"

namespace {

using namespace platform;

// Has an `Update`, so if the walkers in loaded templates were ticked, it would show in the frame
// time: ten templates hold 1,000 of them.
class Walker : public Behaviour {
public:
    float speed = 0.0f;
    Vector3 direction;
    std::string label;
    Ref<SceneObject> target;

protected:
    void Update() override { direction.x += speed * Time::DeltaTime(); }
};

// Has no `Update`; its reference to a component inside the tree gives a copy more to handle than
// plain values.
class Badge : public Behaviour {
public:
    int32_t count = 0;
    Color tint;
    Ref<Walker> walker;
};

// Runs once however often a `TemplateWorld` is made, since the library may enter a benchmark
// function repeatedly.
void RegisterBenchTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Types::Class<Walker, Behaviour>("Bench.Walker")
        .Field("speed", &Walker::speed)
        .Field("direction", &Walker::direction)
        .Field("label", &Walker::label)
        .Field("target", &Walker::target);
    Types::Class<Badge, Behaviour>("Bench.Badge")
        .Field("count", &Badge::count)
        .Field("tint", &Badge::tint)
        .Field("walker", &Badge::walker);
}

constexpr int Groups = 9;
constexpr int PerGroup = 10;  // a root, 9 groups and 90 leaves: 100 objects

// One object of the tree: its walker follows the parent, its badge points at its own walker.
std::string ObjectJson(const std::string& name, const std::string& path, const std::string& parentPath, int i,
                       const std::string& children) {
    // `children` is JSON already joined with commas; a leaf passes an empty text and gets an empty
    // array. Paths start at the root because leaf names repeat in each group.
    const std::string n = text::ToString(i);
    return "{ \"name\": \"" + name + "\", \"position\": [" + n + ", 0, 1], \"components\": [" +
           "{ \"type\": \"Walker\", \"fields\": { \"speed\": 1.5, \"direction\": [0, 1, 0], \"label\": \"walker " + n +
           "\", \"target\": { \"ref\": \"" + parentPath + "\" } } }," +
           "{ \"type\": \"Badge\", \"fields\": { \"count\": " + n + ", \"tint\": \"#FF8800FF\", " +
           "\"walker\": { \"ref\": \"" + path + "\", \"component\": \"Walker\" } } } ], \"children\": [" + children +
           "] }";
}

// Builds from the inside out: leaves are joined into a group, groups into the root. The root
// passes its own path as the parent's, so its walker targets itself.
std::string TemplateJson(const std::string& root) {
    int index = 0;
    std::string groups;
    for (int g = 0; g < Groups; ++g) {
        const std::string group = "Group" + text::ToString(g);
        const std::string groupPath = root + "/" + group;
        // Taken before the leaves are numbered, so parents come first: Group0 is 1, its leaves 2
        // to 11, Group1 is 12, and the last leaf is 99. `BM_BuildTree100ObjectsInCode` numbers its
        // objects the same way.
        const int groupIndex = ++index;
        std::string leaves;
        for (int l = 0; l < PerGroup; ++l) {
            const std::string leaf = "Leaf" + text::ToString(l);
            leaves += (l ? ", " : "") + ObjectJson(leaf, groupPath + "/" + leaf, groupPath, ++index, "");
        }
        groups += (g ? ", " : "") + ObjectJson(group, groupPath, root, groupIndex, leaves);
    }
    return "{ \"objects\": [" + ObjectJson(root, root, root, 0, groups) + "] }";
}

// A world whose content folder holds `count` templates of 100 objects ("Crowd0", ...).
class TemplateWorld {
public:
    explicit TemplateWorld(int count) {
        RegisterBenchTypes();
        std::filesystem::create_directories(_content.Path() + "/templates");
        for (int i = 0; i < count; ++i) {
            const std::string name = "Crowd" + text::ToString(i);
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before anything loads it.
            std::ofstream(_content.Path() + "/templates/" + name + ".json") << TemplateJson(name);
        }
        Application::SetContentPath(_content.Path());
    }
    testing::World& World() { return _world; }

private:
    testing::World _world;
    testing::TempFolder _content;
};

// The baseline for the next benchmark. One tick before the loop keeps first-frame work out of the
// time.
void BM_EmptyFrame(benchmark::State& state) {
    testing::World world;
    world.Tick();
    for (auto _ : state) world.Tick();
}
BENCHMARK(BM_EmptyFrame);

// Goal: within 1.2 times the empty frame above.
void BM_EmptyFrameWithTenTemplatesLoaded(benchmark::State& state) {
    TemplateWorld templates(10);
    // The templates are loaded but never instantiated, so the difference from the empty frame is
    // what 1,000 idle template objects cost.
    for (int i = 0; i < 10; ++i) Resources::LoadTemplate("Crowd" + text::ToString(i));
    templates.World().Tick();
    for (auto _ : state) templates.World().Tick();
}
BENCHMARK(BM_EmptyFrameWithTenTemplatesLoaded);

// Goal: within 2 times building the same tree in code (below).
void BM_InstantiateTemplate100Objects(benchmark::State& state) {
    TemplateWorld templates(1);
    // Loaded once before the loop, so reading and parsing the file are not part of the copy's
    // time.
    SceneObject* crowd = Resources::LoadTemplate("Crowd0");
    for (auto _ : state) {
        SceneObject* copy = Instantiate(crowd);
        benchmark::DoNotOptimize(copy);
        // Destroying the copy is not timed, but without it copies would pile up, and with them the
        // walkers to update in each tick.
        state.PauseTiming();
        Object::DestroyImmediate(copy);
        templates.World().Tick();  // lets the runtime drop the destroyed components
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateTemplate100Objects)->Unit(benchmark::kMicrosecond);

// Sets by hand the values that `ObjectJson` writes, so both ways give the same tree. Without a
// parent the object is a root and its walker targets itself, as in the template.
SceneObject* BuildObject(const std::string& name, Transform* parent, int i) {
    SceneObject* object = parent ? SceneObject::Create(name, parent) : SceneObject::Create(name);
    object->GetTransform()->SetLocalPosition({static_cast<float>(i), 0, 1});
    auto* walker = object->AddComponent<Walker>();
    walker->speed = 1.5f;
    walker->direction = {0, 1, 0};
    walker->label = "walker " + text::ToString(i);
    walker->target = parent ? parent->GetSceneObject() : object;
    auto* badge = object->AddComponent<Badge>();
    badge->count = i;
    // The same colour as "#FF8800FF" in the template: 0x88 is 136, and 136 / 255 is about 0.533.
    badge->tint = Color(1.0f, 0x88 / 255.0f, 0.0f, 1.0f);
    badge->walker = walker;
    return object;
}

// Asks for no template files but uses the same kind of world, so its time can be compared with
// that of the copy.
void BM_BuildTree100ObjectsInCode(benchmark::State& state) {
    TemplateWorld templates(0);
    for (auto _ : state) {
        SceneObject* root;
        {
            // The inner block ends the batch before the timer is paused, so work done when the
            // batch closes is counted. `root` is declared outside to outlive it.
            CreationBatch batch;
            int index = 0;
            root = BuildObject("Crowd0(Clone)", nullptr, 0);
            for (int g = 0; g < Groups; ++g) {
                SceneObject* group = BuildObject("Group" + text::ToString(g), root->GetTransform(), ++index);
                for (int l = 0; l < PerGroup; ++l)
                    BuildObject("Leaf" + text::ToString(l), group->GetTransform(), ++index);
            }
        }
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        Object::DestroyImmediate(root);
        templates.World().Tick();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildTree100ObjectsInCode)->Unit(benchmark::kMicrosecond);

}  // namespace
