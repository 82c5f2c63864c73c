#pragma once
#include "platform/core/enum_names.h"

namespace platform {

// Easing curves of the tweens; OutQuad is the default.
PLATFORM_ENUM(Ease, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
              InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo, InOutExpo, InCirc, OutCirc,
              InOutCirc, InElastic, OutElastic, InOutElastic, InBack, OutBack, InOutBack, InBounce, OutBounce,
              InOutBounce);

// Progress (0 at t = 0, 1 at t = 1; beyond 0..1 in between for Back and Elastic) of the curve
// at t in 0..1. overshoot is the Back curves' overshoot (0 means the usual 1.70158); amplitude
// and period shape the Elastic curves (a period of 0 means 0.3, or 0.45 for InOutElastic).
float EaseValue(Ease ease, float t, float overshoot = 0.0f, float amplitude = 1.0f, float period = 0.0f);

}  // namespace platform
