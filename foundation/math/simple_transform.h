#pragma once
#include <string>

#include "foundation/math/rotation_3d.h"
#include "platform/core/transform.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

// A rigid placement as a value: a position and a rotation with cached axes. Copies freely and
// needs no scene object.
class SimpleTransform {
public:
    SimpleTransform() = default;
    SimpleTransform(platform::Vector3 position, platform::Quaternion rotation)
        : _position(position), _rotation(rotation) {}
    // The transform's world position and rotation; converts implicitly.
    SimpleTransform(const platform::Transform& transform)
        : _position(transform.Position()), _rotation(transform.Rotation()) {}

    platform::Vector3 position() const { return _position; }
    void position(platform::Vector3 value) { _position = value; }
    platform::Quaternion rotation() const { return _rotation._pQuaternion(); }
    void rotation(platform::Quaternion value) { _rotation._pQuaternion(value); }
    platform::Vector3 right() const { return _rotation._pRight(); }
    platform::Vector3 up() const { return _rotation._pUp(); }
    platform::Vector3 forward() const { return _rotation._pForward(); }

    // As Rotation3d: axis i (zero vector outside 0..2), component j of axis i (throws outside 0..2).
    platform::Vector3 operator[](int i) const { return _rotation[i]; }
    float operator()(int i, int j) const { return _rotation(i, j); }

    void SetIdentity() {
        _position = platform::Vector3::Zero();
        _rotation.SetIdentity();
    }
    platform::Vector3 TransformPoint(platform::Vector3 p) const { return _position + _rotation.RotateVector(p); }
    platform::Vector3 TransformDirection(platform::Vector3 d) const { return _rotation.RotateVector(d); }
    platform::Vector3 InverseTransformPoint(platform::Vector3 p) const {
        return _rotation.InverseRotateVector(p - _position);
    }
    platform::Vector3 InverseTransformDirection(platform::Vector3 d) const { return _rotation.InverseRotateVector(d); }

    // "[right,up,forward,position]", each vector as "(x.x, y.y, z.z)".
    std::string ToString() const;

private:
    platform::Vector3 _position;
    VexloEngine::Rotation3d _rotation;
};
