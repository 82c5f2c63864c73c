#include "presentation/presentation_types.h"

#include "platform/core/types.h"
#include "presentation/localisation/localisation_facade.h"
#include "presentation/localisation/vexlo_ui_localize.h"
#include "presentation/screens/screen_base.h"
#include "presentation/screens/screen_base_project.h"
#include "presentation/screens/screen_facade.h"
#include "presentation/screens/screen_flow_init.h"
#include "presentation/screens/screen_loader.h"

namespace VexloEngine {

void RegisterPresentationTypes() {
    Localisation::LocalisationFacadeSettings::RegisterType();
    VexloUILocalize::RegisterType();
    platform::Types::Enum<ScreenBase::ScreenTweenType>("ScreenBase.ScreenTweenType");
    ScreenBase::RegisterType();
    ScreenBaseProject<>::RegisterType();
    ScreenFacade::RegisterType();
    ScreenLoader::RegisterType();
    ScreenDownloader::RegisterType();
    ScreenFlowInit::RegisterType();
}

}  // namespace VexloEngine
