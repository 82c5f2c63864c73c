/*
 * Implements the tutorial's steps, which point a hand at a target, close some gates and wait for
 * the player to act on it. Each OnStart stores the finish action, sets the gates, shows the
 * overlay and subscribes to the press or tap it waits for. That event leads to OnFinish, which
 * takes the handlers off and calls the finish action, after a pause in the purchase and tap steps
 * and at once in the panel step. Calling the finish action is what lets the controller start the
 * next step, so a step must have cleaned up before it does so.
 */
#include "game/tutorial/ftue_modules.h"

#include <array>

#include "app/lifecycle/routine_helpers.h"
#include "app/singletons/facades.h"
#include "foundation/core/global_defines.h"
#include "game/areas/station_areas.h"
#include "game/camera/camera_controller.h"
#include "game/citizens/citizens_controller.h"
#include "game/core/game_controller.h"
#include "game/hud/screen_in_game.h"
#include "game/taps/tap_areas.h"
#include "game/tutorial/screen_overlay_ftue.h"
#include "game/upgrades/area_upgrade_button.h"
#include "game/upgrades/upgrade_panel.h"
#include "platform/core/coroutine.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "presentation/screens/screen_facade.h"

namespace {

constexpr float FINISH_WAIT = 1.5f;

// Takes its arguments by value, since the coroutine outlives the call that started it. The weak
// token tells it after the pause whether the step is still there and attached.
platform::Coroutine WaitThen(std::weak_ptr<bool> alive, bool endOverlay, FtueModuleBase::Action finish) {
    co_await platform::WaitForSeconds(FINISH_WAIT);
    if (alive.expired()) co_return;
    // The overlay has to end before the finish action runs: that action starts the next step,
    // which shows the overlay again, and ending it afterwards would close it under the new step.
    if (endOverlay)
        if (ScreenOverlayFtue* overlay = ScreenOverlayFtue::_pInstance()) overlay->EndFlow();
    if (finish) finish();
}

ScreenOverlayFtue* Overlay() { return ScreenOverlayFtue::_pInstance(); }

void PointHandAt(platform::Vector3 position) {
    if (ScreenOverlayFtue* overlay = Overlay()) overlay->MoveHandToWorldPosition(position);
}

void HideHand() {
    if (ScreenOverlayFtue* overlay = Overlay()) overlay->HideFtueHand();
}

// At the button's middle: its pivot may sit on an edge.
void PointHandAtUi(const platform::Button* button) {
    ScreenOverlayFtue* overlay = Overlay();
    if (!overlay || !button) return;
    // Without a rectangle, the transform's own position is the best point available.
    const platform::RectTransform* rect = platform::RectTransform::Of(button->GetTransform());
    if (!rect) {
        overlay->MoveHandToUiPosition(button->GetTransform()->Position());
        return;
    }
    // Corners 0 and 2 lie opposite each other, so their midpoint is the centre wherever the pivot
    // is: (10, 20) and (50, 40) give (30, 30).
    const std::array<platform::Vector3, 4> corners = rect->GetWorldCorners();
    overlay->MoveHandToUiPosition((corners[0] + corners[2]) * 0.5f);
}

UpgradePanel* HudPanel() {
    const ScreenInGame* hud = ScreenInGame::_pInstance();
    return hud ? hud->_pUpgradePanel() : nullptr;
}

}  // namespace

// Replacing the token drops the only strong reference to the old one, so a pending WaitThen finds
// it expired and ends without calling the finish action. The fresh token serves any later wait.
void FtueModuleCommon::Detach() {
    RemoveHandlers();
    _alive = std::make_shared<bool>(true);
}

void FtueModuleCommon::ShowOverlay() {
    ScreenOverlayFtue* overlay = Overlay();
    VexloEngine::ScreenFacade* screens = VexloEngine::Facades<VexloEngine::ScreenFacade>::Instance();
    // Skipped while the overlay is up, so that it is not pushed as a popup twice.
    if (overlay && screens && !overlay->_pIsShowing()) screens->ShowPopupOverlay(overlay, nullptr, nullptr);
}

void FtueModuleCommon::EndOverlay() {
    if (ScreenOverlayFtue* overlay = Overlay()) overlay->EndFlow();
}

void FtueModuleCommon::MoveCamera(platform::Vector3 position) {
    if (CameraController* camera = CameraController::_pInstance()) camera->FtueMoveCamera(position);
}

void FtueModuleCommon::WaitAndFinish(bool endOverlay) {
    VexloEngine::CorountineHelper* runner = VexloEngine::CorountineHelper::_pInstance();
    if (!runner) return;
    // The coroutine runs on the shared helper because a step is a plain object and cannot run one
    // itself. _alive is passed as a weak reference and the finish action as a copy.
    runner->BeginCoroutine(WaitThen(_alive, endOverlay, _OnFinish));
}

