#pragma once
#include "platform/core/runtime.h"

namespace VexloEngine {

// Classes with static state put it back to its start state when the runtime resets (the test
// fixture resets between tests). Each class calls this wherever its statics may change; the
// first call installs the reset as a runtime reset hook.
inline void InstallResetHookOnce(bool& installed, void (*reset)()) {
    if (installed) return;
    installed = true;
    platform::Runtime::AddResetHook(reset);
}

}  // namespace VexloEngine
