/*
 * Builds a flat mesh of equal quads on two given axes. Sizes are checked and the quads counted
 * first; then vertices are laid out row by row from the top-left corner, and each quad adds two
 * triangles that index them. Neighbouring quads share vertices, so a grid has one more vertex
 * column and row than it has quads.
 */
#include "presentation/widgets/flat_mesh_creator.h"

#include <cmath>
#include <vector>

#include "platform/core/log.h"
#include "platform/math/color.h"

namespace VexloEngine {

platform::Mesh* FlatMeshCreator::CreateMesh(const MeshParameters& meshParams, QuadCount& resOut) {
    resOut = {};
    platform::Mesh* mesh = platform::Mesh::Create("FlatMesh");
    const platform::Vector2 size = meshParams._meshSize;
    const platform::Vector2 quad = meshParams._quadSize;
    // Written as negated comparisons so that a not-a-number size is refused too: every ordered
    // comparison with it is false.
    if (!(quad.x > 0.0f && quad.y > 0.0f) || !(size.x >= 0.0f && size.y >= 0.0f)) {
        platform::Log::Error("[FlatMeshCreator] CreateMesh: the quad size must be above 0 and the mesh size at least 0");
        return mesh;
    }
    // Rounding up makes the grid cover the whole size: a width of 10 with quads of 3 needs 4
    // columns and is really 12 wide.
    const double columns = std::ceil(static_cast<double>(size.x) / quad.x);
    const double rows = std::ceil(static_cast<double>(size.y) / quad.y);
    // The product is taken in double, since 1e9 by 1e9 quads would overflow an int multiplication.
    if (columns * rows > static_cast<double>(MAX_QUADS)) {
        platform::Log::Error("[FlatMeshCreator] CreateMesh: too many quads");
        return mesh;
    }
    const int qx = static_cast<int>(columns);
    const int qy = static_cast<int>(rows);
    const int w = qx + 1;
    const platform::Vector3 xAxis = meshParams._xAxis;
    const platform::Vector3 yAxis = meshParams._yAxis;
    // The order sets the facing: the default axes give (0, 0, -1), and swapping the operands would
    // flip it.
    const platform::Vector3 normal = platform::Vector3::Cross(yAxis, xAxis);
    // Centred on the requested size, not the rounded-up one, so any overrun falls on the right and
    // bottom edges.
    const platform::Vector3 origin = xAxis * (-0.5f * size.x) + yAxis * (0.5f * size.y);
    const platform::Vector2 step(quad.x / meshParams._textureSize.x, quad.y / meshParams._textureSize.y);

    const std::size_t vertexCount = static_cast<std::size_t>(w) * static_cast<std::size_t>(qy + 1);
    std::vector<platform::Vector3> vertices;
    std::vector<platform::Vector2> uv;
    vertices.reserve(vertexCount);
    uv.reserve(vertexCount);
    for (int k = 0; k <= qy; ++k) {
        for (int c = 0; c <= qx; ++c) {
            vertices.push_back(origin + xAxis * (static_cast<float>(c) * quad.x) - yAxis * (static_cast<float>(k) * quad.y));
            // v counts up from the bottom row: two rows of quads give 2, 1 and 0 steps from top to
            // bottom.
            uv.emplace_back(static_cast<float>(c) * step.x, static_cast<float>(qy - k) * step.y);
        }
    }
    std::vector<int> triangles;
    triangles.reserve(static_cast<std::size_t>(qx) * static_cast<std::size_t>(qy) * 6);
    for (int k = 0; k < qy; ++k) {
        for (int c = 0; c < qx; ++c) {
            // v is the quad's top-left corner and v + w the one below it. With one quad w is 2,
            // giving 0, 1, 2 and 1, 3, 2.
            const int v = k * w + c;
            triangles.insert(triangles.end(), {v, v + 1, v + w, v + 1, v + 1 + w, v + w});
        }
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::vector<platform::Vector3>(vertexCount, normal));
    mesh->SetColors(std::vector<platform::Color>(vertexCount, platform::Color(1.0f, 1.0f, 1.0f, 1.0f)));
    mesh->SetUv(std::move(uv));
    mesh->SetTriangles(std::move(triangles));
    resOut = {qx, qy};
    return mesh;
}

}  // namespace VexloEngine
