/*
 * Times drawing into an in-memory window and counts heap allocations per frame through a replaced
 * global operator new. Run does the work for all four benchmarks: it builds a scene with the
 * function it is given, captures one draw list from the headless backend, then installs the window
 * as the backend. Depending on its flag it then repeats either the painting of that list or the
 * whole render step. The capture has to come before the backend is swapped, and the allocation
 * count starts only after a few warm-up frames.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/app_types.h"
#include "foundation/core/global_defines.h"
#include "game/core/game_controller.h"
#include "game/game_types.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/rendering.h"
#include "platform/render/shape_renderer.h"
#include "platform/render/window_backend.h"
#include "platform/testing/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_systems.h"

// Every allocation of the program is counted, to find what a steady frame allocates.
namespace {
// Atomic because allocations can come from several threads; relaxed order is enough as only the
// total is read.
std::atomic<long long> g_allocations{0};
}
// The standard array form of new calls this one, so arrays are counted too. A size of zero asks
// for one byte, because malloc(0) may return null, which would be taken here for a lack of memory.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Memory from the operator above comes from malloc, so both the plain and the sized delete must
// hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace platform;

// Builds a cube of side 1 around the origin. Each face has four vertices of its own, which gives
// 24 vertices and 36 indices.
platform::Mesh* Cube() {
    Mesh* mesh = Mesh::Create("cube");
    std::vector<Vector3> v;
    std::vector<int> t;
    for (int face = 0; face < 6; ++face) {
        // Faces come in pairs per axis, the even one on the negative side: face 3 gives axis 1 and
        // side +0.5.
        const int axis = face / 2;
        const float side = face % 2 ? 0.5f : -0.5f;
        // Read before the corners are added, so it is the index of this face's first vertex, such
        // as 8 for face 2.
        const int base = static_cast<int>(v.size());
        for (int k = 0; k < 4; ++k) {
            Vector3 p;
            // The corners run round the square: (-,-), (+,-), (+,+), (-,+). That order lets the
            // indices 0 1 2 and 0 2 3 split it along one diagonal. For face 3, side goes to y, a
            // to x and b to z.
            const float a = (k == 1 || k == 2) ? 0.5f : -0.5f, b = k >= 2 ? 0.5f : -0.5f;
            (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = side;
            (axis == 0 ? p.y : p.x) = a;
            (axis == 2 ? p.y : p.z) = b;
            v.push_back(p);
        }
        for (int i : {0, 1, 2, 0, 2, 3}) t.push_back(base + i);
    }
    mesh->SetVertices(v);
    mesh->SetTriangles(t);
    return mesh;
}

// 500 sprites, 50 meshes, 100 world texts and 100 labels, seen from above at 540 x 960.
bool BuildShowcase(testing::World& world) {
    Texture2D* texture = Texture2D::Create(64, 64);
    std::vector<Color32> pixels(64 * 64, Color32(200, 120, 40, 255));
    texture->SetPixels32(pixels);
    texture->Apply();
    // At 128 pixels per unit, 64 pixels make a sprite half a unit wide. Columns are only 0.36
    // apart, so neighbours in a row overlap.
    Sprite* sprite = Sprite::Create(texture, Rect(0, 0, 64, 64), {0.5f, 0.5f}, 128.0f);

    SceneObject* camera = SceneObject::Create("Camera");
    camera->SetTag("MainCamera");
    camera->GetTransform()->SetPosition({0, 20, 0});
    // Looking straight down makes x and z the picture plane; the sprites and signs get the same
    // turn so that they face the camera.
    camera->GetTransform()->SetEulerAngles({90, 0, 0});
    Camera* c = camera->AddComponent<Camera>();
    c->SetOrthographic(true);
    // This is half the visible height: 16 units high and, at 540 x 960, 9 wide. The sprite centres
    // span -4.3 to 4.34 in x and -7 to 6.3 in z, so they stay in view.
    c->SetOrthographicSize(8.0f);
    c->SetClearFlags(CameraClearFlags::SolidColor);

    for (int i = 0; i < 500; ++i) {
        SceneObject* o = SceneObject::Create("sprite");
        o->GetTransform()->SetPosition(
            {static_cast<float>(i % 25) * 0.36f - 4.3f, 0, static_cast<float>(i / 25) * 0.7f - 7.0f});
        o->GetTransform()->SetEulerAngles({90, 0, 0});
        auto* s = o->AddComponent<ShapeRenderer>();
        s->SetShape(ShapeKind::Sprite);
        s->SetSprite(sprite);
    }
    Mesh* cube = Cube();
    Material* material = Material::Create(Shader::Find("Standard"));
    // All fifty share one mesh and one material and differ only in place and turn. Height 1 puts
    // them between the sprites at 0 and the signs at 2.
    for (int i = 0; i < 50; ++i) {
        SceneObject* o = SceneObject::Create("mesh");
        o->GetTransform()->SetPosition(
            {static_cast<float>(i % 10) - 4.5f, 1, static_cast<float>(i / 10) * 2.0f - 4.0f});
        o->GetTransform()->SetEulerAngles({20, static_cast<float>(i) * 7.0f, 0});
        o->AddComponent<MeshFilter>()->SetSharedMesh(cube);
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    }
    for (int i = 0; i < 100; ++i) {
        SceneObject* o = SceneObject::Create("sign");
        o->GetTransform()->SetPosition(
            {static_cast<float>(i % 5) * 2.0f - 4.0f, 2, static_cast<float>(i / 5) * 0.7f - 7.0f});
        o->GetTransform()->SetEulerAngles({90, 0, 0});
        auto* s = o->AddComponent<ShapeRenderer>();
        s->SetShape(ShapeKind::Text);
        s->SetText("Ticket " + std::to_string(i));
        s->SetFontSize(0.3f);
    }
    SceneObject* canvas = SceneObject::Create("HUD");
    canvas->AddComponent<Canvas>();
    // Four columns by 25 rows: the last label sits at (460, 904), inside the 540 x 960 window.
    for (int i = 0; i < 100; ++i) {
        SceneObject* o = SceneObject::Create("label", canvas->GetTransform());
        auto* label = o->AddComponent<Label>();
        label->SetText("$ " + std::to_string(1000 + i * 37));
        label->SetFontSize(22.0f);
        RectTransform* rt = label->GetRectTransform();
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetSizeDelta({120, 30});
        rt->SetAnchoredPosition(
            {static_cast<float>(i % 4) * 130.0f + 70.0f, static_cast<float>(i / 4) * 36.0f + 40.0f});
    }
    world.Tick();
    return true;
}

// The authored station after two minutes: citizens on their way, the first areas open.
bool BuildGame(testing::World& world) {
    // Both sets of types are registered before the scene that uses them is loaded.
    VexloEngine::RegisterAppTypes();
    RegisterGameTypes();
    Scenes::LoadScene(GameDefines::GlobalDefines::NAME_SCENE_GAME);
    world.Run(120.0);
    // Without a controller the scene has not started; Run then reports an error and skips the
    // measurement.
    return GameController::_pInstance() != nullptr;
}

void Run(benchmark::State& state, bool (*build)(testing::World&), bool wholeRenderStep) {
    testing::World world;
    InstallUiSystems();
    std::unique_ptr<WindowBackend> owned = WindowBackend::OpenInMemory(540, 960);
    if (!owned) {
        state.SkipWithError("no software renderer");
        return;
    }
    // Ownership moves to Rendering further down. Moving the unique_ptr does not move the object,
    // so this reference still reaches the window afterwards.
    WindowBackend& window = *owned;
    if (!build(world)) {
        state.SkipWithError("the scene did not start (run from the repository's root)");
        return;
    }
    // The frame's draw list, taken from the headless backend, to paint on its own.
    Rendering::RenderFrame();
    // Held by value, so the list does not depend on the headless backend once that is replaced.
    const DrawList list = Rendering::Headless()->LastFrame();
    Rendering::SetBackend(std::move(owned));
    // Three untimed frames let buffers and caches fill first, so that the figure below describes a
    // steady frame.
    for (int i = 0; i < 3; ++i) wholeRenderStep ? Rendering::RenderFrame() : window.Submit(list);
    const long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        if (wholeRenderStep)
            Rendering::RenderFrame();
        else
            window.Submit(list);
        ++frames;
    }
    // The guard avoids a division by zero if no pass ran.
    state.counters["allocations/frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames > 0 ? frames : 1);
    // Taken from the captured list in both modes, so it gives the size of the scene, not a count
    // made during the timed frames.
    state.counters["items"] = static_cast<double>(list.items.size());
}

// Painting a prepared draw list: what the window backend itself costs.
void BM_PaintShowcaseFrame(benchmark::State& state) { Run(state, BuildShowcase, false); }
BENCHMARK(BM_PaintShowcaseFrame)->Unit(benchmark::kMillisecond);
void BM_PaintGameFrame(benchmark::State& state) { Run(state, BuildGame, false); }
BENCHMARK(BM_PaintGameFrame)->Unit(benchmark::kMillisecond);

// The whole render step: collecting the draw list from the scene, then painting it.
void BM_RenderShowcaseFrame(benchmark::State& state) { Run(state, BuildShowcase, true); }
BENCHMARK(BM_RenderShowcaseFrame)->Unit(benchmark::kMillisecond);
void BM_RenderGameFrame(benchmark::State& state) { Run(state, BuildGame, true); }
BENCHMARK(BM_RenderGameFrame)->Unit(benchmark::kMillisecond);

}  // namespace
