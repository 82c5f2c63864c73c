#include "presentation/presentation_types.h"

#include "presentation/localisation/localisation_facade.h"
#include "presentation/localisation/vexlo_ui_localize.h"

namespace VexloEngine {

void RegisterPresentationTypes() {
    Localisation::LocalisationFacadeSettings::RegisterType();
    VexloUILocalize::RegisterType();
}

}  // namespace VexloEngine
