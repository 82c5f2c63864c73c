/*
 * Sizes and places screen-space root canvases, and flattens the tree below a canvas into lists of
 * graphics and mask regions. Enabled canvases sit in one shared list, and a canvas or group is
 * linked to the rect transform of its object, through which the tree walk finds it. FitToScreen
 * writes the root's size, position and scale, so it has to run before CanvasTree::Build if the
 * tree is to match the current screen. Build then walks down from the root, handing alpha, mask
 * and sorting from parent to child and adding graphics in drawing order.
 */
#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/screen.h"

namespace platform {
namespace {

// Deeper UI trees than this are not walked.
constexpr int kMaxTreeDepth = 256;

// Non-owning pointers, kept sorted by creation index. OnEnable inserts with a binary search that
// relies on this order, and RootCanvases passes the order on to its callers.
std::vector<Canvas*>& EnabledList() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

// Starts at the parent, so a canvas on the object itself does not count. Enabled state is not
// tested: a canvas under a disabled canvas is still nested, not a root. Plain transforms in
// between are stepped over.
Canvas* CanvasAbove(const Transform* transform) {
    for (const Transform* t = transform->Parent(); t; t = t->Parent())
        if (const RectTransform* r = RectTransform::Of(t); r && r->CanvasOnObject()) return r->CanvasOnObject();
    return nullptr;
}

// The outermost canvas above a canvas, or the canvas itself.
template <typename C>
C* TopCanvas(C* canvas) {
    // Being a template lets the const and non-const RootCanvas share this walk.
    C* root = canvas;
    for (Canvas* above = CanvasAbove(canvas->GetTransform()); above; above = CanvasAbove(above->GetTransform()))
        root = above;
    return root;
}

// The parent's matrix times a child's local placement; the usual UI child (no rotation, unit
// scale) costs a translation only, with the same rounding as the full product.
Matrix4x4 ChildMatrix(const Matrix4x4& parent, const Transform& child) {
    const Vector3 p = child.LocalPosition();
    const Quaternion q = child.LocalRotation();
    const Vector3 s = child.LocalScale();
    // The tests are exact, so even a tiny rotation or scale takes the full product. Otherwise the
    // first three columns of the result equal the parent's, and only the fourth has to be
    // computed.
    if (q.x != 0.0f || q.y != 0.0f || q.z != 0.0f || q.w != 1.0f || s.x != 1.0f || s.y != 1.0f || s.z != 1.0f)
        return parent * Matrix4x4::TRS(p, q, s);
    Matrix4x4 m = parent;
    // With a parent that scales x by 2 and sits at x 10, a child at x 3 lands at 2 * 3 + 10 = 16.
    m.m03 = parent.m00 * p.x + parent.m01 * p.y + parent.m02 * p.z + parent.m03;
    m.m13 = parent.m10 * p.x + parent.m11 * p.y + parent.m12 * p.z + parent.m13;
    m.m23 = parent.m20 * p.x + parent.m21 * p.y + parent.m22 * p.z + parent.m23;
    m.m33 = parent.m30 * p.x + parent.m31 * p.y + parent.m32 * p.z + parent.m33;
    return m;
}

// The world corners of a rect under a matrix (affine): one corner and the two edge vectors.
std::array<Vector3, 4> Corners(const Matrix4x4& m, const Rect& r) {
    // Only this corner takes the matrix's translation; the edges are directions, so they use the
    // bare columns times the size. The result runs around the rect: minimum corner, up, opposite,
    // across.
    const Vector3 origin = m.MultiplyPoint3x4({r.XMin(), r.YMin(), 0.0f});
    const Vector3 across{m.m00 * r.width, m.m10 * r.width, m.m20 * r.width};
    const Vector3 up{m.m01 * r.height, m.m11 * r.height, m.m21 * r.height};
    return {origin, origin + up, origin + up + across, origin + across};
}

// For a rotated rect this box is larger than the rect itself, so it is only an outer bound.
Rect CornerBounds(const std::array<Vector3, 4>& c) {
    return Rect::MinMaxRect(Mathf::Min({c[0].x, c[1].x, c[2].x, c[3].x}), Mathf::Min({c[0].y, c[1].y, c[2].y, c[3].y}),
                            Mathf::Max({c[0].x, c[1].x, c[2].x, c[3].x}), Mathf::Max({c[0].y, c[1].y, c[2].y, c[3].y}));
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float xMin = Mathf::Max(a.XMin(), b.XMin());
    const float yMin = Mathf::Max(a.YMin(), b.YMin());
    // The maximum is never let below the minimum, so rects that do not meet give an empty rect and
    // not a negative size. For x ranges 0..10 and 20..30, xMin is 20 and the smaller xMax is 10,
    // which is raised to 20: width 0.
    return Rect::MinMaxRect(xMin, yMin, Mathf::Max(xMin, Mathf::Min(a.XMax(), b.XMax())),
                            Mathf::Max(yMin, Mathf::Min(a.YMax(), b.YMax())));
}

// What an element inherits from those above it. Visit takes it by value, so a change made at one
// element reaches its descendants but not its siblings.
struct WalkState {
    bool raycastTargetsOnly = false;
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    // Index into CanvasTree::masks of the innermost enclosing region; -1 means unmasked.
    int mask = -1;
    const Canvas* sorting = nullptr;
};

// parentRect: the parent's rectangle when the parent is a rect transform, else null.
void Visit(CanvasTree& tree, const Transform& t, const Matrix4x4& parentMatrix, const Rect* parentRect, WalkState state,
           int depth) {
    // An inactive object ends the walk here, which hides its descendants too.
    if (depth > kMaxTreeDepth || !t.GetSceneObject()->ActiveInHierarchy()) return;
    const RectTransform* rt = RectTransform::Of(&t);
    // The layout first: it may move the element.
    const Rect rect = rt ? (parentRect ? rt->RectWithin(*parentRect) : rt->RectWithin(Rect())) : Rect();
    const Matrix4x4 matrix = ChildMatrix(parentMatrix, t);
    if (rt) {
        // The root is visited like any other element, but Build has already set it as the sorting
        // canvas, so it is left out of the nested handling.
        if (const Canvas* nested = rt->CanvasOnObject(); nested && nested != tree.root) {
            if (!nested->Enabled()) return;
            if (nested->OverrideSorting()) state.sorting = nested;
        }
        if (const CanvasGroup* group = rt->GroupOnObject(); group && group->Enabled()) {
            // Alpha and raycast blocking restart from 1 and true before this group's own values go
            // in, while mask and sorting stay inherited. A group of alpha 0.5 under another of 0.5
            // gives 0.25, or 0.5 if it ignores its parents.
            if (group->IgnoreParentGroups())
                state = WalkState{state.raycastTargetsOnly, 1.0f, true, state.mask, state.sorting};
            // Clamped again although SetAlpha clamps, because the field is also registered by name
            // and can be filled without the setter.
            state.alpha *= Mathf::Clamp01(group->Alpha());
            state.blocksRaycasts = state.blocksRaycasts && group->BlocksRaycasts();
        }
        const RectMask* mask = rt->MaskOnObject();
        Graphic* graphic = rt->GraphicOnObject();
        const bool masks = mask && mask->Enabled();
        const bool draws = graphic && graphic->Enabled() &&
                           (!state.raycastTargetsOnly || (graphic->RaycastTarget() && state.blocksRaycasts));
        if (masks || draws) {
            const std::array<Vector3, 4> corners = Corners(matrix, rect);
            if (masks) {
                CanvasMaskRegion region;
                region.corners = corners;
                region.bounds = CornerBounds(corners);
                // The parent's bounds were already cut by its own parents, so one intersection
                // covers the whole chain.
                if (state.mask >= 0)
                    region.bounds = Intersect(region.bounds, tree.masks[static_cast<std::size_t>(state.mask)].bounds);
                region.softness = mask->Softness();
                region.parent = state.mask;
                // The index is taken before the push, so it names the new region, and
                // region.parent must be read before this overwrites it. A parent therefore has a
                // lower index than its children, which lets RaycastAll resolve the masks in one
                // forward pass.
                state.mask = static_cast<int>(tree.masks.size());
                tree.masks.push_back(region);
            }
            // Comes after the mask step, so a graphic on the same object as a mask is clipped by
            // that mask.
            if (draws) {
                CanvasElement element;
                element.graphic = graphic;
                element.sortingCanvas = state.sorting;
                element.matrix = matrix;
                element.corners = corners;
                element.alpha = state.alpha;
                element.mask = state.mask;
                tree.elements.push_back(element);
            }
        }
    }
    // Children follow their parent in the list, so a later element is drawn on top. A child of a
    // plain transform gets no parent rect and is laid out within an empty one.
    for (const Transform* child : t.Children()) Visit(tree, *child, matrix, rt ? &rect : nullptr, state, depth + 1);
}

}  // namespace

void Canvas::RegisterType() {
    Types::Enum<RenderMode>("platform.RenderMode");
    Types::Class<Canvas, Behaviour>("platform.Canvas")
        .Field("_renderMode", &Canvas::_renderMode)
        .Field("_sortingOrder", &Canvas::_sortingOrder)
        .Field("_overrideSorting", &Canvas::_overrideSorting)
        .Field("_worldCamera", &Canvas::_worldCamera)
        .Field("_planeDistance", &Canvas::_planeDistance)
        .Field("_scaleFactor", &Canvas::_scaleFactor);
}

void CanvasGroup::RegisterType() {
    Types::Class<CanvasGroup, Behaviour>("platform.CanvasGroup")
        .Field("_alpha", &CanvasGroup::_alpha)
        .Field("_interactable", &CanvasGroup::_interactable)
        .Field("_blocksRaycasts", &CanvasGroup::_blocksRaycasts)
        .Field("_ignoreParentGroups", &CanvasGroup::_ignoreParentGroups);
}

void Canvas::Awake() {
    RectTransform* rt = RectTransform::EnsureOn(*GetSceneObject());
    // The first canvas on an object keeps the link; a second one logs an error and stays unlinked.
    if (rt->_canvas && rt->_canvas != this) {
        Log::Error("[Canvas] Awake: the object already has a canvas", this);
        return;
    }
    rt->_canvas = this;
}

void Canvas::OnDestroy() {
    // The link is cleared only by its holder, so destroying a refused second canvas leaves the
    // first one linked.
    if (RectTransform* rt = GetRectTransform(); rt && rt->_canvas == this) rt->_canvas = nullptr;
}

void Canvas::OnEnable() {
    auto& list = EnabledList();
    // With indices 3 and 9 in the list, a canvas of index 5 goes between them, however late it is
    // enabled. The check below prevents a double entry.
    auto at = std::lower_bound(list.begin(), list.end(), this,
                               [](Canvas* a, Canvas* b) { return a->CreationIndex() < b->CreationIndex(); });
    if (at == list.end() || *at != this) list.insert(at, this);
    FitToScreen();
}

void Canvas::OnDisable() { std::erase(EnabledList(), this); }

void Canvas::SetRenderMode(RenderMode mode) {
    _renderMode = mode;
    FitToScreen();
}

void Canvas::SetWorldCamera(Camera* camera) {
    _worldCamera = camera;
    FitToScreen();
}

void Canvas::SetPlaneDistance(float distance) {
    _planeDistance = distance;
    FitToScreen();
}

void Canvas::SetScaleFactor(float factor) {
    // Written as a negation so that NaN is refused too.
    if (!(factor > 0.0f)) {
        Log::Error("[Canvas] SetScaleFactor: the scale factor must be above 0", this);
        return;
    }
    _scaleFactor = factor;
    FitToScreen();
}

bool Canvas::IsRootCanvas() const { return !CanvasAbove(GetTransform()); }

Canvas* Canvas::RootCanvas() { return TopCanvas(this); }
const Canvas* Canvas::RootCanvas() const { return TopCanvas(this); }

Camera* Canvas::EventCamera() const {
    const Canvas* root = RootCanvas();
    // The root's mode decides, so the mode set on a nested canvas has no effect here.
    switch (root->_renderMode) {
        case RenderMode::ScreenSpaceOverlay: return nullptr;
        case RenderMode::ScreenSpaceCamera: return root->_worldCamera.Get();
        case RenderMode::WorldSpace: return root->_worldCamera ? root->_worldCamera.Get() : Camera::Main();
    }
    return nullptr;
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> roots;
    RootCanvases(roots);
    return roots;
}

void Canvas::RootCanvases(std::vector<Canvas*>& roots) {
    roots.clear();
    for (Canvas* canvas : EnabledList())
        if (canvas->IsRootCanvas()) roots.push_back(canvas);
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* canvas : EnabledList()) canvas->FitToScreen();
}

