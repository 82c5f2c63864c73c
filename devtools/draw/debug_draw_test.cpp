/*
 * Checks DebugDraw by drawing into the platform's recorders and reading back what arrived there.
 * Wire shapes land in Debug::Lines(), where each line is flagged as gizmo or not, while the
 * immediate fills and outlines land in GL::Batches(), which index into one shared vertex list. The
 * recorders are global, so a loop over several cases resets them before each draw; otherwise
 * counts would add up from case to case. Sector fills are judged by area against an independently
 * built polygon, which shows up gaps that a triangle count would miss.
 */
#include "devtools/draw/debug_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "app/app_test_support.h"
#include "platform/render/immediate_draw.h"
#include "platform/testing/world.h"

namespace {

using VexloEngine::DebugDraw;
using platform::Color;
using platform::Vector3;

// Counts the recorded lines of one kind only, so gizmo lines from an earlier call don't disturb a
// count of the others.
int CountLines(bool gizmo) {
    int count = 0;
    for (const platform::DebugLine& line : platform::Debug::Lines())
        if (line.gizmo == gizmo) ++count;
    return count;
}

// The world is declared before the log capture, so it is built first and destroyed last, and the
// capture lives wholly inside it. Each test gets a new pair.
class DebugDrawTest : public ::testing::Test {
protected:
    platform::testing::World world;
    VexloEngine::testing::LogCapture logs;
};

// The first override wins: the second call only logs the warning, as the box's 12 edges still come
// out as gizmo lines. That box uses the override up, so the next one adds 12 plain lines and the
// current function is the Debug one again.
TEST_F(DebugDrawTest, AnOverrideLastsForOneDrawingCall) {
    DebugDraw::_setOverrideDrawLineFunc(DebugDraw::EDrawLineFunc::Gizmos);
    DebugDraw::_setOverrideDrawLineFunc(DebugDraw::EDrawLineFunc::Debug);
    EXPECT_EQ(logs.Count("Override draw-line function already set", platform::LogType::Warning), 1);
    DebugDraw::DrawBox({0, 0, 0}, {1, 1, 1}, Color::Red());
    EXPECT_EQ(CountLines(true), 12);
    EXPECT_EQ(CountLines(false), 0);
    DebugDraw::DrawBox({0, 0, 0}, {1, 1, 1}, Color::Red());
    EXPECT_EQ(CountLines(false), 12);
    EXPECT_EQ(DebugDraw::_drawLineFunc(), &DebugDraw::DrawLine_Debug);
}

// A circle of radius 1 is about 6.283 around, so arcs of 0.1 give 62.83, rounded up to 63 lines.
// Arcs of 10 would give less than one line, and the count stays at 4 instead.
TEST_F(DebugDrawTest, ShapesDrawTheirLines) {
    const struct {
        const char* shape;
        std::function<void()> draw;
        int lines;
    } cases[] = {
        {"transform", [] { DebugDraw::DrawTransform({}, platform::Quaternion::Identity(), {1, 1, 1}); }, 3},
        {"circle, long arcs", [] { DebugDraw::DrawCircle({}, 1, 10, Color::White()); }, 4},
        {"circle, short arcs", [] { DebugDraw::DrawCircle({}, 1, 0.1f, Color::White()); }, 63},
        {"flat circle", [] { DebugDraw::DrawCircleXZ({}, 1, 10, Color::White()); }, 4},
        {"cylinder", [] { DebugDraw::DrawCylinder({}, 1, 2, 10, Color::White()); }, 12},
        {"rectangle", [] { DebugDraw::DrawRectangleXZ({}, 2, 1, Color::White()); }, 4},
        {"star", [] { DebugDraw::DrawStar({}, 0.2f, 1, Color::White()); }, 24},
        {"plane of size 3", [] { DebugDraw::DrawPlane({}, {0, 1, 0}, 3, Color::White()); }, 8},
        {"plane along its hint", [] { DebugDraw::DrawPlane({}, {0, 0, 1}, 3, Color::White()); }, 0},
        {"plane at a distance", [] { DebugDraw::DrawPlane4({5, 5, 5}, {0, 1, 0, -2}, 1, Color::White()); }, 4},
    };
    for (const auto& c : cases) {
        platform::ImmediateDraw::Reset();
        c.draw();
        EXPECT_EQ(CountLines(false), c.lines) << c.shape;
    }
    // The log isn't cleared between cases, so this covers them all, including the plane whose
    // normal lies along its hint: it draws nothing and doesn't warn.
    EXPECT_TRUE(logs.Messages().empty());
}

// The plane (0, 1, 0, -2) is y = 2, so the centre (5, 5, 5) drops to (5, 2, 5). A size of 3
// reaches 1.5 to each side, yet the lines lie on whole steps from the centre, -1 to 2, and not at
// -1.5. The offsets are compared in drawing order.
TEST_F(DebugDrawTest, PlaneLinesSitOnResolutionSteps) {
    DebugDraw::DrawPlane4({5, 5, 5}, {0, 1, 0, -2}, 3, Color::White(), std::nullopt, 1.0f);
    std::vector<float> offsets;
    for (const platform::DebugLine& line : platform::Debug::Lines()) {
        EXPECT_FLOAT_EQ(line.start.y, 2.0f) << "moved onto the plane";
        // Keeps the lines that run along x, which have one z throughout; those of the other
        // direction would add their start points as false offsets.
        if (line.start.z == line.end.z) offsets.push_back(line.start.z - 5.0f);
    }
    EXPECT_EQ(offsets, (std::vector<float>{-1, 0, 1, 2}));
}

// Each case has a length that is zero, negative, NaN or infinite, or far too small for the size.
// With a size of 1e9 and a resolution of 1, coordinates near 5e8 are 32 apart as floats, so adding
// 1 leaves them unchanged and a loop stepping that way would not advance.
TEST_F(DebugDrawTest, LengthsThatCannotEndDrawNothingWithAWarning) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* shape;
        std::function<void()> draw;
    } cases[] = {
        {"plane, resolution 0", [] { DebugDraw::DrawPlane({}, {0, 1, 0}, 3, Color::White(), std::nullopt, 0); }},
        {"plane, negative resolution",
         [] { DebugDraw::DrawPlane({}, {0, 1, 0}, 3, Color::White(), std::nullopt, -1); }},
        {"plane, resolution NaN", [=] { DebugDraw::DrawPlane({}, {0, 1, 0}, 3, Color::White(), std::nullopt, nan); }},
        {"plane, endless size", [=] { DebugDraw::DrawPlane({}, {0, 1, 0}, inf, Color::White()); }},
        {"plane, tiny resolution",
         [] { DebugDraw::DrawPlane({}, {0, 1, 0}, 1e9f, Color::White(), std::nullopt, 1.0f); }},
        {"circle, arc 0", [] { DebugDraw::DrawCircle({}, 1, 0, Color::White()); }},
        {"flat circle, arc infinite", [=] { DebugDraw::DrawCircleXZ({}, 1, inf, Color::White()); }},
        {"cylinder, arc negative", [] { DebugDraw::DrawCylinder({}, 1, 1, -0.5f, Color::White()); }},
        {"circle, endless radius", [=] { DebugDraw::DrawCircle({}, inf, 1, Color::White()); }},
        {"sector, edge 0",
         [] { DebugDraw::DrawCircleSectorImmediate({}, {}, 1, 2, 0, 1, 0, Color::White(), Color::White()); }},
        {"sector, edge NaN",
         [=] { DebugDraw::DrawCircleSectorImmediate({}, {}, 1, 2, 0, 1, nan, Color::White(), Color::White()); }},
        {"sector, endless radius",
         [=] { DebugDraw::DrawCircleSectorImmediate({}, {}, 1, inf, 0, 1, 0.5f, Color::White(), Color::White()); }},
    };
    for (const auto& c : cases) {
        // Both recorders and the log must be emptied here, since the checks below ask for no
        // output and exactly one message from this case alone.
        platform::ImmediateDraw::Reset();
        logs.Clear();
        c.draw();
        EXPECT_TRUE(platform::Debug::Lines().empty()) << c.shape;
        EXPECT_TRUE(platform::GL::Batches().empty()) << c.shape;
        EXPECT_EQ(logs.Messages().size(), 1u) << c.shape;
        EXPECT_EQ(logs.CountStartingWith("[DebugDraw", platform::LogType::Warning), 1) << c.shape;
    }
}

