#pragma once
#include <map>
#include <set>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/enum_names.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/ui/canvas.h"

namespace platform {

class EventSystem;
class Graphic;

PLATFORM_ENUM(PointerButton, Left, Right, Middle);

// One thing a pointer ray met, topmost first in a raycast's results.
struct RaycastResult {
    Ref<SceneObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;  // the root canvas
    float distance = 0.0f;
    int sortingOrder = 0;
    int depth = 0;  // drawing order within its root canvas
    Vector2 screenPosition;
    Vector3 worldPosition;

    bool IsValid() const { return static_cast<bool>(gameObject); }
};

struct BaseEventData {
    EventSystem* eventSystem = nullptr;
};

// The state of one pointer (a finger, or the mouse as pointer -1) handed to the handlers.
struct PointerEventData : BaseEventData {
    int pointerId = -1;
    PointerButton button = PointerButton::Left;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<SceneObject> pointerPress;     // the object that took the press
    Ref<SceneObject> rawPointerPress;  // the object under the pointer at the press
    Ref<SceneObject> pointerDrag;      // the object that takes a drag
    bool eligibleForClick = false;
    bool dragging = false;
    int clickCount = 0;
};

// Handler interfaces: a component implementing one receives that event when it is enabled on
// an active object.
class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
public:
    virtual void OnScroll(PointerEventData& eventData) = 0;
};
class ISelectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnSelect(BaseEventData& eventData) = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDeselect(BaseEventData& eventData) = 0;
};
class ISubmitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnSubmit(BaseEventData& eventData) = 0;
};

// Sends events to the handlers of scene objects.
class ExecuteEvents {
public:
    template <typename Handler>
    static bool CanHandle(const SceneObject* object) {
        if (!object || !object->ActiveInHierarchy()) return false;
        for (const auto& c : object->Components())
            if (dynamic_cast<Handler*>(c.get()) && Receives(*c)) return true;
        return false;
    }

    // The object itself or the nearest object above it that handles the event.
    template <typename Handler>
    static SceneObject* GetEventHandler(SceneObject* object) {
        for (SceneObject* o = object; o; o = o->Parent())
            if (CanHandle<Handler>(o)) return o;
        return nullptr;
    }

    // Calls every handler of the object; false when it has none.
    template <typename Handler, typename Call>
    static bool Execute(SceneObject* object, Call&& call) {
        if (!CanHandle<Handler>(object)) return false;
        std::vector<Ref<Component>> targets;
        for (const auto& c : object->Components())
            if (dynamic_cast<Handler*>(c.get()) && Receives(*c)) targets.emplace_back(c.get());
        for (const Ref<Component>& target : targets) {
            Component* c = target.Get();
            if (c && Receives(*c)) call(*dynamic_cast<Handler*>(c));
        }
        return true;
    }

    // Executes on the nearest handling object at or above `object`; returns that object.
    template <typename Handler, typename Call>
    static SceneObject* ExecuteHierarchy(SceneObject* object, Call&& call) {
        SceneObject* handler = GetEventHandler<Handler>(object);
        if (handler) Execute<Handler>(handler, std::forward<Call>(call));
        return handler;
    }

private:
    static bool Receives(const Component& component);
};

// Where the event system reads pointers and keys. The defaults read Input; a subclass may
// replace any of them.
class BaseInput : public Behaviour {
public:
    static void RegisterType();
    virtual Vector2 MousePosition();
    virtual Vector2 MouseScrollDelta();
    virtual bool MousePresent();
    virtual bool GetMouseButton(int button);
    virtual bool GetMouseButtonDown(int button);
    virtual bool GetMouseButtonUp(int button);
    virtual int TouchCount();
    virtual Touch GetTouch(int index);
    virtual bool GetKeyDown(KeyCode key);
};

// Pointer, touch and key input for the event system on the same object; its input source is
// the override when set, else a BaseInput on its object, else Input itself.
class StandaloneInputModule : public Behaviour {
public:
    static void RegisterType();
    BaseInput* InputOverride() const { return _inputOverride.Get(); }
    void SetInputOverride(BaseInput* input) { _inputOverride = input; }
    BaseInput* GetInput() const;

private:
    Ref<BaseInput> _inputOverride;
};

// Turns pointers into UI events in the frame's UI step (before any Update). Each frame every
// touch (or, without touches, the mouse) is raycast over every canvas: screen-overlay canvases
// first, the highest sorting order on top, then camera and world canvases through their camera
// (higher camera depth, then higher sorting order, then nearer, on top); within one canvas
// what is drawn later is on top. The topmost raycast target (a graphic marked as one, in
// groups that block raycasts, inside every mask above it) is what the pointer is over.
//
// A press goes to the nearest pointer-down handler (else click handler) at or above it; the
// release to the same object, and a click when the release is over that same click handler
// and the pointer never moved PixelDragThreshold() or more from where it went down. Moving that
// far starts a drag on the nearest drag handler (the pressed object, if another, gets its
// pointer-up then). Return or keypad Enter submits the selected object.
class EventSystem : public Behaviour {
public:
    static void RegisterType();
    // The first enabled event system, in the order they were enabled.
    static EventSystem* Current();

    int PixelDragThreshold() const { return _dragThreshold; }
    void SetPixelDragThreshold(int pixels) { _dragThreshold = Mathf::Max(pixels, 0); }

    SceneObject* CurrentSelectedGameObject() const { return _selected.Get(); }
    // Deselects the old object and selects the new one (null clears the selection).
    void SetSelectedGameObject(SceneObject* object);

    // Whether the pointer (a finger id, or -1 for the mouse) is over a raycast target. A pointer
    // that neither moved nor pressed in the last UI step is raycast here, when asked.
    bool IsPointerOverGameObject(int pointerId = -1);
    const PointerEventData* GetPointerData(int pointerId);
    // Every raycast target under a screen point, topmost first.
    void RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& results);

    // The frame's UI step: fits the screen canvases, then the current event system dispatches.
    static void DispatchFrame();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Process();
    void ProcessTouch(const Touch& touch);
    void ProcessSubmit(BaseInput* input);
    void ProcessMouse(BaseInput* input);
    void Raycast(PointerEventData& data);
    // Raycasts now when the pointer's hit can matter this step, else leaves it for a query.
    void RaycastWhen(bool needed, PointerEventData& data);
    void Press(PointerEventData& data);
    void Move(PointerEventData& data);
    void Release(PointerEventData& data, bool canceled);
    bool BeyondDragThreshold(const PointerEventData& data) const;
    PointerEventData& Pointer(int pointerId, bool& created);

    int _dragThreshold = 10;
    Ref<SceneObject> _selected;
    bool _selecting = false;
    bool _processing = false;
    bool _dropPointers = false;
    std::map<int, PointerEventData> _pointers;
    std::set<int> _staleRaycasts;
    std::vector<RaycastResult> _hits;
    std::vector<CanvasTree> _trees;
    std::vector<char> _maskHits;
};

}  // namespace platform
