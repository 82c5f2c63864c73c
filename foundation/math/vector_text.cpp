#include "foundation/math/vector_text.h"

#include "platform/text/composite_format.h"

namespace VexloEngine {

using platform::text::Culture;
using platform::text::Format;

std::string VectorText(platform::Vector2 v) { return Format(Culture::Invariant(), "({0:F1}, {1:F1})", v.x, v.y); }

std::string VectorText(platform::Vector3 v) {
    return Format(Culture::Invariant(), "({0:F1}, {1:F1}, {2:F1})", v.x, v.y, v.z);
}

}  // namespace VexloEngine
