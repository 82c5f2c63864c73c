#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace platform {

enum class Space { World, Self };

// Placement of a scene object: local position, rotation and scale under an optional parent,
// and the ordered children.
class Transform : public Component {
public:
    Transform() = default;

    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 position);
    Quaternion LocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quaternion rotation);
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 scale);
    Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees);

    Vector3 Position() const {
        return _parent ? _parent->CachedLocalToWorld().MultiplyPoint3x4(_localPosition) : _localPosition;
    }
    void SetPosition(Vector3 position);
    Quaternion Rotation() const { return _parent ? CachedRotation() : _localRotation; }
    void SetRotation(Quaternion rotation);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees);
    Vector3 LossyScale() const;
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);

    Vector3 Forward() const;
    Vector3 Right() const;
    Vector3 Up() const;
    void SetForward(Vector3 forward);

    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;

    Vector3 TransformPoint(Vector3 point) const;
    Vector3 InverseTransformPoint(Vector3 point) const;
    Vector3 TransformDirection(Vector3 direction) const;
    Vector3 InverseTransformDirection(Vector3 direction) const;
    Vector3 TransformVector(Vector3 vector) const;
    Vector3 InverseTransformVector(Vector3 vector) const;

    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::Up());

    Transform* Parent() const { return _parent; }
    // Keeps world placement by default; a parent in another scene moves the object there.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root() const;
    bool IsChildOf(const Transform* ancestor) const;

    const std::vector<Transform*>& Children() const { return _children; }
    int ChildCount() const { return static_cast<int>(_children.size()); }
    // Null when out of range.
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a path of names "a/b/c" below this transform.
    Transform* Find(const std::string& path) const;
    // Changes with every change of a parent, sibling order or object name in this transform's
    // subtree, so that a path found below it earlier still names the same transform while it stands.
    std::uint64_t HierarchyVersion() const { return _hierarchyVersion; }
    // Changes with every hierarchy change of any transform and with every new transform: while
    // it stands, every path found anywhere still names the same transform.
    static std::uint64_t HierarchyChanges() { return s_hierarchyChanges; }

    // Bumped on every change of this transform's local placement or parent.
    bool HasChanged() const { return _hasChanged; }
    void SetHasChanged(bool changed) { _hasChanged = changed; }

protected:
    // Lets a derived transform (rect transforms) react to a new parent.
    virtual void OnParentChanged() {}
    void MarkChanged() {
        _hasChanged = true;
        MarkWorldStale(true);
    }

private:
    friend class SceneObject;
    static inline std::uint64_t s_hierarchyChanges = 0;
    // Gives this transform and its ancestors a new hierarchy version.
    void NoteHierarchyChange();
    Transform* AsTransform() override { return this; }
    // Takes over the hierarchy place of another transform (used when a transform is replaced).
    void TakePlaceOf(Transform& other);
    void DetachFromParent();
    // World placement is cached; a change marks this transform and everything below it stale.
    // A fresh transform always has a fresh parent, so marking stops at an already stale one.
    // The world rotation is cached apart from the matrix: a move leaves it as it is.
    void MarkWorldStale(bool rotation);
    void MarkPlacementChanged() {
        _hasChanged = true;
        MarkWorldStale(false);
    }
    const Matrix4x4& CachedLocalToWorld() const;
    const Quaternion& CachedRotation() const;

    // What a frame reads and writes of every moving object comes first, on as few cache lines
    // as it can.
    Transform* _parent = nullptr;
    Vector3 _localPosition{};
    Quaternion _localRotation = Quaternion::Identity();
    mutable bool _worldStale = true;
    mutable bool _worldInverseStale = true;
    mutable bool _rotationStale = true;
    bool _hasChanged = true;
    Vector3 _localScale{1.0f, 1.0f, 1.0f};
    mutable Quaternion _worldRotation;
    std::vector<Transform*> _children;
    std::uint64_t _hierarchyVersion = ++s_hierarchyChanges;
    mutable Matrix4x4 _localToWorld;
    mutable Matrix4x4 _worldToLocal;
};

}  // namespace platform
