/*
 * Draws debug shapes in the world, either as lines sent through a selectable line function or as
 * filled faces and edges in immediate mode. The shapes run inside a DrawScope, which counts nested
 * calls so that an override of the line function holds for a whole shape and is dropped when the
 * outermost call returns. Boxes, stars and ring sectors build their points in one static vertex
 * buffer, so a shape must be finished with it before another is started. Segment counts worked out
 * from the caller's sizes are checked before they are used in a loop, and a bad one ends the call
 * with a warning.
 */
#include "devtools/draw/debug_draw.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/statics_reset.h"
#include "platform/core/log.h"
#include "platform/render/immediate_draw.h"
#include "platform/text/number_format.h"

namespace VexloEngine {

using platform::Color;
using platform::GL;
using platform::Vector3;

namespace {

constexpr float kTwoPi = 6.2831855f;

// NaN fails the first comparison and infinity the second.
bool IsPositiveAndFinite(float value) { return value > 0.0f && std::isfinite(value); }

// A segment or line count the shape may use: finite and at most MaxSegments; else a warning.
bool CheckCount(double count, const char* operation) {
    // The count is still a double here, so a huge value can be compared before it is cast to int.
    // 65536 passes and 65537 does not; negative counts pass and are left to the caller.
    if (std::isfinite(count) && count <= DebugDraw::MaxSegments) return true;
    platform::Log::Warning(std::string("[DebugDraw] ") + operation + ": too many segments, nothing drawn");
    return false;
}

bool CheckLength(float length, const char* operation, const char* what) {
    if (IsPositiveAndFinite(length)) return true;
    platform::Log::Warning(std::string("[DebugDraw] ") + operation + ": " + what +
                           " must be positive and finite, nothing drawn");
    return false;
}

// An empty std::function throws when called, so without a transform the point is returned
// unchanged.
Vector3 Through(const DebugDraw::DTransformPointFn& transformPointFn, Vector3 point) {
    return transformPointFn ? transformPointFn(point) : point;
}

void SelectColour(platform::Material* material, Color colour) {
    // The colour is set before the pass is activated, so that the vertices sent next are drawn
    // with it.
    material->SetColor(colour);
    material->SetPass(0);
}

}  // namespace

DebugDraw::DrawScope::DrawScope() {
    InstallResetHookOnce(_resetHookInstalled, ResetStatics);
    // A box raises the count to 1, and each of its lines to 2 and back to 1, so the override
    // survives until the box itself is done.
    ++_drawLineOverrideLock;
}

DebugDraw::DrawScope::~DrawScope() {
    // Inner scopes stop here; the outermost one goes on to clear the override. Writing 0 also
    // repairs a count that ResetStatics cleared while a scope was open, which would otherwise end
    // at -1.
    if (--_drawLineOverrideLock > 0) return;
    _overrideDrawLineFunc = EDrawLineFunc::Null;
    _drawLineOverrideLock = 0;
}

// Dropping the shader and the material makes the next CheckMaterial look them up and create them
// again.
void DebugDraw::ResetStatics() {
    _overrideDrawLineFunc = EDrawLineFunc::Null;
    _drawLineOverrideLock = 0;
    _shader.Reset();
    _material.Reset();
}

void DebugDraw::DrawLine(Vector3 start, Vector3 end, Color colour) {
    // The scope must be open before the function is chosen: its destructor drops the override
    // after the line is drawn, not before.
    DrawScope scope;
    _drawLineFunc()(start, end, colour);
}

void DebugDraw::DrawLine_Debug(Vector3 a, Vector3 b, Color c) { platform::Debug::DrawLine(a, b, c); }

void DebugDraw::DrawLine_Gizmos(Vector3 a, Vector3 b, Color c) {
    // Gizmo lines take their colour from shared state, so it has to be set first.
    platform::Gizmos::SetColor(c);
    platform::Gizmos::DrawLine(a, b);
}

void DebugDraw::_setOverrideDrawLineFunc(EDrawLineFunc func) {
    InstallResetHookOnce(_resetHookInstalled, ResetStatics);
    // Null is accepted at any time and clears the override. A second real value is refused even if
    // it equals the first: Gizmos followed by Debug leaves Gizmos in force.
    if (func != EDrawLineFunc::Null && _overrideDrawLineFunc != EDrawLineFunc::Null) {
        platform::Log::Warning("Override draw-line function already set");
        return;
    }
    _overrideDrawLineFunc = func;
}

DebugDraw::DDrawLineFunc DebugDraw::_drawLineFunc() {
    const EDrawLineFunc selected =
        _overrideDrawLineFunc != EDrawLineFunc::Null ? _overrideDrawLineFunc : _defaultDrawLineFunc;
    // The enum value is the index into the table, so the two must keep the same order. Slot 0
    // holds a null pointer, which is why the default must not be Null.
    return _drawLineFuncs[static_cast<size_t>(selected)];
}

void DebugDraw::DrawTransform(Vector3 position, platform::Quaternion rotation, Vector3 scale) {
    DrawScope scope;
    const Vector3 right = rotation * Vector3(1, 0, 0);
    const Vector3 up = rotation * Vector3(0, 1, 0);
    // Right cross up gives forward: (1,0,0) x (0,1,0) = (0,0,1).
    const Vector3 forward = Vector3::Cross(right, up);
    DrawLine(position, position + right * scale.x, Color(1, 0, 0, 1));
    DrawLine(position, position + up * scale.y, Color(0, 1, 0, 1));
    DrawLine(position, position + forward * scale.z, Color(0, 0, 1, 1));
}

void DebugDraw::DrawPlane(Vector3 pos, Vector3 normal, float size, Color colour, std::optional<Vector3> fwdHint,
                          float res) {
    DrawScope scope;
    if (!CheckLength(res, "DrawPlane", "resolution")) return;
    const Vector3 hint = fwdHint.value_or(Vector3(0, 0, 1));
    // Two axes lying in the plane: the first is perpendicular to normal and hint, the second to
    // the first and the normal.
    const Vector3 axisA = Vector3::Cross(normal, hint).Normalized();
    const Vector3 axisB = Vector3::Cross(axisA, normal).Normalized();
    // A zero normal or a hint parallel to it gives no usable axes, and nothing is drawn, without a
    // warning. The negated form also catches NaN, for which the comparisons are false.
    if (!(normal.Magnitude() > 0.0f && axisA.Magnitude() > 0.0f && axisB.Magnitude() > 0.0f)) return;
    // Lines per direction: size 5 with res 2 gives floor(2.5) + 1 = 3. The division is done in
    // double so that a tiny res does not overflow before the check.
    const double steps = std::floor(static_cast<double>(size) / res) + 1.0;
    if (!CheckCount(steps, "DrawPlane")) return;
    // The start is a whole multiple of res, so one line passes through pos. Size 5 with res 2 runs
    // from -2 to 3 and puts lines at -2, 0 and 2.
    const float start = -std::trunc(size * 0.5f / res) * res;
    const float end = start + size;
    // The step count bounds the walk where adding res no longer moves t.
    const int maxLines = static_cast<int>(std::max(steps, 0.0)) + 1;
    // Fetched once for the whole grid, while the scope still holds the override.
    const DDrawLineFunc drawLine = _drawLineFunc();
    int lines = 0;
    for (float t = start; t <= end && lines < maxLines; t += res, ++lines)
        drawLine(pos + axisA * t + axisB * start, pos + axisA * t + axisB * end, colour);
    lines = 0;
    for (float t = start; t <= end && lines < maxLines; t += res, ++lines)
        drawLine(pos + axisA * start + axisB * t, pos + axisA * end + axisB * t, colour);
}

void DebugDraw::DrawPlane(Vector3 pos, Vector3 normal, float distance, float size, Color colour,
                          std::optional<Vector3> fwdHint, float res) {
    DrawScope scope;
    // Moves pos along the normal onto the plane where Dot(p, normal) equals distance, which needs
    // a normal of unit length. With normal (0,1,0), distance 2 and pos (3,5,0), the dot product is
    // 5 and pos drops by 3 to (3,2,0).
    DrawPlane(pos - normal * (Vector3::Dot(pos, normal) - distance), normal, size, colour, fwdHint, res);
}

void DebugDraw::DrawPlane4(Vector3 pos, platform::Vector4 plane, float size, Color colour,
                           std::optional<Vector3> fwdHint, float res) {
    DrawScope scope;
    // The four numbers mean Dot(p, xyz) + w = 0, so the distance is -w: (0,1,0,-2) is the plane y
    // = 2.
    DrawPlane(pos, Vector3(plane.x, plane.y, plane.z), -plane.w, size, colour, fwdHint, res);
}

// The corner index carries the signs: bit 4 is right, bit 2 is up and bit 1 is forward. Corner 5
// therefore lies at +right, -up, +forward. The index tables of DrawBox and DrawStar depend on this
// numbering. Extents are half sizes, so an extent of 1 makes a side 2 long.
void DebugDraw::FillBoxCorners(Vector3 centre, Vector3 extents, Vector3 right, Vector3 up, Vector3 forward) {
    for (int k = 0; k < 8; ++k) {
        const float sx = (k & 4) ? 1.0f : -1.0f;
        const float sy = (k & 2) ? 1.0f : -1.0f;
        const float sz = (k & 1) ? 1.0f : -1.0f;
        _vertexBuffer[static_cast<size_t>(k)] =
            centre + right * (sx * extents.x) + up * (sy * extents.y) + forward * (sz * extents.z);
    }
}

void DebugDraw::DrawBox(Vector3 centre, Vector3 extents, Color colour, const platform::Transform* tm) {
    DrawScope scope;
    Vector3 right(1, 0, 0), up(0, 1, 0), forward(0, 0, 1);
    if (tm) {
        centre = tm->TransformPoint(centre);
        // The axes taken from the transform below give direction, so its scale has to go into the
        // extents.
        extents = Vector3::Scale(extents, tm->LossyScale());
        right = tm->Right();
        up = tm->Up();
        forward = tm->Forward();
    }
    FillBoxCorners(centre, extents, right, up, forward);
    // An edge joins two corners whose indices differ in one bit: the first four run along forward,
    // the next four along up and the last four along right.
    static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                          {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : kEdges) DrawLine(_vertexBuffer[edge[0]], _vertexBuffer[edge[1]], colour);
}

void DebugDraw::DrawStar(Vector3 pos, float innerRadius, float outerRadius, Color colour,
                         const platform::Transform* tm) {
    DrawScope scope;
    Vector3 scale(1, 1, 1), right(1, 0, 0), up(0, 1, 0), forward(0, 0, 1);
    if (tm) {
        pos = tm->TransformPoint(pos);
        scale = tm->LossyScale();
        right = tm->Right();
        up = tm->Up();
        forward = tm->Forward();
    }
    // Slots 0 to 7 hold an inner box whose half side is innerRadius, and slots 8 to 13 the tips in
    // the order -right, +right, -up, +up, -forward, +forward.
    FillBoxCorners(pos, scale * innerRadius, right, up, forward);
    const Vector3 o = scale * outerRadius;
    _vertexBuffer[8] = pos - right * o.x;
    _vertexBuffer[9] = pos + right * o.x;
    _vertexBuffer[10] = pos - up * o.y;
    _vertexBuffer[11] = pos + up * o.y;
    _vertexBuffer[12] = pos - forward * o.z;
    _vertexBuffer[13] = pos + forward * o.z;
    // A tip is joined to the four corners on its own side. Tip 0 points to -right and takes
    // corners 0 to 3, where bit 4 is clear.
    static constexpr int kCornersOfTip[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 4, 5},
                                                {2, 3, 6, 7}, {0, 2, 4, 6}, {1, 3, 5, 7}};
    for (int tip = 0; tip < 6; ++tip)
        for (int corner : kCornersOfTip[tip]) DrawLine(_vertexBuffer[corner], _vertexBuffer[8 + tip], colour);
}

