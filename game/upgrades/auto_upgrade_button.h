#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/enum_names.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/math/color.h"

class AreaBase;
namespace platform {
class Button;
class Label;
class Transform;
}  // namespace platform

// A HUD button that upgrades the cheapest upgradable area of one group, moving the camera over
// it first.
class AutoUpgradeButton : public platform::Behaviour {
public:
    PLATFORM_NESTED_ENUM(EArea, ENTRANCE = 0, TICKETS = 1, PLATFORM = 2);
    inline static const platform::Color _txtCostColorCantAfford{0.98039216f, 0.28235295f, 0.28235295f, 1.0f};

    // Settings.
    EArea _area = EArea::ENTRANCE;
    platform::Ref<platform::Label> _txtCost;
    platform::Ref<platform::Transform> _transCost;
    platform::Ref<platform::Transform> _transMaxLevel;
    platform::Ref<platform::Button> _button;

    bool _pVisualIsMaxLevel() const { return _visualIsMaxLevel; }
    void _pVisualIsMaxLevel(bool value);
    bool _pVisualCanAfford() const { return _visualCanAfford; }
    void _pVisualCanAfford(bool value);
    bool _pIsMovingCamera() const { return _isMovingCamera; }

    void OnClicked();
    void UpdateTxtCost();
    void UpdateIsAtMaxLevel();
    void UpdateCanAfford();
    void UpdateButtonInteractable();
    AreaBase* GetNextCheapestAreaToUpgrade() const;

    static void RegisterType();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Only a target below its last level that the money covers.
    static void UpgradeIfAffordable(AreaBase* area);

    platform::Color _txtCostInitColor = platform::Color::White();
    bool _isMovingCamera = false;
    bool _visualIsMaxLevel = false;
    bool _visualCanAfford = false;
    platform::ScopedSubscription _click;
    platform::ScopedSubscription _levelChangedCost;
    platform::ScopedSubscription _levelChangedMax;
    platform::ScopedSubscription _moneyAdded;
    platform::ScopedSubscription _moneyDeducted;
    // Bumped when the button is disabled, so that a move begun before does not upgrade.
    int _moveGeneration = 0;
};
