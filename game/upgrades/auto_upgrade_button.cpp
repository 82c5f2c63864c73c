/*
 * Upgrades the cheapest area of the chosen group on a click and keeps the button's price, colour
 * and clickability in line with money and levels. While enabled it listens to level and money
 * events, and each handler recomputes its part from the current target. Two flags, affordable and
 * at maximum level, meet in UpdateButtonInteractable. A click upgrades at once when the camera is
 * already close; otherwise it starts a camera move whose callbacks finish the job, guarded by a
 * generation number.
 */
#include "game/upgrades/auto_upgrade_button.h"

#include <cmath>

#include "app/lifecycle/routine_helpers.h"
#include "foundation/core/global_defines.h"
#include "game/areas/area_base.h"
#include "game/areas/station_areas.h"
#include "game/camera/camera_controller.h"
#include "game/core/game_controller.h"
#include "game/money/currency_controller.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/core/types.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"

namespace {

// Without a currency controller the balance counts as 0, so anything with a positive price is out
// of reach.
double Money() {
    const CurrencyController* currency = CurrencyController::_pInstance();
    return currency ? currency->_pMoney() : 0.0;
}

}  // namespace

void AutoUpgradeButton::Awake() {
    // Keeps the label's own colour, which _pVisualCanAfford puts back once the price can be paid
    // again.
    if (_txtCost) _txtCostInitColor = _txtCost->GetColor();
    if (_button) _click = platform::ScopedSubscription(_button->OnClick(), [this] { OnClicked(); });
}

void AutoUpgradeButton::OnEnable() {
    _levelChangedCost =
        platform::ScopedSubscription(AreaBase::_OnLevelChangedForAnyArea(), [this] { UpdateTxtCost(); });
    _levelChangedMax =
        platform::ScopedSubscription(AreaBase::_OnLevelChangedForAnyArea(), [this] { UpdateIsAtMaxLevel(); });
    _moneyAdded = platform::ScopedSubscription(CurrencyController::_OnMoneyAdded(), [this] { UpdateCanAfford(); });
    _moneyDeducted =
        platform::ScopedSubscription(CurrencyController::_OnMoneyDeducted(), [this] { UpdateCanAfford(); });
    // Events raised while the button was disabled were missed, so the whole display is brought up
    // to date here.
    UpdateTxtCost();
    UpdateIsAtMaxLevel();
    UpdateCanAfford();
}

void AutoUpgradeButton::OnDisable() {
    _levelChangedCost.Reset();
    _levelChangedMax.Reset();
    _moneyAdded.Reset();
    _moneyDeducted.Reset();
    // The delayed upgrade dies with the button's routines; so must the flag that waits for it.
    _isMovingCamera = false;
    // A camera callback can still arrive after the button is enabled again. It holds the old
    // number, say 3 against 4 now, and gives up.
    ++_moveGeneration;
}

void AutoUpgradeButton::_pVisualIsMaxLevel(bool value) {
    _visualIsMaxLevel = value;
    if (_transCost) _transCost->GetSceneObject()->SetActive(!value);
    if (_transMaxLevel) _transMaxLevel->GetSceneObject()->SetActive(value);
    UpdateButtonInteractable();
}

void AutoUpgradeButton::_pVisualCanAfford(bool value) {
    _visualCanAfford = value;
    if (_txtCost) _txtCost->SetColor(value ? _txtCostInitColor : _txtCostColorCantAfford);
    UpdateButtonInteractable();
}

void AutoUpgradeButton::UpdateButtonInteractable() {
    // Both setters end here, so the result does not depend on which flag changed last.
    if (_button) _button->SetInteractable(_visualCanAfford && !_visualIsMaxLevel);
}

AreaBase* AutoUpgradeButton::GetNextCheapestAreaToUpgrade() const {
    const GameController* controller = GameController::_pInstance();
    if (!controller) return nullptr;
    switch (_area) {
        case EArea::ENTRANCE:
            return controller->_pAreaEntrance();
        case EArea::TICKETS:
            return controller->GetNextCheapestTicketAreaToUpgrade();
        case EArea::PLATFORM:
            return controller->GetNextCheapestLineToUpgrade();
    }
    // Reached when _area holds none of the listed values; callers treat null as nothing to
    // upgrade.
    return nullptr;
}

