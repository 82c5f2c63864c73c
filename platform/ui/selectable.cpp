/*
 * Keeps the pressed and selected state of a control and turns clicks and submits into one click
 * event. A press asks the event system to select the object, but the selected flag changes only in
 * OnSelect and OnDeselect, so it follows what the event system reports. Clicks and submits both go
 * through Press, which checks the control's state at that moment.
 */
#include "platform/ui/selectable.h"

#include "platform/core/types.h"
#include "platform/ui/canvas.h"

namespace platform {

void Selectable::RegisterType() {
    Types::Class<Selectable, Behaviour>("platform.Selectable").Field("_interactable", &Selectable::_interactable);
}

void Button::RegisterType() { Types::Class<Button, Selectable>("platform.Button"); }

bool Selectable::IsInteractable() const {
    return _interactable && GetSceneObject() && CanvasGroup::AllowsInteraction(*GetSceneObject());
}

void Selectable::Select() {
    if (EventSystem* system = EventSystem::Current()) system->SetSelectedGameObject(GetSceneObject());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsInteractable()) return;
    _pressed = true;
    if (eventData.eventSystem) eventData.eventSystem->SetSelectedGameObject(GetSceneObject());
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    // Doesn't ask IsInteractable, so a control switched off while held can still be let go.
    if (eventData.button == PointerButton::Left) _pressed = false;
}

void Selectable::OnSelect(BaseEventData&) { _selected = true; }
void Selectable::OnDeselect(BaseEventData&) { _selected = false; }

// Clears the press without waiting for a release; the selected flag is left to OnDeselect.
void Selectable::OnDisable() { _pressed = false; }

void Button::Press() {
    if (IsActiveAndEnabled() && IsInteractable()) _onClick.Raise();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left) Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

}  // namespace platform
