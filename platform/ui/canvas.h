#pragma once
#include <array>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/enum_names.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/rect.h"
#include "platform/ui/rect_transform.h"

namespace platform {

class Camera;
class Graphic;

PLATFORM_ENUM(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace);

// A surface UI elements are drawn on. A root canvas (no canvas above it) in a screen-space
// mode fills the screen: overlay canvases are drawn over everything, in pixels (scaled by the
// scale factor); a camera canvas stands PlaneDistance() in front of its camera and fills its
// view (without a camera it is drawn as an overlay). A world canvas is placed like any object.
// Canvases inside a canvas draw with their parent, in the parent's order, unless they
// override the sorting; a disabled canvas hides its whole tree.
class Canvas : public Behaviour {
public:
    static void RegisterType();
    RenderMode GetRenderMode() const { return _renderMode; }
    void SetRenderMode(RenderMode mode);
    // Higher orders are drawn later (on top) among screen canvases.
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    bool OverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value) { _overrideSorting = value; }
    Camera* WorldCamera() const { return _worldCamera.Get(); }
    void SetWorldCamera(Camera* camera);
    float PlaneDistance() const { return _planeDistance; }
    void SetPlaneDistance(float distance);
    // Screen pixels per canvas unit in the screen-space modes; values not above 0 are refused.
    float ScaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float factor);

    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    const Canvas* RootCanvas() const;
    // The camera pointers and drawing see the root canvas through: none for an overlay (and
    // for a camera canvas without camera), the world camera or else the main camera for a
    // world canvas.
    Camera* EventCamera() const;
    RectTransform* GetRectTransform() const { return RectTransform::Of(GetTransform()); }

    // Enabled root canvases on active objects, in creation order.
    static std::vector<Canvas*> RootCanvases();
    // The same into a list that keeps its storage.
    static void RootCanvases(std::vector<Canvas*>& roots);
    // Fits every root screen-space canvas to the screen and its camera now.
    static void ForceUpdateCanvases();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void FitToScreen();

    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    int _sortingOrder = 0;
    bool _overrideSorting = false;
    Ref<Camera> _worldCamera;
    float _planeDistance = 100.0f;
    float _scaleFactor = 1.0f;
};

// Fades and switches off the interaction of a UI subtree. Alpha multiplies down the tree and
// interactable / blocks-raycasts are and-ed, up to a group that ignores its parent groups.
class CanvasGroup : public Behaviour {
public:
    static void RegisterType();
    float Alpha() const { return _alpha; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore) { _ignoreParentGroups = ignore; }

    // Whether the groups above (and on) an object let it be interacted with.
    static bool AllowsInteraction(const SceneObject& object);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

// A rectangular mask region met in a canvas tree.
struct CanvasMaskRegion {
    std::array<Vector3, 4> corners{};
    Rect bounds;  // x-y box of the corners, cut by the enclosing regions
    Vector2 softness;
    int parent = -1;
};

// A graphic as its canvas tree sees it.
struct CanvasElement {
    Graphic* graphic = nullptr;
    const Canvas* sortingCanvas = nullptr;
    Matrix4x4 matrix;                  // local to world
    std::array<Vector3, 4> corners{};  // world corners of its rect
    float alpha = 1.0f;                // canvas-group alpha
    int mask = -1;                     // innermost mask region, or -1
};

// The visible graphics of one root canvas in drawing order, with their inherited state. Both
// drawing and pointer raycasts read it, so they agree on what is where.
struct CanvasTree {
    const Canvas* root = nullptr;
    std::vector<CanvasElement> elements;
    std::vector<CanvasMaskRegion> masks;

    // Reuses the vectors' storage. For a raycast only the graphics that can catch a pointer
    // (raycast targets in groups that block raycasts) are taken.
    void Build(const Canvas& rootCanvas, bool raycastTargetsOnly = false);
};

}  // namespace platform
