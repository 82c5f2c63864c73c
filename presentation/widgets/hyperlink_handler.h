#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/label.h"

namespace VexloEngine {

// Turns a tap on a rich-text link of the label beside it into an action: its link event when
// anybody listens, else OnHandleLink, which by default opens the link's address.
class HyperlinkHandler : public platform::Behaviour, public platform::IPointerClickHandler {
public:
    static constexpr std::string_view LOG_TAG = "[HyperlinkHandler] ";
    using OpenUrlFunction = std::function<void(const std::string&)>;

    // Setting: the camera of the hit test; else the screen manager's UI camera.
    platform::Ref<platform::Camera> _uiCameraOverride;

    // Replaces opening the address for every handler (none clears it).
    static void SetOpenURLFunction(OpenUrlFunction openUrlFunc);

    platform::Event<const std::string&>& _OnHandleLink() { return _onHandleLink; }
    platform::Label* _pTextRenderer();
    platform::Camera* _pCamera() const;

    void OnPointerClick(platform::PointerEventData& eventData) override;
    void HandleLink(const std::string& link);
    // Opens web and mail addresses only (link ids come from the string table, which takes
    // patches from outside); the override and the subscribers get every id.
    void DefaultHandleLink(const std::string& link);

    static void ResetStatics() { _sOpenUrlOverride = nullptr; }
    static void RegisterType();

protected:
    virtual void OnHandleLink(const std::string& link) { DefaultHandleLink(link); }

private:
    platform::Ref<platform::Label> _textRenderer;
    platform::Event<const std::string&> _onHandleLink;
    inline static OpenUrlFunction _sOpenUrlOverride;
    inline static bool _resetHookInstalled = false;
};

}  // namespace VexloEngine
