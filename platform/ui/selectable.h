#pragma once
#include "platform/core/event.h"
#include "platform/ui/event_system.h"

namespace platform {

// A UI control that can be pressed and selected. It is interactable when its own switch is on
// and every canvas group above it allows interaction; pressing an interactable one selects it.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    static void RegisterType();
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    bool IsInteractable() const;
    // Held down by a pointer right now.
    bool IsPressed() const { return _pressed; }
    bool IsSelected() const { return _selected; }
    // Makes this the current event system's selected object.
    void Select();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

protected:
    void OnDisable() override;

private:
    bool _interactable = true;
    bool _pressed = false;
    bool _selected = false;
};

// Raises OnClick() when clicked with the primary pointer (a press and a release over it, see
// EventSystem) or submitted while selected, if it is interactable then.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    static void RegisterType();
    Event<>& OnClick() { return _onClick; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

private:
    void Press();
    Event<> _onClick;
};

}  // namespace platform
