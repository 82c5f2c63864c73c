/*
 * Moves an object towards a target one step at a time, with a separate rule for each position and
 * rotation axis. The three engine callbacks compare _updateType with their own phase, and the
 * matching one calls DoSmoothing with that phase's time step. DoSmoothing sends positions through
 * SmoothLinear and angles through SmoothAngular, which reduces an angle to a signed difference and
 * hands that to SmoothLinear. No velocity is kept between steps: each starts from the transform's
 * current pose.
 */
#include "foundation/easing/smoothed_transform.h"

#include <cmath>

#include "foundation/math/math_helper.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/types.h"

namespace VexloEngine {

using platform::Vector3;

void SmoothedTransform::DoSmoothing(float dt) {
    platform::Transform* target = _targetTransform.Get();
    if (!target) {
        platform::Log::Error(std::string(LOG_TAG) + "DoSmoothing: no target set");
        return;
    }
    platform::Transform* own = GetTransform();
    // Both poses are read in full before anything is written, so the position and the rotation of
    // one step work from the same starting values.
    const Vector3 targetPosition = target->Position();
    const Vector3 targetAngles = target->EulerAngles();
    const Vector3 position = own->Position();
    const Vector3 angles = own->EulerAngles();
    own->SetPosition(
        {SmoothLinear(position.x, targetPosition.x, _smoothingSpecPosX._type, _smoothingSpecPosX._param, dt),
         SmoothLinear(position.y, targetPosition.y, _smoothingSpecPosY._type, _smoothingSpecPosY._param, dt),
         SmoothLinear(position.z, targetPosition.z, _smoothingSpecPosZ._type, _smoothingSpecPosZ._param, dt)});
    own->SetEulerAngles(
        {SmoothAngular(angles.x, targetAngles.x, _smoothingSpecRotX._type, _smoothingSpecRotX._param, dt),
         SmoothAngular(angles.y, targetAngles.y, _smoothingSpecRotY._type, _smoothingSpecRotY._param, dt),
         SmoothAngular(angles.z, targetAngles.z, _smoothingSpecRotZ._type, _smoothingSpecRotZ._param, dt)});
}

float SmoothedTransform::SmoothLinear(float valueCurrent, float valueTarget, ESmoothingType smoothType,
                                      float smoothParam, float dt) {
    switch (smoothType) {
        case ESmoothingType::NO_SMOOTH:
            return valueTarget;
        case ESmoothingType::EXP:
            // From 10 towards 20 with 0.25 this gives 12.5. dt plays no part, so the speed depends
            // on how often steps run; 0 stays put and 1 arrives at once.
            return valueCurrent - (valueCurrent - valueTarget) * smoothParam;
        case ESmoothingType::LAMBDA:
            return MathHelper::LambdaApproach(valueCurrent, valueTarget, smoothParam, dt);
        case ESmoothingType::IGNORE:
            break;
    }
    // Reached by IGNORE and by values outside the enum.
    return valueCurrent;
}

float SmoothedTransform::SmoothAngular(float valueCurrent, float valueTarget, ESmoothingType smoothType,
                                       float smoothParam, float dt) {
    // Whole turns go at once: stepping 360 at a time never ends for huge angles.
    float diff = std::fmod(valueCurrent - valueTarget, 360.0f);
    // fmod keeps the sign and stays within ±360, so one correction is enough. From 350 to 10 the
    // difference 340 becomes -20, the short way through 0.
    if (diff > 180.0f) diff -= 360.0f;
    if (diff < -180.0f) diff += 360.0f;
    // The difference is smoothed towards 0 and the target added back: -20 with EXP 0.5 gives -10 +
    // 10 = 0. The result is not wrapped, so IGNORE may return the same direction as another
    // number, here -10 for 350.
    return SmoothLinear(diff, 0.0f, smoothType, smoothParam, dt) + valueTarget;
}

void SmoothedTransform::Update() {
    if (_updateType == EUpdateType::UPDATE) DoSmoothing(platform::Time::DeltaTime());
}

// Uses the fixed step length, while the other two callbacks use the frame's delta time.
void SmoothedTransform::FixedUpdate() {
    if (_updateType == EUpdateType::FIXED_UPDATE) DoSmoothing(platform::Time::FixedDeltaTime());
}

void SmoothedTransform::LateUpdate() {
    if (_updateType == EUpdateType::LATE_UPDATE) DoSmoothing(platform::Time::DeltaTime());
}

void SmoothedTransform::RegisterType() {
    platform::Types::Enum<EUpdateType>("VexloEngine.EUpdateType");
    platform::Types::Enum<ESmoothingType>("VexloEngine.SmoothedTransform+ESmoothingType");
    platform::Types::Record<SmoothingSpec>("VexloEngine.SmoothedTransform+SmoothingSpec")
        .Field("_type", &SmoothingSpec::_type)
        .Field("_param", &SmoothingSpec::_param);
    // The registered names are separate strings, so renaming a member does not change the name it
    // is registered under.
    platform::Types::Class<SmoothedTransform, platform::Behaviour>("VexloEngine.SmoothedTransform")
        .Field("_targetTransform", &SmoothedTransform::_targetTransform)
        .Field("_updateType", &SmoothedTransform::_updateType)
        .Field("_smoothingSpecPosX", &SmoothedTransform::_smoothingSpecPosX)
        .Field("_smoothingSpecPosY", &SmoothedTransform::_smoothingSpecPosY)
        .Field("_smoothingSpecPosZ", &SmoothedTransform::_smoothingSpecPosZ)
        .Field("_smoothingSpecRotX", &SmoothedTransform::_smoothingSpecRotX)
        .Field("_smoothingSpecRotY", &SmoothedTransform::_smoothingSpecRotY)
        .Field("_smoothingSpecRotZ", &SmoothedTransform::_smoothingSpecRotZ);
}

}  // namespace VexloEngine
