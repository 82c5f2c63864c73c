#pragma once
#include <initializer_list>
#include <vector>

#include "foundation/math/simple_transform.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/bounds.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/plane.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

// The geometric half of the maths toolkit: turning circles, rigid transforms, extents and
// bounds carried through transforms, planes, closest points, line intersection, circle
// tangents, and the small linear equation solver the line operations use.
namespace VexloEngine::MathHelper {

// A rows x columns float matrix stored row by row: the augmented systems of SimEqSolver.
class FloatMatrix {
public:
    FloatMatrix() = default;
    // Zero-filled; a negative size counts as 0.
    FloatMatrix(int rows, int columns);
    // One list per row; shorter rows are logged and padded with zeros.
    FloatMatrix(std::initializer_list<std::initializer_list<float>> rows);

    int Rows() const { return _rows; }
    int Columns() const { return _columns; }
    // Throw std::out_of_range outside the matrix.
    float operator()(int row, int column) const { return _values[Index(row, column)]; }
    float& operator()(int row, int column) { return _values[Index(row, column)]; }

    float* Row(int row) { return _values.data() + static_cast<size_t>(row) * static_cast<size_t>(_columns); }
    const float* Row(int row) const {
        return _values.data() + static_cast<size_t>(row) * static_cast<size_t>(_columns);
    }

private:
    size_t Index(int row, int column) const;

    int _rows = 0;
    int _columns = 0;
    std::vector<float> _values;
};

// Solves n linear equations in n unknowns, given as n rows of n + 1 columns (the last column is
// the right-hand side), by Gauss-Jordan elimination with complete pivoting. Rows and columns are
// permuted through index maps, never moved. Sizing allocates; solving a system of the current
// size does not.
class SimEqSolver {
public:
    SimEqSolver() = default;
    SimEqSolver(int numEqs, int numUnknowns) { SetSize(numEqs, numUnknowns); }

    // numUnknowns < 0 means as many unknowns as equations.
    void SetSize(int numEqs, int numUnknowns);
    // Reallocates only when the size changes; negative sizes count as 0.
    void SetNumRowsColumns(int nr, int nc);
    // Sizes to m, copies it in and resets the maps and the pivot.
    void Initialise(const FloatMatrix& m);
    // Largest absolute element among logical rows and unknown columns sr.. (ties keep the first
    // found row by row); none (pivot value 0) when all of them are zero.
    void FindPivot(int sr);
    // The n unknowns, or null when the system is singular (an exactly zero pivot). The vector
    // is the solver's own and is overwritten by its next solve. A matrix with fewer than
    // n + 1 columns throws std::out_of_range.
    const std::vector<float>* Solve(const FloatMatrix& m);

    int PivotRow() const { return _pr; }
    int PivotColumn() const { return _pc; }
    float PivotValue() const { return _pv; }

private:
    float& At(int logicalRow, int logicalColumn) {
        return _lm(_rm[static_cast<size_t>(logicalRow)], _cm[static_cast<size_t>(logicalColumn)]);
    }

