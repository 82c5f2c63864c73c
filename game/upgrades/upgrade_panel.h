#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/enum_names.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/math/vector3.h"

class AreaBase;
namespace platform {
class Button;
class Image;
class Label;
}  // namespace platform

// One column of the upgrade panel: a level of the selected area and what it gives.
class UpgradePanelContent : public platform::Behaviour {
public:
    PLATFORM_NESTED_ENUM(eMode, ENTRANCE = 0, CAPACITY = 1, EARNINGS = 2);

    // Settings.
    platform::Ref<platform::Label> _txtLevel;
    platform::Ref<platform::Label> _txtValue;
    platform::Ref<platform::Label> _txtUpgradables;
    platform::Ref<platform::Image> _imgIconTicket;
    platform::Ref<platform::Image> _imgIconPerson;

    static eMode ModeOf(const AreaBase* area);
    // The area's level, or the next one.
    void Configure(AreaBase* area, bool isNextLevel);

    static void RegisterType();

protected:
    void Awake() override;
};

// The HUD's panel that compares the selected area's level with the next and sells the upgrade.
class UpgradePanel : public platform::Behaviour {
public:
    inline static const platform::Vector3 ANCHORED_POSITION_HIDDEN{0.0f, -275.0f, 0.0f};
    inline static const platform::Vector3 ANCHORED_POSITION_SHOWN{0.0f, 232.0f, 0.0f};

    // Settings.
    platform::Ref<platform::Label> _txtHeader;
    platform::Ref<platform::SceneObject> _arrow;
    platform::Ref<UpgradePanelContent> _contentCurrent;
    platform::Ref<UpgradePanelContent> _contentNext;
    platform::Ref<platform::Label> _txtUpgradeButton;
    platform::Ref<platform::Button> _btnUpgrade;
    platform::Ref<platform::Button> _btnClose;

    // After an upgrade through the panel, with the area; after the panel closed.
    static platform::Event<AreaBase*>& _OnUpgradePressed() { return _onUpgradePressed; }
    static platform::Event<>& _OnClosePressed() { return _onClosePressed; }

    platform::Button* _pUpgradeButton() const { return _btnUpgrade.Get(); }
    platform::Button* _pCloseButton() const { return _btnClose.Get(); }
    AreaBase* _pSelectedArea() const { return _selectedArea.Get(); }
    bool _pIsShowing() const { return _isShowing; }

    // Slides in from hidden; while shown only the texts refresh.
    void Show(AreaBase* area);
    // At once, without a slide.
    void Hide();
    void OnBtnUpgrade();
    void OnBtnClose();

    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;

private:
    static void ResetStatics();

    inline static platform::Event<AreaBase*> _onUpgradePressed;
    inline static platform::Event<> _onClosePressed;
    inline static bool _resetHookInstalled = false;

    platform::Ref<AreaBase> _selectedArea;
    bool _isShowing = false;
    platform::ScopedSubscription _upgradeClick;
    platform::ScopedSubscription _closeClick;
};
