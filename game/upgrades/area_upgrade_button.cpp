/*
 * Shows an area's level, price and affordability on its button and passes presses on as an event.
 * On waking, the button hands itself to the nearest area above it in the hierarchy, and from then
 * on UpdateInfo is fed with that area's figures. Two values of -1 steer the display: a level of -1
 * means not bought, a cost of -1 means nothing further to buy. Presses pass the tutorial's gate
 * and the camera's state before anyone hears of them.
 */
#include "game/upgrades/area_upgrade_button.h"

#include "foundation/core/global_defines.h"
#include "game/areas/area_base.h"
#include "game/camera/camera_controller.h"
#include "game/money/currency_controller.h"
#include "game/tutorial/ftue_controller.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/render/renderer.h"
#include "platform/text/number_format.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"

namespace {

using GameDefines::GlobalDefines;

void SetText(const platform::Ref<platform::Label>& label, std::string text) {
    if (label) label->SetText(std::move(text));
}

// Compares with the object's own active flag, not that of its parents, and skips the call when
// nothing would change.
void SetShown(const platform::Ref<platform::SceneObject>& object, bool shown) {
    if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}

// An amount that yields no text leaves a bare "$".
std::string PriceText(double cost) { return "$" + GlobalDefines::DoubleToFormattedString(cost).value_or(""); }

}  // namespace

void AreaUpgradeButton::Awake() {
    if (_button) _click = platform::ScopedSubscription(_button->OnClick(), [this] { BtnOnPressed(); });
    // The walk starts at the button's own object and stops at the first area found, so the nearest
    // one wins when areas are nested.
    for (platform::Transform* t = GetTransform(); t; t = t->Parent())
        if (auto* area = t->GetSceneObject()->GetComponent<AreaBase>()) {
            area->SetAreaUpgradeButton(this);
            break;
        }
}

void AreaUpgradeButton::BtnOnPressed() {
    if (FtueController::IsGateClosed(&FtueModuleBase::_pIsAreaButtonsDisabled)) return;
    // Presses made while dragging or while the camera is on an area are dropped. Without a camera
    // controller the press goes through.
    if (const CameraController* camera = CameraController::_pInstance())
        if (camera->_pIsCameraFocusOnArea() || camera->_pIsDragging()) return;
    _OnUpgradePressed.Raise();
    CameraController::_OnUIButtonPressed().Raise();
}

void AreaUpgradeButton::UpdateInfo(int areaLevel, double cost, double upgradeCost, bool isAvailable) {
    const CurrencyController* currency = CurrencyController::_pInstance();
    // Returns before _shown is stored, so the next call with a currency controller still draws
    // everything.
    if (!currency) return;
    const double money = currency->_pMoney();
    const bool open = areaLevel != -1 && cost != -1.0;
    // The first arrow needs the money for one level, the second for two. With cost 60 and
    // upgradeCost 50, money of 100 lights the first and 110 lights both.
    const Shown shown{areaLevel,
                      cost,
                      upgradeCost,
                      isAvailable,
                      open && cost <= money,
                      open && upgradeCost != -1.0 && money >= cost + upgradeCost};
    // Money itself is not part of the comparison, just the arrows it leads to, so going from 100
    // to 105 in that example redraws nothing. The first call finds _shown empty and gets past this
    // line.
    if (_shown == shown) return;
    _shown = shown;
    if (_renderer) {
        platform::Material* material = isAvailable ? _unlockedMaterial.Get() : _lockedMaterial.Get();
        if (_renderer->SharedMaterial() != material) _renderer->SetSharedMaterial(material);
    }
    if (_canvasGroup) _canvasGroup->SetAlpha(isAvailable ? 1.0f : 0.0f);
    if (_button) _button->SetInteractable(isAvailable);
    // Both lists must have entries; if one is empty, neither is switched.
    if (!_lockedObjs.empty() && !_unlockedObjs.empty()) {
        for (const auto& object : _lockedObjs) SetShown(object, areaLevel == -1);
        for (const auto& object : _unlockedObjs) SetShown(object, areaLevel != -1);
    }
    // Levels count from 0 inside and from 1 on the display: level 0 reads "1".
    const std::string levelText = platform::text::ToString(areaLevel + 1);
    if (cost == -1.0) {
        SetText(_headerText, "MAX");
        SetText(_costText, "");
        // Overrides the state set from isAvailable above, so this has to come after it.
        if (_button) _button->SetInteractable(false);
        SetShown(_upArrow1Obj, false);
        SetShown(_upArrow2Obj, false);
        SetText(_levelText, levelText);
        return;
    }
    SetText(_headerText, areaLevel == -1 ? "BUY?" : "LEVEL");
    if (areaLevel == -1) {
        SetText(_costText, PriceText(cost));
        SetText(_levelText, "");
        SetShown(_upArrow1Obj, false);
        SetShown(_upArrow2Obj, false);
        return;
    }
    SetText(_costText, _displayCostEveryLevel ? PriceText(cost) : "");
    SetText(_levelText, levelText);
    SetShown(_upArrow1Obj, shown.arrow1);
    SetShown(_upArrow2Obj, shown.arrow2);
}

// Fields registered here are the settings; _shown and _click are runtime state and stay out.
void AreaUpgradeButton::RegisterType() {
    platform::Types::Class<AreaUpgradeButton, platform::Behaviour>("AreaUpgradeButton")
        .Field("_displayCostEveryLevel", &AreaUpgradeButton::_displayCostEveryLevel)
        .Field("_headerText", &AreaUpgradeButton::_headerText)
        .Field("_levelText", &AreaUpgradeButton::_levelText)
        .Field("_costText", &AreaUpgradeButton::_costText)
        .Field("_button", &AreaUpgradeButton::_button)
        .Field("_lockedObjs", &AreaUpgradeButton::_lockedObjs)
        .Field("_unlockedObjs", &AreaUpgradeButton::_unlockedObjs)
        .Field("_upArrow1Obj", &AreaUpgradeButton::_upArrow1Obj)
        .Field("_upArrow2Obj", &AreaUpgradeButton::_upArrow2Obj)
        .Field("_lockedMaterial", &AreaUpgradeButton::_lockedMaterial)
        .Field("_unlockedMaterial", &AreaUpgradeButton::_unlockedMaterial)
        .Field("_renderer", &AreaUpgradeButton::_renderer)
        .Field("_canvasGroup", &AreaUpgradeButton::_canvasGroup);
}
