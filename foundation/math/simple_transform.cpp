#include "foundation/math/simple_transform.h"

#include "foundation/math/vector_text.h"

std::string SimpleTransform::ToString() const {
    using VexloEngine::VectorText;
    return "[" + VectorText(right()) + "," + VectorText(up()) + "," + VectorText(forward()) + "," +
           VectorText(_position) + "]";
}
