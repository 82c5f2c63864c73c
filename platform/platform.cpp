#include "platform/platform.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"

namespace platform {

void RegisterTypes() {
    static bool done = false;
    if (done) return;
    done = true;
}

void ResetAll() {
    Runtime::Reset();
    Time::Reset();
    Application::Reset();
    Log::Reset();
}

}  // namespace platform