    FloatMatrix _lm;
    int _nr = 0;
    int _nc = 0;
    std::vector<int> _rm;
    std::vector<int> _cm;
    std::vector<int> _cmi;
    int _pr = -1;
    int _pc = -1;
    float _pv = 0.0f;
    std::vector<float> _sv;
};

// ---- Turning circles (originRotation: forward is the heading, up the axis of turning)

// The circle that touches the heading at the origin and passes through the destination:
// d / (2 sin θ), with d the distance and θ the angle between the heading and the destination.
// Infinite straight ahead; NaN when the destination is the origin.
float GetCircleRadius(platform::Vector3 originPosition, platform::Quaternion originRotation,
                      platform::Vector3 destinationPosition);
// abs(maxSpeed² / (grip × gravity)).
float GetCircleRadius(float maxSpeed, float grip, float gravity);
// sqrt(abs(radius × grip × gravity)); an infinite or NaN radius counts as 10000.
float GetMaxSpeed(float radius, float grip, float gravity);
// The centre of that circle, on the destination's side of the heading.
platform::Vector3 GetCircleCenter(platform::Vector3 originPosition, platform::Quaternion originRotation,
                                  platform::Vector3 destinationPosition);
// The length of the arc from the origin to the destination, R × 2θ (more than half the circle
// for a destination behind); +infinity when there is no finite circle.
float GetArcDistance(platform::Vector3 originPosition, platform::Quaternion originRotation,
                     platform::Vector3 destinationPosition);
// max(1, min(the circle's top speed, arc × deceleration + destinationSpeed)).
float GetMaxSpeed(platform::Vector3 originPosition, platform::Quaternion originRotation,
                  platform::Vector3 destinationPosition, float destinationSpeed, float grip, float deceleration,
                  float gravity);

// ---- Rigid transforms (a position and a rotation)

// B given in A's frame, expressed in A's parent frame: posR = posA + rotA × posB, rotR = rotA × rotB.
void CombineTransforms(platform::Vector3 posA, platform::Quaternion rotA, platform::Vector3 posB,
                       platform::Quaternion rotB, platform::Vector3& posR, platform::Quaternion& rotR);
// invRot = inverse(rot), invPos = invRot × -pos.
void InvertTransform(platform::Vector3 pos, platform::Quaternion rot, platform::Vector3& invPos,
                     platform::Quaternion& invRot);

// ---- Extents and bounds: half-sizes of the axis-aligned box around the transformed box

platform::Vector3 TransformExtents(const platform::Transform& tm, platform::Vector3 extents);
platform::Vector3 TransformExtents(const platform::Matrix4x4& m, platform::Vector3 extents);
platform::Vector3 TransformExtents(const SimpleTransform& tm, platform::Vector3 extents);
// Through the transposed linear part: the inverse for objects without scale.
platform::Vector3 InverseTransformExtents(const platform::Transform& tm, platform::Vector3 extents);
platform::Vector3 InverseTransformExtents(const SimpleTransform& tm, platform::Vector3 extents);
platform::Bounds TransformBounds(const platform::Transform& tm, platform::Bounds bounds);
platform::Bounds TransformBounds(const platform::Matrix4x4& m, platform::Bounds bounds);
platform::Bounds TransformBounds(const SimpleTransform& tm, platform::Bounds bounds);
platform::Bounds InverseTransformBounds(const platform::Transform& tm, platform::Bounds bounds);
platform::Bounds InverseTransformBounds(const SimpleTransform& tm, platform::Bounds bounds);
float ExtentInDirection(platform::Vector2 extents, platform::Vector2 direction);
float ExtentInDirection(platform::Vector3 extents, platform::Vector3 direction);
// 2D extents turned by angle radians.
platform::Vector2 RotateExtents2(platform::Vector2 e, float angle);
// The corner (components ±1, in box coordinates) farthest along direction; 0 picks +1.
platform::Vector3 GetBoxMaxCorner(platform::Quaternion boxRot, platform::Vector3 direction);

// ---- Planes (an absent or destroyed transform leaves the plane as it is)

platform::Plane TransformPlane(const platform::Ref<platform::Transform>& tm, platform::Plane plane);
platform::Plane InverseTransformPlane(const platform::Ref<platform::Transform>& tm, platform::Plane plane);

// ---- Closest points and intersections

// The point of the line pointB + t × dirB nearest pointA is at t = coeffB; false (0) for a
// zero direction.
bool ClosestPointOnLine(platform::Vector3 pointA, platform::Vector3 pointB, platform::Vector3 dirB, float& coeffB);
platform::Vector3 ClosestPointOnLineSegment(platform::Vector3 point, platform::Vector3 segStart,
                                            platform::Vector3 segEnd);
platform::Vector2 ClosestPointOnLineSegment2D(platform::Vector2 point, platform::Vector2 segStart,
                                              platform::Vector2 segEnd);
// The nearest points of two lines are pointA + coeffA × dirA and pointB + coeffB × dirB; false
// (both 0) for parallel lines or a zero direction. Shares a solver: not reentrant.
bool ClosestPointOnLines(platform::Vector3 pointA, platform::Vector3 dirA, platform::Vector3 pointB,
                         platform::Vector3 dirB, float& coeffA, float& coeffB);
// The lines meet at pointA + coeffA × dirA = pointB + coeffB × dirB (coefficients unbounded);
// false (both 0) for parallel lines. Shares a solver: not reentrant.
bool IntersectionOfLines(platform::Vector2 pointA, platform::Vector2 dirA, platform::Vector2 pointB,
                         platform::Vector2 dirB, float& coeffA, float& coeffB);
// A tangent line common to both circles, touching them on the same side: it touches A at
// centreA + radiusA × radialVec and B at centreB + radiusB × radialVec. False, with (0, 0),
// for concentric circles.
bool FindConnectingTangent(platform::Vector2 centreA, float radiusA, platform::Vector2 centreB, float radiusB,
                           platform::Vector2& radialVec);

}  // namespace VexloEngine::MathHelper
