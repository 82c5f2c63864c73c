/*
 * Builds planes from a normal and a point, an offset or three points, and intersects them with
 * rays.
 */
#include "platform/math/plane.h"

namespace platform {

// The distance uses the member normal, already normalised because it is declared first.
Plane::Plane(Vector3 inNormal, Vector3 inPoint)
    : normal(inNormal.Normalized()), distance(-Vector3::Dot(normal, inPoint)) {}

Plane::Plane(Vector3 inNormal, float d) : normal(inNormal.Normalized()), distance(d) {}

Plane::Plane(Vector3 a, Vector3 b, Vector3 c)
    : normal(Vector3::Cross(b - a, c - a).Normalized()), distance(-Vector3::Dot(normal, a)) {}

Plane Plane::Flipped() const {
    Plane flipped;
    flipped.normal = -normal;
    flipped.distance = -distance;
    return flipped;
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    float along = Vector3::Dot(ray.direction, normal);
    if (Mathf::Approximately(along, 0.0f)) {
        enter = 0.0f;
        return false;
    }
    // Solves GetDistanceToPoint(origin) + enter * along = 0, so height 5 with along -0.5 gives 10.
    enter = -GetDistanceToPoint(ray.origin) / along;
    return enter > 0.0f;
}

}  // namespace platform
