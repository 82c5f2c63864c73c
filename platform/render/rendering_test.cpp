/*
 * Runs the whole render step through world ticks and checks the draw list that the headless
 * backend received. The fixture's fixed camera decides which world shapes are in view, while the
 * canvas tests expect pixel positions on a 1080 by 1920 screen. Item indices in the checks lean on
 * the order in which RenderFrame appends: camera content, immediate batches, then overlays. The
 * last test swaps in a backend of its own and counts what reaches it.
 */
#include <gtest/gtest.h>

#include "platform/render/immediate_draw.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/rendering.h"
#include "platform/render/shape_renderer.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/ui_test_support.h"

using namespace platform;

namespace {

// Gtest builds a new fixture for each test, and the camera member is initialised after the UiTest
// base, so the base is constructed by the time MakeCamera runs.
class RenderingTest : public platform::testing::UiTest {
protected:
    // Orthographic, at (0, 0, -10), seeing x -2.8125..2.8125 and y -5..5.
    Camera* camera = [] {
        Camera* c = MakeCamera("Camera", {0, 0, -10});
        c->SetOrthographic(true);
        // Half the view's height is 5; at an aspect of 1080 / 1920 = 0.5625 half its width is 5 *
        // 0.5625 = 2.8125.
        c->SetOrthographicSize(5);
        return c;
    }();

    static ShapeRenderer* MakeShape(const std::string& name, Vector3 position, int layer = 0) {
        SceneObject* object = SceneObject::Create(name);
        object->SetLayer(layer);
        object->GetTransform()->SetPosition(position);
        return object->AddComponent<ShapeRenderer>();
    }

    // Needs the headless backend to be the current one, since Headless() is null otherwise.
    const DrawList& Frame() {
        world.Tick();
        return Rendering::Headless()->LastFrame();
    }
};

// In the first frame three of the four shapes drop out, each for its own reason: a masked layer, x
// = 50 far beyond 2.8125, and a disabled renderer. Enabling the disc then brings in a second item.
TEST_F(RenderingTest, CamerasDrawWhatTheirLayerMaskAndViewLetThrough) {
    ShapeRenderer* seen = MakeShape("Seen", {0, 0, 0});
    MakeShape("OtherLayer", {0, 0, 0}, 5);
    MakeShape("OutOfView", {50, 0, 0});
    ShapeRenderer* disc = MakeShape("Disc", {1, 1, 0});
    disc->SetShape(ShapeKind::Disc);
    disc->SetColor(Color::Red());
    disc->SetEnabled(false);
    // Clears bit 5 alone, so layer 0 stays visible.
    camera->SetCullingMask(~(1 << 5));

    const DrawList& list = Frame();
    ASSERT_EQ(list.views.size(), 1u);
    EXPECT_EQ(list.mainView, 0);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].sourceId, seen->GetInstanceID());
    EXPECT_EQ(list.items[0].view, 0);

    disc->SetEnabled(true);
    Frame();
    EXPECT_EQ(Rendering::Headless()->ShapeCount(ShapeKind::Disc), 1);
    // The box was drawn in both frames but counts once, so ShapeCount covers the last frame only.
    EXPECT_EQ(Rendering::Headless()->ShapeCount(ShapeKind::Box), 1);
    EXPECT_EQ(Rendering::Headless()->FramesDrawn(), 2);
    // This total runs across frames: 1 item in the first and 2 in the second.
    EXPECT_EQ(Rendering::Headless()->TotalDrawCalls(), 3);
}