void FtueModuleCommon::InvokeFinish() const {
    if (_OnFinish) _OnFinish();
}

// Purchase steps.

AreaUpgradeButton* FtueModulePurchaseWindow::TargetButton() const {
    const GameController* controller = GameController::_pInstance();
    return controller ? controller->GetFtueWindowButtonUpgradeTapArea() : nullptr;
}

platform::Vector3 FtueModulePurchaseWindow::TargetPosition() const {
    const GameController* controller = GameController::_pInstance();
    // The invalid position is only a fallback: OnStart and OnUpdate both check that the controller
    // exists before they ask for a target.
    return controller ? controller->GetFtueWindowButtonPosition() : GameDefines::GlobalDefines::INVALID_VECTOR_3;
}

AreaUpgradeButton* FtueModulePurchaseGate::TargetButton() const {
    const GameController* controller = GameController::_pInstance();
    return controller ? controller->GetFtueGateButtonUpgradeTapArea() : nullptr;
}

platform::Vector3 FtueModulePurchaseGate::TargetPosition() const {
    const GameController* controller = GameController::_pInstance();
    return controller ? controller->GetFtueGateButtonPosition() : GameDefines::GlobalDefines::INVALID_VECTOR_3;
}

// Also serves the gate purchase step, which changes only the target, the camera move in AfterStart
// and whether the hand follows during the final pause.
void FtueModulePurchaseWindow::OnStart(Action onFinish) {
    _OnFinish = std::move(onFinish);
    _isCameraLocked = true;
    _isEntranceAreaDisabled = true;
    _isSpawningDisabled = true;
    if (!GameController::_pExists()) return;
    ShowOverlay();
    PointHandAt(TargetPosition());
    _areaUpgradeButton = TargetButton();
    if (_areaUpgradeButton)
        _pressed = platform::ScopedSubscription(_areaUpgradeButton->_OnUpgradePressed, [this] { OnFinish(); });
    AfterStart();
}

void FtueModulePurchaseWindow::OnUpdate() {
    // During the pause after the purchase the window step keeps placing the hand, while the gate
    // step stops as soon as it is finished.
    if (_isFinished && !FollowsWhileFinishing()) return;
    if (GameController::_pExists()) PointHandAt(TargetPosition());
}

void FtueModulePurchaseWindow::OnFinish() {
    // Guards against a second press, which would otherwise start a second wait and move the
    // tutorial on twice.
    if (_isFinished) return;
    _isFinished = true;
    // Closes the area buttons for the length of the pause, so no further area is bought before the
    // next step sets its own gates.
    _isAreaButtonsDisabled = true;
    RemoveHandlers();
    // The overlay ends right here, hence the false passed to the wait.
    EndOverlay();
    WaitAndFinish(false);
}

// Area taps.

void FtueModuleTapArea::OnFinish() {
    if (_isFinished) return;
    _isFinished = true;
    // Only the hand goes at once. The overlay stays up for the 1.5 s pause and is ended by the
    // wait itself.
    HideHand();
    RemoveHandlers();
    WaitAndFinish(true);
}

void FtueModuleTapArea::ListenForTaps(TapBase* tapBase) {
    _tapBase = tapBase;
    if (_tapBase) _tapped = platform::ScopedSubscription(_tapBase->_OnAreaTapped(), [this] { OnAreaTapped(); });
}

// Entrance taps.

void FtueModuleTapEntrance::OnStart(Action onFinish) {
    _OnFinish = std::move(onFinish);
    // The entrance gate stays open, as the entrance is what the player has to tap; the ticket
    // window's tap area is closed instead.
    _isCameraLocked = true;
    _isSpawningDisabled = true;
    _isAreaButtonsDisabled = true;
    _isJobBuyTicketDisabled = true;
    _isWindowAreaTapAreaDisabled = true;
    _count = TAPS;
    const GameController* controller = GameController::_pInstance();
    if (!controller) return;
    ShowOverlay();
    PointHandAt(controller->GetFtueEntranceAreaPosition());
    MoveCamera(CAMERA_POSITION);
    if (AreaEntrance* entrance = controller->_pAreaEntrance())
        ListenForTaps(entrance->GetSceneObject()->GetComponentInChildren<EntranceTapArea>());
}

void FtueModuleTapEntrance::OnUpdate() {
    if (_isFinished) return;
    if (const GameController* controller = GameController::_pInstance())
        PointHandAt(controller->GetFtueEntranceAreaPosition());
}

