/*
 * Checks the layout arithmetic against a 400 x 200 parent centred on the origin, so that the
 * expected numbers can be worked out by hand. The first tests place single elements and read them
 * back; the next ones resize, move or reparent after a layout has been made, which exercises the
 * remembered position and parent rectangle. The last two put a canvas at the root, so its
 * rectangle comes from the screen or a camera and no longer from the fixture's parent.
 */
#include <gtest/gtest.h>

#include "platform/core/types.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_test_support.h"

using namespace platform;

namespace {

class RectTransformTest : public platform::testing::UiTest {
protected:
    // A 400 x 200 rectangle centred on the world origin: its rect is (-200, -100) to (200, 100).
    RectTransform* parent = MakeRect("Parent", nullptr, Vector2::Zero(), Vector2::Zero(), Vector2::Zero(), {400, 200});
};

// One element's inputs and results. The rect is in the element's own space with the pivot at (0,
// 0), the local position is in the parent's space, and the offsets are measured from the anchors.
struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect rect;
    Vector2 localPosition, offsetMin, offsetMax;
};

TEST_F(RectTransformTest, RectAndPlacementFollowAnchorsPivotAndOffsets) {
    const LayoutCase cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 20},
         {100, 50},
         Rect(-50, -25, 100, 50),
         {10, 20},
         {-40, -5},
         {60, 45}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, Rect(-200, -100, 400, 200), {0, 0}, {0, 0}, {0, 0}},
        {"stretched inset",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {5, 0},
         {-20, -40},
         Rect(-190, -80, 380, 160),
         {5, 0},
         {15, 20},
         {-5, -20}},
        {"top right, pivot lower-left",
         {1, 1},
         {1, 1},
         {0, 0},
         {-100, -50},
         {100, 50},
         Rect(0, 0, 100, 50),
         {100, 50},
         {-100, -50},
         {0, 0}},
        {"band across the top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 30},
         Rect(-200, -30, 400, 30),
         {0, 100},
         {0, -30},
         {0, 0}},
    };
    // The inset case on x: the width is 400 - 20 = 380, the minimum offset 5 + 10 = 15 and the
    // maximum offset 5 - 10 = -5.
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* rt =
            MakeRect(c.name, parent, c.anchorMin, c.anchorMax, c.anchoredPosition, c.sizeDelta, c.pivot);
        EXPECT_EQ(rt->Rect(), c.rect);
        EXPECT_EQ(Vector2(rt->LocalPosition()), c.localPosition);
        EXPECT_EQ(rt->AnchoredPosition(), c.anchoredPosition);
        EXPECT_EQ(rt->OffsetMin(), c.offsetMin);
        EXPECT_EQ(rt->OffsetMax(), c.offsetMax);
    }
}

TEST_F(RectTransformTest, WorldCornersRunFromBottomLeftClockwise) {
    RectTransform* rt = MakeRect("Corner", parent, {1, 1}, {1, 1}, {-100, -50}, {100, 50}, {0, 0});
    // Moves the parent through its transform, not its anchored position. The child's pivot stands
    // at (200 - 100, 100 - 50) = (100, 50) in the parent, hence (1100, 2050) in the world, and the
    // parent's z carries through.
    parent->SetLocalPosition({1000, 2000, 3});
    const auto corners = rt->GetWorldCorners();
    EXPECT_EQ(corners[0], Vector3(1100, 2050, 3));
    EXPECT_EQ(corners[1], Vector3(1100, 2100, 3));
    EXPECT_EQ(corners[2], Vector3(1200, 2100, 3));
    EXPECT_EQ(corners[3], Vector3(1200, 2050, 3));
    EXPECT_EQ(rt->GetLocalCorners()[2], Vector3(100, 50, 0));
}

