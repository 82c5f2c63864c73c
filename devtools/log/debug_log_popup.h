#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "devtools/log/debug_log_popup_controller.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"

namespace VexloEngine::DebugTools {

// The popup view of the log popup: the message, its stack trace, a badge of its kind and its
// count, buttons to dismiss it, silence it or silence everything, and a panel with the whole
// text in a read-only field to copy from. The first one made is the controller's view.
class DebugLogPopup : public platform::Behaviour, public DebugLogPopupController::IPopup {
public:
    static constexpr std::string_view LOG_TAG = "[DebugLogPopup] ";

    platform::Ref<platform::SceneObject> _popupRoot;
    platform::Ref<platform::SceneObject> _typeBadge_Warning;
    platform::Ref<platform::SceneObject> _typeBadge_Error;
    platform::Ref<platform::SceneObject> _typeBadge_Assert;
    platform::Ref<platform::SceneObject> _typeBadge_Exception;
    platform::Ref<platform::Label> _conditionText;
    platform::Ref<platform::Label> _stackTraceText;
    platform::Ref<platform::Label> _countText;
    platform::Ref<platform::SceneObject> _copyTextRoot;
    platform::Ref<platform::InputField> _copyText;
    // The template's buttons, each wired to its handler on creation.
    platform::Ref<platform::Button> _okButton;
    platform::Ref<platform::Button> _silenceButton;
    platform::Ref<platform::Button> _silenceAllButton;
    platform::Ref<platform::Button> _copyButton;
    platform::Ref<platform::Button> _copyCloseButton;

    static DebugLogPopup* _pInstance() { return _instance.Get(); }

    bool _pIsShowing() const override { return _popupRoot && _popupRoot->ActiveSelf(); }
    void Show(const std::string& condition, const std::string& stackTrace, platform::LogType logType, int logCount,
              DebugLogPopupController::DOnPopupResult onResult, std::function<void()> onClosed) override;
    void UpdateLogCount(int logCount) override;

    void OnOkButtonPressed() { Close(DebugLogPopupController::EPopupResult::DO_SHOWING_THIS); }
    void OnSilenceButtonPressed() { Close(DebugLogPopupController::EPopupResult::DONT_SHOWING_THIS); }
    void OnSilenceAllButtonPressed() { Close(DebugLogPopupController::EPopupResult::DONT_SHOWING_ANY); }
    void OnCopyText();
    void OnCopyTextClose();

    static void RegisterType();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Close(DebugLogPopupController::EPopupResult result);
    void Wire(const platform::Ref<platform::Button>& button, void (DebugLogPopup::*handler)());

    DebugLogPopupController::DOnPopupResult _onResult;
    std::function<void()> _onClosed;
    std::vector<platform::ScopedSubscription> _buttonSubscriptions;
    inline static platform::Ref<DebugLogPopup> _instance;
};

// Drives the controller: makes the popup, hands it every log message and steps the hash job
// once a frame.
class DebugLogPopupDriver : public platform::Behaviour {
public:
    static void RegisterType();

protected:
    void Awake() override;
    void Update() override { DebugLogPopupController::UpdateGetHashCodeJob(); }
    void OnDestroy() override { _onLog.Reset(); }

private:
    platform::ScopedSubscription _onLog;
};

}  // namespace VexloEngine::DebugTools
