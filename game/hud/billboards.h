#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform {
class Canvas;
class Transform;
}  // namespace platform

// A world-space canvas that draws and takes pointers through the main camera.
class WorldSpaceCanvas : public platform::Behaviour {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[WorldSpaceCanvas] ";

    static void RegisterType();

protected:
    void Awake() override;

private:
    platform::Ref<platform::Canvas> _canvas;
};

// Keeps a world-space label facing the same way as the main camera.
class UILookAtCamera : public platform::Behaviour {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[UILookAtCamera] ";

    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;

private:
    platform::Ref<platform::Transform> _cameraTrans;
};