TEST_F(RectTransformTest, SettingOffsetsPlacesTheCornersAgainstTheAnchors) {
    RectTransform* rt = MakeRect("Stretch", parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    rt->SetOffsetMin({10, 20});
    // The second call must leave the first corner in place. On x the anchored position goes from 0
    // to 5 and then to -10, while the size delta goes from 0 to -10 and then to -40.
    rt->SetOffsetMax({-30, -40});
    EXPECT_EQ(rt->GetWorldCorners()[0], Vector3(-190, -80, 0));
    EXPECT_EQ(rt->GetWorldCorners()[2], Vector3(170, 60, 0));
    EXPECT_EQ(rt->SizeDelta(), Vector2(-40, -60));
    EXPECT_EQ(rt->AnchoredPosition(), Vector2(-10, -10));
}

struct EdgeCase {
    RectEdge edge;
    float inset, size;
    float low, high;  // the element's extent along the edge's axis, in the parent's space
};

TEST_F(RectTransformTest, InsetAndSizeFromEachParentEdge) {
    const EdgeCase cases[] = {
        {RectEdge::Left, 10, 100, -190, -90},
        {RectEdge::Right, 20, 50, 130, 180},
        {RectEdge::Top, 5, 30, 65, 95},
        {RectEdge::Bottom, 0, 10, -100, -90},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.edge));
        // Starts off centre and 1 x 1, so that the axis the call should not touch has a
        // recognisable low edge of 7 - 0.5 = 6.5.
        RectTransform* rt = MakeRect("Edge", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {7, 7}, {1, 1});
        rt->SetInsetAndSizeFromParentEdge(c.edge, c.inset, c.size);
        const bool vertical = c.edge == RectEdge::Top || c.edge == RectEdge::Bottom;
        // For Top the parent's edge is at 100: inset 5 puts the high side at 95, and size 30 the
        // low side at 65.
        const auto corners = rt->GetWorldCorners();
        EXPECT_EQ(vertical ? corners[0].y : corners[0].x, c.low);
        EXPECT_EQ(vertical ? corners[2].y : corners[2].x, c.high);
        EXPECT_EQ(vertical ? corners[0].x : corners[0].y, 7 - 0.5f) << "the other axis is untouched";
    }
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsCountsTheAnchorSpan) {
    RectTransform* rt = MakeRect("Band", parent, {0, 0.5f}, {1, 0.5f}, {0, 0}, {0, 10});
    // The anchors span the full 400 on x, so 300 needs a delta of -100. On y they coincide, so the
    // delta is the size, 40.
    rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 300);
    rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, 40);
    EXPECT_EQ(rt->SizeDelta(), Vector2(-100, 40));
    EXPECT_EQ(rt->Rect().Size(), Vector2(300, 40));
}