// The area the triangles of the batch cover in the x-y plane.
float TriangleArea(const platform::ImmediateBatch& batch) {
    float area = 0.0f;
    const auto& v = platform::GL::Vertices();
    // Three vertices in a row make one triangle, and half the absolute cross product of two sides
    // is its area, whatever the winding: (0,0), (1,0), (0,1) gives 0.5. Overlaps count twice and
    // gaps are lost, so either one shifts the sum.
    for (int i = batch.firstVertex; i + 2 < batch.firstVertex + batch.vertexCount; i += 3) {
        const Vector3 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0f;
    }
    return area;
}

// The area of the ring sector's polygon: the outer arc out, the inner arc back.
float RingArea(float inner, float outer, float sweep, int innerSegments, int outerSegments) {
    // Both segment counts must be at least 1, or the angle becomes 0/0. The inner arc runs
    // backwards so that the outline closes without crossing itself. For radii 1 and 2, a quarter
    // turn and one segment each, the points are (2,0), (0,2), (0,1), (1,0); the sum below is 4 - 1
    // = 3 and the area 1.5.
    std::vector<std::pair<float, float>> points;
    for (int j = 0; j <= outerSegments; ++j) {
        const float angle = sweep * static_cast<float>(j) / static_cast<float>(outerSegments);
        points.emplace_back(std::cos(angle) * outer, std::sin(angle) * outer);
    }
    for (int i = innerSegments; i >= 0; --i) {
        const float angle = sweep * static_cast<float>(i) / static_cast<float>(innerSegments);
        points.emplace_back(std::cos(angle) * inner, std::sin(angle) * inner);
    }
    float twice = 0.0f;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto& [x0, y0] = points[i];
        // The modulo joins the last point to the first; without it the closing side would be left
        // out of the sum.
        const auto& [x1, y1] = points[(i + 1) % points.size()];
        twice += x0 * y1 - x1 * y0;
    }
    return std::fabs(twice) / 2.0f;
}

