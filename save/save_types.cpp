/*
 * Registers the component types behind the timers by calling each class's own RegisterType.
 */
#include "save/save_types.h"

#include "save/timers/safe_timer.h"
#include "save/timers/timed_event_controller.h"

namespace VexloEngine {

void RegisterSaveTypes() {
    SafeTimer::Updater::RegisterType();
    TimedEventController::RegisterType();
}

}  // namespace VexloEngine
