#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector3.h"
#include "presentation/screens/screen_base_project.h"

namespace platform {
class Camera;
class CanvasGroup;
class Label;
class RectTransform;
}  // namespace platform

// A tap counter that floats up over what was tapped and fades away.
class FtueTapCountUI : public platform::Behaviour {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[FtueTapCountUI] ";

    // Settings; each optional.
    platform::Ref<platform::CanvasGroup> _canvasGroup;
    platform::Ref<platform::RectTransform> _rectTransform;
    platform::Ref<platform::Label> _countText;

    void Initialise(int count);

    static void RegisterType();
};

// The tutorial's overlay: a hand that points at what to press and floating tap counters.
class ScreenOverlayFtue : public VexloEngine::ScreenBaseProject<ScreenOverlayFtue> {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[ScreenOverlayFtue] ";

    // Settings.
    platform::Ref<platform::RectTransform> _hand;
    platform::Ref<platform::RectTransform> _tapCountText;
    platform::Ref<platform::Camera> _camera;

    void MoveHandToWorldPosition(platform::Vector3 worldPosition);
    void MoveHandToUiPosition(platform::Vector3 worldPosition);
    void HideFtueHand();
    void DisplayTapCountTextAtWorldPosition(platform::Vector3 worldPosition, int count);
    bool _pIsHandShown() const;

    static void RegisterType();

protected:
    void OnShowScreen() override;
    void OnExitScreen() override;

private:
    // The point on the screen manager's main canvas over a world position, seen by the camera.
    bool CanvasPointOver(platform::Vector3 worldPosition, platform::Vector3& canvasPoint);
};