// Covers when colours are read as well as how long queued geometry lasts. The material turns from
// green to red between the two SetPass calls, so the two batches and the queued mesh show which
// moment each one uses.
TEST_F(RenderingTest, QueuedMeshesAndImmediateGeometryLastOneFrame) {
    Mesh* mesh = Mesh::Create("Tri");
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh->SetTriangles({0, 1, 2});
    Material* material = Material::Create(Shader::Find("Unlit/Color"));
    material->SetColor(Color::Green());
    Graphics::DrawMesh(mesh, Matrix4x4::Translate({1, 0, 0}), material, 0);

    GL::PushMatrix();
    GL::LoadPixelMatrix();
    ASSERT_TRUE(material->SetPass(0));
    GL::Begin(GL::LINES);
    GL::Color(Color::Blue());
    GL::Vertex3(0, 0, 0);
    GL::Vertex3(100, 100, 0);
    GL::Vertex3(7, 7, 7);  // half a line: dropped
    GL::End();
    material->SetColor(Color::Red());
    ASSERT_TRUE(material->SetPass(0));
    GL::Begin(GL::LINES);
    GL::Vertex3(0, 0, 0);
    GL::Vertex3(1, 1, 0);
    GL::End();
    GL::PopMatrix();
    GL::PopMatrix();  // one too many
    // The second PopMatrix has no matching push and accounts for the single error.
    EXPECT_EQ(errors.size(), 1u);

    const DrawList& list = Frame();
    ASSERT_EQ(list.Count(DrawItemKind::Mesh), 1);
    ASSERT_EQ(list.Count(DrawItemKind::Immediate), 2);
    // The queued mesh is item 0 because camera content is appended before immediate batches; the
    // batches are items 1 and 2.
    const DrawItem& immediate = list.items[1];
    EXPECT_EQ(immediate.view, -1);
    EXPECT_EQ(immediate.space, ImmediateSpace::Pixels);
    EXPECT_EQ(immediate.primitive, GL::LINES);
    // Three vertices were given, but lines take them in pairs, so two remain.
    ASSERT_EQ(immediate.vertexCount, 2);
    EXPECT_EQ(list.vertices[1].position, Vector3(100, 100, 0));
    EXPECT_EQ(list.vertices[1].color, Color::Blue());
    EXPECT_EQ(immediate.color, Color::Green()) << "the material as it was at SetPass";
    EXPECT_EQ(list.items[2].color, Color::Red());
    EXPECT_EQ(list.items[0].color, Color::Red()) << "a queued mesh reads its material at the render";

    // Nothing is queued again before this second frame, so both kinds of geometry must be gone.
    EXPECT_TRUE(Frame().items.empty());
}

TEST_F(RenderingTest, DebugLinesStayForTheirDuration) {
    Debug::DrawLine({0, 0, 0}, {1, 0, 0}, Color::Red(), 1.0f);
    Debug::DrawRay({0, 0, 0}, {0, 2, 0});
    Gizmos::SetColor(Color::Cyan());
    Gizmos::DrawLine({0, 0, 0}, {0, 0, 3});
    const DrawList& first = Frame();
    // All three lines show in the first frame, though only the first was given a duration.
    ASSERT_EQ(first.lines.size(), 3u);
    EXPECT_EQ(first.lines[1].end, Vector3(0, 2, 0));
    EXPECT_TRUE(first.lines[2].gizmo);
    EXPECT_EQ(first.lines[2].color, Color::Cyan());
    world.Run(0.5);
    // After a further 0.5 seconds the line lasting 1 second is the only one left.
    EXPECT_EQ(Rendering::Headless()->LastFrame().lines.size(), 1u);
    // Brings the time run to 0.5 + 0.6 = 1.1 seconds, past the line's duration.
    world.Run(0.6);
    EXPECT_TRUE(Rendering::Headless()->LastFrame().lines.empty());
}

