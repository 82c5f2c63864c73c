#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace platform {
class Button;
class CanvasGroup;
class Label;
class Material;
class Renderer;
}  // namespace platform

// The world-space button of a buyable area: "BUY?" and the price while locked, the level (and,
// when asked, the price) once open, "MAX" at the last level; arrows tell how many levels the
// money covers. A press hands over to the area.
class AreaUpgradeButton : public platform::Behaviour {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[AreaUpgradeButton] ";

    // Settings.
    bool _displayCostEveryLevel = false;
    platform::Ref<platform::Label> _headerText;
    platform::Ref<platform::Label> _levelText;
    platform::Ref<platform::Label> _costText;
    platform::Ref<platform::Button> _button;
    std::vector<platform::Ref<platform::SceneObject>> _lockedObjs;
    std::vector<platform::Ref<platform::SceneObject>> _unlockedObjs;
    platform::Ref<platform::SceneObject> _upArrow1Obj;
    platform::Ref<platform::SceneObject> _upArrow2Obj;
    platform::Ref<platform::Material> _lockedMaterial;
    platform::Ref<platform::Material> _unlockedMaterial;
    platform::Ref<platform::Renderer> _renderer;
    platform::Ref<platform::CanvasGroup> _canvasGroup;

    // Raised by a press: the area's handler first, then any tutorial step's.
    platform::Event<> _OnUpgradePressed;

    virtual void BtnOnPressed();
    // Cost -1: no further level. Called by the area whenever its level, price, availability or
    // the money changes.
    virtual void UpdateInfo(int areaLevel, double cost, double upgradeCost, bool isAvailable);

    static void RegisterType();

protected:
    void Awake() override;

private:
    // What the display shows now; the money changes often and mostly changes nothing.
    struct Shown {
        int level = 0;
        double cost = 0.0, upgradeCost = 0.0;
        bool available = false, arrow1 = false, arrow2 = false;
        bool operator==(const Shown&) const = default;
    };
    std::optional<Shown> _shown;
    platform::ScopedSubscription _click;
};
