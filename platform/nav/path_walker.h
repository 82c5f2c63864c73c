#pragma once
#include "platform/core/component.h"
#include "platform/math/vector3.h"

namespace platform {

// Walks its object straight to a destination: every Update it speeds up by acceleration
// (instantly when that is 0 or less) to at most `speed`, moves toward the destination without
// passing it, and, with updateRotation, turns about the vertical axis toward its heading by at
// most angularSpeed degrees per second. It stops within stoppingDistance; the path stays until
// ResetPath, so hasPath remains true on arrival.
class PathWalker : public Behaviour {
public:
    // Starts a path to the point; always succeeds (there are no obstacles).
    bool SetDestination(Vector3 target);
    Vector3 Destination() const { return _destination; }
    void ResetPath();
    // Moves the object there at once, dropping the path.
    void Warp(Vector3 position);

    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed > 0.0f ? speed : 0.0f; }
    float AngularSpeed() const { return _angularSpeed; }
    void SetAngularSpeed(float degreesPerSecond) { _angularSpeed = degreesPerSecond > 0.0f ? degreesPerSecond : 0.0f; }
    float Acceleration() const { return _acceleration; }
    void SetAcceleration(float acceleration) { _acceleration = acceleration; }
    float StoppingDistance() const { return _stoppingDistance; }
    void SetStoppingDistance(float distance) { _stoppingDistance = distance > 0.0f ? distance : 0.0f; }
    bool UpdateRotation() const { return _updateRotation; }
    void SetUpdateRotation(bool update) { _updateRotation = update; }
    bool IsStopped() const { return _isStopped; }
    void SetIsStopped(bool stopped) { _isStopped = stopped; }

    bool HasPath() const { return _hasPath; }
    bool PathPending() const { return false; }
    // Straight-line distance left (0 without a path).
    float RemainingDistance() const;
    // Has a path and is within the stopping distance of its end.
    bool ReachedDestination() const;
    // Where the walker wants to go at full speed (zero when it has arrived, is stopped or has no path).
    Vector3 DesiredVelocity() const;
    // The movement of the last step per second.
    Vector3 Velocity() const { return _velocity; }

    static void RegisterType();

protected:
    void Update() override;

private:
    Vector3 _destination;
    float _speed = 3.5f;
    float _angularSpeed = 120.0f;
    float _acceleration = 8.0f;
    float _stoppingDistance = 0.0f;
    bool _updateRotation = true;
    bool _isStopped = false;
    bool _hasPath = false;
    float _currentSpeed = 0.0f;
    Vector3 _velocity;
};

}  // namespace platform
