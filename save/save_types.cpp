#include "save/save_types.h"

#include "save/timers/safe_timer.h"

namespace VexloEngine {

void RegisterSaveTypes() { SafeTimer::Updater::RegisterType(); }

}  // namespace VexloEngine