namespace {

// Segments of a circle: max(ceil(circumference / arcLength), 4), when that is a sane count.
bool CircleSegments(float radius, float arcLength, const char* operation, int& segments) {
    if (!CheckLength(arcLength, operation, "arc length")) return false;
    // Radius 1 with arc length 0.5 gives ceil(12.57) = 13 segments; radius 0.1 would give 2 and is
    // raised to 4. A NaN radius stays NaN through max and is refused by CheckCount.
    const double count = std::max(std::ceil(static_cast<double>(radius * kTwoPi / arcLength)), 4.0);
    if (!CheckCount(count, operation)) return false;
    segments = static_cast<int>(count);
    return true;
}

}  // namespace

void DebugDraw::DrawCircleLines(Vector3 centre, float radius, float arcLength, Color colour,
                                const DTransformPointFn& transformPointFn, bool isXZ, const char* operation) {
    DrawScope scope;
    int segments = 0;
    if (!CircleSegments(radius, arcLength, operation, segments)) return;
    // The XZ circle starts on +z and the other on +x; the first value of previous must match the
    // point at angle 0.
    const auto pointAt = [&](float angle) {
        const Vector3 offset = isXZ ? Vector3(std::sin(angle) * radius, 0.0f, std::cos(angle) * radius)
                                    : Vector3(std::cos(angle) * radius, std::sin(angle) * radius, 0.0f);
        return Through(transformPointFn, centre + offset);
    };
    const float step = kTwoPi / static_cast<float>(segments);
    Vector3 previous = Through(transformPointFn, centre + (isXZ ? Vector3(0, 0, radius) : Vector3(radius, 0, 0)));
    float angle = 0.0f;
    // Counting segments rather than comparing angles keeps rounding from adding or losing one. The
    // last point lands back on the start, up to rounding.
    for (int i = 1; i <= segments; ++i) {
        angle += step;
        const Vector3 point = pointAt(angle);
        DrawLine(previous, point, colour);
        previous = point;
    }
}

