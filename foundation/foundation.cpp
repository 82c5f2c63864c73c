/*
 * Registers the two easing enums under fixed string names, then has SmoothedTransform and
 * FunctionOfX register themselves, so start-up code needs only one call.
 */
#include "foundation/foundation.h"

#include "foundation/easing/easing.h"
#include "foundation/easing/function_of_x.h"
#include "foundation/easing/smoothed_transform.h"
#include "platform/core/types.h"

namespace VexloEngine {

void RegisterFoundationTypes() {
    platform::Types::Enum<Easing::EaseType>("VexloEngine.Easing+EaseType");
    platform::Types::Enum<Easing::FadeType>("VexloEngine.Easing+FadeType");
    SmoothedTransform::RegisterType();
    FunctionOfX::RegisterType();
}

}  // namespace VexloEngine
