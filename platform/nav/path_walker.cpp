/*
 * Moves an object in a straight line toward a stored point, one step per Update. SetDestination
 * just records the goal; Update asks DesiredVelocity whether to move, then sets the speed,
 * position, measured velocity and rotation in that order. An idle Update clears the speed, so the
 * next start ramps up from zero, whereas a new destination given in mid-walk keeps it.
 */
#include "platform/nav/path_walker.h"

#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/types.h"

namespace platform {

void PathWalker::RegisterType() {
    Types::Class<PathWalker, Behaviour>("platform.PathWalker")
        .Field("_speed", &PathWalker::_speed)
        .Field("_angularSpeed", &PathWalker::_angularSpeed)
        .Field("_acceleration", &PathWalker::_acceleration)
        .Field("_stoppingDistance", &PathWalker::_stoppingDistance)
        .Field("_updateRotation", &PathWalker::_updateRotation);
}

bool PathWalker::SetDestination(Vector3 target) {
    _destination = target;
    _hasPath = true;
    return true;
}

void PathWalker::ResetPath() {
    _hasPath = false;
    _currentSpeed = 0.0f;
    _velocity = Vector3::Zero();
}

void PathWalker::Warp(Vector3 position) {
    GetTransform()->SetPosition(position);
    ResetPath();
}

float PathWalker::RemainingDistance() const {
    return _hasPath ? Vector3::Distance(GetTransform()->Position(), _destination) : 0.0f;
}

bool PathWalker::ReachedDestination() const { return _hasPath && RemainingDistance() <= _stoppingDistance; }

Vector3 PathWalker::DesiredVelocity() const {
    if (!_hasPath || _isStopped || ReachedDestination()) return Vector3::Zero();
    return (_destination - GetTransform()->Position()).Normalized() * _speed;
}

void PathWalker::Update() {
    const float dt = Time::DeltaTime();
    const Vector3 desired = DesiredVelocity();
    // Leaving on a zero dt also protects the division by dt below.
    if (desired == Vector3::Zero() || dt <= 0.0f) {
        _currentSpeed = 0.0f;
        _velocity = Vector3::Zero();
        return;
    }
    _currentSpeed = _acceleration > 0.0f ? Mathf::MoveTowards(_currentSpeed, _speed, _acceleration * dt) : _speed;
    Transform* t = GetTransform();
    const Vector3 from = t->Position();
    const Vector3 to = Vector3::MoveTowards(from, _destination, _currentSpeed * dt);
    t->SetPosition(to);
    // Taken from the step really made, so it is lower than the speed when the step is cut short at
    // the destination.
    _velocity = (to - from) / dt;
    if (!_updateRotation) return;
    // Height is dropped to keep the object upright. A destination straight above or below leaves
    // no heading, and the rotation stays as it is.
    const Vector3 heading(desired.x, 0.0f, desired.z);
    if (heading.SqrMagnitude() > 0.0f)
        t->SetRotation(Quaternion::RotateTowards(t->Rotation(), Quaternion::LookRotation(heading), _angularSpeed * dt));
}

}  // namespace platform
