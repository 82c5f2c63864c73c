/*
 * Pins down the edge rules of Rect: which edges belong to it, when two rectangles overlap, and
 * which values stay fixed when an edge or the centre moves.
 */
#include "platform/math/rect.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(RectTest, ContainsIncludesTheMinimumEdgesOnly) {
    Rect r(10.0f, 20.0f, 30.0f, 40.0f);
    struct Case {
        Vector2 point;
        bool inside;
    };
    // The maximum edges are at 10 + 30 = 40 and 20 + 40 = 60.
    const Case cases[] = {{{10.0f, 20.0f}, true},  {{25.0f, 40.0f}, true},   {{40.0f, 30.0f}, false},
                          {{20.0f, 60.0f}, false}, {{39.999f, 59.999f}, true}, {{9.999f, 30.0f}, false}};
    for (const Case& c : cases) EXPECT_EQ(r.Contains(c.point), c.inside);
    // XMax is -5, left of XMin at 0, so no x can satisfy both bounds.
    EXPECT_FALSE(Rect(0.0f, 0.0f, -5.0f, 5.0f).Contains(Vector2(-1.0f, 1.0f)));
}

TEST(RectTest, OverlapsNeedsSharedArea) {
    Rect r(0.0f, 0.0f, 10.0f, 10.0f);
    EXPECT_TRUE(r.Overlaps(Rect(5.0f, 5.0f, 10.0f, 10.0f)));
    EXPECT_TRUE(r.Overlaps(Rect(2.0f, 2.0f, 1.0f, 1.0f)));
    // The edges meet at x = 10, and 10 < 10 fails.
    EXPECT_FALSE(r.Overlaps(Rect(10.0f, 0.0f, 5.0f, 5.0f)));
    EXPECT_FALSE(r.Overlaps(Rect(0.0f, -5.0f, 5.0f, 5.0f)));
}

TEST(RectTest, EdgesMoveIndependently) {
    Rect r = Rect::MinMaxRect(1.0f, 2.0f, 5.0f, 8.0f);
    EXPECT_EQ(r, Rect(1.0f, 2.0f, 4.0f, 6.0f));
    EXPECT_EQ(r.Center(), Vector2(3.0f, 5.0f));
    // The right edge stays at 5, so the width grows from 4 to 5.
    r.SetXMin(0.0f);
    EXPECT_EQ(r.XMax(), 5.0f);
    EXPECT_EQ(r.width, 5.0f);
    r.SetYMax(10.0f);
    EXPECT_EQ(r.YMin(), 2.0f);
    EXPECT_EQ(r.height, 8.0f);
    r.SetCenter(Vector2::Zero());
    EXPECT_EQ(r, Rect(-2.5f, -4.0f, 5.0f, 8.0f));
    EXPECT_EQ(r.Size(), Vector2(5.0f, 8.0f));
    EXPECT_EQ(r.Position(), Vector2(-2.5f, -4.0f));
}

}  // namespace
}  // namespace platform
