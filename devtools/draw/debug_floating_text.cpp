/*
 * Places pooled text labels in the world and keeps them turned with a camera. A draw call takes a
 * label from the shared pool, sets its position, text and colour, then its camera, which turns it
 * at once if that camera is new to it. Later turns come from the label's own late update.
 */
#include "devtools/draw/debug_floating_text.h"

#include "platform/core/resources.h"
#include "platform/core/scene_object.h"
#include "platform/math/quaternion.h"

namespace VexloEngine {

void DebugFloatingText::Draw(platform::Vector3 position, platform::Vector3 camSpaceOffset, const std::string& text,
                             platform::Color colour, platform::Transform* cameraTrans) {
    DebugFloatingTextPool* pool = DebugFloatingTextPool::_pInstance();
    // Without its template the pool stays empty: nothing to draw, and nothing to complain of
    // every frame.
    if (!pool->_pIsInitialised()) return;
    DebugFloatingText* label = pool->InstantiateTyped();
    if (!label) return;
    // The result is a world-space shift: at unit scale an offset of (0, 1, 0) moves the label one
    // unit along the camera's up, not the world's.
    if (cameraTrans) position += cameraTrans->TransformVector(camSpaceOffset);
    label->GetTransform()->SetPosition(position);
    label->SetText(text);
    label->SetColour(colour);
    label->SetCamera(cameraTrans);
}

void DebugFloatingText::SetText(const std::string& text) {
    if (_uiText) _uiText->SetText(text);
}

void DebugFloatingText::SetColour(platform::Color colour) {
    if (_uiText) _uiText->SetColor(colour);
}

void DebugFloatingText::SetCamera(platform::Transform* cameraTrans) {
    // Pooled labels keep their last camera, so this is often a repeat. A change to null is stored,
    // but leaves the rotation as it was.
    if (_cameraTrans.Get() == cameraTrans) return;
    _cameraTrans = cameraTrans;
    FaceCamera();
}

void DebugFloatingText::FaceCamera() {
    if (!_cameraTrans) return;
    GetTransform()->SetRotation(platform::Quaternion::LookRotation(_cameraTrans->Forward(), _cameraTrans->Up()));
}

void DebugFloatingText::RegisterType() {
    platform::Types::Class<DebugFloatingText, platform::Behaviour>("VexloEngine.DebugFloatingText")
        .Field("_uiText", &DebugFloatingText::_uiText);
}

platform::SceneObject* DebugFloatingTextPool::_pPrefab() const {
    return platform::Resources::LoadTemplate(std::string(PREFAB_NAME));
}

void DebugFloatingTextPool::RegisterType() {
    DebugRenderPrefabPool::RegisterType("DebugFloatingTextPool");
    platform::Types::Class<DebugFloatingTextPool, DebugRenderPrefabPool>("VexloEngine.DebugFloatingTextPool");
}

}  // namespace VexloEngine
