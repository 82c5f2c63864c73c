/*
 * Enters the framework's enumerations and classes into platform::Types through one function. The
 * two enumerations are registered here by name, while each class describes itself in its own
 * static RegisterType, so this list holds no details of fields or base classes. A class that gains
 * a RegisterType must also be called from here to be registered together with the rest.
 */
#include "app/app_types.h"

#include "app/build/boot_params.h"
#include "app/input/analog_button.h"
#include "app/input/back_button_handler.h"
#include "app/input/overridable_input.h"

#include "app/lifecycle/app_open_close_events.h"
#include "app/lifecycle/app_session_events.h"
#include "app/lifecycle/first_launch_checker.h"
#include "app/lifecycle/routine_helpers.h"
#include "app/lifecycle/scene_helpers.h"
#include "app/lifecycle/static_frame_messages.h"
#include "app/pools/object_instantiator.h"
#include "app/pools/object_spawner.h"
#include "app/pools/prefab_pool.h"
#include "app/scenes/scene_loader.h"
#include "app/settings/resource_loaded_texture.h"
#include "app/settings/scene_object_reference.h"
#include "app/singletons/scriptable_singleton.h"
#include "app/startup/initialisation_facade.h"
#include "app/startup/initialisation_object.h"
#include "app/startup/initialisation_state.h"
#include "platform/core/types.h"

namespace VexloEngine {

void RegisterAppTypes() {
    // The enumerations have no RegisterType to call, so their names are given here, qualified with
    // the namespace.
    platform::Types::Enum<InitialisationState>("VexloEngine.InitialisationState");
    platform::Types::Enum<EInitializeType>("VexloEngine.EInitializeType");
    // This comes ahead of WebGLBootParams further down, whose registration names
    // InitialisationObject as its base class. Keep a base before the classes built on it when
    // adding to the list.
    InitialisationObject::RegisterType();
    InitialisationProxy::RegisterType();
    InitialisationFacade::RegisterType();
    VexloScriptableObjectReference::RegisterType();
    SceneObjectReference::RegisterType();
    ResourceLoadedTexture::RegisterType();
    AppOpenCloseEvents::RegisterType();
    FirstLaunchChecker::RegisterType();
    AppSessionEvents::RegisterType();
    StaticFrameMessages::RegisterType();
    UpdateForwarder::RegisterType();
    RunFromMain::RegisterType();
    SetScreenSleepTimeout::RegisterType();
    ProjectGlobalSettings::RegisterType();
    CorountineHelper::RegisterType();
    PrefabPool::RegisterType();
    BasicPrefabInstantiator::RegisterType();
    ObjectSpawner::RegisterType();
    WebGLBootParams::RegisterType();
    BackButtonHandler::RegisterType();
    SceneLoader::RegisterType();
    AnalogButtonParams::RegisterType();
    AnalogButton::RegisterType();
    OverridableInput::RegisterType();
    OverridableInputModule::RegisterType();
}

}  // namespace VexloEngine
