/*
 * Start-up and reset for the platform as a whole. RegisterTypes describes the core classes and
 * enum names, then has each module register its types and install its systems. ResetAll returns
 * services to their start state, partly by direct calls and partly through hooks such as the one
 * InstallPhysicsSystems adds to Runtime.
 */
#include "platform/platform.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/texture.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/types.h"
#include "platform/anim/animation_systems.h"
#include "platform/audio/audio_system.h"
#include "platform/device/device_services.h"
#include "platform/gui/gui.h"
#include "platform/nav/path_walker.h"
#include "platform/net/web_request.h"
#include "platform/math/random.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui_systems.h"
#include "platform/prefs/prefs.h"
#include "platform/text/culture.h"
#include "platform/text/date_time.h"

namespace platform {

void RegisterTypes() {
    // Later calls do nothing; otherwise the web request hook below would be added again. The flag
    // is never cleared, so ResetAll does not lead to a second registration.
    static bool done = false;
    if (done) return;
    done = true;
    Runtime::AddFrameHook(FramePhase::Animate, [] { WebRequest::PollAll(); });

    // Parents are registered ahead of the classes that name them as a base, and the core classes
    // ahead of the modules: the colliders, for example, derive from Component.
    Types::Class<Object>("platform.Object");
    Types::Class<SceneObject, Object>("platform.SceneObject");
    Types::Class<Component, Object>("platform.Component");
    // The property goes through the getter and setter, so a write by name runs the same code as a
    // direct call.
    Types::Class<Behaviour, Component>("platform.Behaviour")
        .Property("enabled", &Behaviour::Enabled, &Behaviour::SetEnabled);
    Types::Class<Transform, Component>("platform.Transform")
        .Property("localPosition", &Transform::LocalPosition, &Transform::SetLocalPosition)
        .Property("localRotation", &Transform::LocalRotation, &Transform::SetLocalRotation)
        .Property("localScale", &Transform::LocalScale, &Transform::SetLocalScale);
    Types::Class<Asset, Object>("platform.Asset");
    Types::Class<Texture2D, Asset>("platform.Texture2D");
    EnumNames<LoadSceneMode>::Register({{"Single", LoadSceneMode::Single}, {"Additive", LoadSceneMode::Additive}});
    EnumNames<LogType>::Register({{"Error", LogType::Error},
                                  {"Assert", LogType::Assert},
                                  {"Warning", LogType::Warning},
                                  {"Log", LogType::Log},
                                  {"Exception", LogType::Exception}});
    EnumNames<RuntimePlatform>::Register({{"LinuxPlayer", RuntimePlatform::LinuxPlayer},
                                          {"Android", RuntimePlatform::Android},
                                          {"IPhonePlayer", RuntimePlatform::IPhonePlayer},
                                          {"WindowsPlayer", RuntimePlatform::WindowsPlayer},
                                          {"OSXPlayer", RuntimePlatform::OSXPlayer},
                                          {"WebGLPlayer", RuntimePlatform::WebGLPlayer},
                                          {"LinuxEditor", RuntimePlatform::LinuxEditor}});
    Scenes::InstallLoading();

    RegisterUiTypes();
    RegisterAnimTypes();
    RegisterAudioTypes();
    RegisterGuiTypes();
    RegisterPhysicsTypes();
    PathWalker::RegisterType();
    InstallUiSystems();
    InstallAnimationSystems();
    InstallAudioSystems();
    InstallDeviceServices();
    InstallGuiSystems();
    // Without this hook, resetting Runtime would leave custom layer names and the trigger setting
    // in place.
    InstallPhysicsSystems();
}

void ResetAll() {
    // Physics settings and layer names have no call of their own here; they are restored by this
    // one, provided their hook was installed.
    Runtime::Reset();
    // Drops preferences not yet saved and closes the store. Prefs::Close is the call that saves
    // first.
    Prefs::Reset();
    WebRequest::Reset();
    Time::Reset();
    Application::Reset();
    Random::Reset();
    text::Culture::ResetCurrent();
    text::DateTime::SetUtcNowOffset(text::TimeSpan(0));
    Log::Reset();
}

}  // namespace platform