void DebugDraw::DrawCircle(Vector3 centre, float radius, float arcLength, Color colour,
                           const DTransformPointFn& transformPointFn) {
    DrawCircleLines(centre, radius, arcLength, colour, transformPointFn, false, "DrawCircle");
}

void DebugDraw::DrawCircleXZ(Vector3 centre, float radius, float arcLength, Color colour,
                             const DTransformPointFn& transformPointFn) {
    DrawCircleLines(centre, radius, arcLength, colour, transformPointFn, true, "DrawCircleXZ");
}

void DebugDraw::DrawCylinder(Vector3 centre, float radius, float height, float arcLength, Color colour,
                             const DTransformPointFn& transformPointFn) {
    DrawScope scope;
    int segments = 0;
    if (!CircleSegments(radius, arcLength, "DrawCylinder", segments)) return;
    // The centre is at half height: centre.y 1 and height 4 span y -1 to 3.
    const float bottom = centre.y - height / 2.0f;
    const float top = bottom + height;
    const auto pointAt = [&](float angle, float y) {
        return Through(transformPointFn,
                       Vector3(centre.x + std::sin(angle) * radius, y, centre.z + std::cos(angle) * radius));
    };
    const float step = kTwoPi / static_cast<float>(segments);
    Vector3 previousBottom = pointAt(0.0f, bottom);
    Vector3 previousTop = pointAt(0.0f, top);
    float angle = 0.0f;
    for (int i = 1; i <= segments; ++i) {
        angle += step;
        const Vector3 newBottom = pointAt(angle, bottom);
        const Vector3 newTop = pointAt(angle, top);
        DrawLine(previousBottom, newBottom, colour);
        DrawLine(previousTop, newTop, colour);
        // One upright per segment, at its starting angle, so the upright at the start is not drawn
        // twice.
        DrawLine(previousBottom, previousTop, colour);
        previousBottom = newBottom;
        previousTop = newTop;
    }
}