TEST_F(RenderingTest, OverlayUiIsDrawnBySortingOrderInPixelsFadedAndClipped) {
    // The canvas with the higher sorting order is created first, so drawing by creation order
    // would fail the checks below.
    Canvas* top = MakeCanvas("Top", RenderMode::ScreenSpaceOverlay, 3);
    Canvas* bottom = MakeCanvas("Bottom", RenderMode::ScreenSpaceOverlay, 1);
    RectTransform* panel = MakeRect("Panel", top->GetTransform(), {0, 0}, {0, 0}, {100, 100}, {100, 100});
    panel->GetSceneObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    panel->GetSceneObject()->AddComponent<RectMask>();
    RectTransform* text = MakeRect("Text", panel, {0, 0}, {0, 0}, {50, 50}, {300, 20});
    auto* label = text->GetSceneObject()->AddComponent<Label>();
    label->SetText("Hello");
    RectTransform* back = MakeRect("Back", bottom->GetTransform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    back->GetSceneObject()->AddComponent<Image>()->SetColor({1, 1, 1, 0.8f});
    RectTransform* hidden = MakeRect("Hidden", bottom->GetTransform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // Its child image must add nothing, which leaves two items: the back image and the label.
    hidden->GetSceneObject()->AddComponent<Canvas>()->SetEnabled(false);  // a nested canvas switched off
    MakeRect("HiddenChild", hidden, {0, 0}, {1, 1}, {0, 0}, {0, 0})->GetSceneObject()->AddComponent<Image>();

    const DrawList& list = Frame();
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].kind, DrawItemKind::UIImage);
    EXPECT_EQ(list.items[0].corners[2], Vector3(1080, 1920, 0));
    EXPECT_FALSE(list.items[0].clipped);
    const DrawItem& drawn = list.items[1];
    EXPECT_EQ(drawn.kind, DrawItemKind::UIText);
    EXPECT_EQ(drawn.text, "Hello");
    // The label's alpha comes from the group on its parent panel.
    EXPECT_EQ(drawn.color.a, 0.5f);
    // The panel spans 50 to 150 on both axes. The text is centred 50 pixels in from its corner, at
    // (100, 100), and is 300 by 20, so its first corner is (100 - 150, 100 - 10).
    EXPECT_EQ(drawn.corners[0], Vector3(-50, 90, 0));
    EXPECT_TRUE(drawn.clipped);
    // The clip rectangle is the panel's, though the text reaches out of it on both sides.
    EXPECT_EQ(drawn.clipRect, Rect(50, 50, 100, 100));
}

TEST_F(RenderingTest, FilledImagesShowTheirFillFromTheOrigin) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* bar = MakeRect("Bar", canvas->GetTransform(), {0, 0}, {0, 0}, {100, 10}, {200, 20}, {0, 0});
    auto* image = bar->GetSceneObject()->AddComponent<Image>();
    image->SetType(ImageType::Filled);
    image->SetFillAmount(0.25f);
    // The bar starts at (100, 10) and is 200 by 20. A quarter fill is 50 wide, so the top right
    // corner is (150, 30).
    EXPECT_EQ(Frame().items[0].corners[2], Vector3(150, 30, 0));
    image->SetFillOrigin(1);
    // Filling from the other end moves the left edge to 300 - 50 = 250, and the texture part shown
    // is the last quarter, from 0.75.
    EXPECT_EQ(Frame().items[0].corners[0], Vector3(250, 10, 0));
    EXPECT_EQ(Rendering::Headless()->LastFrame().items[0].uv, Rect(0.75f, 0, 0.25f, 1));
    image->SetFillAmount(0);
    // A fill of 0 gives no item at all, not one of zero width.
    EXPECT_TRUE(Frame().items.empty());
}

TEST_F(RenderingTest, AnotherBackendReceivesTheFrames) {
    struct Counting final : RenderBackend {
        int* begun;
        int* items;
        void BeginFrame(int) override { ++*begun; }
        void Submit(const DrawList& list) override { *items += static_cast<int>(list.items.size()); }
        void EndFrame() override {}
    };
    // The counters live in the test because ownership of the backend moves to Rendering; the
    // pointers let the totals be read afterwards.
    int begun = 0, items = 0;
    auto backend = std::make_unique<Counting>();
    backend->begun = &begun;
    backend->items = &items;
    Rendering::SetBackend(std::move(backend));
    MakeShape("Box", {0, 0, 0});
    world.Tick();
    world.Tick();
    EXPECT_EQ(begun, 2);
    // One box in each of two frames. Counting keeps the default WantsDrawList, so this also checks
    // that lists are submitted by default.
    EXPECT_EQ(items, 2);
    EXPECT_EQ(Rendering::Headless(), nullptr);
}

}  // namespace
