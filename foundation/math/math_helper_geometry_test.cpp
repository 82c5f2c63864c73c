/*
 * Checks the geometry helpers against results that can be worked out by hand: turning circles,
 * rigid transforms, box extents, planes, closest points, tangents and a solver for simultaneous
 * equations. Tests pass small literal inputs and compare return values or output arguments with
 * constants, using a tolerance where trigonometry, square roots or quaternion products may round.
 * Several tests apply a helper and then its inverse, so an error in one of the pair breaks the
 * round trip. Tests that need a scene object create a world first, and some preset their output
 * arguments to odd values so that a reset to zero is visible.
 */
#include "foundation/math/math_helper_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "foundation/math/exact_vector_test_support.h"
#include "platform/core/scene_object.h"
#include "platform/math/math_test_support.h"
#include "platform/testing/world.h"

namespace VexloEngine::MathHelper {
namespace {

using platform::Bounds;
using platform::Matrix4x4;
using platform::Plane;
using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;
using platform::Vector4;

// Written with more digits than a float holds, so it becomes the float nearest to pi.
constexpr float kPi = 3.14159265358979f;
// 120° about (1, 1, 1), exact in floats: right -> up, up -> forward, forward -> right.
constexpr Quaternion kCycleAxes{0.5f, 0.5f, 0.5f, 0.5f};

TEST(TurningCircleTest, CircleTouchesTheHeadingAndPassesThroughTheDestination) {
    // Heading +z from the origin. R = d / (2 sin θ); the centre lies on the destination's side;
    // the arc is R × 2θ.
    struct Case {
        Vector3 destination;
        float radius;
        Vector3 centre;
        float arc;
    };
    // The last row in numbers: d = √10 and sin θ = 1/√10, so R = 10 / 2 = 5 and the arc is 5 × 2 ×
    // atan(1/3). Mirroring the destination to the left moves the centre but leaves the radius and
    // arc positive.
    const Case cases[] = {
        {{1, 0, 1}, 1.0f, {1, 0, 0}, kPi / 2},          // 45° to the right
        {{-1, 0, 1}, 1.0f, {-1, 0, 0}, kPi / 2},        // 45° to the left
        {{2, 0, 0}, 1.0f, {1, 0, 0}, kPi},              // abeam: half the circle
        {{1, 0, -1}, 1.0f, {1, 0, 0}, 3 * kPi / 2},     // behind: three quarters
        {{1, 0, 3}, 5.0f, {5, 0, 0}, 10 * std::atan(1.0f / 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "destination x=" << c.destination.x << " z=" << c.destination.z);
        EXPECT_FLOAT_EQ(GetCircleRadius(Vector3::Zero(), Quaternion::Identity(), c.destination), c.radius);
        EXPECT_MATH_NEAR(GetCircleCenter(Vector3::Zero(), Quaternion::Identity(), c.destination), c.centre, 2e-6f);
        EXPECT_FLOAT_EQ(GetArcDistance(Vector3::Zero(), Quaternion::Identity(), c.destination), c.arc);
        // The centre is R from both ends.
        Vector3 centre = GetCircleCenter(Vector3::Zero(), Quaternion::Identity(), c.destination);
        EXPECT_NEAR((c.destination - centre).Magnitude(), c.radius, 4e-6f);
    }
}

TEST(TurningCircleTest, FollowsTheOriginsPlacement) {
    // Heading +x (a quarter turn about up) from (10, 0, 0): its right is -z.
    Quaternion heading = Quaternion::AngleAxis(90.0f, Vector3::Up());
    // The offset to the destination is (1, 0, -1): one unit ahead and one to the right. That is
    // the first case of the previous test turned and moved, so radius 1 and a quarter circle must
    // come out again.
    Vector3 origin{10, 0, 0};
    Vector3 destination{11, 0, -1};
    EXPECT_FLOAT_EQ(GetCircleRadius(origin, heading, destination), 1.0f);
    EXPECT_MATH_NEAR(GetCircleCenter(origin, heading, destination), Vector3(10, 0, -1), 2e-6f);
    EXPECT_FLOAT_EQ(GetArcDistance(origin, heading, destination), kPi / 2);
}

TEST(TurningCircleTest, StraightAheadHasNoFiniteCircle) {
    const Vector3 ahead{0, 0, 5};
    // sin θ is 0 here, so R = 5 / 0 is infinite. Callers must be ready for INFINITY as an ordinary
    // result.
    EXPECT_EQ(GetCircleRadius(Vector3::Zero(), Quaternion::Identity(), ahead), INFINITY);
    EXPECT_EQ(GetArcDistance(Vector3::Zero(), Quaternion::Identity(), ahead), INFINITY);
    // The destination itself: not a number, and no arc either.
    EXPECT_TRUE(std::isnan(GetCircleRadius(Vector3::Zero(), Quaternion::Identity(), Vector3::Zero())));
    // The radius is 0 / 0, yet the arc is reported as infinite, not as NaN. Comparing it with a
    // limit therefore still gives a meaningful answer, while every ordering comparison with NaN is
    // false.
    EXPECT_EQ(GetArcDistance(Vector3::Zero(), Quaternion::Identity(), Vector3::Zero()), INFINITY);
    // Radius 10000 then: sqrt(10000 × 0.5 × 2).
    EXPECT_EQ(GetMaxSpeed(Vector3::Zero(), Quaternion::Identity(), ahead, 0.0f, 0.5f, 1.0f, 2.0f), 100.0f);
}

TEST(TurningCircleTest, SpeedsFromRadiusGripAndGravity) {
    // The radius is v² / (grip × gravity) = 100 / (0.5 × 2). The signs of speed and grip must not
    // matter, which the next line checks.
    EXPECT_EQ(GetCircleRadius(10.0f, 0.5f, 2.0f), 100.0f);
    EXPECT_EQ(GetCircleRadius(-10.0f, -0.5f, 2.0f), 100.0f);
    // The inverse relation, sqrt(radius × grip × gravity) = sqrt(100 × 0.5 × 2). A negative radius
    // counts by its size.
    EXPECT_EQ(GetMaxSpeed(100.0f, 0.5f, 2.0f), 10.0f);
    EXPECT_EQ(GetMaxSpeed(-100.0f, 0.5f, 2.0f), 10.0f);
    // NaN and infinity both fall back to a radius of 10000, hence sqrt(10000 × 1) = 100. This
    // keeps the speed finite when the circle has none.
    EXPECT_EQ(GetMaxSpeed(std::numeric_limits<float>::quiet_NaN(), 0.5f, 2.0f), 100.0f);
    EXPECT_EQ(GetMaxSpeed(INFINITY, 0.5f, 2.0f), 100.0f);

    // R = 4 allows sqrt(4 × 0.5 × 2) = 2; the arc 2π braking at 0.25 allows π/2.
    const Vector3 destination{4, 0, 4};
    // The lower of the two allowances wins: 2π × 0.25 is about 1.57, which is below the 2 that the
    // radius permits.
    EXPECT_FLOAT_EQ(GetMaxSpeed(Vector3::Zero(), Quaternion::Identity(), destination, 0.0f, 0.5f, 0.25f, 2.0f),
                    kPi / 2);
    // Raising the fourth argument from 0 to 1 lifts the braking allowance above 2, so the radius
    // becomes the limit.
    EXPECT_FLOAT_EQ(GetMaxSpeed(Vector3::Zero(), Quaternion::Identity(), destination, 1.0f, 0.5f, 0.25f, 2.0f), 2.0f);
    // Never below 1.
    EXPECT_EQ(GetMaxSpeed(Vector3::Zero(), Quaternion::Identity(), destination, 0.0f, 0.5f, 0.0f, 2.0f), 1.0f);
}

TEST(RigidTransformTest, CombineAndInvert) {
    Vector3 posR;
    Quaternion rotR;
    Quaternion quarter = Quaternion::AngleAxis(90.0f, Vector3::Up());
    // The second transform is applied inside the first: (0, 0, 1) is turned to (1, 0, 0) by the
    // quarter turn, then (1, 0, 0) is added, which gives (2, 0, 0). Swapping the pairs would give
    // a different position.
    CombineTransforms({1, 0, 0}, quarter, {0, 0, 1}, Quaternion::Identity(), posR, rotR);
    EXPECT_MATH_NEAR(posR, Vector3(2, 0, 0), 1e-6f);
    EXPECT_MATH_NEAR(rotR, quarter, 1e-7f);

    Vector3 pos{3, -2, 5};
    Quaternion rot = Quaternion::Euler(30, 60, 10);
    Vector3 invPos;
    Quaternion invRot;
    InvertTransform(pos, rot, invPos, invRot);
    // The inverse rotation is the conjugate: w is kept and the vector part negated, with no
    // division, so the comparison can be exact for a unit quaternion.
    EXPECT_EQ(invRot.w, rot.w);
    EXPECT_EQ(invRot.x, -rot.x);
    // A transform combined with its own inverse must be the identity, which checks both helpers
    // together.
    CombineTransforms(pos, rot, invPos, invRot, posR, rotR);
    EXPECT_MATH_NEAR(posR, Vector3::Zero(), 1e-5f);
    EXPECT_MATH_NEAR(rotR, Quaternion::Identity(), 1e-6f);

    // Outputs may be the inputs: the inputs are copies.
    Vector3 p = pos;
    Quaternion q = rot;
    InvertTransform(p, q, p, q);
    EXPECT_VECTOR_EXACT(p, invPos);
    EXPECT_EQ(q.y, invRot.y);
}

TEST(ExtentsTest, ThroughAMatrixAndASimpleTransform) {
    const Vector3 extents{1, 2, 3};
    // Columns: right -> (0, 0, -1), up -> up, forward -> right (90° about up), moved by (5, 0, 0).
    const Matrix4x4 m({0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {5, 0, 0, 1});
    // Extents use the absolute values of the matrix entries: x = 1 × 3, y = 1 × 2, z = |-1| × 1.
    // Without the absolute value z would be -1, which is no valid half size. Translation has no
    // part in it.
    EXPECT_VECTOR_EXACT(TransformExtents(m, extents), Vector3(3, 2, 1));
    // Bounds takes a centre and a full size, so {2, 4, 6} means extents (1, 2, 3). Unlike the
    // extents, the centre is moved too: (1, 0, 0) turns to (0, 0, -1) and then shifts by 5 in x.
    Bounds moved = TransformBounds(m, Bounds({1, 0, 0}, {2, 4, 6}));
    EXPECT_VECTOR_EXACT(moved.center, Vector3(5, 0, -1));
    EXPECT_VECTOR_EXACT(moved.extents, Vector3(3, 2, 1));

    const SimpleTransform cycled({1, 2, 3}, kCycleAxes);
    EXPECT_VECTOR_EXACT(TransformExtents(cycled, extents), Vector3(3, 1, 2));
    EXPECT_VECTOR_EXACT(InverseTransformExtents(cycled, Vector3(3, 1, 2)), extents);
    Bounds box({1, 0, 0}, {2, 4, 6});
    Bounds out = TransformBounds(cycled, box);
    // The centre (1, 0, 0) turns to (0, 1, 0), then (1, 2, 3) is added.
    EXPECT_VECTOR_EXACT(out.center, Vector3(1, 3, 3));
    EXPECT_VECTOR_EXACT(out.extents, Vector3(3, 1, 2));
    Bounds back = InverseTransformBounds(cycled, out);
    EXPECT_VECTOR_EXACT(back.center, box.center);
    EXPECT_VECTOR_EXACT(back.extents, box.extents);

    // A turned box needs a larger enclosing box: 45° about up.
    const SimpleTransform diagonal(Vector3::Zero(), Quaternion::AngleAxis(45.0f, Vector3::Up()));
    // Both horizontal half sizes contribute to each axis: cos 45° + sin 45° = √2. Transforming
    // such a box back therefore need not return the original; the round trips in these tests use
    // quarter turns or axis cycles, where nothing grows.
    Vector3 turned = TransformExtents(diagonal, {1, 0, 1});
    EXPECT_FLOAT_EQ(turned.x, std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(turned.z, std::sqrt(2.0f));
}

TEST(ExtentsTest, ThroughASceneTransform) {
    // The world is set up before the object is created and stays alive until the test ends.
    platform::testing::World world;
    platform::Transform* tm = platform::SceneObject::Create("box")->GetTransform();
    tm->SetPosition({0, 0, 10});
    tm->SetRotation(Quaternion::AngleAxis(90.0f, Vector3::Up()));
    const Vector3 extents{1, 2, 3};
    Vector3 swapped = TransformExtents(*tm, extents);
    EXPECT_MATH_NEAR(swapped, Vector3(3, 2, 1), 4e-6f);
    EXPECT_MATH_NEAR(InverseTransformExtents(*tm, swapped), extents, 4e-6f);
    Bounds out = TransformBounds(*tm, Bounds({0, 0, 1}, {2, 4, 6}));
    // The centre (0, 0, 1) turns to (1, 0, 0) and is then moved by 10 in z.
    EXPECT_MATH_NEAR(out.center, Vector3(1, 0, 10), 4e-6f);
    Bounds back = InverseTransformBounds(*tm, out);
    EXPECT_MATH_NEAR(back.center, Vector3(0, 0, 1), 4e-6f);
    EXPECT_MATH_NEAR(back.extents, extents, 4e-6f);
    // The same as the transform's SimpleTransform.
    EXPECT_MATH_NEAR(TransformExtents(SimpleTransform(*tm), extents), swapped, 4e-6f);
}

TEST(ExtentsTest, DirectionsRotationsAndCorners) {
    // The sum of half size times absolute direction: 2 × 1 + 3 × 0.5 = 3.5. The direction is not
    // normalised, so a longer one gives a proportionally larger result.
    EXPECT_EQ(ExtentInDirection(Vector2(2, 3), Vector2(-1, 0.5f)), 3.5f);
    EXPECT_EQ(ExtentInDirection(Vector3(2, 3, 4), Vector3(-1, 0.5f, -0.25f)), 4.5f);
    EXPECT_VECTOR_EXACT(RotateExtents2({1, 2}, 0.0f), Vector2(1, 2));
    EXPECT_MATH_NEAR(RotateExtents2({1, 2}, kPi / 2), Vector2(2, 1), 1e-6f);
    EXPECT_MATH_NEAR(RotateExtents2({1, 2}, -kPi / 2), Vector2(2, 1), 1e-6f);

    // A direction across an axis picks +1 on it.
    EXPECT_VECTOR_EXACT(GetBoxMaxCorner(Quaternion::Identity(), {1, -1, 0}), Vector3(1, -1, 1));
    // The corner is expressed in the box's own axes. The box's right, up and forward point along
    // world up, forward and right, where the direction has 2, -3 and -1, so the signs are +, - and
    // -.
    EXPECT_VECTOR_EXACT(GetBoxMaxCorner(kCycleAxes, {-1, 2, -3}), Vector3(1, -1, -1));
}

TEST(PlaneTransformTest, MovesThePlaneWithTheTransform) {
    platform::testing::World world;
    platform::SceneObject* object = platform::SceneObject::Create("mover");
    platform::Transform* tm = object->GetTransform();
    const Plane plane(Vector3::Up(), -2.0f);  // y = 2

    // A newly created object sits at the origin without rotation, so the plane must come back
    // unchanged.
    Plane same = TransformPlane(tm, plane);
    EXPECT_VECTOR_EXACT(same.normal, plane.normal);
    EXPECT_EQ(same.distance, plane.distance);

    tm->SetPosition({1, 3, 0});
    Plane moved = TransformPlane(tm, plane);
    EXPECT_VECTOR_EXACT(moved.normal, Vector3::Up());
    EXPECT_EQ(moved.distance, -5.0f);  // changed by -(normal · t)
    Plane back = InverseTransformPlane(tm, moved);
    EXPECT_EQ(back.distance, -2.0f);

    tm->SetRotation(Quaternion::AngleAxis(90.0f, Vector3::Forward()));
    Plane turned = TransformPlane(tm, plane);
    // The plane's point (0, 2, 0) turns to (-2, 0, 0) and moves by (1, 3, 0) to (-1, 3, 0). The
    // next check confirms that this point lies on the result.
    EXPECT_MATH_NEAR(turned.normal, Vector3(-1, 0, 0), 1e-6f);
    EXPECT_NEAR(turned.GetDistanceToPoint({-1, 3, 0}), 0.0f, 1e-6f);

    // No transform, or one that is gone: the plane as it was.
    EXPECT_EQ(TransformPlane(nullptr, plane).distance, -2.0f);
    // The reference is taken while the transform still exists, so that after the destruction it is
    // a reference to a dead object and not simply a null one.
    platform::Ref<platform::Transform> ref(tm);
    platform::Object::DestroyImmediate(object);
    EXPECT_EQ(TransformPlane(ref, plane).distance, -2.0f);
    EXPECT_EQ(InverseTransformPlane(ref, plane).distance, -2.0f);
}

TEST(ClosestPointTest, PointOnALine) {
    float coeffB = 7.0f;
    // A zero direction defines no line. The call fails and also clears the coefficient, so the 7
    // set above must be gone.
    EXPECT_FALSE(ClosestPointOnLine({1, 1, 1}, {0, 0, 0}, Vector3::Zero(), coeffB));
    EXPECT_EQ(coeffB, 0.0f);
    EXPECT_TRUE(ClosestPointOnLine({3, 5, 0}, {1, 0, 0}, {2, 0, 0}, coeffB));
    // The coefficient counts multiples of the direction vector; here 1 leads to (3, 0, 0), the
    // foot of the perpendicular from (3, 5, 0).
    EXPECT_EQ(coeffB, 1.0f);
}

TEST(ClosestPointTest, PointOnASegment) {
    const Vector3 s{0, 0, 0}, e{2, 0, 0};
    EXPECT_VECTOR_EXACT(ClosestPointOnLineSegment({1, 1, 0}, s, e), Vector3(1, 0, 0));
    EXPECT_VECTOR_EXACT(ClosestPointOnLineSegment({1.5f, 0, -4}, s, e), Vector3(1.5f, 0, 0));
    EXPECT_VECTOR_EXACT(ClosestPointOnLineSegment({-1, 1, 0}, s, e), s);
    EXPECT_VECTOR_EXACT(ClosestPointOnLineSegment({3, 1, 0}, s, e), e);
    // A segment of no length must return its single point instead of dividing by zero.
    EXPECT_VECTOR_EXACT(ClosestPointOnLineSegment({3, 1, 0}, e, e), e);
    EXPECT_VECTOR_EXACT(ClosestPointOnLineSegment2D({1, 3}, {0, 0}, {0, 4}), Vector2(0, 3));
    EXPECT_VECTOR_EXACT(ClosestPointOnLineSegment2D({1, -3}, {0, 0}, {0, 4}), Vector2(0, 0));
    EXPECT_VECTOR_EXACT(ClosestPointOnLineSegment2D({1, 5}, {0, 0}, {0, 4}), Vector2(0, 4));
}

TEST(ClosestPointTest, NearestPointsOfTwoLines) {
    float coeffA = 9.0f, coeffB = 9.0f;
    EXPECT_TRUE(ClosestPointOnLines({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, coeffA, coeffB));
    EXPECT_EQ(coeffA, 0.0f);
    EXPECT_EQ(coeffB, 0.0f);
    // Skew lines: x axis and the vertical through (2, 3, 1).
    EXPECT_TRUE(ClosestPointOnLines({0, 0, 0}, {1, 0, 0}, {2, 3, 1}, {0, 1, 0}, coeffA, coeffB));
    // The nearest points are (2, 0, 0) and (2, 3, 1) - 3 × (0, 1, 0) = (2, 0, 1), one unit apart.
    // Coefficients may be negative because lines, unlike segments, run both ways.
    EXPECT_EQ(coeffA, 2.0f);
    EXPECT_EQ(coeffB, -3.0f);
    // Parallel lines, and a zero direction.
    EXPECT_FALSE(ClosestPointOnLines({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, coeffA, coeffB));
    EXPECT_EQ(coeffA, 0.0f);
    EXPECT_EQ(coeffB, 0.0f);
    // The previous call left zeros, so the values are set again to show that this failure clears
    // them itself.
    coeffA = coeffB = 9.0f;
    EXPECT_FALSE(ClosestPointOnLines({0, 0, 0}, Vector3::Zero(), {0, 1, 0}, {0, 0, 1}, coeffA, coeffB));
    EXPECT_EQ(coeffA, 0.0f);
    EXPECT_EQ(coeffB, 0.0f);
}

TEST(ClosestPointTest, IntersectionOfTwo2DLines) {
    float coeffA = 9.0f, coeffB = 9.0f;
    EXPECT_TRUE(IntersectionOfLines({0, 0}, {1, 0}, {2, -1}, {0, 1}, coeffA, coeffB));
    EXPECT_EQ(coeffA, 2.0f);
    EXPECT_EQ(coeffB, 1.0f);
    // Behind both starts.
    EXPECT_TRUE(IntersectionOfLines({0, 0}, {1, 1}, {-4, 0}, {1, -1}, coeffA, coeffB));
    // The lines meet at (-2, -2): two steps back along (1, 1), and two steps along (1, -1) from
    // (-4, 0).
    EXPECT_EQ(coeffA, -2.0f);
    EXPECT_EQ(coeffB, 2.0f);
    // Directions of opposite sign and different length are still parallel, so there is no single
    // crossing.
    EXPECT_FALSE(IntersectionOfLines({0, 0}, {1, 2}, {1, 0}, {-2, -4}, coeffA, coeffB));
    EXPECT_EQ(coeffA, 0.0f);
    EXPECT_EQ(coeffB, 0.0f);
}

TEST(ConnectingTangentTest, TouchesBothCirclesOnTheSameSide) {
    Vector2 radial{7, 7};
    EXPECT_TRUE(FindConnectingTangent({0, 0}, 1.0f, {2, 0}, 1.0f, radial));
    EXPECT_VECTOR_EXACT(radial, Vector2(0, 1));
    // Counter-clockwise of the centre line, whichever way it points.
    EXPECT_TRUE(FindConnectingTangent({0, 0}, 1.0f, {0, 2}, 1.0f, radial));
    EXPECT_VECTOR_EXACT(radial, Vector2(-1, 0));

    // Radii 2 and 1, centres 4 apart: t · d = r with |t| = 1.
    ASSERT_TRUE(FindConnectingTangent({0, 0}, 2.0f, {4, 0}, 1.0f, radial));
    // The x part is the difference of the radii over the distance, (2 - 1) / 4, and the y part
    // follows from unit length: sqrt(1 - 1/16).
    EXPECT_FLOAT_EQ(radial.x, 0.25f);
    EXPECT_FLOAT_EQ(radial.y, std::sqrt(15.0f) / 4);
    Vector2 onA = radial * 2.0f, onB = Vector2(4, 0) + radial * 1.0f;
    EXPECT_NEAR(Vector2::Dot(onB - onA, radial), 0.0f, 1e-6f);  // the line is perpendicular to the radius

    // With a common centre there is no centre line to build a tangent from, so the call fails and
    // clears the vector.
    EXPECT_FALSE(FindConnectingTangent({1, 1}, 1.0f, {1, 1}, 2.0f, radial));
    EXPECT_VECTOR_EXACT(radial, Vector2(0, 0));
}

TEST(SimEqSolverTest, SolvesWithCompletePivoting) {
    SimEqSolver solver;
    const FloatMatrix m{{0, 1, 2}, {1, 0, 3}};
    // The last column is the right-hand side: y = 2 and x = 3. Initialise must load the matrix
    // before FindPivot can search it.
    solver.Initialise(m);
    solver.FindPivot(0);
    // The search goes row by row, so the 1 at (0, 1) is met before the one at (1, 0). The larger 2
    // and 3 are not chosen, as the right-hand column is no candidate.
    EXPECT_EQ(solver.PivotRow(), 0);  // ties keep the first found
    EXPECT_EQ(solver.PivotColumn(), 1);
    EXPECT_EQ(solver.PivotValue(), 1.0f);
    const std::vector<float>* solution = solver.Solve(m);
    ASSERT_NE(solution, nullptr);
    // The pivots are taken out of column order, but the solution is returned in the order of the
    // unknowns.
    EXPECT_EQ(*solution, (std::vector<float>{3, 2}));

    // The second row is twice the first, so after one elimination only zeros are left. A pivot of
    // 0 means no unique solution, reported as nullptr.
    EXPECT_EQ(solver.Solve(FloatMatrix{{1, 2, 3}, {2, 4, 6}}), nullptr);
    EXPECT_EQ(solver.PivotValue(), 0.0f);

    // The result is the solver's own array, overwritten by its next solve.
    const std::vector<float>* again = solver.Solve(FloatMatrix{{2, 0, 4}, {0, 4, 2}});
    // Anyone who needs a result for longer must copy it: `solution` now reads the new values as
    // well.
    EXPECT_EQ(again, solution);
    EXPECT_EQ(*again, (std::vector<float>{2, 0.5f}));

    const std::vector<float>* three = solver.Solve(FloatMatrix{{2, 1, -1, 8}, {-3, -1, 2, -11}, {-2, 1, 2, -3}});
    ASSERT_NE(three, nullptr);
    ASSERT_EQ(three->size(), 3u);
    EXPECT_FLOAT_EQ((*three)[0], 2.0f);
    EXPECT_FLOAT_EQ((*three)[1], 3.0f);
    EXPECT_FLOAT_EQ((*three)[2], -1.0f);
}

TEST(SimEqSolverTest, MatrixWithoutRightHandSidesIsOutOfRange) {
    SimEqSolver solver(2, -1);
    EXPECT_THROW(solver.Solve(FloatMatrix{{1, 2}, {3, 4}}), std::out_of_range);
    EXPECT_THROW(FloatMatrix(1, 1)(1, 0), std::out_of_range);
    // An empty system has an empty solution.
    const std::vector<float>* none = solver.Solve(FloatMatrix(0, 1));
    // An empty result is success and must stay distinct from nullptr, which means that the system
    // could not be solved.
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->empty());
}

}  // namespace
}  // namespace VexloEngine::MathHelper