void DebugDraw::DrawRectangleXZ(Vector3 centre, float width, float height, Color colour,
                                const DTransformPointFn& transformPointFn) {
    DrawScope scope;
    const float halfWidth = width / 2.0f;
    const float halfHeight = height / 2.0f;
    // The corners go round the outline, so neighbours in the array share a side and the modulo
    // joins the last to the first. Height runs along z.
    const Vector3 corners[4] = {
        Through(transformPointFn, Vector3(centre.x - halfWidth, centre.y, centre.z - halfHeight)),
        Through(transformPointFn, Vector3(centre.x - halfWidth, centre.y, centre.z + halfHeight)),
        Through(transformPointFn, Vector3(centre.x + halfWidth, centre.y, centre.z + halfHeight)),
        Through(transformPointFn, Vector3(centre.x + halfWidth, centre.y, centre.z - halfHeight)),
    };
    for (int i = 0; i < 4; ++i) DrawLine(corners[i], corners[(i + 1) % 4], colour);
}

bool DebugDraw::CheckMaterial() {
    if (!_shader) _shader = platform::Shader::Find("DebugDrawShader");
    // Created only once the shader is found; until then the result is false and the immediate
    // shapes draw nothing.
    if (!_material && _shader) _material = platform::Material::Create(_shader.Get());
    return _shader && _material;
}

