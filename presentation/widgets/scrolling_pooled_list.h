/*
 * Declares a list that scrolls along one axis and recycles its views; two small subclasses choose
 * the axis. The owner supplies the element count and fills views through IOwner, while the list
 * decides which indices have one. Settings belong in place before Awake, which reads them to build
 * the structure and pool. The measured sizes, first index and count target then define the window
 * that the slots follow.
 */
#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "app/pools/prefab_pool.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "platform/math/vector2.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace VexloEngine {

// A scrolling list of any length that keeps views only for the elements in and near the
// visible window; views come from a pool and are filled by the list's owner.
class ScrollingPooledListBase : public platform::Behaviour {
public:
    static constexpr std::string_view LOG_TAG = "[ScrollingPooledListBase] ";
    // Anchors and pivots as fractions of a rect, with x to the right and y up.
    static constexpr platform::Vector2 VECTOR2_CENTRE{0.5f, 0.5f};
    static constexpr platform::Vector2 VECTOR2_BOTTOM_LEFT{0.0f, 0.0f};
    static constexpr platform::Vector2 VECTOR2_LEFT{0.0f, 0.5f};
    static constexpr platform::Vector2 VECTOR2_TOP_LEFT{0.0f, 1.0f};
    static constexpr platform::Vector2 VECTOR2_TOP{0.5f, 1.0f};
    static constexpr platform::Vector2 VECTOR2_TOP_RIGHT{1.0f, 1.0f};

    // The list calls these in the middle of its refreshes, so an implementation must not refresh
    // the list from them.
    class IOwner {
    public:
        virtual ~IOwner() = default;
        // Asked again at each use and not stored, but the list resizes only when told or fully
        // refreshed.
        virtual int32_t _pElementCount() const = 0;
        // The view may have shown another element before, so everything that depends on the index
        // must be set.
        virtual void InitialiseElementUI(platform::SceneObject* elementUI, int32_t elementIdx) = 0;
        virtual void UninitialiseElementUI(platform::SceneObject* elementUI, int32_t elementIdx) = 0;
    };

    struct ActiveElementUI {
        platform::Ref<platform::SceneObject> _go;
        int32_t _idx = -1;  // -1: an empty slot
    };

    // Along the scroll axis the padding lengthens the content; across it, the values become the
    // view's offsets.
    struct Padding {
        int32_t left = 0;
        int32_t right = 0;
        int32_t top = 0;
        int32_t bottom = 0;
    };

    // Settings.
    platform::Ref<platform::Object> _owner;  // a component implementing IOwner, or an object carrying one
    // Its height or width, by axis, is read in Awake as the size of every element.
    platform::Ref<platform::SceneObject> _listElementUIPrefab;
    // Limits how many views the list's own pool can show at once, so it should be at least the
    // count target.
    int32_t _listElementUIPoolSize = 0;
    Padding _listPadding;
    float _listElementSpacing = 0.0f;
    // Spare elements kept on each side of the window, adding twice this to the count target.
    int32_t _listElementAllocPadding = 0;
    // Zero leaves the mask's softness as it is.
    int32_t _maskSoftness = 0;
    // When false, views keep their own anchoring across the list and are placed only along the
    // scroll axis.
    bool _setElementAnchoring = true;
    // Made at creation when not set.
    platform::Ref<platform::RectTransform> _scrollRectTrans;
    platform::Ref<platform::RectTransform> _contentTrans;
    platform::Ref<platform::ScrollRect> _scrollRect;
    platform::Ref<PrefabPool> _listElementUIPool;

    // 0 horizontal, 1 vertical.
    virtual int _pScrollAxis() const = 0;

    platform::ScrollRect* _pScrollRect() const { return _scrollRect.Get(); }
    float _pListElementSize() const { return _listElementSize; }
    // -1 when the list has no elements.
    int32_t _pActiveElementFirst() const { return _activeElementFirst; }
    // The number wanted, before it is limited by the elements left and the pool.
    int32_t _pActiveElementCountTarget() const { return _activeElementCountTarget; }

    void ManualRefresh() { FullRefresh(); }
    // Every view goes back (the owner told), then every element of the window gets a fresh one.
    void FullReset();
    void OnElementCountChanged();
    void ForEachActiveElement(const std::function<void(platform::SceneObject*, int32_t)>& action) const;

    void SetListElementSize(float newSize);
    // Holds only until the next Update, which measures the viewport again.
    void SetViewportSize(float newSize);
    void SetActiveFirst(int32_t newActiveFirst);
    void SetActiveCountTarget(int32_t newActiveCount);
    // The content offset of the element's leading edge (negative for the vertical form).
    float GetElementPosition(int32_t elementIdx) const;
    void FreeElementUI(platform::SceneObject* elementUI);

    static void RegisterType();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    bool IsVertical() const { return _pScrollAxis() == 1; }
    int32_t ElementCount() const { return _ownerInt ? _ownerInt->_pElementCount() : 0; }
    // Distance between the leading edges of neighbouring elements.
    float Stride() const { return _listElementSize + _listElementSpacing; }
    float StartPadding() const;
    float EndPadding() const;
    void FindOwner();
    void CreateStructure();
    void CreatePool();
    void FullRefresh();
    void RefreshViewportSize();
    void RefreshContentSize();
    void RefreshFirstElement();
    void RefreshCountTarget();
    void RefreshAllocation();
    void ReleaseSlot(ActiveElementUI& slot);
    void PlaceElement(platform::SceneObject& view, int32_t elementIdx) const;
    static void ShowView(platform::SceneObject* view, bool shown);

    // A plain pointer looked up once in Awake, so the owner has to outlive the list's use of it.
    IOwner* _ownerInt = nullptr;
    // Holds no empty slots between refreshes.
    std::vector<ActiveElementUI> _activeElementUIs;
    bool _hasActiveElementUIs = false;
    float _viewportSize = 0.0f;
    float _listElementSize = 0.0f;
    int32_t _activeElementFirst = 0;
    int32_t _activeElementCountTarget = 0;
    platform::ScopedSubscription _onAllocated;
    platform::ScopedSubscription _onFree;
};

class HorizontalScrollingPooledList : public ScrollingPooledListBase {
public:
    static constexpr std::string_view LOG_TAG = "[HorizontalScrollingPooledList] ";
    int _pScrollAxis() const override { return 0; }
    static void RegisterType();
};

class VerticalScrollingPooledList : public ScrollingPooledListBase {
public:
    static constexpr std::string_view LOG_TAG = "[VerticalScrollingPooledList] ";
    int _pScrollAxis() const override { return 1; }
    static void RegisterType();
};

}  // namespace VexloEngine
