/*
 * Pairs a start point with a direction that the constructor scales to unit length, so GetPoint's
 * distance is a true length.
 */
#pragma once
#include "platform/math/vector3.h"

namespace platform {

struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::Forward();

    constexpr Ray() = default;
    // direction is normalised.
    Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.Normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace platform
