/*
 * Helpers for walking scene hierarchies, for moving points and boxes between local, world and
 * screen space, for drawing an object's meshes elsewhere and for reading triangle index lists.
 * Operations on a whole subtree first gather its transforms into a list through CollectSubtree and
 * then act on that list. Box conversions rest on ForEachCorner and TransformExtents, and the Draw
 * overloads all end in the one taking a matrix. Functions that report a null argument log it and
 * return a neutral result, such as false, an empty value or the input point. FindChildrenWithTag
 * keeps its result list between calls.
 */
#include "foundation/scene/extensions_scene.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "foundation/math/math_helper.h"
#include "platform/core/application.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"
#include "platform/render/immediate_draw.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/text/number_format.h"
#include "platform/text/utf.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"

namespace VexloEngine::Extensions {

using platform::Bounds;
using platform::Camera;
using platform::Matrix4x4;
using platform::Rect;
using platform::SceneObject;
using platform::Transform;
using platform::Vector2;
using platform::Vector3;

namespace detail {

// Only logs; the caller must still return by itself. The argument name is passed as text, so it
// has to be kept in step with the parameter it describes.
void LogMissing(const char* operation, const char* argument) {
    platform::Log::Error(std::string("[Extensions] ") + operation + ": argument \"" + argument + "\" is null");
}

// Gives the registry's short name if there is one, else the C++ name without its scope: game::Door
// becomes Door. If demangling fails, the raw type name is used.
std::string TypeName(const platform::TypeInfo& registered, const std::type_info& type) {
    if (registered.IsRegistered()) return registered.ShortName();
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free rather than
    // delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    const std::size_t scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

}  // namespace detail

namespace {

// The object's transform and all below it, depth first with the object first (iterative: a
// hierarchy from a data file may be deep). Fills `out`, reusing its storage.
void CollectSubtree(const Transform* root, std::vector<Transform*>& out, std::vector<const Transform*>& stack) {
    out.clear();
    stack.clear();
    stack.push_back(root);
    while (!stack.empty()) {
        const Transform* current = stack.back();
        stack.pop_back();
        out.push_back(const_cast<Transform*>(current));
        const auto& children = current->Children();
        // Pushed last to first so that the first child is popped next. For a root with children A
        // and B, where A has a child A1, the output is root, A, A1, B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
}

}  // namespace

// Accepts null without logging. The caller's pointer is null afterwards in every case, so it can't
// be used to reach the destroyed object.
void hardDestroySceneObject(SceneObject*& objectToDestroy) {
    if (objectToDestroy) {
        if (platform::Application::IsPlaying())
            platform::Object::Destroy(objectToDestroy);
        else
            platform::Object::DestroyImmediate(objectToDestroy);
    }
    objectToDestroy = nullptr;
}

// Works on a raw copy of the pointer, so the overload above clears only that copy and the
// reference needs its own reset.
void hardDestroySceneObject(platform::Ref<SceneObject>& objectToDestroy) {
    SceneObject* object = objectToDestroy.Get();
    hardDestroySceneObject(object);
    objectToDestroy.Reset();
}

// Walks up to the root, then joins the names from the root down. A separator precedes each name,
// the first included: with a slash, Door under House gives /House/Door.
std::string GetFullName(const SceneObject* gob, char16_t separator) {
    if (!gob) {
        detail::LogMissing("GetFullName", "gob");
        return std::string();
    }
    const std::string separatorText = platform::text::Utf16ToUtf8(std::u16string_view(&separator, 1));
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = gob; o; o = o->Parent()) chain.push_back(o);
    std::string name;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        name += separatorText;
        name += (*it)->Name();
    }
    return name;
}

std::string GetFullName(const platform::Component* bhv, char16_t separator) {
    if (!bhv) {
        detail::LogMissing("GetFullName", "bhv");
        return std::string();
    }
    return GetFullName(bhv->GetSceneObject(), separator);
}

void SetLayerRecursively(SceneObject* targ, int layer) {
    if (!targ) {
        detail::LogMissing("SetLayerRecursively", "targ");
        return;
    }
    std::vector<Transform*> subtree;
    std::vector<const Transform*> stack;
    CollectSubtree(targ->GetTransform(), subtree, stack);
    // The cast turns a negative layer into a huge number, so one comparison catches both sides of
    // the range 0 to 31. The message is logged once per call, not for each object.
    if (static_cast<unsigned>(layer) > 31u) {
        std::string message = "Layer: ";
        platform::text::AppendNumber(message, layer);
        platform::Log::Info(message);
    }
    // The list has parents before their children, so walking it backwards handles every child
    // before its parent.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) (*it)->GetSceneObject()->SetLayer(layer);
}

void SetTagRecursively(SceneObject* targ, const std::string& tag) {
    if (!targ) {
        detail::LogMissing("SetTagRecursively", "targ");
        return;
    }
    std::vector<Transform*> subtree;
    std::vector<const Transform*> stack;
    CollectSubtree(targ->GetTransform(), subtree, stack);
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) (*it)->GetSceneObject()->SetTag(tag);
}

