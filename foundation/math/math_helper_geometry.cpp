/*
 * Works out turning circles, rigid transforms, box extents, planes, closest points and tangents,
 * mostly in free functions that keep no state. The turning functions that take positions start
 * from one helper giving the circle's angle and radius. Box extents go through one sum of absolute
 * values, fed with a transform's axes as columns for the forward direction and as rows for the
 * inverse. The two line operations do keep state: each fills its own static 2 x 3 system, and the
 * solver returns a pointer into its own storage, so the coefficients are copied out before another
 * solve can overwrite them.
 */
#include "foundation/math/math_helper_geometry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "foundation/math/math_helper.h"
#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/text/number_format.h"

namespace VexloEngine::MathHelper {

using platform::Bounds;
using platform::Mathf;
using platform::Matrix4x4;
using platform::Plane;
using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

// ---- FloatMatrix

FloatMatrix::FloatMatrix(int rows, int columns)
    : _rows(rows < 0 ? 0 : rows),
      _columns(columns < 0 ? 0 : columns),
      _values(static_cast<size_t>(_rows) * static_cast<size_t>(_columns), 0.0f) {}

// Measures before it copies: the first pass finds the widest row, the matrix is then allocated at
// that width, and the second pass fills it. The rows {1, 2, 3} and {4} give a 2 x 3 matrix whose
// second row is 4, 0, 0.
FloatMatrix::FloatMatrix(std::initializer_list<std::initializer_list<float>> rows) {
    size_t columns = 0;
    bool ragged = false;
    for (const auto& row : rows) {
        if (columns != 0 && row.size() != columns) ragged = true;
        columns = std::max(columns, row.size());
    }
    if (ragged) platform::Log::Error("[MathHelper] FloatMatrix: rows of unequal length are padded with zeros");
    *this = FloatMatrix(static_cast<int>(rows.size()), static_cast<int>(columns));
    int r = 0;
    for (const auto& row : rows) {
        // A short row overwrites just its own leading cells; the zeros after them come from the
        // fresh allocation above.
        std::copy(row.begin(), row.end(), Row(r));
        ++r;
    }
}

// Row-major offset: in a 2 x 3 matrix, (1, 2) is 1 * 3 + 2 = 5. The column needs its own check,
// because (0, 3) would otherwise land on the first cell of row 1. Row() does no such check.
size_t FloatMatrix::Index(int row, int column) const {
    if (row < 0 || row >= _rows || column < 0 || column >= _columns)
        throw std::out_of_range("[MathHelper] FloatMatrix: index (" + platform::text::ToString(row) + ", " +
                                platform::text::ToString(column) + ") outside the matrix");
    return static_cast<size_t>(row) * static_cast<size_t>(_columns) + static_cast<size_t>(column);
}

// ---- SimEqSolver

void SimEqSolver::SetSize(int numEqs, int numUnknowns) {
    // The extra column holds the right-hand side, so both (2, 2) and (2, -1) size the solver to 2
    // x 3.
    SetNumRowsColumns(numEqs, (numUnknowns < 0 ? numEqs : numUnknowns) + 1);
}

// Resizes the working matrix, the index maps and the solution together, so their lengths always
// agree. When the size is unchanged the old contents stay, and Initialise must refill the matrix
// and maps before they are used.
void SimEqSolver::SetNumRowsColumns(int nr, int nc) {
    nr = nr < 0 ? 0 : nr;
    nc = nc < 0 ? 0 : nc;
    if (nr == _nr && nc == _nc) return;
    _nr = nr;
    _nc = nc;
    _lm = FloatMatrix(nr, nc);
    _rm.assign(static_cast<size_t>(nr), 0);
    _cm.assign(static_cast<size_t>(nc), 0);
    _cmi.assign(static_cast<size_t>(nc), 0);
    _sv.assign(static_cast<size_t>(nr), 0.0f);
}

// Copies m, so elimination leaves the caller's matrix untouched, and sets both maps to the
// identity so that logical and stored positions agree at the start.
void SimEqSolver::Initialise(const FloatMatrix& m) {
    SetNumRowsColumns(m.Rows(), m.Columns());
    for (int r = 0; r < _nr; ++r) std::copy(m.Row(r), m.Row(r) + _nc, _lm.Row(r));
    for (int k = 0; k < _nr; ++k) _rm[static_cast<size_t>(k)] = k;
    for (int k = 0; k < _nc; ++k) _cm[static_cast<size_t>(k)] = k;
    _pr = -1;
    _pc = -1;
    _pv = 0.0f;
}

// Searches the square block from (sr, sr) through the row and column maps, so _pr and _pc are
// logical positions, ready for swapping map entries. The comparison is by absolute value but _pv
// keeps its sign, because Solve divides by it.
void SimEqSolver::FindPivot(int sr) {
    _pr = -1;
    _pc = -1;
    _pv = 0.0f;
    // The unknown columns end at the row count.
    for (int i = sr; i < _nr; ++i) {
        for (int j = sr; j < _nr; ++j) {
            float value = At(i, j);
            if (std::fabs(value) > std::fabs(_pv)) {
                _pr = i;
                _pc = j;
                _pv = value;
            }
        }
    }
}

// Example: x + 2y = 5 and 3x + 4y = 11. The first pivot is 4, so both maps swap and logical row 0
// becomes 1, 0.75 | 2.75. The other row reduces to -0.5 | -0.5, which scales to 1 | 1.
// Back-substitution turns 2.75 into 2.75 - 0.75 * 1 = 2. The logical solutions are then 2, 1, and
// the column map puts them back in order as x = 1, y = 2.
const std::vector<float>* SimEqSolver::Solve(const FloatMatrix& m) {
    // This has to come before any elimination: the pivot search treats the first Rows() columns as
    // unknowns, so a narrower matrix would have it use the right-hand side as an unknown or index
    // past the end.
    if (m.Columns() < m.Rows() + 1)
        throw std::out_of_range("[SimEqSolver] Solve: " + platform::text::ToString(m.Rows()) + " equations need " +
                                platform::text::ToString(m.Rows() + 1) + " columns, the matrix has " +
                                platform::text::ToString(m.Columns()));
    Initialise(m);
    const int n = _nr;
    const int last = _nc - 1;
    for (int sr = 0; sr < n; ++sr) {
        FindPivot(sr);
        // FindPivot leaves 0 only when it found no usable element in the remaining block, so no
        // further unknown can be determined. The test is exact: a tiny pivot still counts and can
        // produce very large solutions.
        if (_pv == 0.0f) return nullptr;
        // Swapping map entries moves the pivot to logical (sr, sr) without touching stored values.
        // Earlier pivots sit at lower indices and are not disturbed.
        if (_pr != sr) std::swap(_rm[static_cast<size_t>(sr)], _rm[static_cast<size_t>(_pr)]);
        if (_pc != sr) std::swap(_cm[static_cast<size_t>(sr)], _cm[static_cast<size_t>(_pc)]);

        // The pivot cell can be overwritten before the division because its old value is still
        // held in _pv.
        At(sr, sr) = 1.0f;
        for (int c = sr + 1; c < _nc; ++c) At(sr, c) /= _pv;
        // Clears the column below the pivot only; entries above it are left for the backward pass.
        for (int i = sr + 1; i < n; ++i) {
            float b = At(i, sr);
            if (b == 0.0f) continue;
            At(i, sr) = 0.0f;
            for (int c = sr + 1; c < _nc; ++c) At(i, c) -= b * At(sr, c);
        }
    }
    // Row i holds only its 1 and its right-hand side now, so only the last column changes.
    for (int i = n - 1; i >= 0; --i) {
        for (int j = 0; j < i; ++j) {
            float a = At(j, i);
            if (a == 0.0f) continue;
            At(j, i) = 0.0f;
            At(j, last) -= a * At(i, last);
        }
    }
    // _cm maps a logical column to the original unknown; _cmi is the inverse, telling where
    // unknown k ended up. Without it the solutions would come out in pivot order. The right-hand
    // column never takes part in a swap, so last still addresses it.
    for (int k = 0; k < _nc; ++k) _cmi[static_cast<size_t>(_cm[static_cast<size_t>(k)])] = k;
    for (int k = 0; k < n; ++k) _sv[static_cast<size_t>(k)] = At(_cmi[static_cast<size_t>(k)], last);
    return &_sv;
}

namespace {

// ---- Shared scratch of the two line operations: preallocated, so they allocate nothing.

struct LineSystem {
    SimEqSolver solver{2, 2};
    FloatMatrix eqs = FloatMatrix(2, 3);
};

LineSystem& _sClosestPointOnLines() {
    static LineSystem system;
    return system;
}

LineSystem& _sIntersectionOfLines() {
    static LineSystem system;
    return system;
}

// Copies both coefficients out at once, since solution points into the solver and its next solve
// overwrites it. On failure both are set to 0, so callers never see stale values.
bool SolveForCoefficients(LineSystem& system, float& coeffA, float& coeffB) {
    const std::vector<float>* solution = system.solver.Solve(system.eqs);
    if (solution == nullptr) {
        coeffB = 0.0f;
        coeffA = 0.0f;
        return false;
    }
    coeffA = (*solution)[0];
    coeffB = (*solution)[1];
    return true;
}

void SetRow(FloatMatrix& m, int row, float a, float b, float c) {
    float* values = m.Row(row);
    values[0] = a;
    values[1] = b;
    values[2] = c;
}

// The turning circle of a heading through a destination.
struct TurningCircle {
    Vector3 heading;
    Vector3 toDestination;
    float theta;  // radians between the heading and the destination
    float radius;
};

// With the destination 10 units directly to the right, θ is 90° and the radius is 10 / (2 * 1) =
// 5. Straight ahead the sine is 0 and the division gives infinity, which callers have to allow
// for.
TurningCircle GetTurningCircle(Vector3 originPosition, Quaternion originRotation, Vector3 destinationPosition) {
    TurningCircle circle;
    circle.heading = originRotation * Vector3::Forward();
    circle.toDestination = destinationPosition - originPosition;
    circle.theta = Vector3::Angle(circle.heading, circle.toDestination) * 0.017453292f;
    // The chord d subtends 2θ at the centre of a circle that touches the heading: d = 2 R sin θ.
    circle.radius = Mathf::Abs(circle.toDestination.Magnitude() / (2.0f * Mathf::Sin(circle.theta)));
    return circle;
}

bool IsFinite(float value) { return std::isfinite(value); }

// Component i = sum over j of abs(column_j[i] × e_j).
Vector3 ExtentsThroughColumns(Vector3 c0, Vector3 c1, Vector3 c2, Vector3 e) {
    return {Mathf::Abs(c0.x * e.x) + Mathf::Abs(c1.x * e.y) + Mathf::Abs(c2.x * e.z),
            Mathf::Abs(c0.y * e.x) + Mathf::Abs(c1.y * e.y) + Mathf::Abs(c2.y * e.z),
            Mathf::Abs(c0.z * e.x) + Mathf::Abs(c1.z * e.y) + Mathf::Abs(c2.z * e.z)};
}

// ds and de are the projections of the point measured from the end and from the start, and they
// add up to the squared segment length. For a segment from (0, 0) to (10, 0) and the point (3, 4),
// ds = 70 and de = 30, so the start weighs 0.7 and the result is (3, 0). If either is not positive
// the nearest point is an endpoint; a segment of zero length gives segStart.
template <typename V>
V ClosestPointOnSegment(V point, V segStart, V segEnd) {
    float ds = V::Dot(point - segEnd, segStart - segEnd);
    float de = V::Dot(point - segStart, segEnd - segStart);
    if (ds > 0.0f && de > 0.0f) {
        float t = ds / (ds + de);
        return t * segStart + (1.0f - t) * segEnd;
    }
    return de <= 0.0f ? segStart : segEnd;
}

}  // namespace

// ---- Turning circles

float GetCircleRadius(Vector3 originPosition, Quaternion originRotation, Vector3 destinationPosition) {
    return GetTurningCircle(originPosition, originRotation, destinationPosition).radius;
}

float GetCircleRadius(float maxSpeed, float grip, float gravity) {
    return Mathf::Abs(maxSpeed * maxSpeed / (grip * gravity));
}

// For a finite radius this undoes GetCircleRadius(maxSpeed, grip, gravity): with grip 1 and
// gravity 9.8, a radius of 20 gives 14 and a speed of 14 gives 20 again. The absolute value lets
// gravity be passed with either sign.
float GetMaxSpeed(float radius, float grip, float gravity) {
    if (!IsFinite(radius)) radius = 10000.0f;
    return Mathf::Sqrt(Mathf::Abs(radius * grip * gravity));
}

Vector3 GetCircleCenter(Vector3 originPosition, Quaternion originRotation, Vector3 destinationPosition) {
    TurningCircle circle = GetTurningCircle(originPosition, originRotation, destinationPosition);
    // The signed angle is positive when the destination lies towards the right, so its sign
    // chooses which side of the heading the centre goes on. The offset is a usable point only
    // while the radius is finite.
    float side = Mathf::Sign(GetAngle(circle.heading, circle.toDestination, originRotation * Vector3::Up()));
    return originPosition + (originRotation * Vector3::Right()) * (side * circle.radius);
}

float GetArcDistance(Vector3 originPosition, Quaternion originRotation, Vector3 destinationPosition) {
    TurningCircle circle = GetTurningCircle(originPosition, originRotation, destinationPosition);
    // Straight ahead the radius is infinite and θ is 0, and their product would be NaN, so
    // infinity is returned explicitly.
    if (!IsFinite(circle.radius)) return Mathf::Infinity;
    return circle.radius * (2.0f * circle.theta);
}

// The lower of two limits applies: the speed the circle allows and the one the remaining arc
// allows. Straight ahead the arc is infinite, so with a positive deceleration the circle limit
// decides, using the substitute radius of 10000. The floor of 1 keeps the result from reaching
// zero near the destination.
float GetMaxSpeed(Vector3 originPosition, Quaternion originRotation, Vector3 destinationPosition,
                  float destinationSpeed, float grip, float deceleration, float gravity) {
    float radius = GetCircleRadius(originPosition, originRotation, destinationPosition);
    float arc = GetArcDistance(originPosition, originRotation, destinationPosition);
    return Mathf::Max(1.0f, Mathf::Min(GetMaxSpeed(radius, grip, gravity), arc * deceleration + destinationSpeed));
}

// ---- Rigid transforms

void CombineTransforms(Vector3 posA, Quaternion rotA, Vector3 posB, Quaternion rotB, Vector3& posR,
                       Quaternion& rotR) {
    // The inputs are passed by value, so posR and rotR may be the same variables as any of them.
    posR = posA + rotA * posB;
    rotR = rotA * rotB;
}

// Solves p' = rot * p + pos for p, which gives inverse(rot) * p' + inverse(rot) * -pos. The
// rotation is therefore inverted first and then used for the position.
void InvertTransform(Vector3 pos, Quaternion rot, Vector3& invPos, Quaternion& invRot) {
    invRot = Quaternion::Inverse(rot);
    invPos = invRot * -pos;
}

// ---- Extents and bounds

Vector3 TransformExtents(const platform::Transform& tm, Vector3 extents) {
    return TransformExtents(tm.LocalToWorldMatrix(), extents);
}

// Uses only the 3 x 3 linear part, since translation does not change a half-size. Absolute values
// in the sum make mirrored axes count the same as unmirrored ones.
Vector3 TransformExtents(const Matrix4x4& m, Vector3 extents) {
    return ExtentsThroughColumns({m.m00, m.m10, m.m20}, {m.m01, m.m11, m.m21}, {m.m02, m.m12, m.m22}, extents);
}

Vector3 TransformExtents(const SimpleTransform& tm, Vector3 extents) {
    return ExtentsThroughColumns(tm.right(), tm.up(), tm.forward(), extents);
}

// Passes the rows of the matrix where the helper expects columns, which transposes it. A
// transposed rotation is its inverse, so no matrix inversion is needed as long as there is no
// scale.
Vector3 InverseTransformExtents(const platform::Transform& tm, Vector3 extents) {
    Matrix4x4 m = tm.LocalToWorldMatrix();
    return ExtentsThroughColumns({m.m00, m.m01, m.m02}, {m.m10, m.m11, m.m12}, {m.m20, m.m21, m.m22}, extents);
}

Vector3 InverseTransformExtents(const SimpleTransform& tm, Vector3 extents) {
    Vector3 r = tm.right(), u = tm.up(), f = tm.forward();
    return ExtentsThroughColumns({r.x, u.x, f.x}, {r.y, u.y, f.y}, {r.z, u.z, f.z}, extents);
}

Bounds TransformBounds(const platform::Transform& tm, Bounds bounds) {
    Bounds result = bounds;
    result.center = tm.TransformPoint(bounds.center);
    result.extents = TransformExtents(tm, bounds.extents);
    return result;
}

Bounds TransformBounds(const Matrix4x4& m, Bounds bounds) {
    Bounds result = bounds;
    result.center = m.MultiplyPoint3x4(bounds.center);
    result.extents = TransformExtents(m, bounds.extents);
    return result;
}

Bounds TransformBounds(const SimpleTransform& tm, Bounds bounds) {
    Bounds result = bounds;
    result.center = tm.TransformPoint(bounds.center);
    result.extents = TransformExtents(tm, bounds.extents);
    return result;
}

// The centre goes through the full inverse, while the extents use the transposed matrix, so the
// two match only for a transform without scale.
Bounds InverseTransformBounds(const platform::Transform& tm, Bounds bounds) {
    Bounds result = bounds;
    result.center = tm.InverseTransformPoint(bounds.center);
    result.extents = InverseTransformExtents(tm, bounds.extents);
    return result;
}

Bounds InverseTransformBounds(const SimpleTransform& tm, Bounds bounds) {
    Bounds result = bounds;
    result.center = tm.InverseTransformPoint(bounds.center);
    result.extents = InverseTransformExtents(tm, bounds.extents);
    return result;
}

float ExtentInDirection(Vector2 extents, Vector2 direction) {
    return Mathf::Abs(extents.x * direction.x) + Mathf::Abs(extents.y * direction.y);
}

// Distance from the box centre to its farthest point along a unit direction; a longer direction
// scales the result with it. In the 2D form, extents (3, 4) along (0.6, 0.8) give 1.8 + 3.2 = 5.
float ExtentInDirection(Vector3 extents, Vector3 direction) {
    return Mathf::Abs(extents.x * direction.x) + Mathf::Abs(extents.y * direction.y) +
           Mathf::Abs(extents.z * direction.z);
}

// The absolute sine and cosine make the result independent of the quadrant: (2, 1) turned by 90°
// becomes about (1, 2), and by 45° about (2.12, 2.12).
Vector2 RotateExtents2(Vector2 e, float angle) {
    float c = Mathf::Abs(Mathf::Cos(angle));
    float s = Mathf::Abs(Mathf::Sin(angle));
    return {c * e.x + s * e.y, c * e.y + s * e.x};
}

// The dot products express direction along the box's own axes, and their signs pick the corner.
// Multiply the result by the box extents, component by component, to get the actual corner in box
// coordinates.
Vector3 GetBoxMaxCorner(Quaternion boxRot, Vector3 direction) {
    Vector3 right, up, forward;
    GetAxesFromQuaternion(boxRot, right, up, forward);
    return {Mathf::Sign(Vector3::Dot(right, direction)), Mathf::Sign(Vector3::Dot(up, direction)),
            Mathf::Sign(Vector3::Dot(forward, direction))};
}

// ---- Planes

Plane TransformPlane(const platform::Ref<platform::Transform>& tm, Plane plane) {
    const platform::Transform* t = tm.Get();
    if (t == nullptr) return plane;
    // Points p of the plane satisfy normal · p + distance = 0, so -distance * normal lies on it
    // when the normal has unit length: normal (0, 1, 0) with distance -3 gives (0, 3, 0). Moving
    // that point and turning the normal is enough to rebuild the plane.
    return Plane(t->TransformDirection(plane.normal), t->TransformPoint(-plane.distance * plane.normal));
}

Plane InverseTransformPlane(const platform::Ref<platform::Transform>& tm, Plane plane) {
    const platform::Transform* t = tm.Get();
    if (t == nullptr) return plane;
    return Plane(t->InverseTransformDirection(plane.normal), t->InverseTransformPoint(-plane.distance * plane.normal));
}

// ---- Closest points and intersections

bool ClosestPointOnLine(Vector3 pointA, Vector3 pointB, Vector3 dirB, float& coeffB) {
    float lengthSquared = Vector3::Dot(dirB, dirB);
    if (lengthSquared == 0.0f) {
        coeffB = 0.0f;
        return false;
    }
    // Dividing by the squared length lets dirB have any nonzero length: for pointA (3, 4, 0), a
    // line through the origin and dirB (2, 0, 0), the result is 6 / 4 = 1.5, which is the point
    // (3, 0, 0).
    coeffB = Vector3::Dot(pointA - pointB, dirB) / lengthSquared;
    return true;
}

Vector3 ClosestPointOnLineSegment(Vector3 point, Vector3 segStart, Vector3 segEnd) {
    return ClosestPointOnSegment(point, segStart, segEnd);
}

Vector2 ClosestPointOnLineSegment2D(Vector2 point, Vector2 segStart, Vector2 segEnd) {
    return ClosestPointOnSegment(point, segStart, segEnd);
}

// The segment joining the nearest points is perpendicular to both lines. Setting its dot product
// with dirA and then with dirB to zero gives the two rows. For parallel directions the rows are
// multiples of each other, which the solver reports as singular.
bool ClosestPointOnLines(Vector3 pointA, Vector3 dirA, Vector3 pointB, Vector3 dirB, float& coeffA, float& coeffB) {
    LineSystem& system = _sClosestPointOnLines();
    float ab = Vector3::Dot(dirA, dirB);
    SetRow(system.eqs, 0, Vector3::Dot(dirA, dirA), -ab, Vector3::Dot(pointB, dirA) - Vector3::Dot(pointA, dirA));
    SetRow(system.eqs, 1, ab, -Vector3::Dot(dirB, dirB), Vector3::Dot(pointB, dirB) - Vector3::Dot(pointA, dirB));
    return SolveForCoefficients(system, coeffA, coeffB);
}

// One row per coordinate of pointA + a * dirA = pointB + b * dirB, with the unknowns moved to the
// left. For (0, 0) along (1, 0) and (4, -2) along (0, 1), it gives a = 4 and b = 2, meeting at (4,
// 0).
bool IntersectionOfLines(Vector2 pointA, Vector2 dirA, Vector2 pointB, Vector2 dirB, float& coeffA, float& coeffB) {
    LineSystem& system = _sIntersectionOfLines();
    SetRow(system.eqs, 0, dirA.x, -dirB.x, pointB.x - pointA.x);
    SetRow(system.eqs, 1, dirA.y, -dirB.y, pointB.y - pointA.y);
    return SolveForCoefficients(system, coeffA, coeffB);
}

// Both touching points lie on a line perpendicular to the radial vector t, which requires t · d =
// radiusA - radiusB. For A at the origin with radius 3 and B at (5, 0) with radius 0, r = 3 and h
// = 4, so the candidates are (0.6, 0.8) and (0.6, -0.8), and the first is returned.
bool FindConnectingTangent(Vector2 centreA, float radiusA, Vector2 centreB, float radiusB, Vector2& radialVec) {
    radialVec = Vector2::Zero();
    Vector2 d = centreB - centreA;
    float q = d.SqrMagnitude();
    // q is a squared distance, so centres closer than about 0.0032 count as concentric. This also
    // keeps the divisions by q and by the larger component of d away from zero.
    if (q < 0.00001f) return false;
    float r = radiusA - radiusB;
    float h = Mathf::Sqrt(Mathf::Max(q - r * r, 0.0f));
    // The two unit solutions of t · d = r, dividing by the larger component of d.
    Vector2 tA, tB;
    if (Mathf::Abs(d.y) > Mathf::Abs(d.x)) {
        tA.x = (r * d.x + d.y * h) / q;
        tB.x = (r * d.x - d.y * h) / q;
        tA.y = (r - d.x * tA.x) / d.y;
        tB.y = (r - d.x * tB.x) / d.y;
    } else {
        tA.y = (r * d.y + d.x * h) / q;
        tB.y = (r * d.y - d.x * h) / q;
        tA.x = (r - d.y * tA.y) / d.x;
        tB.x = (r - d.y * tB.y) / d.x;
    }
    // tA and tB lie on opposite sides depending on which branch computed them, so the cross
    // product decides: the result always points to the left of the direction from A to B. Swapping
    // the circles therefore selects the other tangent.
    radialVec = d.x * tA.y - d.y * tA.x > 0.0f ? tA : tB;
    return true;
}

}  // namespace VexloEngine::MathHelper
