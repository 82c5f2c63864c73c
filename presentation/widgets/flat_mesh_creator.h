#pragma once
#include <cstdint>

#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/render/mesh.h"

namespace VexloEngine {

// Builds a flat grid of quads on any two axes, from its top-left corner along +x and -y.
class FlatMeshCreator {
public:
    struct MeshParameters {
        platform::Vector2 _meshSize{1.0f, 1.0f};
        platform::Vector2 _quadSize{1.0f, 1.0f};     // above 0
        platform::Vector2 _textureSize{1.0f, 1.0f};  // the extent one texture repeat covers
        platform::Vector3 _xAxis{1.0f, 0.0f, 0.0f};
        platform::Vector3 _yAxis{0.0f, 1.0f, 0.0f};
    };
    struct QuadCount {
        int32_t x = 0;
        int32_t y = 0;
    };

    // A grid beyond this many quads is refused.
    static constexpr int64_t MAX_QUADS = 1 << 20;

    // A new mesh and its quad counts; an empty mesh (logged) for a quad size not above 0, a
    // negative mesh size or a grid too large to build.
    static platform::Mesh* CreateMesh(const MeshParameters& meshParams, QuadCount& resOut);
};

}  // namespace VexloEngine
