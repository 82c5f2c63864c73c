#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/math/bounds.h"
#include "platform/math/matrix4x4.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace platform {

struct DrawList;

// The box around a box carried through a matrix.
Bounds TransformBounds(const Matrix4x4& matrix, const Bounds& bounds);

// Something in the world that draws itself: it has materials and a world-space box used to
// leave it out of views that cannot see it. Enabled renderers on active objects are drawn by
// every camera that sees their object's layer.
class Renderer : public Behaviour {
public:
    static void RegisterType();
    // Enabled renderers on active objects, in creation order.
    static const std::vector<Renderer*>& Active();

    Material* SharedMaterial() const;
    void SetSharedMaterial(Material* material);
    std::vector<Material*> SharedMaterials() const;
    void SetSharedMaterials(const std::vector<Material*>& materials);
    // The material of sub-mesh i: material i, or the last one beyond them; null without any.
    Material* MaterialAt(std::size_t index) const;

    virtual Bounds WorldBounds() const = 0;
    // Appends what this renderer draws into a view.
    virtual void AppendDrawItems(DrawList& list, int view) const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Ref<Material>> _materials;
};

// Draws the mesh of the object's mesh filter, sub-mesh i with material i (the last material
// for the sub-meshes beyond).
class MeshRenderer : public Renderer {
public:
    static void RegisterType();
    Bounds WorldBounds() const override;
    void AppendDrawItems(DrawList& list, int view) const override;
};

// A renderer with its own mesh (a skinned character); drawn in its bind pose here.
class SkinnedMeshRenderer : public Renderer {
public:
    static void RegisterType();
    Mesh* SharedMesh() const { return _mesh.Get(); }
    void SetSharedMesh(Mesh* mesh) { _mesh = mesh; }
    Bounds WorldBounds() const override;
    void AppendDrawItems(DrawList& list, int view) const override;

private:
    Ref<Mesh> _mesh;
};

}  // namespace platform