namespace {

// A polygon of three or four corners: the face in one primitive, then its outline.
template <size_t N>
void DrawPolygonImmediate(platform::Material* material, std::array<Vector3, N> corners, Color faceColour,
                          Color edgeColour, const DebugDraw::DTransformPointFn& transformPointFn) {
    // The array is a copy, so it can be transformed in place, and face and outline use the same
    // points.
    for (Vector3& corner : corners) corner = Through(transformPointFn, corner);
    GL::PushMatrix();
    if (faceColour.a > 0.0f) {
        SelectColour(material, faceColour);
        GL::Begin(N == 3 ? GL::TRIANGLES : GL::QUADS);
        for (const Vector3& corner : corners) GL::Vertex(corner);
        GL::End();
    }
    // The outline comes after the face so that it is drawn over it.
    if (edgeColour.a > 0.0f) {
        SelectColour(material, edgeColour);
        GL::Begin(GL::LINES);
        for (size_t i = 0; i < N; ++i) {
            GL::Vertex(corners[i]);
            GL::Vertex(corners[(i + 1) % N]);
        }
        GL::End();
    }
    GL::PopMatrix();
}

}  // namespace

void DebugDraw::DrawTriImmediate(Vector3 v0, Vector3 v1, Vector3 v2, Color faceColour, Color edgeColour,
                                 const DTransformPointFn& transformPointFn) {
    DrawScope scope;
    if (!CheckMaterial()) return;
    DrawPolygonImmediate<3>(_material.Get(), {v0, v1, v2}, faceColour, edgeColour, transformPointFn);
}

void DebugDraw::DrawQuadImmediate(Vector3 v0, Vector3 v1, Vector3 v2, Vector3 v3, Color faceColour,
                                  Color edgeColour, const DTransformPointFn& transformPointFn) {
    DrawScope scope;
    if (!CheckMaterial()) return;
    DrawPolygonImmediate<4>(_material.Get(), {v0, v1, v2, v3}, faceColour, edgeColour, transformPointFn);
}

