#pragma once
#include "foundation/core/update_type.h"
#include "platform/core/component.h"
#include "platform/core/enum_names.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace VexloEngine {

// Makes its object follow a target's world position and Euler angles, each axis with its own
// rule, in the phase _updateType names.
class SmoothedTransform : public platform::Behaviour {
public:
    static constexpr const char* LOG_TAG = "[SmoothedTransform] ";

    // IGNORE keeps the axis, NO_SMOOTH takes the target's value, EXP covers the fraction _param
    // of the way per step, LAMBDA approaches with a half-life of _param seconds.
    PLATFORM_NESTED_ENUM(ESmoothingType, IGNORE, NO_SMOOTH, EXP, LAMBDA);

    struct SmoothingSpec {
        ESmoothingType _type = ESmoothingType::IGNORE;
        float _param = 0.0f;
    };

    void SetTarget(platform::Transform* newTarget) { _targetTransform = newTarget; }
    // One smoothing step of dt seconds (logged and skipped without a target).
    void DoSmoothing(float dt);

    static float SmoothLinear(float valueCurrent, float valueTarget, ESmoothingType smoothType, float smoothParam,
                              float dt);
    // The same on angles in degrees, the shorter way round.
    static float SmoothAngular(float valueCurrent, float valueTarget, ESmoothingType smoothType, float smoothParam,
                               float dt);

    static void RegisterType();

protected:
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    platform::Ref<platform::Transform> _targetTransform;
    EUpdateType _updateType = EUpdateType::UPDATE;
    SmoothingSpec _smoothingSpecPosX;
    SmoothingSpec _smoothingSpecPosY;
    SmoothingSpec _smoothingSpecPosZ;
    SmoothingSpec _smoothingSpecRotX;
    SmoothingSpec _smoothingSpecRotY;
    SmoothingSpec _smoothingSpecRotZ;
};

}  // namespace VexloEngine
