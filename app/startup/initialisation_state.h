#pragma once
#include "platform/core/enum_names.h"

namespace VexloEngine {

// The start-up state of a step or target.
PLATFORM_ENUM(InitialisationState, WAITING_TO_START = 0, INITIALISING = 1, FINISHED = 2);

// When a component that can initialise itself does so: on creation, on its first frame, only when
// its owner says, or as a start-up job of the queue.
PLATFORM_ENUM(EInitializeType, AWAKE = 0, START = 1, MANUAL = 2, INIT_FACADE = 3);

}  // namespace VexloEngine
