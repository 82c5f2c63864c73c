#pragma once
#include <string_view>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "presentation/screens/screen_base_project.h"

class AreaBase;
class UIEmojiBurst;
class UpgradePanel;
namespace platform {
class Label;
class RectTransform;
class Transform;
}  // namespace platform

// The HUD over the running station: cash, estimated earnings per second, citizens against the
// station's capacity, the upgrade panel, the auto-upgrade buttons and the emoji burst.
class ScreenInGame : public VexloEngine::ScreenBaseProject<ScreenInGame> {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[ScreenInGame] ";

    // Settings; the texts are optional.
    platform::Ref<UpgradePanel> _upgradePanel;
    platform::Ref<platform::Label> _txtCash;
    platform::Ref<platform::Label> _txtEarningsPerSecond;
    platform::Ref<platform::Transform> _transCitizenCount;
    platform::Ref<platform::Label> _txtCitizens;
    platform::Ref<platform::RectTransform> _headerCashIcon;
    platform::Ref<platform::RectTransform> _autoUpgradeButtonsPanel;
    platform::Ref<UIEmojiBurst> _emojiBurst;

    UpgradePanel* _pUpgradePanel() const { return _upgradePanel.Get(); }
    platform::RectTransform* _pHeaderCashIcon() const { return _headerCashIcon.Get(); }

    void ShowUpgradePanel(AreaBase* area);
    void PingCitizenCount();
    void DoEmojiBurst();

    void UpdateCashText();
    void UpdateEarningsPerSecondText();
    void UpdateCitizensCount();

    static void RegisterType();

protected:
    void OnShowScreen() override;
    void OnExitScreen() override;
    void OnDestroy() override;

private:
    platform::ScopedSubscription _moneyAdded;
    platform::ScopedSubscription _moneyDeducted;
    platform::ScopedSubscription _earningsChanged;
    platform::ScopedSubscription _citizensChanged;
    platform::ScopedSubscription _capacityChanged;
    // Added once, at the first show during the tutorial; removed with the HUD.
    platform::ScopedSubscription _ftueComplete;
    bool _ftueCompleteAdded = false;
    bool _loggedMissingCitizensLabel = false;
};
