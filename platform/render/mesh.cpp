/*
 * Stores triangle geometry and checks it on the way in: triangle indices must name existing
 * vertices, and a non-empty per-vertex array must match the vertex array in length. Vertices
 * therefore go in first, then the triangles and optional arrays that are checked against them.
 * Setting triangles refreshes the bounds, while normals are worked out from the current triangles
 * on request.
 */
#include "platform/render/mesh.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/types.h"

namespace platform {

void Mesh::RegisterType() { Types::Class<Mesh, Asset>("platform.Mesh"); }

void MeshFilter::RegisterType() {
    Types::Class<MeshFilter, Component>("platform.MeshFilter").Field("_mesh", &MeshFilter::_mesh);
}

// Looks through the sub-meshes before changing anything, so a refusal leaves the mesh as it was.
// The bounds are not updated here; after moving vertices under existing triangles, call
// RecalculateBounds or set triangles again.
bool Mesh::SetVertices(std::vector<Vector3> vertices) {
    for (const auto& triangles : _subMeshes) {
        auto highest = std::max_element(triangles.begin(), triangles.end());
        // max_element returns end() for a sub-mesh without triangles, which then accepts any
        // vertex count. A highest index of 3 needs at least 4 vertices.
        if (highest != triangles.end() && *highest >= static_cast<int>(vertices.size())) {
            Log::Error("[Mesh] SetVertices: the triangles use more vertices than given", this);
            return false;
        }
    }
    _vertices = std::move(vertices);
    auto fit = [&](auto& perVertex) {
        // Only the length decides: an array that still fits keeps its old values, even though the
        // positions are new.
        if (perVertex.size() != _vertices.size()) perVertex.clear();
    };
    fit(_normals);
    fit(_colors);
    fit(_uv);
    fit(_uv2);
    return true;
}

template <typename T>
bool Mesh::SetPerVertex(std::vector<T>& target, std::vector<T> values, const char* operation) {
    // An empty array passes whatever the vertex count, which is how a caller removes the
    // attribute.
    if (!values.empty() && values.size() != _vertices.size()) {
        Log::Error(std::string("[Mesh] ") + operation + ": the array must be as long as the vertex array", this);
        return false;
    }
    target = std::move(values);
    return true;
}

bool Mesh::SetNormals(std::vector<Vector3> normals) { return SetPerVertex(_normals, std::move(normals), "SetNormals"); }
bool Mesh::SetColors(std::vector<Color> colors) { return SetPerVertex(_colors, std::move(colors), "SetColors"); }
bool Mesh::SetUv(std::vector<Vector2> uv) { return SetPerVertex(_uv, std::move(uv), "SetUv"); }
bool Mesh::SetUv2(std::vector<Vector2> uv2) { return SetPerVertex(_uv2, std::move(uv2), "SetUv2"); }

void Mesh::SetSubMeshCount(int count) { _subMeshes.resize(static_cast<std::size_t>(Mathf::Max(count, 1))); }

std::vector<int> Mesh::Triangles() const {
    std::vector<int> all;
    for (const auto& triangles : _subMeshes) all.insert(all.end(), triangles.begin(), triangles.end());
    return all;
}

bool Mesh::SetTriangles(std::vector<int> triangles) {
    std::vector<std::vector<int>> previous;
    // The old sub-meshes are set aside so that a failed check can put them back. The fresh single
    // sub-mesh is what makes index 0 valid for the call below.
    previous.swap(_subMeshes);
    _subMeshes.resize(1);
    if (SetTriangles(std::move(triangles), 0)) return true;
    _subMeshes.swap(previous);
    return false;
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    // Static, because the caller gets a reference that must outlive this call.
    static const std::vector<int> none;
    if (subMesh < 0 || subMesh >= SubMeshCount()) {
        Log::Error("[Mesh] GetTriangles: no such sub-mesh", this);
        return none;
    }
    return _subMeshes[static_cast<std::size_t>(subMesh)];
}

// The three checks run before the assignment, so a refused call keeps the sub-mesh's old triangles
// and the old bounds.
bool Mesh::SetTriangles(std::vector<int> triangles, int subMesh) {
    if (subMesh < 0 || subMesh >= SubMeshCount()) {
        Log::Error("[Mesh] SetTriangles: no such sub-mesh", this);
        return false;
    }
    if (triangles.size() % 3 != 0) {
        Log::Error("[Mesh] SetTriangles: the number of indices must be a multiple of 3", this);
        return false;
    }
    const int count = VertexCount();
    if (std::any_of(triangles.begin(), triangles.end(), [&](int i) { return i < 0 || i >= count; })) {
        Log::Error("[Mesh] SetTriangles: an index lies outside the vertices", this);
        return false;
    }
    _subMeshes[static_cast<std::size_t>(subMesh)] = std::move(triangles);
    RecalculateBounds();
    return true;
}

// Takes in every vertex, including those no triangle uses.
void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _bounds = Bounds();
        return;
    }
    // Starting from a real vertex instead of zero keeps the origin out of the box when the mesh
    // lies away from it.
    Vector3 min = _vertices.front();
    Vector3 max = min;
    for (const Vector3& v : _vertices) {
        min = Vector3::Min(min, v);
        max = Vector3::Max(max, v);
    }
    _bounds.SetMinMax(min, max);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> sums(_vertices.size());
    for (const auto& triangles : _subMeshes) {
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
            const auto a = static_cast<std::size_t>(triangles[i]);
            const auto b = static_cast<std::size_t>(triangles[i + 1]);
            const auto c = static_cast<std::size_t>(triangles[i + 2]);
            // The cross product is twice as long as the triangle's area, so adding it unnormalised
            // weights large faces more. For (0,0,0), (0,1,0), (1,0,0) it is (0,1,0) x (1,0,0) =
            // (0,0,-1), towards the side the corners run clockwise from.
            const Vector3 face = Vector3::Cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
            sums[a] += face;
            sums[b] += face;
            sums[c] += face;
        }
    }
    for (Vector3& n : sums) n = n.Normalized();
    _normals = std::move(sums);
}

void Mesh::Clear() {
    _vertices.clear();
    _normals.clear();
    _colors.clear();
    _uv.clear();
    _uv2.clear();
    // One empty sub-mesh rather than none, so that SetTriangles with index 0 works straight after
    // clearing.
    _subMeshes.assign(1, {});
    _bounds = Bounds();
}

std::int64_t Mesh::MemorySize() const {
    std::size_t bytes = _vertices.size() * sizeof(Vector3) + _normals.size() * sizeof(Vector3) +
                        _colors.size() * sizeof(Color) + _uv.size() * sizeof(Vector2) + _uv2.size() * sizeof(Vector2);
    for (const auto& triangles : _subMeshes) bytes += triangles.size() * sizeof(int);
    return static_cast<std::int64_t>(bytes);
}

}  // namespace platform