void Canvas::FitToScreen() {
    RectTransform* rt = GetRectTransform();
    // Callers need not check anything first: nested, world-space and inactive canvases drop out
    // here.
    if (!rt || !IsActiveAndEnabled() || _renderMode == RenderMode::WorldSpace || !IsRootCanvas()) return;
    const Camera* camera = _renderMode == RenderMode::ScreenSpaceCamera ? _worldCamera.Get() : nullptr;
    // Data files write the field directly; a factor that is not above 0 counts as 1.
    const float scaleFactor = _scaleFactor > 0.0f ? _scaleFactor : 1.0f;
    Vector2 size;
    Vector3 position;
    Quaternion rotation = Quaternion::Identity();
    float scale = scaleFactor;
    if (camera) {
        // Size is in canvas units: 1920 x 1080 pixels at factor 2 give 960 x 540.
        size = camera->PixelRect().Size() / scaleFactor;
        position = camera->ViewportToWorldPoint({0.5f, 0.5f, _planeDistance});
        rotation = camera->GetTransform()->Rotation();
        // The world height of the camera's view at the plane distance, from the middle of its
        // lower edge to the middle of its upper edge.
        const float height = Vector3::Distance(camera->ViewportToWorldPoint({0.5f, 0.0f, _planeDistance}),
                                               camera->ViewportToWorldPoint({0.5f, 1.0f, _planeDistance}));
        // Makes the canvas height span the view: a view 10 units high and a size.y of 500 give
        // 0.02, and 500 * 0.02 = 10.
        scale = size.y > 0.0f ? height / size.y : 1.0f;
    } else {
        const Vector2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
        size = screen / scaleFactor;
        // The pivot is set to the middle below, so the position is the screen's centre.
        position = Vector3(screen * 0.5f);
    }
    // Each value is written only if it differs, so refitting an unchanged canvas every frame does
    // not touch its transform.
    if (!(rt->AnchorMin() == Vector2::Zero())) rt->SetAnchorMin(Vector2::Zero());
    if (!(rt->AnchorMax() == Vector2::Zero())) rt->SetAnchorMax(Vector2::Zero());
    if (!(rt->Pivot() == Vector2(0.5f, 0.5f))) rt->SetPivot({0.5f, 0.5f});
    if (!(rt->SizeDelta() == size)) rt->SetSizeDelta(size);
    if (!(rt->Rotation() == rotation)) rt->SetRotation(rotation);
    if (!(rt->Position() == position)) rt->SetPosition(position);
    Vector3 local(scale, scale, scale);
    if (const Transform* parent = rt->Parent()) {
        // The wanted scale is a world scale, so the parent's is divided out: 2 under a parent of 4
        // becomes 0.5. An axis the parent scales to 0 keeps the plain value, avoiding a division
        // by zero.
        const Vector3 above = parent->LossyScale();
        auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
        local = {divide(scale, above.x), divide(scale, above.y), divide(scale, above.z)};
    }
    if (!(rt->LocalScale() == local)) rt->SetLocalScale(local);
}

