#pragma once
#include <functional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/core/text_of.h"
#include "platform/core/instantiate.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/core/types.h"
#include "platform/math/bounds.h"
#include "platform/math/color.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/quaternion.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace platform {
class Camera;
class RectTransform;
}  // namespace platform

// The scene share of the framework's general helpers: scene objects and their hierarchy,
// components and templates, transforms, rectangles and boxes, camera visibility and immediate
// mesh drawing. A missing object, transform or camera where one is needed is logged and gives
// the empty answer.
namespace VexloEngine::Extensions {

namespace detail {
void LogMissing(const char* operation, const char* argument);
std::string TypeName(const platform::TypeInfo& registered, const std::type_info& type);
}  // namespace detail

// Destroys the object (at the end of the frame while the application runs, else at once) and
// empties the caller's variable.
void hardDestroySceneObject(platform::SceneObject*& objectToDestroy);
void hardDestroySceneObject(platform::Ref<platform::SceneObject>& objectToDestroy);

// The path from the root, each name preceded by the separator: "/Root/Mid/Leaf".
std::string GetFullName(const platform::SceneObject* gob, char16_t separator);
std::string GetFullName(const platform::Component* bhv, char16_t separator);

// The object's ComponentT, added (and handed to onNewComponent) when it has none.
template <typename ComponentT>
    requires std::is_base_of_v<platform::Component, ComponentT>
ComponentT* EnsureComponent(platform::SceneObject* obj,
                            const std::function<void(ComponentT*)>& onNewComponent = nullptr) {
    if (!obj) {
        detail::LogMissing("EnsureComponent", "obj");
        return nullptr;
    }
    if (ComponentT* existing = obj->GetComponent<ComponentT>()) return existing;
    ComponentT* added = obj->AddComponent<ComponentT>();
    if (onNewComponent) onNewComponent(added);
    return added;
}

template <typename ComponentT>
    requires std::is_base_of_v<platform::Component, ComponentT>
ComponentT* EnsureComponent(const platform::Component* bhv,
                            const std::function<void(ComponentT*)>& onNewComponent = nullptr) {
    if (!bhv) {
        detail::LogMissing("EnsureComponent", "bhv");
        return nullptr;
    }
    return EnsureComponent<ComponentT>(bhv->GetSceneObject(), onNewComponent);
}

// A copy of the template as a new root, placed as the template is, and the copy's
// TComponentToReturn; null (logged, the copy left in the scene) when it has none.
template <typename TComponentToReturn>
    requires std::is_base_of_v<platform::Component, TComponentToReturn>
TComponentToReturn* Instantiate(const platform::SceneObject* prefab) {
    platform::SceneObject* copy = platform::Instantiate(prefab);
    if (!copy) return nullptr;
    if (auto* component = copy->GetComponent<TComponentToReturn>()) return component;
    platform::Log::Error("Object \"" + TextOf(copy) + "\" does not have component \"" +
                         detail::TypeName(platform::TypeInfo::Of<TComponentToReturn>(), typeid(TComponentToReturn)) +
                         "\" attached");
    return nullptr;
}

// The same with a template loaded by name from the resource store.
template <typename TComponentToReturn>
    requires std::is_base_of_v<platform::Component, TComponentToReturn>
TComponentToReturn* Instantiate(const std::string& prefabName) {
    const platform::SceneObject* prefab = platform::Resources::LoadTemplate(prefabName);
    if (!prefab) {
        platform::Log::Error("Couldn't load prefab \"" + prefabName + "\" from resources");
        return nullptr;
    }
    return Instantiate<TComponentToReturn>(prefab);
}

// The object and all its descendants, inactive ones included. A layer outside 0..31 is logged
// ("Layer: " and the number) and handed on all the same.
void SetLayerRecursively(platform::SceneObject* targ, int layer);
void SetTagRecursively(platform::SceneObject* targ, const std::string& tag);

// The first descendant named `name` (or reached by a path "a/b"): at each level every direct
// child is tried before any subtree, subtrees in child order.
platform::Transform* FindChildDeep(const platform::Transform* targ, const std::string& name);

// Every transform in the subtree of parent (itself included) with the tag, in pre-order. The
// list is shared by all calls and valid until the next one.
const std::vector<platform::Transform*>& FindChildrenWithTag(const platform::Transform* parent,
                                                              const std::string& tag);

// A local point, vector or direction in the parent's space: localPosition + localRotation ×
// (localScale ∘ p), localRotation × (localScale ∘ v), localRotation × d.
platform::Vector3 LocalTransformPoint(const platform::Transform* t, platform::Vector3 p);
platform::Vector3 LocalTransformVector(const platform::Transform* t, platform::Vector3 v);
platform::Vector3 LocalTransformDirection(const platform::Transform* t, platform::Vector3 d);

inline platform::Vector2 Divide(platform::Vector2 targ, platform::Vector2 other) {
    return {targ.x / other.x, targ.y / other.y};
}
inline platform::Vector2 Multiply(platform::Vector2 targ, platform::Vector2 other) {
    return {targ.x * other.x, targ.y * other.y};
}
inline float SqrMagnitudeXZ(platform::Vector3 targ) { return targ.x * targ.x + targ.z * targ.z; }
float MagnitudeXZ(platform::Vector3 targ);
// Each angle in degrees wrapped into [-180, 180).
platform::Vector3 WrapAngles(platform::Vector3 v);
// Whether targ lies more than distanceOffset ahead of other along other's forward direction.
bool IsInfrontOf(const platform::Component* targ, const platform::Component* other, float distanceOffset);

// The screen rectangle of a rect transform, y up from the bottom of the screen (isZeroBottom
// does not change it).
platform::Rect GetScreenSpaceRect(const platform::RectTransform* rt, bool isZeroBottom);
inline platform::Rect Translate(platform::Rect target, float x, float y) {
    return {target.x + x, target.y + y, target.width, target.height};
}
inline platform::Rect Translate(platform::Rect target, platform::Vector2 offset) {
    return Translate(target, offset.x, offset.y);
}
// The smallest rectangle holding both.
platform::Rect Combine(platform::Rect thisRect, platform::Rect otherRect);

// The 8 corners: (+,+,+), (−,+,+), (−,−,+), (+,−,+), (+,−,−), (+,+,−), (−,+,−), (−,−,−).
void ForEachCorner(const platform::Bounds& bounds, const std::function<void(platform::Vector3)>& action);
platform::Vector3 TransformExtents(const platform::Matrix4x4& m, platform::Vector3 extents);
// The box around the box carried through the matrix (no projection).
platform::Bounds TransformBounds(const platform::Matrix4x4& m, const platform::Bounds& bounds);
// Around the meshes of the object and its active descendants, in its local space; always holds
// the origin.
platform::Bounds GetLocalMeshBounds(const platform::SceneObject* targ);
// x, y in pixels and z the distance in front, around the centre and the 8 corners.
platform::Bounds WorldToScreenBounds(const platform::Camera* cam, const platform::Bounds& bounds);
bool AreBoundsInView(const platform::Camera* targ, const platform::Bounds& bounds);
// Inside the viewport shrunk by normBorder and in front (strict).
bool IsPointInFrustrum(const platform::Camera* targ, platform::Vector3 point, float normBorder);
// Inside the viewport grown by normPadding and in front (strict).
bool IsInView(const platform::Camera* targ, platform::Vector3 worldPoint, float normPadding);
// On the screen's pixels, edges included, whatever the depth; false without a camera.
bool IsOnScreen(platform::Vector3 worldPos, const platform::Camera* camera);

// Queues every mesh of targ and its active descendants for this frame as if targ stood at
// `matrix`: static meshes on `layer` (their own layer for -1) for `camera` (every camera when
// none), skinned meshes on their own layer for every camera.
void Draw(const platform::SceneObject* targ, const platform::Matrix4x4& matrix, platform::Camera* camera = nullptr,
          int layer = -1);
void Draw(const platform::SceneObject* targ, const platform::Transform* transform, platform::Camera* camera = nullptr,
          int layer = -1);
void Draw(const platform::SceneObject* targ, platform::Vector3 position, platform::Quaternion rotation,
          platform::Vector3 scale, platform::Camera* camera = nullptr, int layer = -1);

// Calls action(triangle index, a, b, c) for each whole triangle of the index list.
void ForEachTriangle(std::span<const int> triangles, const std::function<void(int, int, int, int)>& action);
// The index of the first triangle the predicate accepts, or -1.
int FindTriangle(std::span<const int> triangles, const std::function<bool(int, int, int, int)>& match);

}  // namespace VexloEngine::Extensions
