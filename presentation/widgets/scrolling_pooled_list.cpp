/*
 * Shows a long list through a small set of pooled views. Awake finds the owner, builds the scroll
 * area and pool, and reads the element size; enabling then runs every refresh once. After that,
 * each Update turns the viewport size into a count of views and the scroll offset into a first
 * index, and a change in either leads to RefreshAllocation. That step returns views outside the
 * window to the pool, then places new ones and has the owner fill them. The owner must report a
 * changed element count through OnElementCountChanged, since Update does not resize the content.
 */
#include "presentation/widgets/scrolling_pooled_list.h"

#include <algorithm>
#include <cmath>

#include "foundation/scene/extensions_scene.h"
#include "platform/core/log.h"
#include "platform/core/types.h"
#include "platform/math/color.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_mask.h"

namespace VexloEngine {

namespace {

platform::RectTransform* MakeRectChild(const char* name, platform::Transform* parent) {
    auto* object = platform::SceneObject::Create(name, parent);
    platform::RectTransform* rect = platform::RectTransform::EnsureOn(*object);
    rect->SetLocalPosition(platform::Vector3::Zero());
    rect->SetLocalRotation(platform::Quaternion::Identity());
    rect->SetLocalScale(platform::Vector3::One());
    return rect;
}

// Counts are whole numbers of elements; a quotient too large for one saturates.
int32_t SaturatedInt(double value) {
    // NaN passes through clamp unchanged, and converting it to an integer is undefined, as it is
    // for values out of range.
    if (std::isnan(value)) return 0;
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

}  // namespace

float ScrollingPooledListBase::StartPadding() const {
    return static_cast<float>(IsVertical() ? _listPadding.top : _listPadding.left);
}

float ScrollingPooledListBase::EndPadding() const {
    return static_cast<float>(IsVertical() ? _listPadding.bottom : _listPadding.right);
}

// --- Creation ---

void ScrollingPooledListBase::Awake() {
    // The order matters: the pool puts its views under the content that CreateStructure makes, and
    // the element size can only set the content's extent once owner and content are known.
    FindOwner();
    CreateStructure();
    CreatePool();
    // The pool made here waits for this call; a pool set beforehand is started too if it has not
    // been.
    if (PrefabPool* pool = _listElementUIPool.Get(); pool && !pool->_pIsInitialised()) pool->Initialize();
    const platform::RectTransform* prefabRect =
        _listElementUIPrefab ? platform::RectTransform::Of(_listElementUIPrefab->GetTransform()) : nullptr;
    if (prefabRect) {
        const platform::Rect rect = prefabRect->Rect();
        SetListElementSize(IsVertical() ? rect.height : rect.width);
    } else {
        // The element size then stays 0, which stops RefreshContentSize and RefreshCountTarget, so
        // no views appear until SetListElementSize gets a positive value.
        platform::Log::Error(std::string(LOG_TAG) + "Awake: the element template needs a rect transform", this);
    }
    _activeElementUIs.clear();
    // The public setters can be reached before this point, and RefreshAllocation does nothing
    // until the flag is set.
    _hasActiveElementUIs = true;
}

// Runs only from Awake, so a later change to _owner has no effect. For a scene object the first
// component that implements IOwner wins; with no match the owner stays null and the list counts as
// empty.
void ScrollingPooledListBase::FindOwner() {
    _ownerInt = nullptr;
    platform::Object* owner = _owner.Get();
    if (auto* object = dynamic_cast<platform::SceneObject*>(owner)) {
        for (platform::Component* component : object->GetComponents<platform::Component>())
            if (auto* found = dynamic_cast<IOwner*>(component)) {
                _ownerInt = found;
                return;
            }
        return;
    }
    // A cross-cast from the object's own type to the interface; a null reference simply gives
    // null.
    _ownerInt = dynamic_cast<IOwner*>(owner);
}

// Parts that are already set are kept, and only the missing ones are made. The scroll area comes
// first because it is the content's parent and carries the scroll component.
void ScrollingPooledListBase::CreateStructure() {
    if (!_scrollRectTrans) {
        platform::RectTransform* area = MakeRectChild("ScrollRect", GetTransform());
        area->SetPivot(VECTOR2_CENTRE);
        area->SetAnchorMin(VECTOR2_BOTTOM_LEFT);
        area->SetAnchorMax(VECTOR2_TOP_RIGHT);
        area->SetOffsetMin(platform::Vector2::Zero());
        area->SetOffsetMax(platform::Vector2::Zero());
        _scrollRectTrans = area;
    }
    if (!_contentTrans) {
        platform::RectTransform* content = MakeRectChild("Content", _scrollRectTrans.Get());
        // The content is pinned to the edge where the list starts and stretched across the other
        // axis, so a larger extent grows it away from that edge. The offset read by
        // RefreshFirstElement is therefore 0 at the start of the list.
        content->SetPivot(IsVertical() ? VECTOR2_TOP : VECTOR2_LEFT);
        content->SetAnchorMin(IsVertical() ? VECTOR2_TOP_LEFT : VECTOR2_BOTTOM_LEFT);
        content->SetAnchorMax(IsVertical() ? VECTOR2_TOP_RIGHT : VECTOR2_TOP_LEFT);
        content->SetOffsetMin(platform::Vector2::Zero());
        content->SetOffsetMax(platform::Vector2::Zero());
        content->GetSceneObject()->AddComponent<platform::Image>()->SetColor(platform::Color(0.0f, 0.0f, 0.0f, 0.0f));
        _contentTrans = content;
    }
    if (!_scrollRect) {
        auto* scroll = _scrollRectTrans->GetSceneObject()->AddComponent<platform::ScrollRect>();
        // The axis is set only on a scroll component made here; one supplied from outside keeps
        // its own flags.
        scroll->SetVertical(IsVertical());
        scroll->SetHorizontal(!IsVertical());
        _scrollRect = scroll;
    }
    // Applied to a supplied scroll component as well, so that it moves the same content the list
    // measures.
    _scrollRect->SetViewport(_scrollRectTrans.Get());
    _scrollRect->SetContent(_contentTrans.Get());
    auto* mask = Extensions::EnsureComponent<platform::RectMask>(_scrollRect->Viewport()->GetSceneObject());
    if (mask && _maskSoftness > 0) {
        const float softness = static_cast<float>(_maskSoftness);
        // Softness applies along the scroll axis only, so the side edges stay sharp.
        mask->SetSoftness(IsVertical() ? platform::Vector2(0.0f, softness) : platform::Vector2(softness, 0.0f));
    }
}

void ScrollingPooledListBase::CreatePool() {
    // A supplied pool keeps its own settings and gets no subscriptions below, so ShowView does not
    // run for its views.
    if (_listElementUIPool) return;
    if (!_contentTrans) {
        platform::Log::Error("Must create UI structure first", this);
        return;
    }
    auto* object = platform::SceneObject::Create("ElementPool", GetTransform());
    object->GetTransform()->SetLocalPosition(platform::Vector3::Zero());
    object->GetTransform()->SetLocalRotation(platform::Quaternion::Identity());
    object->GetTransform()->SetLocalScale(platform::Vector3::One());
    auto* pool = object->AddComponent<PrefabPool>();
    // Nothing may start the pool before the settings below are complete; Awake starts it
    // afterwards.
    pool->_initType = EInitializeType::MANUAL;
    pool->_prefabs = {{_listElementUIPrefab, _listElementUIPoolSize}};
    pool->_instanceName = "Element";
    // Views are children of the content, so they scroll with it and PlaceElement can measure from
    // its edge.
    pool->_instanceContainerOverride = _contentTrans.Get();
    pool->_isEnableDefaultInstanceStateSetting = false;
    pool->_isShuffleInstances = false;
    pool->_isCreateOffline = false;
    // An exhausted pool gives null and RefreshAllocation leaves that element without a view: 4
    // copies for a window of 6 show elements 0 to 3.
    pool->_onInstantiateFailed = PrefabPool::EInstantiateFailedPolicy::FAIL;
    _onAllocated = platform::ScopedSubscription(pool->_OnSetInstanceStateAllocated,
                                                [](platform::SceneObject* view) { ShowView(view, true); });
    _onFree = platform::ScopedSubscription(pool->_OnSetInstanceStateFree,
                                           [](platform::SceneObject* view) { ShowView(view, false); });
    _listElementUIPool = pool;
}

void ScrollingPooledListBase::ShowView(platform::SceneObject* view, bool shown) {
    if (!view) return;
    // Switching the canvas off keeps the view's object, and what it runs, alive. The pool makes
    // its copies inactive, so a canvas view's object is woken the first time it is shown.
    if (auto* canvas = view->GetComponent<platform::Canvas>()) {
        canvas->SetEnabled(shown);
        if (shown && !view->ActiveSelf()) view->SetActive(true);
    } else {
        view->SetActive(shown);
    }
}

// --- Refreshes ---

void ScrollingPooledListBase::OnEnable() { FullRefresh(); }

// The viewport is measured each frame because layout can resize it at any time. Both calls end
// early when their value is unchanged, so an idle list does no allocation work.
void ScrollingPooledListBase::Update() {
    RefreshViewportSize();
    RefreshFirstElement();
}

void ScrollingPooledListBase::FullRefresh() {
    RefreshViewportSize();
    RefreshContentSize();
    RefreshFirstElement();
    RefreshCountTarget();
    // The setters reached above skip RefreshAllocation when their value has not changed, so it is
    // called here regardless. Views already in the window are kept.
    RefreshAllocation();
}

void ScrollingPooledListBase::FullReset() {
    for (ActiveElementUI& slot : _activeElementUIs)
        if (slot._idx >= 0) ReleaseSlot(slot);
    // The released slots are empty by now, and dropping them lets the refresh start from nothing.
    _activeElementUIs.clear();
    FullRefresh();
}

void ScrollingPooledListBase::OnElementCountChanged() {
    RefreshContentSize();
    RefreshFirstElement();
    // The first index often stays the same when the count changes, and SetActiveFirst then returns
    // early. Going from 20 elements to 3 at the top keeps first at 0, and only this call releases
    // elements 3 to 5.
    RefreshAllocation();
}

void ScrollingPooledListBase::RefreshViewportSize() {
    const platform::RectTransform* viewport = _scrollRect ? _scrollRect->Viewport() : _scrollRectTrans.Get();
    if (!viewport) return;
    const platform::Rect rect = viewport->Rect();
    SetViewportSize(IsVertical() ? rect.height : rect.width);
}

void ScrollingPooledListBase::SetViewportSize(float newSize) {
    // Exact comparison is enough here: it only saves work when the same measurement comes back.
    if (newSize == _viewportSize) return;
    _viewportSize = newSize;
    RefreshCountTarget();
}

void ScrollingPooledListBase::RefreshContentSize() {
    // The negated comparison also turns away a NaN size.
    if (!_ownerInt || !(_listElementSize > 0.0f) || !_contentTrans) return;
    // The stride counts a gap after every element, so the one after the last is taken off. With
    // size 100, spacing 10, 20 elements and padding 5 and 7 this is 2200 + 5 - 10 + 7 = 2202.
    const float extent = Stride() * static_cast<float>(ElementCount()) + StartPadding() - _listElementSpacing + EndPadding();
    _contentTrans->SetSizeWithCurrentAnchors(IsVertical() ? platform::RectAxis::Vertical : platform::RectAxis::Horizontal,
                                             extent);
}

void ScrollingPooledListBase::RefreshFirstElement() {
    if (!_contentTrans) return;
    const platform::Vector2 position = _contentTrans->AnchoredPosition();
    // Scrolling forward moves a vertical content up, to positive y, and a horizontal one left, to
    // negative x; both give a growing offset.
    const float offset = IsVertical() ? position.y : -position.x;
    // A partly visible first element needs its view too: the floor, not the ceiling.
    const int32_t first = Stride() > 0.0f ? SaturatedInt(std::floor(static_cast<double>(offset) / Stride())) : 0;
    // Subtracted as doubles, so a saturated index cannot overflow. At offset 250 with stride 100
    // and a margin of 1 the result is 2 - 1 = 1.
    SetActiveFirst(SaturatedInt(static_cast<double>(first) - _listElementAllocPadding));
}

void ScrollingPooledListBase::SetActiveFirst(int32_t newActiveFirst) {
    // The upper limit is applied last, so an empty list gives -1 rather than 0. RefreshAllocation
    // reads -1 as nothing to show.
    const int32_t first = std::min(std::max(newActiveFirst, 0), ElementCount() - 1);
    if (first == _activeElementFirst) return;
    _activeElementFirst = first;
    RefreshAllocation();
}

void ScrollingPooledListBase::RefreshCountTarget() {
    if (!(_listElementSize > 0.0f) || !(_viewportSize > 0.0f)) return;
    const double visible = std::ceil(static_cast<double>(_viewportSize) / Stride());
    // The extra one covers a window that starts partway into an element: 250 over a stride of 100
    // needs 3 views when aligned, but 4 from offset 60. A margin of 1 on both sides makes it 3 + 2
    // + 1 = 6.
    SetActiveCountTarget(SaturatedInt(visible + 2.0 * _listElementAllocPadding + 1.0));
}

void ScrollingPooledListBase::SetActiveCountTarget(int32_t newActiveCount) {
    // A target above the element count is fine, as RefreshAllocation limits it to what remains.
    const int32_t target = std::max(newActiveCount, 0);
    if (target == _activeElementCountTarget) return;
    _activeElementCountTarget = target;
    RefreshAllocation();
}

void ScrollingPooledListBase::SetListElementSize(float newSize) {
    if (newSize == _listElementSize) return;
    _listElementSize = newSize;
    // The content is resized before the views are recounted. Neither call moves views that are
    // already placed.
    RefreshContentSize();
    RefreshCountTarget();
}

void ScrollingPooledListBase::ReleaseSlot(ActiveElementUI& slot) {
    platform::SceneObject* view = slot._go.Get();
    // The owner is told while the view is still out of the pool and the slot still knows its
    // index. It is told even if the view reference has become null.
    if (_ownerInt) _ownerInt->UninitialiseElementUI(view, slot._idx);
    // Reset before the view goes back, so the slot no longer refers to a view that the pool may
    // hand out again.
    slot = ActiveElementUI{};
    if (PrefabPool* pool = _listElementUIPool.Get(); pool && view) pool->ReturnToPool(view);
}

// Brings the slots in line with the window of first index and count target. Moving from 0-5 to 1-6
// releases 0, keeps 1 to 5 and allocates only 6. The owner's callbacks run inside these loops, so
// they must not cause another refresh.
void ScrollingPooledListBase::RefreshAllocation() {
    if (!_ownerInt || !_hasActiveElementUIs) return;
    const int32_t first = _activeElementFirst;
    const int32_t count = ElementCount();
    // Limiting the count before adding avoids overflow with a huge target and stops at the last
    // element: first 16 of 20 with a target of 6 gives 16 + 4 - 1 = 19.
    const int32_t last = first + std::min(_activeElementCountTarget, count - first) - 1;

    bool kept = false;
    int32_t keptMin = 0;
    int32_t keptMax = 0;
    for (ActiveElementUI& slot : _activeElementUIs) {
        if (slot._idx < 0) continue;
        if (slot._idx < first || slot._idx > last) {
            // All releases come before the first allocation, so a tight pool can reuse these views
            // in the same pass.
            ReleaseSlot(slot);
            continue;
        }
        keptMin = kept ? std::min(keptMin, slot._idx) : slot._idx;
        keptMax = kept ? std::max(keptMax, slot._idx) : slot._idx;
        kept = true;
    }
    // No element has index -1: an empty list allocates nothing.
    PrefabPool* pool = _listElementUIPool.Get();
    for (int32_t i = std::max(first, 0); pool && first >= 0 && i <= last; ++i) {
        // The kept indices are treated as one run, so its two ends are enough to tell which
        // elements need no new view.
        if (kept && i >= keptMin && i <= keptMax) continue;
        platform::SceneObject* view = pool->AllocateFromPool();
        if (!view) continue;
        // Placed before the owner fills it, so the owner gets a view that already has its final
        // position and size.
        PlaceElement(*view, i);
        _ownerInt->InitialiseElementUI(view, i);
        // Refilling emptied slots means the slots are not in index order: after a step forward,
        // element 6 can sit where element 0 was.
        auto empty = std::find_if(_activeElementUIs.begin(), _activeElementUIs.end(),
                                  [](const ActiveElementUI& slot) { return slot._idx < 0; });
        if (empty != _activeElementUIs.end())
            *empty = ActiveElementUI{view, i};
        else
            _activeElementUIs.push_back(ActiveElementUI{view, i});
    }
    // Slots left empty by a shrinking window are dropped. Going backwards, an erase shifts only
    // entries that were already checked.
    for (std::size_t s = _activeElementUIs.size(); s-- > 0;)
        if (_activeElementUIs[s]._idx < 0) _activeElementUIs.erase(_activeElementUIs.begin() + static_cast<std::ptrdiff_t>(s));
}

void ScrollingPooledListBase::PlaceElement(platform::SceneObject& view, int32_t elementIdx) const {
    platform::RectTransform* rect = platform::RectTransform::EnsureOn(view);
    // Stretches the view across the list. The padding on the far side is used as a raw offset with
    // its sign kept.
    if (_setElementAnchoring) {
        if (IsVertical()) {
            rect->SetAnchorMin(VECTOR2_TOP_LEFT);
            rect->SetAnchorMax(VECTOR2_TOP_RIGHT);
            rect->SetOffsetMin({static_cast<float>(_listPadding.left), 0.0f});
            rect->SetOffsetMax({static_cast<float>(_listPadding.right), 0.0f});
        } else {
            rect->SetAnchorMin(VECTOR2_BOTTOM_LEFT);
            rect->SetAnchorMax(VECTOR2_TOP_LEFT);
            rect->SetOffsetMin({0.0f, static_cast<float>(_listPadding.bottom)});
            rect->SetOffsetMax({0.0f, static_cast<float>(_listPadding.top)});
        }
    }
    // Comes last because the offsets above also touch the scroll axis. Element 2 with stride 110
    // and start padding 5 lies 225 from the edge.
    rect->SetInsetAndSizeFromParentEdge(IsVertical() ? platform::RectEdge::Top : platform::RectEdge::Left,
                                        Stride() * static_cast<float>(elementIdx) + StartPadding(), _listElementSize);
}

// --- Queries ---

void ScrollingPooledListBase::ForEachActiveElement(
    const std::function<void(platform::SceneObject*, int32_t)>& action) const {
    // Runs directly over the slots, so the action must not refresh the list. The order is that of
    // the slots, not of the indices.
    for (const ActiveElementUI& slot : _activeElementUIs) action(slot._go.Get(), slot._idx);
}

float ScrollingPooledListBase::GetElementPosition(int32_t elementIdx) const {
    const float position = Stride() * static_cast<float>(elementIdx) + StartPadding();
    // Y points up, so vertical elements lie below the content's top edge: element 2 with stride
    // 110 and padding 5 is at -225.
    return IsVertical() ? -position : position;
}

void ScrollingPooledListBase::FreeElementUI(platform::SceneObject* elementUI) {
    // Goes straight to the pool; unlike ReleaseSlot, it does not tell the owner.
    if (PrefabPool* pool = _listElementUIPool.Get(); pool && elementUI) pool->ReturnToPool(elementUI);
}

void ScrollingPooledListBase::RegisterType() {
    platform::Types::Record<Padding>("VexloEngine.ScrollingPooledListBase.Padding")
        .Field("left", &Padding::left)
        .Field("right", &Padding::right)
        .Field("top", &Padding::top)
        .Field("bottom", &Padding::bottom);
    // Only settings and references are registered. Sizes, window and slots are left out, since the
    // refreshes derive them again.
    platform::Types::Class<ScrollingPooledListBase, platform::Behaviour>("VexloEngine.ScrollingPooledListBase")
        .Field("_owner", &ScrollingPooledListBase::_owner)
        .Field("_listElementUIPrefab", &ScrollingPooledListBase::_listElementUIPrefab)
        .Field("_listElementUIPoolSize", &ScrollingPooledListBase::_listElementUIPoolSize)
        .Field("_listPadding", &ScrollingPooledListBase::_listPadding)
        .Field("_listElementSpacing", &ScrollingPooledListBase::_listElementSpacing)
        .Field("_listElementAllocPadding", &ScrollingPooledListBase::_listElementAllocPadding)
        .Field("_maskSoftness", &ScrollingPooledListBase::_maskSoftness)
        .Field("_setElementAnchoring", &ScrollingPooledListBase::_setElementAnchoring)
        .Field("_scrollRectTrans", &ScrollingPooledListBase::_scrollRectTrans)
        .Field("_contentTrans", &ScrollingPooledListBase::_contentTrans)
        .Field("_scrollRect", &ScrollingPooledListBase::_scrollRect)
        .Field("_listElementUIPool", &ScrollingPooledListBase::_listElementUIPool);
}

void HorizontalScrollingPooledList::RegisterType() {
    platform::Types::Class<HorizontalScrollingPooledList, ScrollingPooledListBase>(
        "VexloEngine.HorizontalScrollingPooledList");
}

void VerticalScrollingPooledList::RegisterType() {
    platform::Types::Class<VerticalScrollingPooledList, ScrollingPooledListBase>(
        "VexloEngine.VerticalScrollingPooledList");
}

}  // namespace VexloEngine