void CanvasGroup::SetAlpha(float alpha) { _alpha = Mathf::Clamp01(alpha); }

void CanvasGroup::Awake() {
    RectTransform* rt = RectTransform::EnsureOn(*GetSceneObject());
    // Same rule as for canvases: the first group keeps the link, and OnDestroy clears it only for
    // that group.
    if (rt->_group && rt->_group != this) {
        Log::Error("[CanvasGroup] Awake: the object already has a canvas group", this);
        return;
    }
    rt->_group = this;
}

void CanvasGroup::OnDestroy() {
    if (RectTransform* rt = RectTransform::Of(GetTransform()); rt && rt->_group == this) rt->_group = nullptr;
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    // Goes from the object itself outwards. A group's own flag is tested before its ignore flag,
    // so a group that is not interactable blocks even if it ignores its parents. Disabled groups
    // are passed over, and without a group interaction is allowed.
    for (const Transform* t = object.GetTransform(); t; t = t->Parent()) {
        const RectTransform* rt = RectTransform::Of(t);
        const CanvasGroup* group = rt ? rt->GroupOnObject() : nullptr;
        if (!group || !group->IsActiveAndEnabled()) continue;
        if (!group->_interactable) return false;
        if (group->_ignoreParentGroups) return true;
    }
    return true;
}

void CanvasTree::Build(const Canvas& rootCanvas, bool raycastTargetsOnly) {
    root = &rootCanvas;
    elements.clear();
    masks.clear();
    const Transform* t = rootCanvas.GetTransform();
    // Visit multiplies in the canvas's own local placement, so it must start from the parent's
    // matrix and not from the canvas's.
    const Matrix4x4 parentMatrix = t->Parent() ? t->Parent()->LocalToWorldMatrix() : Matrix4x4::Identity();
    const RectTransform* parent = RectTransform::Of(t->Parent());
    const Rect parentRect = parent ? parent->Rect() : Rect();
    WalkState state;
    state.raycastTargetsOnly = raycastTargetsOnly;
    state.sorting = &rootCanvas;
    Visit(*this, *t, parentMatrix, &parentRect, state, 0);
}

}  // namespace platform
