/*
 * Walks an attendant to a help point and, on arrival, turns it to the heading of that point.
 * Pressing A picks a random point and hands it to SetDestination, which starts the path; the
 * attendant's own Update then feeds the walking animation and takes over the rotation once the
 * walker has arrived.
 */
#include "game/attendants/attendants.h"

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/types.h"
#include "platform/input/input.h"
#include "platform/math/quaternion.h"
#include "platform/math/random.h"

void Attendent::SetDestination(platform::Transform* destination) {
    _destinationTrans = destination;
    // The target is stored before this test, so passing null clears it: the walker keeps its
    // earlier path, and Update no longer turns the attendant.
    if (!_aiPath || !destination) return;
    _aiPath->SetDestination(destination->Position());
    _aiPath->SetUpdateRotation(true);
}

void Attendent::Update() {
    if (!_aiPath) return;
    if (_animator) _animator->SetFloat("Speed_f", _aiPath->DesiredVelocity().Magnitude() * 0.1f);
    if (!_aiPath->HasPath() || !_aiPath->ReachedDestination() || !_destinationTrans) return;
    _aiPath->SetUpdateRotation(false);
    platform::Transform* transform = GetTransform();
    const platform::Quaternion current = transform->Rotation();
    const platform::Quaternion facing = _destinationTrans->Rotation();
    // Takes y and w from the target and keeps the attendant's own x and z; such a mix need not
    // have unit length, hence the normalising before Slerp.
    const platform::Quaternion upright = platform::Quaternion(current.x, facing.y, current.z, facing.w).Normalized();
    transform->SetRotation(platform::Quaternion::Slerp(current, upright, 4.0f * platform::Time::SmoothDeltaTime()));
}

void AreaAttendent::Update() {
    if (!platform::Input::GetKeyDown(platform::KeyCode::A) || !_attendent) return;
    if (_helpPoints.empty()) {
        if (!_hasLoggedNoHelpPoints)
            platform::Log::Warning(std::string(DEBUG_LOG_PREFIX) + "Update: there are no help points to walk to");
        _hasLoggedNoHelpPoints = true;
        return;
    }
    const int point = platform::Random::Range(0, static_cast<int>(_helpPoints.size()));
    _attendent->SetDestination(_helpPoints[point].Get());
}

void Attendent::RegisterType() {
    platform::Types::Class<Attendent, platform::Behaviour>("Attendent")
        .Field("_animator", &Attendent::_animator)
        .Field("_aiPath", &Attendent::_aiPath)
        .Field("_destinationTrans", &Attendent::_destinationTrans);
}

void AreaAttendent::RegisterType() {
    platform::Types::Class<AreaAttendent, platform::Behaviour>("AreaAttendent")
        .Field("_helpPoints", &AreaAttendent::_helpPoints)
        .Field("_restPoint", &AreaAttendent::_restPoint)
        .Field("_attendent", &AreaAttendent::_attendent);
}
