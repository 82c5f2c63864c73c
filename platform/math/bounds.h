#pragma once
#include "platform/math/ray.h"
#include "platform/math/vector3.h"

namespace platform {

// An axis-aligned box.
struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

    Vector3 Size() const { return extents * 2.0f; }
    void SetSize(Vector3 size) { extents = size * 0.5f; }
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    void SetMinMax(Vector3 min, Vector3 max);

    // Grows the box to take in the point (or box).
    void Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point)); }
    void Encapsulate(const Bounds& bounds);
    // Grows the size by amount on every axis.
    void Expand(float amount) { Expand(Vector3(amount, amount, amount)); }
    void Expand(Vector3 amount) { extents += amount * 0.5f; }

    // Faces included.
    bool Contains(Vector3 point) const;
    // Touching boxes intersect.
    bool Intersects(const Bounds& bounds) const;
    // True when the ray meets the box at or ahead of its origin; distance is where it enters
    // (0 when the origin is inside).
    bool IntersectRay(const Ray& ray, float& distance) const;
    // The point of the box nearest to point (point itself when inside).
    Vector3 ClosestPoint(Vector3 point) const { return Vector3::Min(Vector3::Max(point, Min()), Max()); }
    float SqrDistance(Vector3 point) const { return (point - ClosestPoint(point)).SqrMagnitude(); }
};

inline bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }

}  // namespace platform