// Tries the direct children of targ first, then goes depth first. For children A and B, the whole
// subtree of A is searched before the children of B, so a deeper match under A wins over a
// shallower one under B. Null when nothing matches; targ itself is never compared.
Transform* FindChildDeep(const Transform* targ, const std::string& name) {
    if (!targ) {
        detail::LogMissing("FindChildDeep", "targ");
        return nullptr;
    }
    // Each frame is a transform whose own children were tried by name, and the next child whose
    // subtree is to be searched.
    struct Frame {
        const Transform* transform;
        std::size_t nextChild;
    };
    if (Transform* found = targ->Find(name)) return found;
    std::vector<Frame> stack{{targ, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const auto& children = frame.transform->Children();
        if (frame.nextChild >= children.size()) {
            stack.pop_back();
            continue;
        }
        // The index is advanced before descending, so the search resumes at the next sibling once
        // this child's frame is popped. The push below may move the stack's storage, so frame must
        // not be used after it.
        const Transform* child = children[frame.nextChild++];
        if (Transform* found = child->Find(name)) return found;
        stack.push_back({child, 0});
    }
    return nullptr;
}

// The parent itself is included when it has the tag. The returned reference is to one list shared
// by all calls: the next call empties and refills it, so a caller that needs the result longer
// must copy it.
const std::vector<Transform*>& FindChildrenWithTag(const Transform* parent, const std::string& tag) {
    static std::vector<Transform*> _dummyTransformList;
    static std::vector<Transform*> subtree;
    static std::vector<const Transform*> stack;
    _dummyTransformList.clear();
    if (!parent) {
        platform::Log::Error("FindChildrenWithTag() - Argument \"parent\" is null");
        return _dummyTransformList;
    }
    CollectSubtree(parent, subtree, stack);
    for (Transform* t : subtree)
        if (t->CompareTag(tag)) _dummyTransformList.push_back(t);
    // Drops the transform pointers but keeps the storage for the next call.
    subtree.clear();
    return _dummyTransformList;
}

// Carries a point from t's own space into its parent's: scale, then rotate, then move. With scale
// 2, no rotation and position (1, 0, 0), the point (3, 0, 0) becomes (7, 0, 0). Another order
// would scale or rotate the position too.
Vector3 LocalTransformPoint(const Transform* t, Vector3 p) {
    if (!t) {
        detail::LogMissing("LocalTransformPoint", "t");
        return p;
    }
    return t->LocalPosition() + t->LocalRotation() * Vector3::Scale(t->LocalScale(), p);
}

// As for a point but without the position, since an offset has no place: (3, 0, 0) at scale 2
// becomes (6, 0, 0).
Vector3 LocalTransformVector(const Transform* t, Vector3 v) {
    if (!t) {
        detail::LogMissing("LocalTransformVector", "t");
        return v;
    }
    return t->LocalRotation() * Vector3::Scale(t->LocalScale(), v);
}

// Rotation only, so the length of d is kept whatever the scale.
Vector3 LocalTransformDirection(const Transform* t, Vector3 d) {
    if (!t) {
        detail::LogMissing("LocalTransformDirection", "t");
        return d;
    }
    return t->LocalRotation() * d;
}

float MagnitudeXZ(Vector3 targ) { return platform::Mathf::Sqrt(SqrMagnitudeXZ(targ)); }

Vector3 WrapAngles(Vector3 v) { return MathHelper::WrapAngles(v); }

// Projects the offset between the two onto other's forward axis and ignores sideways distance.
// With other at the origin facing +z and targ at (5, 0, 3), the result is 3: true for an offset of
// 2, false for 3 because the comparison is strict.
bool IsInfrontOf(const platform::Component* targ, const platform::Component* other, float distanceOffset) {
    if (!targ || !other) {
        detail::LogMissing("IsInfrontOf", targ ? "other" : "targ");
        return false;
    }
    const Transform* from = other->GetTransform();
    return Vector3::Dot(from->Forward(), targ->GetTransform()->Position() - from->Position()) > distanceOffset;
}

Rect GetScreenSpaceRect(const platform::RectTransform* rt, bool /*isZeroBottom*/) {
    if (!rt) {
        detail::LogMissing("GetScreenSpaceRect", "rt");
        return Rect();
    }
    const auto corners = rt->GetWorldCorners();
    Vector3 min = corners[0];
    Vector3 max = corners[0];
    // Taken per axis over all the corners, because a rotated rectangle has no single corner that
    // is lowest on both axes.
    for (const Vector3& corner : corners) {
        min = Vector3::Min(min, corner);
        max = Vector3::Max(max, corner);
    }
    const platform::Canvas* canvas = rt->GetComponentInParent<platform::Canvas>();
    // Only a canvas drawn through a camera needs projecting. In other modes, or with no camera
    // set, the world coordinates are used as they are.
    if (canvas && canvas->GetRenderMode() == platform::RenderMode::ScreenSpaceCamera) {
        if (const Camera* camera = canvas->WorldCamera()) {
            min = camera->WorldToScreenPoint(min);
            max = camera->WorldToScreenPoint(max);
        }
    }
    return Rect(min.x, min.y, max.x - min.x, max.y - min.y);
}

// The smallest rectangle around both, including any gap between them. Position (0, 0) size (2, 2)
// with position (5, 1) size (1, 4) gives position (0, 0) size (6, 5).
Rect Combine(Rect thisRect, Rect otherRect) {
    const float xMin = std::min(thisRect.XMin(), otherRect.XMin());
    const float yMin = std::min(thisRect.YMin(), otherRect.YMin());
    const float xMax = std::max(thisRect.XMax(), otherRect.XMax());
    const float yMax = std::max(thisRect.YMax(), otherRect.YMax());
    return Rect(xMin, yMin, xMax - xMin, yMax - yMin);
}

void ForEachCorner(const Bounds& bounds, const std::function<void(Vector3)>& action) {
    if (!action) return;
    // Each row differs from the one before in a single sign, so successive corners share an edge
    // of the box. The order runs from the maximum corner to the minimum one.
    static constexpr float kSigns[8][3] = {{1, 1, 1},  {-1, 1, 1},  {-1, -1, 1}, {1, -1, 1},
                                           {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}};
    const Vector3 c = bounds.center;
    const Vector3 e = bounds.extents;
    for (const auto& s : kSigns) action({c.x + s[0] * e.x, c.y + s[1] * e.y, c.z + s[2] * e.z});
}

// Half-sizes of the axis-aligned box around the transformed box. The absolute values add up the
// largest reach per axis: a quarter turn about z takes (3, 1, 2) to (1, 3, 2), where signed sums
// could cancel or turn negative. The translation column is left out because it moves the center
// only.
Vector3 TransformExtents(const Matrix4x4& m, Vector3 extents) {
    const Vector3 e = extents;
    return {std::fabs(m.m00 * e.x) + std::fabs(m.m01 * e.y) + std::fabs(m.m02 * e.z),
            std::fabs(m.m10 * e.x) + std::fabs(m.m11 * e.y) + std::fabs(m.m12 * e.z),
            std::fabs(m.m20 * e.x) + std::fabs(m.m21 * e.y) + std::fabs(m.m22 * e.z)};
}

// The result encloses the transformed box and can be larger than it: a cube of half-size 1 turned
// 45 degrees about z gets about 1.41 in x and y. Repeated conversions can therefore keep growing a
// box.
Bounds TransformBounds(const Matrix4x4& m, const Bounds& bounds) {
    Bounds carried;
    carried.center = m.MultiplyPoint3x4(bounds.center);
    carried.extents = TransformExtents(m, bounds.extents);
    return carried;
}

Bounds GetLocalMeshBounds(const SceneObject* targ) {
    Bounds result;
    if (!targ) {
        detail::LogMissing("GetLocalMeshBounds", "targ");
        return result;
    }
    const Matrix4x4 worldToLocal = targ->GetTransform()->WorldToLocalMatrix();
    const auto filters = targ->GetComponentsInChildren<platform::MeshFilter>();
    for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
        const platform::Mesh* mesh = (*it)->SharedMesh();
        if (!mesh) continue;
        // Goes from the mesh's space to world space and from there into targ's, so moving or
        // turning targ together with its children leaves the result unchanged.
        const Matrix4x4 toLocal = worldToLocal * (*it)->GetTransform()->LocalToWorldMatrix();
        result.Encapsulate(Extensions::TransformBounds(toLocal, mesh->GetBounds()));
    }
    return result;
}

