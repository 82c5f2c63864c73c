#pragma once
#include <string>
#include <string_view>

#include "devtools/draw/debug_render_prefab_pool.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"
#include "platform/ui/label.h"

namespace VexloEngine {

// A camera-facing text label in the world, shown for exactly one frame: Draw takes one from
// the pool, and the pool takes every label back at the end of the frame.
class DebugFloatingText : public platform::Behaviour {
public:
    static constexpr std::string_view LOG_TAG = "[DebugFloatingText] ";

    platform::Ref<platform::Label> _uiText;

    // The offset is in the camera's space (turned and scaled by it); without a camera it is
    // not applied and the label is not turned.
    static void Draw(platform::Vector3 position, platform::Vector3 camSpaceOffset, const std::string& text,
                     platform::Color colour, platform::Transform* cameraTrans);

    void SetText(const std::string& text);
    void SetColour(platform::Color colour);
    // Faces a camera it did not face before at once.
    void SetCamera(platform::Transform* cameraTrans);
    // Looks along the camera's forward direction with its up, so the text reads like an overlay.
    void FaceCamera();

    static void RegisterType();

protected:
    void LateUpdate() override { FaceCamera(); }

private:
    platform::Ref<platform::Transform> _cameraTrans;
};

class DebugFloatingTextPool : public DebugRenderPrefabPool<DebugFloatingTextPool, DebugFloatingText> {
public:
    static constexpr std::string_view LOG_TAG = "[DebugFloatingTextPool] ";
    static constexpr std::string_view PREFAB_NAME = "DebugFloatingText";

    static void RegisterType();

protected:
    platform::SceneObject* _pPrefab() const override;
};

}  // namespace VexloEngine
