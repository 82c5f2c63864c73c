/*
 * Carries a tap on a label to the action for the link under it. The tap is hit-tested with the
 * chosen camera, and the link's id goes to the event's subscribers or, if there are none, to the
 * overridable handler. By default that one passes it to the static override when set, else to the
 * platform.
 */
#include "presentation/widgets/hyperlink_handler.h"

#include "app/singletons/facades.h"
#include "app/statics_reset.h"
#include "platform/core/application.h"
#include "platform/core/types.h"
#include "presentation/screens/screen_facade.h"

namespace VexloEngine {

void HyperlinkHandler::SetOpenURLFunction(OpenUrlFunction openUrlFunc) {
    InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    _sOpenUrlOverride = std::move(openUrlFunc);
}

platform::Label* HyperlinkHandler::_pTextRenderer() {
    // Searched for only while the reference is empty, then kept for later taps.
    if (!_textRenderer) _textRenderer = GetComponent<platform::Label>();
    return _textRenderer.Get();
}

// Asked anew on each call, so a changed override or UI camera takes effect on the next tap; null
// when neither is available.
platform::Camera* HyperlinkHandler::_pCamera() const {
    if (platform::Camera* camera = _uiCameraOverride.Get()) return camera;
    const ScreenFacade* screens = Facades<ScreenFacade>::Instance();
    return screens ? screens->_pMainUICamera() : nullptr;
}

void HyperlinkHandler::OnPointerClick(platform::PointerEventData& eventData) {
    const platform::Label* label = _pTextRenderer();
    if (!label) return;
    const int link = label->FindIntersectingLink(eventData.position, _pCamera());
    // A negative index means the tap hit no link.
    if (link < 0) return;
    HandleLink(label->LinkId(link));
}

void HyperlinkHandler::HandleLink(const std::string& link) {
    // Subscribers replace the default handling; they do not run in addition to it.
    if (_onHandleLink.HasSubscribers())
        _onHandleLink.Raise(link);
    else
        OnHandleLink(link);
}

void HyperlinkHandler::DefaultHandleLink(const std::string& link) {
    if (_sOpenUrlOverride) {
        _sOpenUrlOverride(link);
        return;
    }
    // The platform opens web and mail addresses only, and warns of anything else.
    platform::Application::OpenURL(link);
}

void HyperlinkHandler::RegisterType() {
    platform::Types::Class<HyperlinkHandler, platform::Behaviour>("VexloEngine.HyperlinkHandler")
        .Field("_textRenderer", &HyperlinkHandler::_textRenderer)
        .Field("_uiCameraOverride", &HyperlinkHandler::_uiCameraOverride);
}

}  // namespace VexloEngine