Bounds WorldToScreenBounds(const Camera* cam, const Bounds& bounds) {
    Bounds screen;
    if (!cam) {
        detail::LogMissing("WorldToScreenBounds", "cam");
        return screen;
    }
    // Set before the corners are added, so that the box grows from a point inside the projection
    // and not from the default bounds.
    screen.center = cam->WorldToScreenPoint(bounds.center);
    ForEachCorner(bounds, [&](Vector3 corner) { screen.Encapsulate(cam->WorldToScreenPoint(corner)); });
    return screen;
}

bool AreBoundsInView(const Camera* targ, const Bounds& bounds) {
    if (!targ) {
        detail::LogMissing("AreBoundsInView", "targ");
        return false;
    }
    const auto planes = platform::GeometryUtility::CalculateFrustumPlanes(*targ);
    return platform::GeometryUtility::TestPlanesAABB(planes, bounds);
}

// A positive normBorder shrinks the accepted area: 0.1 accepts viewport x and y strictly between
// 0.1 and 0.9. The z test rejects points behind the camera, which can otherwise project into that
// same range.
bool IsPointInFrustrum(const Camera* targ, Vector3 point, float normBorder) {
    if (!targ) {
        detail::LogMissing("IsPointInFrustrum", "targ");
        return false;
    }
    const Vector3 v = targ->WorldToViewportPoint(point);
    return v.x > normBorder && v.y > normBorder && v.x < 1.0f - normBorder && v.y < 1.0f - normBorder && v.z > 0.0f;
}

