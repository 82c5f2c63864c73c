/*
 * Registers the presentation layer's types with the platform's type registry in one pass. Classes
 * are registered through their own static RegisterType, while three nested enums are registered
 * directly here, each ahead of the class that contains it. A type whose RegisterType is not called
 * in this list is not registered by this pass.
 */
#include "presentation/presentation_types.h"

#include "platform/core/types.h"
#include "presentation/localisation/localisation_facade.h"
#include "presentation/localisation/vexlo_ui_localize.h"
#include "presentation/screens/screen_animations.h"
#include "presentation/screens/screen_animator.h"
#include "presentation/purchases/purchase_cost.h"
#include "presentation/screens/screen_base.h"
#include "presentation/screens/screen_base_project.h"
#include "presentation/screens/screen_facade.h"
#include "presentation/screens/screen_flow_init.h"
#include "presentation/screens/screen_helper.h"
#include "presentation/screens/screen_loader.h"
#include "presentation/sound/audio_clip_trigger.h"
#include "presentation/sound/audio_listener_helpers.h"
#include "presentation/sound/sound_facade.h"
#include "presentation/widgets/hyperlink_handler.h"
#include "presentation/widgets/movie_texture.h"
#include "presentation/widgets/scale_popper.h"
#include "presentation/widgets/scrolling_pooled_list.h"

namespace VexloEngine {

void RegisterPresentationTypes() {
    Localisation::LocalisationFacadeSettings::RegisterType();
    VexloUILocalize::RegisterType();
    // The registered name is this string, not the C++ name, so renaming the enum in code leaves it
    // unchanged. It has no namespace prefix, unlike the two sound enums below.
    platform::Types::Enum<ScreenBase::ScreenTweenType>("ScreenBase.ScreenTweenType");
    ScreenBase::RegisterType();
    // The empty angle brackets pick the template's default arguments; other instantiations are not
    // covered by this call.
    ScreenBaseProject<>::RegisterType();
    ScreenFacade::RegisterType();
    ScreenLoader::RegisterType();
    ScreenDownloader::RegisterType();
    ScreenFlowInit::RegisterType();
    ScreenHelper::RegisterType();
    ScreenAnimations::RegisterType();
    ScreenAnimator::RegisterType();
    ScreenAnimatorStateBehaviour::RegisterType();
    platform::Types::Enum<SoundFacade::eVolumeChannels>("VexloEngine.SoundFacade.eVolumeChannels");
    platform::Types::Enum<SoundFacade::eMusicState>("VexloEngine.SoundFacade.eMusicState");
    SoundFacade::RegisterType();
    AudioClipTrigger::RegisterType();
    MakeAudioListenerFollowThisOnAwake::RegisterType();
    AudioListenerPriority::RegisterType();
    ScrollingPooledListBase::RegisterType();
    HorizontalScrollingPooledList::RegisterType();
    VerticalScrollingPooledList::RegisterType();
    ScalePopper::RegisterType();
    MovieTextureQuad::RegisterType();
    HyperlinkHandler::RegisterType();
    // PurchaseCost registers its nested EType itself, so that enum needs no line of its own here.
    PurchaseCost::RegisterType();
}

}  // namespace VexloEngine
