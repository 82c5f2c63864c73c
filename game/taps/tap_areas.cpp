/*
 * Turns clicks on an area's tap element into stored taps, or into a train call for the platform.
 * Awake finds the area and binds the button to the virtual OnAreaTapped. The entrance, window,
 * machine and line versions run the base feedback first and then give StoreTap their own refusal
 * rule, so a tap refused there can still pulse, sound and bounce. The platform version goes around
 * both and speaks to the game controller directly.
 */
#include "game/taps/tap_areas.h"

#include "app/haptics/haptic_manager.h"
#include "game/areas/station_areas.h"
#include "game/camera/camera_controller.h"
#include "foundation/core/global_defines.h"
#include "game/core/game_controller.h"
#include "game/services/game_sounds.h"
#include "game/tutorial/ftue_controller.h"
#include "platform/core/types.h"

void TapBase::Awake() {
    _area = FindArea();
    // Recorded once, before any bounce, as the rest size that every later bounce starts from and
    // returns to.
    if (_tapMatObj) _originalMatScale = _tapMatObj->GetTransform()->LocalScale();
    UpdateLockedState();
    BindClick();
}

void TapBase::BindClick() {
    // The call is virtual, so a click reaches the subclass's version.
    if (_btnTap) _click = platform::ScopedSubscription(_btnTap->OnClick(), [this] { OnAreaTapped(); });
}

void TapBase::UpdateLockedState() {
    if (!_area) return;
    // Level -1 means locked. An unlocked area with limited taps and no citizens is faded to 0.25
    // too, but its button stays pressable.
    const bool locked = _area->_pLevel() == -1;
    if (_btnTap) _btnTap->SetInteractable(!locked);
    if (!_elementCanvasGroup) return;
    const bool idle = _area->_pIsLimitTaps() && _area->_pCitizensInArea() == 0;
    _elementCanvasGroup->SetAlpha(locked || idle ? 0.25f : 1.0f);
}

void TapBase::OnAreaTapped() {
    if (_area && _area->_pIsLimitTaps() && _area->_pCitizensInArea() == 0) return;
    VexloEngine::HapticManager::DoHaptic(VexloEngine::eHapticType::LIGHT_IMPACT);
    PlayGameSound(GameDefines::GlobalDefines::AUDIOGROUP_SFX_POP);
    if (!_tapMatObj) return;
    // A running bounce is stopped before the scale is reset, or it would go on writing to the mat
    // alongside the new one. Both targets come from the recorded size, so quick taps can't add up:
    // a mat of size 1 goes to 2 and back to 1.
    if (_sequence && _sequence->IsPlaying()) _sequence->Kill();
    platform::Transform* mat = _tapMatObj->GetTransform();
    mat->SetLocalScale(_originalMatScale);
    _sequence = platform::Tweens::CreateSequence();
    _sequence->Append(platform::Tweens::Scale(mat, _originalMatScale * 2.0f, 0.2f));
    _sequence->Append(platform::Tweens::Scale(mat, _originalMatScale, 0.2f));
    _sequence->Play();
}

bool TapBase::IsCameraFocused() {
    CameraController* camera = CameraController::_pInstance();
    // Without a camera nothing counts as focused, so the tap is let through.
    return camera && camera->_pIsCameraFocusOnArea();
}

void TapBase::StoreTap(bool refused, bool raiseTapped) {
    if (refused) return;
    // The tap is stored before the events go out, so subscribers already find it counted. The
    // camera's UI event follows each accepted tap, whatever raiseTapped says.
    if (GameController* controller = GameController::_pInstance()) controller->IncreaseAreaTaps(_area.Get());
    if (raiseTapped && _onAreaTapped.HasSubscribers()) _onAreaTapped.Raise();
    if (CameraController::_OnUIButtonPressed().HasSubscribers()) CameraController::_OnUIButtonPressed().Raise();
}

AreaBase* EntranceTapArea::FindArea() const { return GetComponentInParent<AreaEntrance>(true); }
void EntranceTapArea::OnAreaTapped() {
    TapBase::OnAreaTapped();
    // The tutorial gate is chosen by member pointer: entrance and ticket window share one check,
    // each with its own flag.
    StoreTap(IsCameraFocused() || FtueController::IsGateClosed(&FtueModuleBase::_pIsEntranceAreaDisabled), true);
}

AreaBase* TicketWindowTapArea::FindArea() const { return GetComponentInParent<AreaTicketWindow>(true); }
void TicketWindowTapArea::OnAreaTapped() {
    TapBase::OnAreaTapped();
    StoreTap(IsCameraFocused() || FtueController::IsGateClosed(&FtueModuleBase::_pIsWindowAreaTapAreaDisabled), true);
}

AreaBase* TicketMachineTapArea::FindArea() const { return GetComponentInParent<AreaTicketMachine>(true); }
void TicketMachineTapArea::OnAreaTapped() {
    TapBase::OnAreaTapped();
    StoreTap(IsCameraFocused(), false);
}

AreaBase* LineTapArea::FindArea() const { return GetComponentInParent<AreaLine>(true); }
void LineTapArea::OnAreaTapped() {
    TapBase::OnAreaTapped();
    CameraController* camera = CameraController::_pInstance();
    // Also refused while the camera is dragged, which the other tap areas don't check.
    StoreTap(camera && (camera->_pIsCameraFocusOnArea() || camera->_pIsDragging()), false);
}

AreaBase* PlatformTapArea::FindArea() const { return GetComponentInParent<AreaPlatform>(true); }
// Leaves out the mat's size, as this tap never bounces; the inherited Update sets the locked state
// from then on.
void PlatformTapArea::Awake() {
    _area = FindArea();
    BindClick();
}
void PlatformTapArea::OnAreaTapped() {
    if (IsCameraFocused()) return;
    if (GameController* controller = GameController::_pInstance()) controller->ForceTrainArrival();
    if (CameraController::_OnUIButtonPressed().HasSubscribers()) CameraController::_OnUIButtonPressed().Raise();
}

void TapBase::RegisterType() {
    // The scene fields are registered here alone; the subclasses name TapBase as their parent and
    // add none.
    platform::Types::Class<TapBase, platform::Behaviour>("TapBase")
        .Field("_btnTap", &TapBase::_btnTap)
        .Field("_elementCanvasGroup", &TapBase::_elementCanvasGroup)
        .Field("_tapMatObj", &TapBase::_tapMatObj);
}
void EntranceTapArea::RegisterType() { platform::Types::Class<EntranceTapArea, TapBase>("EntranceTapArea"); }
void TicketWindowTapArea::RegisterType() { platform::Types::Class<TicketWindowTapArea, TapBase>("TicketWindowTapArea"); }
void TicketMachineTapArea::RegisterType() {
    platform::Types::Class<TicketMachineTapArea, TapBase>("TicketMachineTapArea");
}
void LineTapArea::RegisterType() { platform::Types::Class<LineTapArea, TapBase>("LineTapArea"); }
void PlatformTapArea::RegisterType() { platform::Types::Class<PlatformTapArea, TapBase>("PlatformTapArea"); }