// The padding works the opposite way to the border above: 0.1 accepts x and y between -0.1 and
// 1.1, so points slightly off the edge still count.
bool IsInView(const Camera* targ, Vector3 worldPoint, float normPadding) {
    if (!targ) {
        detail::LogMissing("IsInView", "targ");
        return false;
    }
    const Vector3 v = targ->WorldToViewportPoint(worldPoint);
    return v.z > 0.0f && v.x > -normPadding && v.y > -normPadding && v.x < 1.0f + normPadding &&
           v.y < 1.0f + normPadding;
}

// Compares in pixels and includes the edges. A null camera gives false without a log entry.
bool IsOnScreen(Vector3 worldPos, const Camera* camera) {
    if (!camera) return false;
    const Vector3 s = camera->WorldToScreenPoint(worldPos);
    return s.x >= 0.0f && s.x <= static_cast<float>(platform::Screen::Width()) && s.y >= 0.0f &&
           s.y <= static_cast<float>(platform::Screen::Height());
}

// Queues the meshes below targ as if targ stood at matrix, leaving the scene objects where they
// are.
void Draw(const SceneObject* targ, const Matrix4x4& matrix, Camera* camera, int layer) {
    if (!targ) {
        detail::LogMissing("Draw", "targ");
        return;
    }
    const Matrix4x4 worldToLocal = targ->GetTransform()->WorldToLocalMatrix();
    auto queue = [&](const platform::Renderer& renderer, platform::Mesh* mesh, int drawLayer, Camera* drawCamera) {
        if (!mesh) return;
        // Dividing out targ's own placement keeps the parts arranged as they are. With targ at x
        // 10, a child at x 12 and a matrix that moves by 5 in y, the child is drawn at (2, 5, 0).
        const Matrix4x4 final = matrix * (worldToLocal * renderer.GetTransform()->LocalToWorldMatrix());
        // The submesh number also selects the material, so a renderer's materials must be in
        // submesh order.
        for (int subMesh = mesh->SubMeshCount() - 1; subMesh >= 0; --subMesh)
            platform::Graphics::DrawMesh(mesh, final, renderer.MaterialAt(static_cast<std::size_t>(subMesh)),
                                         drawLayer, drawCamera, subMesh);
    };
    const auto statics = targ->GetComponentsInChildren<platform::MeshRenderer>();
    for (auto it = statics.rbegin(); it != statics.rend(); ++it) {
        const auto* filter = (*it)->GetComponent<platform::MeshFilter>();
        // A layer of -1 means that each of these renderers keeps the layer of its own object.
        const int drawLayer = layer == -1 ? (*it)->GetSceneObject()->Layer() : layer;
        // A renderer without a mesh filter passes a null mesh, which queue skips.
        queue(**it, filter ? filter->SharedMesh() : nullptr, drawLayer, camera);
    }
    const auto skinned = targ->GetComponentsInChildren<platform::SkinnedMeshRenderer>();
    for (auto it = skinned.rbegin(); it != skinned.rend(); ++it)
        queue(**it, (*it)->SharedMesh(), (*it)->GetSceneObject()->Layer(), nullptr);
}

