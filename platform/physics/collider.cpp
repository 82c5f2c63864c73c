/*
 * Implements ray tests and world-space bounds for box, sphere and plane shapes. A constructor adds
 * each collider to one shared list and the destructor takes it out, so the casts in Physics can
 * walk that list and call the virtual Raycast. A Raycast writes to its hit only once every test
 * has passed, so a miss leaves the caller's struct as it was. The maths relies on a unit-length
 * ray direction, which makes the ray parameter a world distance.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/core/types.h"

namespace platform {
namespace {

// Direction components smaller than this count as parallel to a face or plane, which avoids
// dividing by a value near zero.
constexpr float kParallel = 1e-8f;

// The static is built on first use, so a collider constructed during static initialisation still
// finds a valid list. The pointers do not own their colliders.
std::vector<Collider*>& Registry() {
    static std::vector<Collider*> list;
    return list;
}

Bounds BoundsOf(std::initializer_list<Vector3> points) {
    // Starts as a zero-size box on the first point, so the world origin is not drawn in. The list
    // must not be empty, because its first element is read unconditionally.
    Bounds b(*points.begin(), Vector3::Zero());
    for (Vector3 p : points) b.Encapsulate(p);
    return b;
}

}  // namespace

Transform* RaycastHit::GetTransform() const { return collider ? collider->GetTransform() : nullptr; }

Collider::Collider() { Registry().push_back(this); }
// Erasing keeps the order of the remaining entries. Creating or destroying a collider while
// looping over All() invalidates the loop's iterators.
Collider::~Collider() { std::erase(Registry(), this); }
const std::vector<Collider*>& Collider::All() { return Registry(); }

void Collider::RegisterTypes() {
    Types::Class<Collider, Component>("platform.Collider")
        .Field("_enabled", &Collider::_enabled)
        .Field("_isTrigger", &Collider::_isTrigger);
    // The shapes' fields are private; each shape declares Collider a friend so that their
    // addresses can be taken here.
    Types::Class<BoxCollider, Collider>("platform.BoxCollider")
        .Field("_center", &BoxCollider::_center)
        .Field("_size", &BoxCollider::_size);
    Types::Class<SphereCollider, Collider>("platform.SphereCollider")
        .Field("_center", &SphereCollider::_center)
        .Field("_radius", &SphereCollider::_radius);
    Types::Class<PlaneCollider, Collider>("platform.PlaneCollider")
        .Field("_infinite", &PlaneCollider::_infinite)
        .Field("_size", &PlaneCollider::_size);
}

// --- box ---

void BoxCollider::SetSize(Vector3 size) { _size = Vector3(std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)); }

Bounds BoxCollider::GetBounds() const {
    const Transform* t = GetTransform();
    const Vector3 e = _size * 0.5f;
    Bounds b(t->TransformPoint(_center - e), Vector3::Zero());
    // Bits 0, 1 and 2 of i choose the sign on x, y and z: i = 5 is the corner (+x, -y, +z). Corner
    // 0 already seeded the box. All eight are needed because rotation can make any of them the
    // extreme.
    for (int i = 1; i < 8; ++i)
        b.Encapsulate(t->TransformPoint(_center + Vector3(i & 1 ? e.x : -e.x, i & 2 ? e.y : -e.y, i & 4 ? e.z : -e.z)));
    return b;
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    // In local space the box is axis-aligned; a world distance t maps to the same t there.
    const Transform* t = GetTransform();
    const Vector3 o = t->InverseTransformPoint(ray.origin) - _center;
    // Left unnormalised on purpose: rescaling d would break the match between local t and world
    // distance.
    const Vector3 d = t->InverseTransformVector(ray.direction);
    const Vector3 e = _size * 0.5f;
    float enter = -std::numeric_limits<float>::infinity();
    float leave = std::numeric_limits<float>::infinity();
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces either lies outside them and misses, or sets no
        // limit on this axis.
        if (std::fabs(d[i]) < kParallel) {
            if (o[i] < -e[i] || o[i] > e[i]) return false;
            continue;
        }
        // Distances to the two faces of this axis. For a box of size 2 at y = 2 and a ray going
        // down from y = 10, o.y is 8, giving a = 9 and b = 7; the swap makes 7 the entry and 9 the
        // exit.
        float a = (-e[i] - o[i]) / d[i];
        float b = (e[i] - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        if (a > enter) {
            enter = a;
            axis = i;
        }
        leave = std::min(leave, b);
    }
    // The axis stays -1 when every component of d was near zero. A negative entry means the ray
    // starts inside or the box is behind it, and an entry after the exit means the ray passes the
    // box by.
    if (axis < 0 || enter < 0.0f || enter > leave || enter > maxDistance) return false;
    Vector3 normal;
    // The face entered looks back against the ray, so a downward ray gets +1 on y.
    normal[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
    hit.point = ray.GetPoint(enter);
    hit.normal = t->TransformDirection(normal).Normalized();
    hit.distance = enter;
    hit.collider = const_cast<BoxCollider*>(this);
    return true;
}

// --- sphere ---

void SphereCollider::SetRadius(float radius) { _radius = std::max(0.0f, radius); }

namespace {
float WorldRadius(const Transform* t, float radius) {
    // Uneven scale does not make an ellipsoid: radius 0.5 with scale (1, 3, 1) gives a sphere of
    // radius 1.5.
    const Vector3 s = t->LossyScale();
    return radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}
}  // namespace

Bounds SphereCollider::GetBounds() const {
    const float r = WorldRadius(GetTransform(), _radius);
    return Bounds(GetTransform()->TransformPoint(_center), Vector3(r, r, r) * 2.0f);
}

bool SphereCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Vector3 c = GetTransform()->TransformPoint(_center);
    const float r = WorldRadius(GetTransform(), _radius);
    const Vector3 m = ray.origin - c;
    const float b = Vector3::Dot(m, ray.direction);
    // Solves t² + 2bt + q = 0 for a unit direction. From z = 10 towards a centre at z = 20 with r
    // = 1.5, b = -10, q = 97.75 and disc = 2.25, so the nearer root is 10 - 1.5 = 8.5.
    const float q = Vector3::Dot(m, m) - r * r;
    if (q <= 0.0f) return false;  // starts inside
    const float disc = b * b - q;
    // The origin is outside by now, so a positive b means the sphere lies behind the ray.
    if (b > 0.0f || disc < 0.0f) return false;
    const float distance = -b - std::sqrt(disc);
    if (distance > maxDistance) return false;
    hit.point = ray.GetPoint(distance);
    hit.normal = (hit.point - c).Normalized();
    hit.distance = distance;
    hit.collider = const_cast<SphereCollider*>(this);
    return true;
}

// --- plane ---

void PlaneCollider::SetQuad(Vector2 size) {
    _infinite = false;
    _size = Vector2(std::fabs(size.x), std::fabs(size.y));
}

Bounds PlaneCollider::GetBounds() const {
    const Transform* t = GetTransform();
    if (_infinite) {
        const float big = std::numeric_limits<float>::max();
        return Bounds(t->Position(), Vector3(big, big, big));
    }
    const float x = _size.x * 0.5f, z = _size.y * 0.5f;
    return BoundsOf({t->TransformPoint({-x, 0, -z}), t->TransformPoint({x, 0, -z}), t->TransformPoint({-x, 0, z}),
                     t->TransformPoint({x, 0, z})});
}

bool PlaneCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Transform* t = GetTransform();
    const Vector3 normal = t->TransformDirection(Vector3::Up());
    const float facing = Vector3::Dot(normal, ray.direction);
    if (std::fabs(facing) < kParallel) return false;
    // The gap to the plane along the normal, divided by the ray's speed along it. It is negative
    // when the plane is behind the origin.
    const float distance = Vector3::Dot(t->Position() - ray.origin, normal) / facing;
    if (distance < 0.0f || distance > maxDistance) return false;
    const Vector3 point = ray.GetPoint(distance);
    if (!_infinite) {
        // Testing in local space makes the quad follow the object's rotation and scale. Its edges
        // count as hits, and _size.y is measured along local Z.
        const Vector3 local = t->InverseTransformPoint(point);
        if (std::fabs(local.x) > _size.x * 0.5f || std::fabs(local.z) > _size.y * 0.5f) return false;
    }
    hit.point = point;
    hit.normal = facing > 0.0f ? -normal : normal;
    hit.distance = distance;
    hit.collider = const_cast<PlaneCollider*>(this);
    return true;
}

}  // namespace platform
