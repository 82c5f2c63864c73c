#pragma once
#include "platform/math/ray.h"
#include "platform/math/vector3.h"

namespace platform {

// The points p with Dot(normal, p) + distance == 0; normal is of unit length.
struct Plane {
    Vector3 normal;
    float distance = 0.0f;

    constexpr Plane() = default;
    // Through inPoint.
    Plane(Vector3 inNormal, Vector3 inPoint);
    Plane(Vector3 inNormal, float d);
    // Through three points; the normal faces the side from which a, b, c appear clockwise.
    Plane(Vector3 a, Vector3 b, Vector3 c);

    // Signed: positive on the side the normal points to.
    float GetDistanceToPoint(Vector3 point) const { return Vector3::Dot(normal, point) + distance; }
    bool GetSide(Vector3 point) const { return GetDistanceToPoint(point) > 0.0f; }
    bool SameSide(Vector3 a, Vector3 b) const { return GetSide(a) == GetSide(b); }
    Vector3 ClosestPointOnPlane(Vector3 point) const { return point - normal * GetDistanceToPoint(point); }
    Plane Flipped() const;

    // True when the ray hits the plane in front of its origin. enter is the distance along the ray:
    // negative when the plane lies behind, 0 when the ray runs parallel to it.
    bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace platform