void FtueModuleTapEntrance::OnAreaTapped() {
    if (_isFinished) return;
    // Shows the count before lowering it, so the five taps read x5, x4, x3, x2 and x1, and the
    // fifth brings it to 0 and finishes the step.
    if (ScreenOverlayFtue* overlay = Overlay(); overlay && GameController::_pExists())
        overlay->DisplayTapCountTextAtWorldPosition(GameController::_pInstance()->GetFtueEntranceAreaPosition(),
                                                    _count);
    // Ordinary spawning is gated off during this step, so the citizens come from the taps, one
    // attempt for each.
    if (CitizensController* citizens = CitizensController::_pInstance()) citizens->TrySpawnCitizen(true);
    if (--_count <= 0) OnFinish();
}

// Window taps.

void FtueModuleTapWindow::OnStart(Action onFinish) {
    _OnFinish = std::move(onFinish);
    // Unlike the entrance step, this one leaves the window's tap area open, since those taps are
    // what it counts.
    _isCameraLocked = true;
    _isSpawningDisabled = true;
    _isAreaButtonsDisabled = true;
    _isJobBuyTicketDisabled = true;
    _count = TAPS;
    const GameController* controller = GameController::_pInstance();
    if (!controller) return;
    ShowOverlay();
    // The overlay may still show the hand from an earlier step; it stays hidden until the start
    // delay is over.
    HideHand();
    MoveCamera(CAMERA_POSITION);
    ListenForTaps(controller->GetFtueWindowTapArea());
}

void FtueModuleTapWindow::OnUpdate() {
    // Holds the step back for 3 s of game time. With frames of 0.5 s the sixth update reaches 3.0
    // and sets the flag, and the hand first appears on the seventh.
    if (!_isStarted) {
        _startTimer += platform::Time::DeltaTime();
        if (_startTimer >= START_DELAY) _isStarted = true;
        return;
    }
    if (_isFinished) return;
    if (const GameController* controller = GameController::_pInstance())
        PointHandAt(controller->GetFtueWindowAreaPosition());
}

void FtueModuleTapWindow::OnAreaTapped() {
    // Taps made during the start delay are dropped and do not lower the count.
    if (!_isStarted || _isFinished) return;
    if (ScreenOverlayFtue* overlay = Overlay(); overlay && GameController::_pExists())
        overlay->DisplayTapCountTextAtWorldPosition(GameController::_pInstance()->GetFtueWindowAreaPosition(), _count);
    if (--_count <= 0) OnFinish();
}

// The upgrade in the panel.

void FtueModuleBuyUpgrade::OnStart(Action onFinish) {
    _OnFinish = std::move(onFinish);
    _upgradePressed = platform::ScopedSubscription(UpgradePanel::_OnUpgradePressed(),
                                                   [this](AreaBase* area) { OnUpgradePressed(area); });
    _closePressed = platform::ScopedSubscription(UpgradePanel::_OnClosePressed(), [this] { OnClosedPressed(); });
    _isCameraLocked = true;
    _isSpawningDisabled = true;
    _isAreaButtonsDisabled = true;
    _isJobBuyTicketDisabled = true;
    // Keeps the panel from being closed before the upgrade is bought; OnUpgradePressed opens this
    // gate again.
    _isUpgradePanelCloseDisabled = true;
    if (!GameController::_pExists()) return;
    ShowOverlay();
    if (const UpgradePanel* panel = HudPanel()) _handTarget = panel->_pUpgradeButton();
    PointHandAtUi(_handTarget.Get());
}

void FtueModuleBuyUpgrade::OnUpdate() {
    if (!_isFinished && _handTarget) PointHandAtUi(_handTarget.Get());
}

// Any area's upgrade counts, as the argument is ignored. The hand then moves to the close button,
// which OnUpdate follows from the next frame on.
void FtueModuleBuyUpgrade::OnUpgradePressed(AreaBase*) {
    _isUpgradePanelCloseDisabled = false;
    if (const UpgradePanel* panel = HudPanel()) _handTarget = panel->_pCloseButton();
    PointHandAtUi(_handTarget.Get());
}

// Does not check that an upgrade was bought; the order of the two presses rests on the close gate.
void FtueModuleBuyUpgrade::OnClosedPressed() { OnFinish(); }

void FtueModuleBuyUpgrade::OnFinish() {
    if (_isFinished) return;
    _isFinished = true;
    RemoveHandlers();
    HideHand();
    EndOverlay();
    // No pause here: the finish action runs inside the close press itself, so handlers, hand and
    // overlay are dealt with first.
    InvokeFinish();
}
