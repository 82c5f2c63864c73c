/*
 * Turns touches or the mouse into press, drag, click, scroll, selection and submit events on scene
 * objects. DispatchFrame refits the canvases and lets the first enabled event system read its
 * input, raycast the UI and take its pointers through Press, Move and Release. State is kept per
 * pointer id between frames, along with a set of pointers whose raycast is out of date and is
 * redone on demand. Handlers run in the middle of this and may call back in, so flags guard the
 * selection and the pointer entries while they are in use.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/types.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"

namespace platform {
namespace {

// In the order the systems were enabled; the front one is the current one. The pointers are
// non-owning and leave the list in OnDisable.
std::vector<EventSystem*>& EnabledSystems() {
    static std::vector<EventSystem*> systems;
    return systems;
}

// Input reads through an input source, or Input itself without one.
int TouchCountOf(BaseInput* in) { return in ? in->TouchCount() : Input::TouchCount(); }
Touch TouchOf(BaseInput* in, int i) { return in ? in->GetTouch(i) : Input::GetTouch(i); }
bool MousePresentOf(BaseInput* in) { return in ? in->MousePresent() : Input::MousePresent(); }
Vector2 MousePositionOf(BaseInput* in) { return in ? in->MousePosition() : Vector2(Input::MousePosition()); }
Vector2 ScrollOf(BaseInput* in) { return in ? in->MouseScrollDelta() : Input::MouseScrollDelta(); }
// Only button 0 is read, which is why ProcessMouse reports PointerButton::Left.
bool ButtonDownOf(BaseInput* in) { return in ? in->GetMouseButtonDown(0) : Input::GetMouseButtonDown(0); }
bool ButtonUpOf(BaseInput* in) { return in ? in->GetMouseButtonUp(0) : Input::GetMouseButtonUp(0); }
bool ButtonHeldOf(BaseInput* in) { return in ? in->GetMouseButton(0) : Input::GetMouseButton(0); }
bool KeyDownOf(BaseInput* in, KeyCode key) { return in ? in->GetKeyDown(key) : Input::GetKeyDown(key); }

// A raycast result together with the sort keys that callers of RaycastAll do not get to see.
struct Hit {
    RaycastResult result;
    bool overlay = false;
    float cameraDepth = 0.0f;
    std::uint64_t rootOrder = 0;  // the root canvas's creation index
};

// Topmost first.
bool Above(const Hit& a, const Hit& b) {
    // Anything on an overlay canvas beats anything seen through a camera, whatever the sorting
    // orders are.
    if (a.overlay != b.overlay) return a.overlay;
    if (!a.overlay && a.cameraDepth != b.cameraDepth) return a.cameraDepth > b.cameraDepth;
    if (a.result.sortingOrder != b.result.sortingOrder) return a.result.sortingOrder > b.result.sortingOrder;
    // Within one root canvas the drawing order decides before distance is looked at, so a tilted
    // world canvas is still picked in the order it is drawn.
    if (a.rootOrder == b.rootOrder) return a.result.depth > b.result.depth;
    // Between different camera canvases of equal order the nearer hit wins; if that ties as well,
    // the canvas created later does.
    if (!a.overlay && a.result.distance != b.result.distance) return a.result.distance < b.result.distance;
    return a.rootOrder > b.rootOrder;
}

}  // namespace

void BaseInput::RegisterType() { Types::Class<BaseInput, Behaviour>("platform.BaseInput"); }

void StandaloneInputModule::RegisterType() {
    Types::Class<StandaloneInputModule, Behaviour>("platform.StandaloneInputModule")
        .Field("_inputOverride", &StandaloneInputModule::_inputOverride);
}

void EventSystem::RegisterType() {
    Types::Class<EventSystem, Behaviour>("platform.EventSystem").Field("_dragThreshold", &EventSystem::_dragThreshold);
}

bool ExecuteEvents::Receives(const Component& component) {
    if (component.IsDestroyRequested()) return false;
    const auto* behaviour = dynamic_cast<const Behaviour*>(&component);
    // A component that is not a Behaviour has no enabled state to test, so it receives events.
    return !behaviour || behaviour->IsActiveAndEnabled();
}

Vector2 BaseInput::MousePosition() { return Vector2(Input::MousePosition()); }
Vector2 BaseInput::MouseScrollDelta() { return Input::MouseScrollDelta(); }
bool BaseInput::MousePresent() { return Input::MousePresent(); }
bool BaseInput::GetMouseButton(int button) { return Input::GetMouseButton(button); }
bool BaseInput::GetMouseButtonDown(int button) { return Input::GetMouseButtonDown(button); }
bool BaseInput::GetMouseButtonUp(int button) { return Input::GetMouseButtonUp(button); }
int BaseInput::TouchCount() { return Input::TouchCount(); }
Touch BaseInput::GetTouch(int index) { return Input::GetTouch(index); }
bool BaseInput::GetKeyDown(KeyCode key) { return Input::GetKeyDown(key); }

// The override comes first, then a BaseInput on the same object. The result may be null, in which
// case the helpers above read Input directly.
BaseInput* StandaloneInputModule::GetInput() const {
    if (BaseInput* input = _inputOverride.Get()) return input;
    return GetComponent<BaseInput>();
}

EventSystem* EventSystem::Current() {
    const auto& systems = EnabledSystems();
    return systems.empty() ? nullptr : systems.front();
}

void EventSystem::OnEnable() {
    auto& systems = EnabledSystems();
    // The search keeps a system from being listed twice, and a system enabled again goes to the
    // back.
    if (std::find(systems.begin(), systems.end(), this) == systems.end()) systems.push_back(this);
}

void EventSystem::OnDisable() {
    std::erase(EnabledSystems(), this);
    // A press in progress does not survive switching the event system off. A handler may do
    // that while the pointers are being processed; they are dropped once that is over.
    if (_processing) {
        // The pointer functions hold a reference into _pointers while handlers run, so clearing it
        // now would leave them with a destroyed entry. Process clears it when it is done.
        _dropPointers = true;
    } else {
        _pointers.clear();
        _staleRaycasts.clear();
    }
    SetSelectedGameObject(nullptr);
}

void EventSystem::SetSelectedGameObject(SceneObject* object) {
    // Stops a select or deselect handler from changing the selection again while the two calls
    // below are still under way.
    if (_selecting) {
        Log::Error("[EventSystem] SetSelectedGameObject: called while the selection is changing", this);
        return;
    }
    if (_selected.Get() == object) return;
    _selecting = true;
    BaseEventData data{this};
    SceneObject* old = _selected.Get();
    // Set before the handlers run, so both of them already see the new selection. The old object
    // is fetched first because this overwrites it.
    _selected = object;
    ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
    ExecuteEvents::Execute<ISelectHandler>(object, [&](ISelectHandler& h) { h.OnSelect(data); });
    _selecting = false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    const PointerEventData* data = GetPointerData(pointerId);
    return data && data->pointerCurrentRaycast.IsValid();
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) {
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end()) return nullptr;
    // Redoes the raycast that a motionless pointer skipped, so the caller learns what is under it
    // now even if the UI has moved since.
    if (_staleRaycasts.contains(pointerId)) Raycast(it->second);
    return &it->second;
}

void EventSystem::RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& results) {
    results.clear();
    std::vector<Hit> hits;
    const std::vector<Canvas*> roots = Canvas::RootCanvases();
    // Only grows, so the trees keep their vectors' storage from one raycast to the next. Slots
    // past the current number of roots are not read.
    if (_trees.size() < roots.size()) _trees.resize(roots.size());
    for (std::size_t c = 0; c < roots.size(); ++c) {
        const Canvas& canvas = *roots[c];
        const Camera* camera = canvas.EventCamera();
        // A screen-space canvas without a camera counts as an overlay. A world canvas without one
        // does not, and is skipped by the next test.
        const bool overlay = canvas.GetRenderMode() != RenderMode::WorldSpace && !camera;
        if (!overlay && (!camera || !camera->IsActiveAndEnabled() || !camera->PixelRect().Contains(screenPosition)))
            continue;
        CanvasTree& tree = _trees[c];
        tree.Build(canvas, true);
        const Ray ray = RectTransformUtility::ScreenPointToRay(camera, screenPosition);
        _maskHits.assign(tree.masks.size(), 0);
        // Regions are listed parent first, so the parent's answer is known when a child needs it.
        for (std::size_t m = 0; m < tree.masks.size(); ++m) {
            const CanvasMaskRegion& region = tree.masks[m];
            float distance = 0.0f;
            const bool parentHit = region.parent < 0 || _maskHits[static_cast<std::size_t>(region.parent)];
            _maskHits[m] = parentHit && RectTransformUtility::RayHitsCorners(region.corners, ray, distance);
        }
        for (std::size_t i = 0; i < tree.elements.size(); ++i) {
            const CanvasElement& e = tree.elements[i];
            // Testing the innermost region is enough, since its entry is set only if the enclosing
            // regions were hit as well.
            if (e.mask >= 0 && !_maskHits[static_cast<std::size_t>(e.mask)]) continue;
            float distance = 0.0f;
            if (!RectTransformUtility::RayHitsCorners(e.corners, ray, distance)) continue;
            Hit hit;
            hit.overlay = overlay;
            hit.cameraDepth = camera ? camera->Depth() : 0.0f;
            hit.rootOrder = canvas.CreationIndex();
            hit.result.gameObject = e.graphic->GetSceneObject();
            hit.result.graphic = e.graphic;
            // This is the root canvas, while the sorting order below comes from the nearest canvas
            // that overrides sorting, or else the root.
            hit.result.canvas = roots[c];
            hit.result.distance = distance;
            hit.result.sortingOrder = e.sortingCanvas->SortingOrder();
            // The index in the tree's drawing order. The tree holds only raycast targets here, so
            // it is not an index among all graphics, but a higher one is still drawn later.
            hit.result.depth = static_cast<int>(i);
            hit.result.screenPosition = screenPosition;
            hit.result.worldPosition = ray.GetPoint(distance);
            hits.push_back(std::move(hit));
        }
    }
    // Above puts the topmost hit first, and Raycast relies on that when it takes the front one.
    std::stable_sort(hits.begin(), hits.end(), Above);
    for (Hit& hit : hits) results.push_back(std::move(hit.result));
}

void EventSystem::DispatchFrame() {
    // Has to come first, so that the raycasts test the canvases where the current screen and
    // camera place them.
    Canvas::ForceUpdateCanvases();
    if (EventSystem* system = Current()) system->Process();
}

void EventSystem::Process() {
    const auto* module = GetComponent<StandaloneInputModule>();
    BaseInput* input = module ? module->GetInput() : nullptr;
    _processing = true;
    // Touches take precedence: the mouse is read only when there are none. A handler may disable
    // the system at any step, so _dropPointers is tested before each one.
    const int count = TouchCountOf(input);
    for (int i = 0; i < count && !_dropPointers; ++i) ProcessTouch(TouchOf(input, i));
    if (count == 0 && !_dropPointers && MousePresentOf(input)) ProcessMouse(input);
    if (!_dropPointers) ProcessSubmit(input);
    _processing = false;
    if (_dropPointers) {
        _pointers.clear();
        _staleRaycasts.clear();
        _dropPointers = false;
    }
}

PointerEventData& EventSystem::Pointer(int pointerId, bool& created) {
    auto [it, inserted] = _pointers.try_emplace(pointerId);
    // Tells the caller that there is no earlier position to measure a delta from.
    created = inserted;
    it->second.pointerId = pointerId;
    it->second.eventSystem = this;
    return it->second;
}

void EventSystem::Raycast(PointerEventData& data) {
    // Taken off the stale set here, so both the per-frame path and GetPointerData leave the
    // pointer marked as up to date.
    _staleRaycasts.erase(data.pointerId);
    RaycastAll(data.position, _hits);
    data.pointerCurrentRaycast = _hits.empty() ? RaycastResult{} : _hits.front();
}

// A raycast rebuilds the canvas trees, so a pointer with nothing new is only marked stale and pays
// for it when someone asks.
void EventSystem::RaycastWhen(bool needed, PointerEventData& data) {
    if (needed)
        Raycast(data);
    else
        _staleRaycasts.insert(data.pointerId);
}

void EventSystem::ProcessTouch(const Touch& touch) {
    bool created = false;
    PointerEventData& data = Pointer(touch.fingerId, created);
    data.delta = created ? Vector2::Zero() : touch.position - data.position;
    data.position = touch.position;
    data.button = PointerButton::Left;
    const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    // A touch that rests in place needs no raycast; one that appears, moves or ends does, because
    // Press and Release act on what is under it.
    RaycastWhen(created || released || touch.phase == TouchPhase::Began || data.delta.SqrMagnitude() > 0.0f, data);
    // A touch first seen after its Began phase is pressed too. One that begins and ends within a
    // single frame gets Press and then Release.
    if (touch.phase == TouchPhase::Began || created) Press(data);
    if (released) {
        // A canceled touch still sends pointer-up and end-drag, but no click.
        Release(data, touch.phase == TouchPhase::Canceled);
        // The data reference is dead after this, so the next line takes the id from the touch.
        _pointers.erase(touch.fingerId);
        _staleRaycasts.erase(touch.fingerId);
    } else {
        Move(data);
    }
}

void EventSystem::ProcessMouse(BaseInput* input) {
    bool created = false;
    // The mouse uses pointer id -1. Its entry is kept after a release, unlike a touch's, so the
    // next delta has a position to start from.
    PointerEventData& data = Pointer(-1, created);
    const Vector2 position = MousePositionOf(input);
    data.delta = created ? Vector2::Zero() : position - data.position;
    data.position = position;
    data.button = PointerButton::Left;
    const bool down = ButtonDownOf(input);
    const bool up = ButtonUpOf(input);
    const Vector2 scroll = ScrollOf(input);
    // Scrolling also needs a fresh raycast, because the event goes to the object under the
    // pointer.
    RaycastWhen(created || down || up || scroll.SqrMagnitude() > 0.0f || data.delta.SqrMagnitude() > 0.0f, data);
    if (down) Press(data);
    // On a release frame Move is skipped, and Release does its own drag distance check instead.
    if (up)
        Release(data, false);
    else if (ButtonHeldOf(input))
        Move(data);
    if (scroll.SqrMagnitude() > 0.0f) {
        // Holds a value only during the handler call, so later events of this pointer do not carry
        // an old scroll.
        data.scrollDelta = scroll;
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(data.pointerCurrentRaycast.gameObject.Get(),
                                                        [&](IScrollHandler& h) { h.OnScroll(data); });
        data.scrollDelta = Vector2::Zero();
    }
}

void EventSystem::ProcessSubmit(BaseInput* input) {
    SceneObject* selected = _selected.Get();
    // Submit goes to the selected object alone and is not passed up the hierarchy.
    if (!selected || !(KeyDownOf(input, KeyCode::Return) || KeyDownOf(input, KeyCode::KeypadEnter))) return;
    BaseEventData data{this};
    ExecuteEvents::Execute<ISubmitHandler>(selected, [&](ISubmitHandler& h) { h.OnSubmit(data); });
}

bool EventSystem::BeyondDragThreshold(const PointerEventData& data) const {
    const float threshold = static_cast<float>(Mathf::Max(_dragThreshold, 0));
    // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 36 + 64 =
    // 100, which just reaches it.
    return (data.position - data.pressPosition).SqrMagnitude() >= threshold * threshold;
}

void EventSystem::Press(PointerEventData& data) {
    data.eligibleForClick = true;
    data.dragging = false;
    // A touch goes on to Move in the same frame; with a zero delta that sends no OnDrag.
    data.delta = Vector2::Zero();
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    SceneObject* over = data.pointerCurrentRaycast.gameObject.Get();

    // A press outside the selected object clears the selection; a press on it or on a child that
    // resolves to it keeps it. This runs before pointer-down, so a handler that selects itself
    // there is not deselected again.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(over) != _selected.Get()) SetSelectedGameObject(nullptr);
    SceneObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // Without a pointer-down handler the click handler counts as pressed, so an object that only
    // handles clicks can still get one in Release.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    data.pointerPress = pressed;
    data.rawPointerPress = over;
    data.clickCount = 1;
    // Looked up apart from the press target, so a button inside a draggable list can be pressed
    // while the list takes the drag.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        data.pointerDrag.Get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void EventSystem::Move(PointerEventData& data) {
    // Nothing is under way, for example when the button is held but its press was not seen.
    if (!data.pointerPress && !data.pointerDrag && !data.eligibleForClick) return;
    const bool beyond = BeyondDragThreshold(data);
    // Only Press sets this back to true, so returning to the start point does not bring the click
    // back.
    if (beyond) data.eligibleForClick = false;  // moved too far: a drag, not a click
    SceneObject* drag = data.pointerDrag.Get();
    if (!drag) return;
    if (!data.dragging && beyond) {
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        // Set after the call, so OnBeginDrag still sees dragging as false; it also makes the begin
        // event fire once per press.
        data.dragging = true;
        // When the drag belongs to another object, the pressed one gets its pointer-up now and is
        // forgotten, so Release sends it neither a second one nor a click. If both are the same
        // object, the press stays.
        if (data.pointerPress && data.pointerPress.Get() != drag) {
            ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(),
                                                      [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            data.pointerPress = nullptr;
            data.rawPointerPress = nullptr;
        }
    }
    // The frame that begins a drag can also send the first OnDrag. A pointer held still sends
    // none.
    if (data.dragging && data.delta.SqrMagnitude() > 0.0f)
        ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Release(PointerEventData& data, bool canceled) {
    if (BeyondDragThreshold(data)) data.eligibleForClick = false;
    SceneObject* pressed = data.pointerPress.Get();
    ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    SceneObject* clickHandler =
        ExecuteEvents::GetEventHandler<IPointerClickHandler>(data.pointerCurrentRaycast.gameObject.Get());
    // A click needs the release to resolve to the object that was pressed. Pressing a button's
    // label and releasing on its icon still clicks, as both lead up to the button.
    if (pressed && pressed == clickHandler && data.eligibleForClick && !canceled)
        ExecuteEvents::Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    // Follows pointer-up and click, and is sent only if a drag had really begun.
    if (data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    // The mouse entry lives on, so the press state must be reset here or Move would go on with a
    // finished press.
    data.eligibleForClick = false;
    data.dragging = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerDrag = nullptr;
}

}  // namespace platform