void DebugDraw::DrawCircleSectorImmediate(Vector3 position, platform::Quaternion rotation, float innerRadius,
                                          float outerRadius, float startAngle, float endAngle, float maxEdgeLength,
                                          Color fillColour, Color edgeColour,
                                          const DTransformPointFn& transformPointFn) {
    DrawScope scope;
    if (!CheckMaterial()) return;
    if (!CheckLength(maxEdgeLength, "DrawCircleSectorImmediate", "edge length")) return;
    // May be negative: the counts use its absolute value, while the angle steps keep the
    // direction.
    const float sweep = endAngle - startAngle;
    // Negative radii give no segments rather than negative counts.
    float innerCount = std::max(std::ceil(std::fabs(sweep) * innerRadius / maxEdgeLength), 0.0f) + 1.0f;
    // Points, one more than segments. A quarter turn with radii 1 and 2 and edge length 0.5 gives
    // 4 + 1 = 5 inner and 7 + 1 = 8 outer points.
    float outerCount = std::max(std::ceil(std::fabs(sweep) * outerRadius / maxEdgeLength), 0.0f) + 1.0f;
    // Tested before the casts to int, since converting a NaN or infinite float is undefined.
    if (!std::isfinite(innerCount) || !std::isfinite(outerCount)) {
        platform::Log::Warning("[DebugDraw] DrawCircleSectorImmediate: radii and angles must be finite, nothing drawn");
        return;
    }
    const float ratio = innerCount / outerCount;
    if (innerCount + outerCount > _vertexBufferSize) {
        // Shrinks both counts in proportion: 41 and 81 points have a ratio of about 0.506 and
        // become 21 and 42, which fit into 64. At least one inner point is kept.
        outerCount = std::floor(_vertexBufferSize / (ratio + 1.0f));
        innerCount = std::max(std::floor(ratio * outerCount), 1.0f);
        // Still possible when the ratio is so small that adding 1 rounds it away: one inner point
        // against a billion outer ones gives 1 + 64 = 65.
        if (innerCount + outerCount > _vertexBufferSize) {
            // Drawing on would run past the buffer.
            platform::Log::Warning(
                "[DebugDraw.DrawCircleSectorImmediate] Vertex buffer still too small after attempted fix");
            return;
        }
    }
    const int ni = static_cast<int>(innerCount);
    const int no = static_cast<int>(outerCount);
    const int si = ni - 1;
    const int so = no - 1;
    const auto fillArc = [&](int first, int count, int segments, float radius) {
        // A single point has no segments; the zero step avoids dividing by zero and leaves it at
        // startAngle.
        const float step = segments > 0 ? sweep / static_cast<float>(segments) : 0.0f;
        float angle = startAngle;
        for (int i = 0; i < count; ++i) {
            const Vector3 local(std::cos(angle) * radius, std::sin(angle) * radius, 0.0f);
            _vertexBuffer[static_cast<size_t>(first + i)] = Through(transformPointFn, rotation * local + position);
            angle += step;
        }
    };
    // Inner points come first and outer points follow from index ni, so with 5 and 8 points they
    // fill slots 0 to 4 and 5 to 12.
    fillArc(0, ni, si, innerRadius);
    fillArc(ni, no, so, outerRadius);
    const auto inner = [](int i) { return _vertexBuffer[static_cast<size_t>(i)]; };
    const auto outer = [ni](int j) { return _vertexBuffer[static_cast<size_t>(ni + j)]; };
    const auto triangle = [](Vector3 a, Vector3 b, Vector3 c) {
        GL::Vertex(a);
        GL::Vertex(b);
        GL::Vertex(c);
    };

    GL::PushMatrix();
    if (fillColour.a > 0.0f) {
        SelectColour(_material.Get(), fillColour);
        GL::Begin(GL::TRIANGLES);
        int q = 0;
        bool overflowed = false;
        for (int j = 0; j < so && !overflowed; ++j) {
            // Picks the inner point that goes with outer point j. With 5 inner and 8 outer points
            // the ratio is 0.625, and j = 0 to 6 gives k = 0, 1, 2, 2, 3, 4, 4.
            int k = static_cast<int>(std::ceil(ratio * static_cast<float>(j)));
            // Rounding up can pass the last inner point. With a single inner point and 8 outer
            // ones, j = 1 gives 1, and rounding down brings it back to 0.
            if (k >= ni) k = static_cast<int>(std::floor(ratio * static_cast<float>(j)));
            // An index of ni or more would read outer points as inner ones. The loop is left
            // rather than the method, so that End and PopMatrix still run.
            if (k >= ni) {
                platform::Log::Warning("[DebugDraw.DrawCircleSectorImmediate] Inner vertex overflow for outer vertex " +
                                       platform::text::ToString(j));
                overflowed = true;
                break;
            }
            // A fan over every inner point passed since the last outer point.
            for (; q < k; ++q) triangle(outer(j), inner(q), inner(q + 1));
            // One triangle per outer segment, resting on the inner point reached. With 5 and 8
            // points this makes 7, and the fans add 4 for the inner segments.
            triangle(outer(j), inner(k), outer(j + 1));
        }
        // The inner points left close the last corner.
        if (!overflowed)
            for (; q < ni - 1; ++q) triangle(outer(so), inner(q), inner(q + 1));
        GL::End();
    }
    if (edgeColour.a > 0.0f) {
        SelectColour(_material.Get(), edgeColour);
        GL::Begin(GL::LINES);
        for (int i = 0; i < si; ++i) {
            GL::Vertex(inner(i));
            GL::Vertex(inner(i + 1));
        }
        for (int j = 0; j < so; ++j) {
            GL::Vertex(outer(j));
            GL::Vertex(outer(j + 1));
        }
        // The two straight sides, at the start and the end angle. With one inner point both leave
        // from that same point.
        GL::Vertex(inner(0));
        GL::Vertex(outer(0));
        GL::Vertex(inner(ni - 1));
        GL::Vertex(outer(no - 1));
        GL::End();
    }
    GL::PopMatrix();
}

}  // namespace VexloEngine
