/*
 * Places transforms in a tree and converts between local and world space. Only the local values
 * are authoritative; world matrices and rotations are caches that setters mark stale down the tree
 * and that reads rebuild from the parent. World setters convert their argument into the parent's
 * space and end in the local setters, so marking happens in one place. Changes to the tree also
 * renew the hierarchy versions up the ancestors, which lets holders of found paths notice them.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace platform {

void Transform::SetLocalPosition(Vector3 position) {
    _localPosition = position;
    // Position and scale do not enter the world rotation, so that cache is left valid here.
    MarkPlacementChanged();
}
void Transform::SetLocalRotation(Quaternion rotation) {
    _localRotation = rotation.Normalized();
    MarkChanged();
}
void Transform::SetLocalScale(Vector3 scale) {
    _localScale = scale;
    MarkPlacementChanged();
}
void Transform::SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

void Transform::MarkWorldStale(bool rotation) {
    // A matrix may be stale while the rotation is not, as after a move. A later turn must then
    // still go down the tree to mark rotations, so the early return needs both to have nothing new
    // to mark.
    const bool markRotation = rotation && !_rotationStale;
    if (_worldStale && !markRotation) return;
    _worldStale = true;
    _worldInverseStale = true;
    if (markRotation) _rotationStale = true;
    for (Transform* child : _children) child->MarkWorldStale(rotation);
}

const Matrix4x4& Transform::CachedLocalToWorld() const {
    if (_worldStale) {
        const Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
        // The parent refreshes itself first, so a fresh transform implies fresh ancestors.
        // MarkWorldStale depends on this when it stops at a stale one.
        _localToWorld = _parent ? _parent->CachedLocalToWorld() * local : local;
        _worldStale = false;
    }
    return _localToWorld;
}

const Quaternion& Transform::CachedRotation() const {
    if (_rotationStale) {
        _worldRotation = _parent ? _parent->CachedRotation() * _localRotation : _localRotation;
        _rotationStale = false;
    }
    return _worldRotation;
}

void Transform::SetPosition(Vector3 position) {
    SetLocalPosition(_parent ? _parent->WorldToLocalMatrix().MultiplyPoint3x4(position) : position);
}

void Transform::SetRotation(Quaternion rotation) {
    // World rotation is parent * local, so the parent's inverse goes on the left to solve for
    // local.
    SetLocalRotation(_parent ? Quaternion::Inverse(_parent->Rotation()) * rotation : rotation);
}

void Transform::SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }

Vector3 Transform::LossyScale() const {
    if (!_parent) return _localScale;
    // Multiplies the scales axis by axis and ignores rotation: 2 over 3 on x gives 6. Under
    // rotated, unevenly scaled parents this is only an approximation of the matrix.
    return Vector3::Scale(_parent->LossyScale(), _localScale);
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::Forward() const { return Rotation() * Vector3::Forward(); }
Vector3 Transform::Right() const { return Rotation() * Vector3::Right(); }
Vector3 Transform::Up() const { return Rotation() * Vector3::Up(); }
void Transform::SetForward(Vector3 forward) { SetRotation(Quaternion::LookRotation(forward)); }

Matrix4x4 Transform::LocalToWorldMatrix() const { return CachedLocalToWorld(); }

Matrix4x4 Transform::WorldToLocalMatrix() const {
    // The inverse has its own flag because reading the forward matrix clears _worldStale without
    // rebuilding the inverse.
    if (_worldInverseStale || _worldStale) {
        _worldToLocal = CachedLocalToWorld().Inverse();
        _worldInverseStale = false;
    }
    return _worldToLocal;
}

Vector3 Transform::TransformPoint(Vector3 point) const { return LocalToWorldMatrix().MultiplyPoint3x4(point); }
Vector3 Transform::InverseTransformPoint(Vector3 point) const { return WorldToLocalMatrix().MultiplyPoint3x4(point); }
Vector3 Transform::TransformDirection(Vector3 direction) const { return Rotation() * direction; }
Vector3 Transform::InverseTransformDirection(Vector3 direction) const {
    return Quaternion::Inverse(Rotation()) * direction;
}
Vector3 Transform::TransformVector(Vector3 vector) const { return LocalToWorldMatrix().MultiplyVector(vector); }
Vector3 Transform::InverseTransformVector(Vector3 vector) const { return WorldToLocalMatrix().MultiplyVector(vector); }

void Transform::Translate(Vector3 translation, Space relativeTo) {
    // Self turns the offset by the rotation but does not scale it, so the distance moved in world
    // space is the length given.
    SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
    const Quaternion turn = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the transform's own axes, on the left about the world
    // axes.
    if (relativeTo == Space::Self)
        SetLocalRotation(_localRotation * turn);
    else
        SetRotation(turn * Rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
    // The offset from the pivot is turned and added back, so the distance to the point stays the
    // same.
    SetPosition(point + turn * (Position() - point));
    SetRotation(turn * Rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    const Vector3 direction = worldPosition - Position();
    // A target at the transform's own position gives no direction, so the rotation is kept.
    if (direction.SqrMagnitude() > 0.0f) SetRotation(Quaternion::LookRotation(direction, worldUp));
}

Transform* Transform::Root() const {
    const Transform* t = this;
    while (t->_parent) t = t->_parent;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // IsChildOf also counts the transform itself, so this refuses both cases. A cycle would make
    // Root and the other upward walks run forever.
    if (parent && parent->IsChildOf(this)) {
        Log::Error("[Transform] SetParent: a transform cannot be parented to itself or its own child", this);
        return;
    }
    // Noted while the old parent is still linked, so the old ancestors get a new version; the
    // second call further down does it for the new ones.
    NoteHierarchyChange();
    SceneObject* object = GetSceneObject();
    // World placement has to be read before the links change, since it is computed through the
    // current parent.
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = LossyScale();

    // An object is listed either under its parent or among its scene's roots, so it leaves the one
    // before it enters the other.
    if (_parent)
        DetachFromParent();
    else if (object->GetScene())
        object->GetScene()->RemoveRoot(object);

    if (parent) {
        Scene* target = parent->GetSceneObject()->GetScene();
        if (target != object->GetScene()) Scenes::MoveObjectToScene(object, target);
        _parent = parent;
        parent->_children.push_back(this);
    } else if (object->GetScene()) {
        object->GetScene()->AddRoot(object);
    }

    if (worldPositionStays) {
        // These setters convert through _parent, so they must run after the new link is made.
        SetPosition(position);
        SetRotation(rotation);
        if (_parent) {
            const Vector3 parentScale = _parent->LossyScale();
            // A parent scale of zero cannot be divided out, so that axis takes the world scale as
            // its local one. Otherwise world 6 under parent 2 gives local 3.
            auto divide = [](float a, float b) { return b == 0.0f ? a : a / b; };
            SetLocalScale({divide(scale.x, parentScale.x), divide(scale.y, parentScale.y),
                           divide(scale.z, parentScale.z)});
        } else {
            SetLocalScale(scale);
        }
    }
    NoteHierarchyChange();
    MarkChanged();
    // The new parent may be active where the old one was not, or the reverse.
    object->RefreshActive();
    OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return _children[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (_parent) {
        auto& siblings = _parent->_children;
        return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
    }
    // Roots take their order from the scene; without a scene the index is 0.
    const SceneObject* object = GetSceneObject();
    return object->GetScene() ? object->GetScene()->RootIndex(object) : 0;
}

void Transform::SetSiblingIndex(int index) {
    NoteHierarchyChange();
    if (!_parent) {
        SceneObject* object = GetSceneObject();
        if (object->GetScene()) object->GetScene()->MoveRoot(object, index);
        return;
    }
    auto& siblings = _parent->_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // Clamped after the removal, so the index counts the remaining siblings: with three children,
    // index 5 becomes 2, the last place. SetAsLastSibling relies on this with its huge index.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    MarkChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

Transform* Transform::Find(const std::string& path) const {
    const Transform* current = this;
    std::size_t start = 0;
    while (current && start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string_view name(path.data() + start, end - start);
        // Empty segments are skipped, so "/a//b" finds the same as "a/b".
        if (!name.empty()) {
            const Transform* next = nullptr;
            // The first child with the name is taken and there is no going back: if a later
            // sibling of the same name holds the rest of the path, it is not found.
            for (Transform* child : current->_children)
                if (child->GetSceneObject()->Name() == name) {
                    next = child;
                    break;
                }
            current = next;
        }
        start = end + 1;
    }
    // A path of slashes alone never leaves this transform and gives null, while an empty path
    // gives this transform itself.
    return current == this && !path.empty() ? nullptr : const_cast<Transform*>(current);
}

void Transform::TakePlaceOf(Transform& other) {
    _localPosition = other._localPosition;
    _localRotation = other._localRotation;
    _localScale = other._localScale;
    _parent = other._parent;
    _children = std::move(other._children);
    other._children.clear();
    for (Transform* child : _children) child->_parent = this;
    // Replaced in its own slot, so the sibling order is kept.
    if (_parent) std::replace(_parent->_children.begin(), _parent->_children.end(), &other, this);
    other._parent = nullptr;
    // What was found below an ancestor by path is now another transform.
    NoteHierarchyChange();
    // The children were fresh under the old transform; this one starts stale.
    for (Transform* child : _children) {
        // Marking stops at a transform that is already stale, so the flags are cleared first to
        // make it pass through each child. The MarkChanged below cannot do this, as a new
        // transform is itself stale and stops at once.
        child->_worldStale = false;
        child->_rotationStale = false;
        child->MarkWorldStale(true);
    }
    MarkChanged();
}

void Transform::NoteHierarchyChange() {
    // The whole chain gets one number from the global counter, so a version never repeats.
    // Descendants keep theirs, because paths below them are unaffected.
    const std::uint64_t version = ++s_hierarchyChanges;
    for (Transform* t = this; t; t = t->_parent) t->_hierarchyVersion = version;
}

void Transform::DetachFromParent() {
    if (!_parent) return;
    // Must come before _parent is cleared, or the ancestors losing this subtree would keep their
    // old version.
    NoteHierarchyChange();
    auto& siblings = _parent->_children;
    if (const auto it = std::find(siblings.begin(), siblings.end(), this); it != siblings.end()) siblings.erase(it);
    _parent = nullptr;
    MarkWorldStale(true);
}

}  // namespace platform
