#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/bounds.h"
#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/render/memory_profiler.h"

namespace platform {

// Triangle geometry: vertices with optional normals, colours and two texture coordinate sets,
// and one triangle index list per sub-mesh. Triangles of a front face run clockwise seen from
// the front. A per-vertex array is either empty or as long as the vertex array.
class Mesh final : public SizedAsset {
public:
    static void RegisterType();
    Mesh() = default;
    static Mesh* Create(std::string name = "") { return Asset::Create<Mesh>(std::move(name)); }

    int VertexCount() const { return static_cast<int>(_vertices.size()); }
    const std::vector<Vector3>& Vertices() const { return _vertices; }
    // Refused (logged) when the triangles use more vertices than given. Per-vertex arrays of
    // another length are emptied.
    bool SetVertices(std::vector<Vector3> vertices);
    const std::vector<Vector3>& Normals() const { return _normals; }
    bool SetNormals(std::vector<Vector3> normals);
    const std::vector<Color>& Colors() const { return _colors; }
    bool SetColors(std::vector<Color> colors);
    const std::vector<Vector2>& Uv() const { return _uv; }
    bool SetUv(std::vector<Vector2> uv);
    const std::vector<Vector2>& Uv2() const { return _uv2; }
    bool SetUv2(std::vector<Vector2> uv2);

    int SubMeshCount() const { return static_cast<int>(_subMeshes.size()); }
    // Adds empty sub-meshes or drops the last ones; at least 1.
    void SetSubMeshCount(int count);
    // Every sub-mesh's triangles one after another.
    std::vector<int> Triangles() const;
    // Makes the mesh one sub-mesh with these triangles.
    bool SetTriangles(std::vector<int> triangles);
    // Empty (logged) for a sub-mesh out of range.
    const std::vector<int>& GetTriangles(int subMesh) const;
    // Refused (logged) for a sub-mesh out of range, a count not a multiple of 3 or an index
    // outside the vertices. Setting triangles recalculates the bounds.
    bool SetTriangles(std::vector<int> triangles, int subMesh);

    // Box around the vertices, in the mesh's own space.
    const Bounds& GetBounds() const { return _bounds; }
    void SetBounds(const Bounds& bounds) { _bounds = bounds; }
    void RecalculateBounds();
    // Each vertex gets the normalised sum of the (area-weighted) normals of its triangles.
    void RecalculateNormals();
    // No vertices, no triangles, one empty sub-mesh.
    void Clear();

    std::int64_t MemorySize() const override;

private:
    template <typename T>
    bool SetPerVertex(std::vector<T>& target, std::vector<T> values, const char* operation);

    std::vector<Vector3> _vertices;
    std::vector<Vector3> _normals;
    std::vector<Color> _colors;
    std::vector<Vector2> _uv;
    std::vector<Vector2> _uv2;
    std::vector<std::vector<int>> _subMeshes = std::vector<std::vector<int>>(1);
    Bounds _bounds;
};

// Holds the mesh a renderer of the same object draws.
class MeshFilter final : public Component {
public:
    static void RegisterType();
    Mesh* SharedMesh() const { return _mesh.Get(); }
    void SetSharedMesh(Mesh* mesh) { _mesh = mesh; }

private:
    Ref<Mesh> _mesh;
};

}  // namespace platform