void AutoUpgradeButton::UpdateTxtCost() {
    if (!GameController::_pExists()) return;
    const AreaBase* target = GetNextCheapestAreaToUpgrade();
    // With no target the old price text and the old affordability stay as they are.
    if (!target) return;
    if (_txtCost) _txtCost->SetText(GameDefines::GlobalDefines::DoubleToFormattedString(target->_pCost()).value_or(""));
    UpdateCanAfford();
}

void AutoUpgradeButton::UpdateIsAtMaxLevel() {
    const GameController* controller = GameController::_pInstance();
    if (!controller) return;
    using EType = AreaBase::EType;
    switch (_area) {
        case EArea::ENTRANCE:
            _pVisualIsMaxLevel(controller->AreAllUnlockedAreasOfTypeAtMaxLevel(EType::ENTRANCE));
            break;
        case EArea::TICKETS:
            // Windows and machines form one group on this button, so it reports the maximum when
            // both kinds have reached it.
            _pVisualIsMaxLevel(controller->AreAllUnlockedAreasOfTypeAtMaxLevel(EType::TICKET_WINDOW) &&
                               controller->AreAllUnlockedAreasOfTypeAtMaxLevel(EType::TICKET_MACHINE));
            break;
        case EArea::PLATFORM:
            _pVisualIsMaxLevel(controller->AreAllUnlockedAreasOfTypeAtMaxLevel(EType::TICKET_LINE));
            break;
    }
}

void AutoUpgradeButton::UpdateCanAfford() {
    if (const AreaBase* target = GetNextCheapestAreaToUpgrade()) _pVisualCanAfford(target->_pCost() <= Money());
}

void AutoUpgradeButton::UpgradeIfAffordable(AreaBase* area) {
    // Checked at the moment of the upgrade, because money and level may have changed during the
    // camera move. The lower bound of 0 keeps out negative costs, and a null area is ignored.
    if (area && !area->_pIsAtMaxLevel() && area->_pCost() >= 0.0 && area->_pCost() <= Money()) area->Upgrade();
}

void AutoUpgradeButton::OnClicked() {
    if (_isMovingCamera) return;
    AreaBase* target = GetNextCheapestAreaToUpgrade();
    if (!target) return;
    CameraController* camera = CameraController::_pInstance();
    const platform::Transform* focus = target->_pCameraPosition();
    // With no camera or no point to look at, the upgrade happens without a move.
    if (!camera || !focus) {
        UpgradeIfAffordable(target);
        return;
    }
    const float x = CameraController::GetCameraXToFocusOnWorldPos(focus->Position().x);
    const platform::Vector3 from = camera->GetTransform()->Position();
    // Within one unit the camera counts as there already: from 4.0 to 4.8 upgrades at once, from
    // 4.0 to 5.5 moves first.
    if (std::abs(from.x - x) <= 1.0f) {
        UpgradeIfAffordable(target);
        return;
    }
    _isMovingCamera = true;
    platform::Ref<AutoUpgradeButton> self = this;
    // The target is fixed at the click, so the area the camera shows is the one upgraded even if
    // another becomes cheapest on the way.
    platform::Ref<AreaBase> chosen = target;
    const int generation = _moveGeneration;
    // Just x changes; height and depth stay where the camera was.
    camera->FtueMoveCamera({x, from.y, from.z}, [self, chosen, generation] {
        if (!self || self->_moveGeneration != generation) return;
        VexloEngine::ProjectExtensions::DoWithDelay(
            self.Get(),
            [self, chosen, generation] {
                // Checked again because the button may be disabled or destroyed during the quarter
                // second. A stale callback returns without touching _isMovingCamera, which may by
                // then belong to a newer move.
                if (!self || self->_moveGeneration != generation) return;
                UpgradeIfAffordable(chosen.Get());
                // Cleared after the upgrade, so further clicks are ignored through both the move
                // and the delay.
                self->_isMovingCamera = false;
            },
            0.25f);
    });
}

void AutoUpgradeButton::RegisterType() {
    platform::Types::Class<AutoUpgradeButton, platform::Behaviour>("AutoUpgradeButton")
        .Field("_area", &AutoUpgradeButton::_area)
        .Field("_txtCost", &AutoUpgradeButton::_txtCost)
        .Field("_transCost", &AutoUpgradeButton::_transCost)
        .Field("_transMaxLevel", &AutoUpgradeButton::_transMaxLevel)
        .Field("_button", &AutoUpgradeButton::_button);
}
