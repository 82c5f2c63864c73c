/*
 * Draws the tutorial's hand and the counts that float up over tapped areas. Targets in the game
 * world go through CanvasPointOver, which projects them with the main camera and maps the screen
 * point onto the UI canvas; targets that are already UI elements are used as they are. Each count
 * is a copy of a hidden template that animates and then destroys itself. The camera is cached from
 * its first use until the screen exits.
 */
#include "game/tutorial/screen_overlay_ftue.h"

#include "app/singletons/facades.h"
#include "platform/anim/tween.h"
#include "platform/core/instantiate.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/core/types.h"
#include "platform/math/random.h"
#include "platform/render/camera.h"
#include "platform/text/composite_format.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "presentation/screens/screen_facade.h"

// Needs the copy to be in its final place already, because the rise is measured from the current
// position. At y = 2.0 the text climbs to between 2.05 and 2.2 over 1 to 1.2 s, then fades for 1
// s, so it lives a little over two seconds.
void FtueTapCountUI::Initialise(int count) {
    if (_canvasGroup) _canvasGroup->SetAlpha(1.0f);
    if (_countText) _countText->SetText(platform::text::Format("x{0}", count));
    if (!_rectTransform) return;
    platform::Transform* rect = _rectTransform.Get();
    const float rise = platform::Random::Range(0.05f, 0.2f);
    // The callbacks hold references and not this, and test them before use, because the object may
    // be destroyed while a tween is still running.
    platform::Ref<platform::CanvasGroup> group = _canvasGroup;
    platform::Ref<platform::SceneObject> self = GetSceneObject();
    platform::Tweens::MoveY(rect, rect->Position().y + rise, platform::Random::Range(1.0f, 1.2f))
        ->OnComplete([group, self] {
            if (!group) return;
            platform::Tweens::Fade(group.Get(), 0.0f, 1.0f)->OnComplete([self] {
                if (self) platform::Object::Destroy(self.Get());
            });
        });
}

void FtueTapCountUI::RegisterType() {
    platform::Types::Class<FtueTapCountUI, platform::Behaviour>("FtueTapCountUI")
        .Field("_canvasGroup", &FtueTapCountUI::_canvasGroup)
        .Field("_rectTransform", &FtueTapCountUI::_rectTransform)
        .Field("_countText", &FtueTapCountUI::_countText);
}

bool ScreenOverlayFtue::CanvasPointOver(platform::Vector3 worldPosition, platform::Vector3& canvasPoint) {
    // Looked up here as well as in OnShowScreen, so a call made before the screen is shown still
    // finds a camera.
    if (!_camera) _camera = platform::Camera::Main();
    const VexloEngine::ScreenFacade* screens = VexloEngine::Facades<VexloEngine::ScreenFacade>::Instance();
    if (!_camera || !screens) return false;
    // Drops the depth; only the position on the screen matters for the canvas.
    const platform::Vector2 screenPoint(_camera->WorldToScreenPoint(worldPosition));
    if (screens->ScreenToCanvasWorldPoint(screenPoint, canvasPoint)) return true;
    // An overlay canvas needs no UI camera: its world space is the screen's.
    const platform::Canvas* canvas = screens->_uiMainCanvas.Get();
    const platform::RectTransform* rect = canvas ? platform::RectTransform::Of(canvas->GetTransform()) : nullptr;
    // The null argument stands for the missing UI camera. Other render modes return false, and
    // callers must then leave canvasPoint unused.
    return rect && !screens->_pMainUICamera() && canvas->GetRenderMode() == platform::RenderMode::ScreenSpaceOverlay &&
           platform::RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, screenPoint, nullptr, canvasPoint);
}

void ScreenOverlayFtue::MoveHandToWorldPosition(platform::Vector3 worldPosition) {
    if (!_hand) return;
    // The hand is shown even if the projection fails; it then stays where it last was.
    _hand->GetSceneObject()->SetActive(true);
    platform::Vector3 point;
    if (CanvasPointOver(worldPosition, point)) _hand->SetPosition(point);
}

void ScreenOverlayFtue::MoveHandToUiPosition(platform::Vector3 worldPosition) {
    if (!_hand) return;
    _hand->GetSceneObject()->SetActive(true);
    // The position already lies in the canvas's space, so projecting it through the game camera
    // would put the hand in the wrong place.
    _hand->SetPosition(worldPosition);
}

void ScreenOverlayFtue::HideFtueHand() {
    if (_hand) _hand->GetSceneObject()->SetActive(false);
}

bool ScreenOverlayFtue::_pIsHandShown() const { return _hand && _hand->GetSceneObject()->ActiveSelf(); }

void ScreenOverlayFtue::DisplayTapCountTextAtWorldPosition(platform::Vector3 worldPosition, int count) {
    if (!_tapCountText) return;
    platform::SceneObject* copy = platform::Instantiate(_tapCountText->GetSceneObject(), _tapCountText->Parent());
    if (!copy) return;
    copy->GetTransform()->SetLocalScale({1.0f, 1.0f, 1.0f});
    // The template is switched off in OnShowScreen, so the copy has to be switched on by itself.
    copy->SetActive(true);
    platform::Vector3 point;
    // Placed before Initialise, which reads the position to work out where the rise ends.
    if (CanvasPointOver(worldPosition, point)) copy->GetTransform()->SetPosition(point);
    if (auto* counter = copy->GetComponent<FtueTapCountUI>()) counter->Initialise(count);
}

void ScreenOverlayFtue::OnShowScreen() {
    ScreenBaseProject::OnShowScreen();
    if (!_camera) _camera = platform::Camera::Main();
    // The text in the scene serves only as the template for the copies and is never shown itself.
    if (_tapCountText) _tapCountText->GetSceneObject()->SetActive(false);
}

void ScreenOverlayFtue::OnExitScreen() {
    ScreenBaseProject::OnExitScreen();
    // Forgets the camera, so the next showing looks up whichever one is the main camera by then.
    _camera.Reset();
}

void ScreenOverlayFtue::RegisterType() {
    ScreenBaseProject<ScreenOverlayFtue>::RegisterType("ScreenOverlayFtue");
    platform::Types::Class<ScreenOverlayFtue, ScreenBaseProject<ScreenOverlayFtue>>("ScreenOverlayFtue")
        .Field("_hand", &ScreenOverlayFtue::_hand)
        .Field("_tapCountText", &ScreenOverlayFtue::_tapCountText)
        .Field("_camera", &ScreenOverlayFtue::_camera);
}
