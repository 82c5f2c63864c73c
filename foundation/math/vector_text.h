#pragma once
#include <string>

#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace VexloEngine {

// The engine's short vector text, one decimal per component: "(1.0, 2.0, 3.0)". Always in the
// invariant culture, so debug output reads the same on every device.
std::string VectorText(platform::Vector2 v);
std::string VectorText(platform::Vector3 v);

}  // namespace VexloEngine
