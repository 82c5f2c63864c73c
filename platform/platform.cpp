#include "platform/platform.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/net/web_request.h"
#include "platform/prefs/prefs.h"

namespace platform {

void RegisterTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Runtime::AddFrameHook(FramePhase::Animate, [] { WebRequest::PollAll(); });
}

void ResetAll() {
    Runtime::Reset();
    Prefs::Reset();
    WebRequest::Reset();
    Time::Reset();
    Application::Reset();
    Log::Reset();
}

}  // namespace platform
