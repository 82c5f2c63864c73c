#pragma once
#include <memory>
#include <string_view>

#include "game/tutorial/ftue_module_base.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/math/vector3.h"
#include "platform/ui/selectable.h"

class AreaBase;
class AreaUpgradeButton;
class TapBase;

// What the steps share: showing and ending the overlay, moving the camera, and the pause
// before the finish action.
class FtueModuleCommon : public FtueModuleBase {
public:
    void Detach() override;

protected:
    static void ShowOverlay();
    static void EndOverlay();
    static void MoveCamera(platform::Vector3 position);
    // Waits 1.5 s of game time on the routine runner, then (ending the overlay first when asked)
    // invokes the finish action; nothing once the step is detached.
    void WaitAndFinish(bool endOverlay);
    void InvokeFinish() const;
    virtual void RemoveHandlers() = 0;

    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// Buy an area through its button: the first ticket window (also the step that opens the panel
// once the window is bought) or the first ticket line.
class FtueModulePurchaseWindow : public FtueModuleCommon {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[FtueModulePurchaseWindow] ";
    void OnStart(Action onFinish) override;
    void OnUpdate() override;
    void OnFinish() override;
    std::string_view Name() const override { return "FtueModulePurchaseWindow"; }

protected:
    virtual AreaUpgradeButton* TargetButton() const;
    virtual platform::Vector3 TargetPosition() const;
    virtual bool FollowsWhileFinishing() const { return true; }
    virtual void AfterStart() {}
    void RemoveHandlers() override { _pressed.Reset(); }

    platform::Ref<AreaUpgradeButton> _areaUpgradeButton;
    platform::ScopedSubscription _pressed;
};

class FtueModulePurchaseGate : public FtueModulePurchaseWindow {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[FtueModulePurchaseGate] ";
    inline static const platform::Vector3 CAMERA_POSITION{-11.0f, 4.0f, 25.0f};
    std::string_view Name() const override { return "FtueModulePurchaseGate"; }

protected:
    AreaUpgradeButton* TargetButton() const override;
    platform::Vector3 TargetPosition() const override;
    bool FollowsWhileFinishing() const override { return false; }
    void AfterStart() override { MoveCamera(CAMERA_POSITION); }
};

// Tap an area five times; each tap shows the count left over the area, the last one finishes.
class FtueModuleTapArea : public FtueModuleCommon {
public:
    static constexpr int TAPS = 5;
    void OnFinish() override;
    virtual void OnAreaTapped() = 0;
    int _pCount() const { return _count; }

protected:
    void RemoveHandlers() override { _tapped.Reset(); }
    // Each tap on the area calls OnAreaTapped; no area, no taps.
    void ListenForTaps(TapBase* tapBase);

    platform::Ref<TapBase> _tapBase;
    int _count = TAPS;
    platform::ScopedSubscription _tapped;
};

// The entrance; each tap brings a citizen in at once.
class FtueModuleTapEntrance : public FtueModuleTapArea {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[FtueModuleTapEntrance] ";
    inline static const platform::Vector3 CAMERA_POSITION{23.0f, 4.0f, 25.0f};
    void OnStart(Action onFinish) override;
    void OnUpdate() override;
    void OnAreaTapped() override;
    std::string_view Name() const override { return "FtueModuleTapEntrance"; }
};

// The first ticket window, which sells the waiting citizens their tickets.
class FtueModuleTapWindow : public FtueModuleTapArea {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[FtueModuleTapWindow] ";
    inline static const platform::Vector3 CAMERA_POSITION{21.0f, 4.0f, 25.0f};
    static constexpr float START_DELAY = 3.0f;
    void OnStart(Action onFinish) override;
    void OnUpdate() override;
    void OnAreaTapped() override;
    std::string_view Name() const override { return "FtueModuleTapWindow"; }

private:
    bool _isStarted = false;
    float _startTimer = 0.0f;
};

// Upgrade the window in the panel, then close the panel.
class FtueModuleBuyUpgrade : public FtueModuleCommon {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[FtueModuleBuyUpgrade] ";
    void OnStart(Action onFinish) override;
    // The hand stays on its button while the panel slides in.
    void OnUpdate() override;
    void OnFinish() override;
    void OnUpgradePressed(AreaBase* area);
    void OnClosedPressed();
    std::string_view Name() const override { return "FtueModuleBuyUpgrade"; }

protected:
    void RemoveHandlers() override {
        _upgradePressed.Reset();
        _closePressed.Reset();
    }

private:
    platform::ScopedSubscription _upgradePressed;
    platform::ScopedSubscription _closePressed;
    platform::Ref<platform::Button> _handTarget;
};
