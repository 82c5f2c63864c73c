/*
 * Shows one log message at a time for the controller and reports how it was dismissed. The first
 * popup to wake becomes the controller's view and wires its buttons. Show fills the widgets and
 * keeps two callbacks; the dismiss buttons lead to Close, which uses them up. Widget references
 * that are not set are skipped. The driver makes the popup, then forwards log messages to the
 * controller.
 */
#include "devtools/log/debug_log_popup.h"

#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/text/number_format.h"

namespace VexloEngine::DebugTools {

namespace {

void SetActive(const platform::Ref<platform::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

void DebugLogPopup::Awake() {
    // A later copy destroys itself and returns before it can replace the first one as the
    // controller's view.
    if (_instance && _instance.Get() != this) {
        platform::Log::Info(std::string(LOG_TAG) + "Instance already exists");
        platform::Object::Destroy(this);
        return;
    }
    _instance = this;
    DebugLogPopupController::_pPopup(this);
    Wire(_okButton, &DebugLogPopup::OnOkButtonPressed);
    Wire(_silenceButton, &DebugLogPopup::OnSilenceButtonPressed);
    Wire(_silenceAllButton, &DebugLogPopup::OnSilenceAllButtonPressed);
    Wire(_copyButton, &DebugLogPopup::OnCopyText);
    Wire(_copyCloseButton, &DebugLogPopup::OnCopyTextClose);
}

// The handler holds a bare this, so the subscription must not outlive the popup; OnDestroy clears
// the list for that reason.
void DebugLogPopup::Wire(const platform::Ref<platform::Button>& button, void (DebugLogPopup::*handler)()) {
    if (button) _buttonSubscriptions.emplace_back(button->OnClick(), [this, handler] { (this->*handler)(); });
}

void DebugLogPopup::OnDestroy() {
    _buttonSubscriptions.clear();
    // Both tests compare with this, because a duplicate is destroyed too and must not unregister
    // the first popup.
    if (_instance.Get() == this) _instance = nullptr;
    if (DebugLogPopupController::_pPopup() == this) DebugLogPopupController::_pPopup(nullptr);
}

void DebugLogPopup::Show(const std::string& condition, const std::string& stackTrace, platform::LogType logType,
                         int logCount, DebugLogPopupController::DOnPopupResult onResult,
                         std::function<void()> onClosed) {
    if (_conditionText) _conditionText->SetText(condition);
    if (_stackTraceText) _stackTraceText->SetText(stackTrace);
    SetActive(_typeBadge_Warning, logType == platform::LogType::Warning);
    SetActive(_typeBadge_Error, logType == platform::LogType::Error);
    SetActive(_typeBadge_Assert, logType == platform::LogType::Assert);
    SetActive(_typeBadge_Exception, logType == platform::LogType::Exception);
    UpdateLogCount(logCount);
    _onResult = std::move(onResult);
    _onClosed = std::move(onClosed);
    // The root is switched on last, when the texts, the badge and the callbacks are in place.
    SetActive(_popupRoot, true);
}

void DebugLogPopup::UpdateLogCount(int logCount) {
    if (_countText) _countText->SetText(platform::text::ToString(logCount));
}

// The callbacks are moved out before they run, because onClosed can lead the controller straight
// to Show for the next message, which stores new ones; clearing the members afterwards would lose
// those. A second Close finds them empty and only hides the root.
void DebugLogPopup::Close(DebugLogPopupController::EPopupResult result) {
    const auto onResult = std::exchange(_onResult, nullptr);
    const auto onClosed = std::exchange(_onClosed, nullptr);
    // The result comes first, so that a choice to silence is recorded before onClosed picks the
    // next message.
    if (onResult) onResult(result);
    // Must precede onClosed: the controller refuses to show a record while the popup still reports
    // itself as showing.
    SetActive(_popupRoot, false);
    if (onClosed) onClosed();
}

void DebugLogPopup::OnCopyText() {
    if (!_copyTextRoot || !_copyText) return;
    const std::string condition = _conditionText ? _conditionText->Text() : std::string();
    const std::string stackTrace = _stackTraceText ? _stackTraceText->Text() : std::string();
    _copyText->SetReadOnly(true);
    _copyText->SetContentType(platform::InputContentType::Standard);
    _copyText->SetLineType(platform::InputLineType::MultiLineNewline);
    // The text comes from the labels, with one empty line between the parts; a label that is not
    // set counts as empty text.
    _copyText->SetText(condition + "\n\n" + stackTrace);
    _copyTextRoot->SetActive(true);
}

void DebugLogPopup::OnCopyTextClose() { SetActive(_copyTextRoot, false); }

void DebugLogPopup::RegisterType() {
    platform::Types::Class<DebugLogPopup, platform::Behaviour>("VexloEngine.DebugTools.DebugLogPopup")
        .Field("_popupRoot", &DebugLogPopup::_popupRoot)
        .Field("_typeBadge_Warning", &DebugLogPopup::_typeBadge_Warning)
        .Field("_typeBadge_Error", &DebugLogPopup::_typeBadge_Error)
        .Field("_typeBadge_Assert", &DebugLogPopup::_typeBadge_Assert)
        .Field("_typeBadge_Exception", &DebugLogPopup::_typeBadge_Exception)
        .Field("_conditionText", &DebugLogPopup::_conditionText)
        .Field("_stackTraceText", &DebugLogPopup::_stackTraceText)
        .Field("_countText", &DebugLogPopup::_countText)
        .Field("_copyTextRoot", &DebugLogPopup::_copyTextRoot)
        .Field("_copyText", &DebugLogPopup::_copyText)
        .Field("_okButton", &DebugLogPopup::_okButton)
        .Field("_silenceButton", &DebugLogPopup::_silenceButton)
        .Field("_silenceAllButton", &DebugLogPopup::_silenceAllButton)
        .Field("_copyButton", &DebugLogPopup::_copyButton)
        .Field("_copyCloseButton", &DebugLogPopup::_copyCloseButton);
}

void DebugLogPopupDriver::Awake() {
    // The popup is made before the subscription starts, so this driver does not forward messages
    // logged while it is being made.
    DebugLogPopupController::InitPopup();
    _onLog = platform::ScopedSubscription(platform::Log::MessageReceived(),
                                          [](const std::string& message, const std::string& stack,
                                             platform::LogType type) {
                                              DebugLogPopupController::OnLogMessageReceived(message, stack, type);
                                          });
}

void DebugLogPopupDriver::RegisterType() {
    platform::Types::Class<DebugLogPopupDriver, platform::Behaviour>("VexloEngine.DebugTools.DebugLogPopupDriver");
}

}  // namespace VexloEngine::DebugTools
