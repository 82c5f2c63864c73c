/*
 * Ties world-space UI to the main camera: the canvas is given that camera once, and labels copy
 * its orientation every frame. Both classes look it up only in Awake, so it has to exist by then.
 */
#include "game/hud/billboards.h"

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/core/types.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"

void WorldSpaceCanvas::Awake() {
    _canvas = GetSceneObject()->GetComponent<platform::Canvas>();
    if (_canvas) _canvas->SetWorldCamera(platform::Camera::Main());
}

void WorldSpaceCanvas::RegisterType() {
    platform::Types::Class<WorldSpaceCanvas, platform::Behaviour>("WorldSpaceCanvas");
}

void UILookAtCamera::Awake() {
    if (platform::Camera* camera = platform::Camera::Main()) _cameraTrans = camera->GetTransform();
}

void UILookAtCamera::Update() {
    if (!_cameraTrans) return;
    platform::Transform* self = GetTransform();
    // Aims along the camera's forward direction, not at the camera, so labels stay parallel to its
    // view wherever they stand.
    self->LookAt(self->Position() + _cameraTrans->Forward(), _cameraTrans->Up());
}

void UILookAtCamera::RegisterType() { platform::Types::Class<UILookAtCamera, platform::Behaviour>("UILookAtCamera"); }
