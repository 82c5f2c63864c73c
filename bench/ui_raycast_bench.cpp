/*
 * Times one pointer raycast against a fixed scene of four canvases with the same layout. The scene
 * is built once through MakeRect and ticked once before the loop, so only EventSystem::RaycastAll
 * is measured. The hit list is reused between passes, and its final size is reported beside the
 * time.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/scene_object.h"
#include "platform/testing/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_systems.h"

namespace {

using namespace platform;

// Both anchors sit on one point of the parent, so the size delta is the whole size of the element
// and does not add to a stretched one.
RectTransform* MakeRect(Transform* parent, Vector2 position, Vector2 size) {
    RectTransform* rt = SceneObject::Create("Element", parent)->AddComponent<RectTransform>();
    rt->SetAnchorMin(Vector2::Zero());
    rt->SetAnchorMax(Vector2::Zero());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

// One pointer raycast over 4 screen canvases of 50 elements each (a panel of 10 rows with a
// button image and 4 labels or icons each), a HUD-like screen.
void BM_RaycastOverTwoHundredElements(benchmark::State& state) {
    testing::World world;
    InstallUiSystems();
    EventSystem* events = SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    for (int c = 0; c < 4; ++c) {
        auto* canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
        canvas->SetSortingOrder(c);
        RectTransform* panel = MakeRect(canvas->GetTransform(), {540, 960}, {1000, 1800});
        for (int row = 0; row < 10; ++row) {
            // Rows step by 170 and are 150 high, which leaves a gap of 20; the last one is placed
            // at 1630 in a panel 1800 high.
            RectTransform* button = MakeRect(panel, {500, 100.0f + 170.0f * static_cast<float>(row)}, {900, 150});
            button->GetSceneObject()->AddComponent<Image>();
            button->GetSceneObject()->AddComponent<Button>();
            for (int i = 0; i < 4; ++i) {
                RectTransform* part = MakeRect(button, {100.0f + 200.0f * static_cast<float>(i), 75}, {150, 100});
                // Even parts are labels; odd parts are images that opt out as raycast targets, so
                // the scene also holds graphics that a raycast has to pass over.
                if (i % 2 == 0)
                    part->GetSceneObject()->AddComponent<Label>()->SetText("123");
                else
                    part->GetSceneObject()->AddComponent<Image>()->SetRaycastTarget(false);
            }
        }
    }
    world.Tick();
    std::vector<RaycastResult> hits;
    const Vector2 pointer{345, 1030};
    for (auto _ : state) {
        events->RaycastAll(pointer, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    // Shows whether the pointer met anything: a count of zero would mean that the loop had timed a
    // miss.
    state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_RaycastOverTwoHundredElements);

}  // namespace
