#pragma once
#include "platform/core/enum_names.h"

namespace VexloEngine {

// The frame phase a component does its work in: every frame, every fixed physics step, after
// every frame, or only when called.
PLATFORM_ENUM(EUpdateType, UPDATE, FIXED_UPDATE, LATE_UPDATE, MANUAL);

}  // namespace VexloEngine
