/*
 * Keeps the shared list of enabled renderers and turns meshes into draw items. OnEnable and
 * OnDisable maintain the list behind Active(), which the render step walks for each camera, asking
 * for WorldBounds() before AppendDrawItems(). The two mesh renderers differ only in where their
 * mesh comes from: both go through AppendMesh for the items and TransformBounds for the box.
 */
#include "platform/render/renderer.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/core/types.h"
#include "platform/render/render_backend.h"

namespace platform {
namespace {

// Being a function-local static, the list is constructed on first use, whichever caller comes
// first. It holds plain pointers and owns none of them.
std::vector<Renderer*>& ActiveList() {
    static std::vector<Renderer*> renderers;
    return renderers;
}

void AppendMesh(const Renderer& renderer, const Mesh* mesh, DrawList& list, int view) {
    if (!mesh) return;
    const Matrix4x4 matrix = renderer.GetTransform()->LocalToWorldMatrix();
    // Gives one item per sub-mesh, all sharing one matrix. With 3 sub-meshes and 2 materials,
    // items 0, 1 and 2 get materials 0, 1 and 1.
    for (int sub = 0; sub < mesh->SubMeshCount(); ++sub) {
        DrawItem item;
        item.kind = DrawItemKind::Mesh;
        item.view = view;
        item.sourceId = renderer.GetInstanceID();
        item.layer = renderer.GetSceneObject()->Layer();
        item.matrix = matrix;
        item.mesh = mesh;
        item.subMesh = sub;
        item.material = renderer.MaterialAt(static_cast<std::size_t>(sub));
        if (item.material) item.color = item.material->GetColor();
        list.items.push_back(std::move(item));
    }
}

}  // namespace

void Renderer::RegisterType() {
    Types::Class<Renderer, Behaviour>("platform.Renderer").Field("_materials", &Renderer::_materials);
}

void MeshRenderer::RegisterType() { Types::Class<MeshRenderer, Renderer>("platform.MeshRenderer"); }

void SkinnedMeshRenderer::RegisterType() {
    Types::Class<SkinnedMeshRenderer, Renderer>("platform.SkinnedMeshRenderer")
        .Field("_mesh", &SkinnedMeshRenderer::_mesh);
}

Bounds TransformBounds(const Matrix4x4& m, const Bounds& bounds) {
    const Vector3 e = bounds.extents;
    // Absolute matrix entries add up the farthest reach along each world axis. Extents (1, 1, 0)
    // turned 45 degrees about z give an x extent of 0.707 + 0.707 = 1.414, so the result encloses
    // the turned box but can be larger than it.
    const Vector3 extents{Mathf::Abs(m.m00) * e.x + Mathf::Abs(m.m01) * e.y + Mathf::Abs(m.m02) * e.z,
                          Mathf::Abs(m.m10) * e.x + Mathf::Abs(m.m11) * e.y + Mathf::Abs(m.m12) * e.z,
                          Mathf::Abs(m.m20) * e.x + Mathf::Abs(m.m21) * e.y + Mathf::Abs(m.m22) * e.z};
    return Bounds(m.MultiplyPoint3x4(bounds.center), extents * 2.0f);
}

const std::vector<Renderer*>& Renderer::Active() { return ActiveList(); }

void Renderer::OnEnable() {
    auto& list = ActiveList();
    // Binary search keeps the list sorted by creation index, so a renderer enabled again returns
    // to its old place: index 5 goes between 2 and 7.
    auto at = std::lower_bound(list.begin(), list.end(), this,
                               [](Renderer* a, Renderer* b) { return a->CreationIndex() < b->CreationIndex(); });
    // Enabling a renderer that is already listed finds its own slot and adds nothing.
    if (at == list.end() || *at != this) list.insert(at, this);
}

void Renderer::OnDisable() { std::erase(ActiveList(), this); }

Material* Renderer::SharedMaterial() const { return MaterialAt(0); }

void Renderer::SetSharedMaterial(Material* material) {
    if (_materials.empty())
        _materials.emplace_back(material);
    else
        _materials.front() = material;
}

std::vector<Material*> Renderer::SharedMaterials() const {
    std::vector<Material*> materials;
    for (const auto& m : _materials) materials.push_back(m.Get());
    return materials;
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& materials) {
    _materials.assign(materials.begin(), materials.end());
}

Material* Renderer::MaterialAt(std::size_t index) const {
    if (_materials.empty()) return nullptr;
    // The empty check above matters here: size() - 1 is unsigned and would wrap around for no
    // materials.
    return _materials[std::min(index, _materials.size() - 1)].Get();
}

Bounds MeshRenderer::WorldBounds() const {
    const auto* filter = GetComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->SharedMesh() : nullptr;
    // Without a mesh the box shrinks to a point at the object's position. It may still pass a view
    // test, but AppendMesh then adds nothing.
    if (!mesh) return Bounds(GetTransform()->Position(), Vector3::Zero());
    return TransformBounds(GetTransform()->LocalToWorldMatrix(), mesh->GetBounds());
}

void MeshRenderer::AppendDrawItems(DrawList& list, int view) const {
    const auto* filter = GetComponent<MeshFilter>();
    AppendMesh(*this, filter ? filter->SharedMesh() : nullptr, list, view);
}

Bounds SkinnedMeshRenderer::WorldBounds() const {
    const Mesh* mesh = _mesh.Get();
    if (!mesh) return Bounds(GetTransform()->Position(), Vector3::Zero());
    return TransformBounds(GetTransform()->LocalToWorldMatrix(), mesh->GetBounds());
}

void SkinnedMeshRenderer::AppendDrawItems(DrawList& list, int view) const {
    AppendMesh(*this, _mesh.Get(), list, view);
}

}  // namespace platform
