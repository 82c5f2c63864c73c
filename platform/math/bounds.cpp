/*
 * Updates and tests a box kept as a centre and half-sizes, working through its minimum and maximum
 * corners. Faces belong to the box, so points on them and boxes that merely touch count.
 */
#include "platform/math/bounds.h"

#include <utility>

namespace platform {

// The centre is built from the new extents, so they come first: 2 to 6 on an axis gives extents 2
// and centre 4.
void Bounds::SetMinMax(Vector3 min, Vector3 max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
}

void Bounds::Encapsulate(const Bounds& bounds) {
    SetMinMax(Vector3::Min(Min(), bounds.Min()), Vector3::Max(Max(), bounds.Max()));
}

bool Bounds::Contains(Vector3 point) const {
    Vector3 min = Min(), max = Max();
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y && point.z >= min.z &&
           point.z <= max.z;
}

bool Bounds::Intersects(const Bounds& bounds) const {
    Vector3 min = Min(), max = Max(), otherMin = bounds.Min(), otherMax = bounds.Max();
    return min.x <= otherMax.x && max.x >= otherMin.x && min.y <= otherMax.y && max.y >= otherMin.y &&
           min.z <= otherMax.z && max.z >= otherMin.z;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slab test: clip the ray's parameter range against each pair of faces.
    Vector3 min = Min(), max = Max();
    // Starting at 0 rules out boxes behind the origin and gives distance 0 from inside.
    float near = 0.0f;
    float far = Mathf::Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        float origin = ray.origin[axis];
        float direction = ray.direction[axis];
        // A ray parallel to these faces stays between them or misses; dividing by zero is avoided.
        if (direction == 0.0f) {
            if (origin < min[axis] || origin > max[axis]) {
                distance = 0.0f;
                return false;
            }
            continue;
        }
        float t0 = (min[axis] - origin) / direction;
        float t1 = (max[axis] - origin) / direction;
        // A negative direction meets the maximum face first.
        if (t0 > t1) std::swap(t0, t1);
        near = Mathf::Max(near, t0);
        far = Mathf::Min(far, t1);
        if (near > far) {
            distance = 0.0f;
            return false;
        }
    }
    // Counted in lengths of the direction vector: 4 units away is 2 for a direction of length 2.
    distance = near;
    return true;
}

}  // namespace platform
