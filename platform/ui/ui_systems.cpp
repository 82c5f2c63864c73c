/*
 * Connects the UI, input and render layers to the type registry and to the runtime's frame loop.
 * Registration and installation are separate calls: one describes types, the other adds hooks that
 * run in each frame's phases and on a reset.
 */
#include "platform/ui/ui_systems.h"

#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/core/types.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/immediate_draw.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_effect.h"
#include "platform/render/rendering.h"
#include "platform/render/shape_renderer.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"

namespace platform {

// A new type goes after its base, as Button follows Selectable. ScrollRect registers its
// MovementType enum itself, so that one isn't listed here.
void RegisterUiTypes() {
    Types::Enum<ScreenOrientation>("platform.ScreenOrientation");
    Types::Enum<TouchPhase>("platform.TouchPhase");
    Types::Enum<PointerButton>("platform.PointerButton");
    Types::Enum<ParticleStopBehavior>("platform.ParticleStopBehavior");
    Shader::RegisterType();
    Material::RegisterType();
    Mesh::RegisterType();
    Sprite::RegisterType();
    MeshFilter::RegisterType();
    Camera::RegisterType();
    Renderer::RegisterType();
    MeshRenderer::RegisterType();
    SkinnedMeshRenderer::RegisterType();
    ShapeRenderer::RegisterType();
    ParticleEffect::RegisterType();
    RectTransform::RegisterType();
    Canvas::RegisterType();
    CanvasGroup::RegisterType();
    RectMask::RegisterType();
    Graphic::RegisterType();
    Image::RegisterType();
    Label::RegisterType();
    InputField::RegisterType();
    Selectable::RegisterType();
    Button::RegisterType();
    ScrollRect::RegisterType();
    BaseInput::RegisterType();
    StandaloneInputModule::RegisterType();
    EventSystem::RegisterType();
}

void InstallUiSystems() {
    // Adding the hooks twice would update input and step particles twice a frame, so the flag
    // lasts for the whole process and isn't cleared by the reset hook.
    static bool installed = false;
    if (installed) return;
    installed = true;
    Runtime::AddFrameHook(FramePhase::Input, [] { Input::Update(); });
    Runtime::AddFrameHook(FramePhase::UIDispatch, [] { EventSystem::DispatchFrame(); });
    // The delta time is read inside the hook, so each frame steps particles by its own value.
    Runtime::AddFrameHook(FramePhase::Animate, [] { ParticleEffect::StepAll(Time::DeltaTime()); });
    Runtime::AddFrameHook(FramePhase::Render, [] { Rendering::RenderFrame(); });
    // These four hold state outside any scene object, so a reset has to clear them explicitly. The
    // frame hooks above stay installed.
    Runtime::AddResetHook([] {
        Input::Reset();
        Screen::Reset();
        ImmediateDraw::Reset();
        Rendering::Reset();
    });
}

}  // namespace platform