TEST_F(RectTransformTest, ChildrenFollowTheirAnchorsWhenTheParentResizes) {
    RectTransform* corner = MakeRect("Corner", parent, {1, 1}, {1, 1}, {-100, -50}, {100, 50}, {0, 0});
    RectTransform* fill = MakeRect("Fill", parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    RectTransform* inner = MakeRect("Inner", fill, {0, 0}, {1, 1}, {0, 0}, {-10, -10});
    // The parent's top-right corner goes from (200, 100) to (300, 150), and the corner element
    // keeps its distance from it. The inner one is two levels down: it takes 10 off each axis of
    // fill, which has itself just grown to 600 x 300.
    parent->SetSizeDelta({600, 300});
    EXPECT_EQ(corner->GetWorldCorners()[2], Vector3(300, 150, 0));
    EXPECT_EQ(corner->AnchoredPosition(), Vector2(-100, -50));
    EXPECT_EQ(corner->Position(), Vector3(200, 100, 0)) << "the transform itself moved";
    EXPECT_EQ(fill->Rect().Size(), Vector2(600, 300));
    EXPECT_EQ(inner->Rect().Size(), Vector2(590, 290));
}

TEST_F(RectTransformTest, FieldsWrittenInAnyOrderSettleOnTheAnchoredPosition) {
    // The field names used below are resolved through the type registry, so the types must be
    // registered first.
    RegisterUiTypes();
    RectTransform* corner = MakeRect("Corner", parent, {1, 1}, {1, 1}, {-100, -50}, {100, 50}, {0, 0});
    // As a data file does: raw fields, the child's first, without the setters' layout.
    ASSERT_TRUE(Instance::Of(*corner).Set("_anchoredPosition", Value(Vector2(-10, -20))));
    ASSERT_TRUE(Instance::Of(*parent).Set("_sizeDelta", Value(Vector2(600, 300))));
    // This query settles both writes. The parent's rectangle comes out as 600 x 300 with its
    // corner at (300, 150), and (-10, -20) from there is (290, 130). The child's local position is
    // still the one from the last layout, so it is not mistaken for a move.
    EXPECT_EQ(corner->GetWorldCorners()[0], Vector3(290, 130, 0));
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
    RectTransform* corner = MakeRect("Corner", parent, {1, 1}, {1, 1}, {-100, -50}, {100, 50}, {0, 0});
    corner->SetLocalPosition({120, 70, 5});
    // Measured from the anchor point at (200, 100): 120 - 200 = -80 and 70 - 100 = -30.
    EXPECT_EQ(corner->AnchoredPosition(), Vector2(-80, -30));
    parent->SetSizeDelta({600, 300});
    // The parent's setter has already laid the child out, with no call on the child in between:
    // 300 - 80 = 220 and 150 - 30 = 120.
    EXPECT_EQ(corner->LocalPosition(), Vector3(220, 120, 5)) << "z is left alone";
}

TEST_F(RectTransformTest, ReparentingKeepsTheElementWhereItStands) {
    RectTransform* other = MakeRect("Other", nullptr, Vector2::Zero(), Vector2::Zero(), {50, 50}, {100, 100});
    RectTransform* rt = MakeRect("Moved", parent, {1, 1}, {1, 1}, {-100, -50}, {100, 50}, {0, 0});
    const auto before = rt->GetWorldCorners();
    rt->SetParent(other);
    // Only the local and anchored positions may change with the parent; the corners in the world
    // must not.
    EXPECT_EQ(rt->GetWorldCorners(), before);
    // Now at local (50, 0) under Other, whose rect is (-50, -50) .. (50, 50): its top-right
    // anchor point is (50, 50).
    EXPECT_EQ(rt->LocalPosition(), Vector3(50, 0, 0));
    EXPECT_EQ(rt->AnchoredPosition(), Vector2(0, -50));
}

TEST_F(RectTransformTest, OverlayRootCanvasFillsTheScreenInCanvasUnits) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* fill = MakeRect("Fill", canvas->GetTransform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    EXPECT_EQ(fill->GetWorldCorners()[0], Vector3(0, 0, 0));
    EXPECT_EQ(fill->GetWorldCorners()[2], Vector3(1080, 1920, 0));
    canvas->SetScaleFactor(2);
    // At scale factor 2 a canvas unit covers two pixels, so 1080 x 1920 pixels are 540 x 960
    // units.
    EXPECT_EQ(fill->Rect().Size(), Vector2(540, 960));
    EXPECT_EQ(fill->GetWorldCorners()[2], Vector3(1080, 1920, 0)) << "still the whole screen, in pixels";
    Screen::SetResolution(720, 1280);
    EXPECT_EQ(fill->GetWorldCorners()[2], Vector3(720, 1280, 0));
    // A factor of 0 has to leave the earlier 2 in force and log an error.
    canvas->SetScaleFactor(0);
    EXPECT_EQ(canvas->ScaleFactor(), 2.0f) << "refused";
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(RectTransformTest, CameraCanvasStandsAtThePlaneDistanceAndFillsTheView) {
    Camera* camera = MakeCamera("Camera", {0, 0, -10});
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5);
    Canvas* canvas = MakeCanvas("Canvas", RenderMode::ScreenSpaceCamera);
    canvas->SetPlaneDistance(10);
    canvas->SetWorldCamera(camera);
    const auto corners = canvas->GetRectTransform()->GetWorldCorners();
    // An orthographic size of 5 is half the view's height. The screen is 1080 x 1920, so half the
    // width is 5 * 1080 / 1920 = 2.8125.
    EXPECT_NEAR(corners[0].x, -2.8125f, 1e-4f);
    EXPECT_NEAR(corners[0].y, -5.0f, 1e-4f);
    EXPECT_NEAR(corners[2].x, 2.8125f, 1e-4f);
    EXPECT_NEAR(corners[2].y, 5.0f, 1e-4f);
    // The camera is at z = -10 and the plane 10 in front of it.
    EXPECT_EQ(corners[0].z, 0.0f);
}

}  // namespace