// Segments are arc length over edge, rounded up: a quarter of radius 2 is 3.14 long, so an edge of
// 0.5 gives 7, and radius 1 gives 4. The strip between them needs 7 + 4 = 11 triangles, and the
// outline adds the two straight ends: 13 lines, 26 vertices.
TEST_F(DebugDrawTest, SectorsFillTheWholeRing) {
    const float quarter = 1.5707964f;
    const struct {
        const char* sector;
        float inner, outer, edge;
        int innerSegments, outerSegments, triangles;
    } cases[] = {
        {"more outer than inner points", 1, 2, 0.5f, 4, 7, 11},
        {"as many inner as outer points", 1, 2, 10, 1, 1, 2},
        {"more inner than outer points", 2, 1, 0.5f, 7, 4, 11},
    };
    for (const auto& c : cases) {
        platform::ImmediateDraw::Reset();
        DebugDraw::DrawCircleSectorImmediate({}, platform::Quaternion::Identity(), c.inner, c.outer, 0, quarter,
                                             c.edge, Color::Green(), Color::Red());
        ASSERT_EQ(platform::GL::Batches().size(), 2u) << c.sector;
        const platform::ImmediateBatch& fill = platform::GL::Batches()[0];
        const platform::ImmediateBatch& outline = platform::GL::Batches()[1];
        EXPECT_EQ(fill.materialColor, Color::Green()) << c.sector;
        EXPECT_EQ(outline.materialColor, Color::Red()) << c.sector;
        EXPECT_EQ(fill.vertexCount, 3 * c.triangles) << c.sector;
        EXPECT_NEAR(TriangleArea(fill), RingArea(c.inner, c.outer, quarter, c.innerSegments, c.outerSegments), 1e-4f)
            << c.sector;
        EXPECT_EQ(outline.vertexCount, 2 * (c.innerSegments + c.outerSegments + 2)) << c.sector;
    }
}

// A sweep of 9.75 at radius 1 with edges of 0.25 asks for exactly 39 segments, thus 40 points per
// arc. The limit leaves 32 points, which is 31 segments, and with the two ends the outline has 64
// lines.
TEST_F(DebugDrawTest, ASectorShrinksToItsPointBuffer) {
    DebugDraw::DrawCircleSectorImmediate({}, platform::Quaternion::Identity(), 1, 1, 0, 9.75f, 0.25f, Color::Clear(),
                                         Color::White());
    ASSERT_EQ(platform::GL::Batches().size(), 1u) << "no fill for a clear colour";
    EXPECT_EQ(platform::GL::Batches()[0].vertexCount, 2 * (31 + 31 + 2)) << "40 and 40 points become 32 and 32";
}

// Each call has one clear colour, so two batches in total prove that the clear part is skipped
// both times. The function given to the triangle is applied to its corners before they are
// recorded, moving the first to z = 1.
TEST_F(DebugDrawTest, FilledPolygonsDrawFaceAndOutline) {
    DebugDraw::DrawTriImmediate({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, Color::Blue(), Color::Clear(),
                                [](Vector3 p) { return p + Vector3(0, 0, 1); });
    DebugDraw::DrawQuadImmediate({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, Color::Clear(), Color::Red());
    const auto& batches = platform::GL::Batches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].mode, platform::GL::TRIANGLES);
    EXPECT_EQ(platform::GL::Vertices()[0].position, Vector3(0, 0, 1));
    EXPECT_EQ(batches[1].mode, platform::GL::LINES);
    EXPECT_EQ(batches[1].vertexCount, 8);
    EXPECT_EQ(batches[1].materialColor, Color::Red());
}

}  // namespace