void Draw(const SceneObject* targ, const Transform* transform, Camera* camera, int layer) {
    if (!transform) {
        detail::LogMissing("Draw", "transform");
        return;
    }
    Draw(targ, transform->LocalToWorldMatrix(), camera, layer);
}

void Draw(const SceneObject* targ, Vector3 position, platform::Quaternion rotation, Vector3 scale, Camera* camera,
          int layer) {
    Draw(targ, Matrix4x4::TRS(position, rotation, scale), camera, layer);
}

// Passes the triangle number and its three indices. Leftover indices that make no full triangle
// are ignored: seven indices give triangles 0 and 1.
void ForEachTriangle(std::span<const int> triangles, const std::function<void(int, int, int, int)>& action) {
    if (!action) return;
    // Adding 2 to k rather than subtracting it from the unsigned size keeps an empty list from
    // wrapping round to a huge limit.
    for (std::size_t k = 0; k + 2 < triangles.size(); k += 3)
        action(static_cast<int>(k / 3), triangles[k], triangles[k + 1], triangles[k + 2]);
}

// Stops at the first accepted triangle and returns its number, not its offset: a match at indices
// 3 to 5 returns 1. An empty match function or no match gives -1.
int FindTriangle(std::span<const int> triangles, const std::function<bool(int, int, int, int)>& match) {
    if (!match) return -1;
    for (std::size_t k = 0; k + 2 < triangles.size(); k += 3)
        if (match(static_cast<int>(k / 3), triangles[k], triangles[k + 1], triangles[k + 2]))
            return static_cast<int>(k / 3);
    return -1;
}

}  // namespace VexloEngine::Extensions
