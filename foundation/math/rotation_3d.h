#pragma once
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace VexloEngine {

// A rotation read and written as a quaternion or through any one of its axes.
class IRotation3D {
public:
    virtual ~IRotation3D() = default;
    virtual platform::Quaternion _pQuaternion() const = 0;
    virtual void _pQuaternion(platform::Quaternion value) = 0;
    virtual platform::Vector3 _pRight() const = 0;
    virtual void _pRight(platform::Vector3 value) = 0;
    virtual platform::Vector3 _pUp() const = 0;
    virtual void _pUp(platform::Vector3 value) = 0;
    virtual platform::Vector3 _pForward() const = 0;
    virtual void _pForward(platform::Vector3 value) = 0;
};

// A rotation with its three rotated axes cached, so that rotating a vector is three
// multiply-adds per component. An axis setter keeps one other axis as far as the new axis
// allows (right keeps up, up keeps right, forward keeps up) and rebuilds the quaternion by look
// rotation. A default value is all zero (zero quaternion, zero axes) until it is set.
class Rotation3d {
public:
    static constexpr std::string_view LOG_TAG = "[Rotation3d] ";

    Rotation3d() = default;
    explicit Rotation3d(platform::Quaternion rotation);
    // The transform's world rotation.
    explicit Rotation3d(const platform::Transform& transform);

    platform::Quaternion _pQuaternion() const { return _quat; }
    void _pQuaternion(platform::Quaternion value);
    platform::Vector3 _pRight() const { return _right; }
    void _pRight(platform::Vector3 value);
    platform::Vector3 _pUp() const { return _up; }
    void _pUp(platform::Vector3 value);
    platform::Vector3 _pForward() const { return _forward; }
    void _pForward(platform::Vector3 value);

    // The rows of the rotation matrix.
    platform::Vector3 _pTransposedRight() const { return {_right.x, _up.x, _forward.x}; }
    platform::Vector3 _pTransposedUp() const { return {_right.y, _up.y, _forward.y}; }
    platform::Vector3 _pTransposedForward() const { return {_right.z, _up.z, _forward.z}; }

    // Axis i: 0 right, 1 up, 2 forward; the zero vector for any other i.
    platform::Vector3 operator[](int i) const;
    // Component j of axis i; j outside 0..2 throws std::out_of_range.
    float operator()(int i, int j) const { return (*this)[i][j]; }

    void SetIdentity();
    platform::Vector3 RotateVector(platform::Vector3 v) const { return _right * v.x + _up * v.y + _forward * v.z; }
    // The transposed matrix: the exact inverse for a unit quaternion.
    platform::Vector3 InverseRotateVector(platform::Vector3 v) const {
        return {platform::Vector3::Dot(_right, v), platform::Vector3::Dot(_up, v), platform::Vector3::Dot(_forward, v)};
    }
    void UpdateAxes();

    // "[(r.x, r.y, r.z),(u...),(f...)]"
    std::string ToString() const;

private:
    platform::Vector3 _right;
    platform::Vector3 _up;
    platform::Vector3 _forward;
    platform::Quaternion _quat{0.0f, 0.0f, 0.0f, 0.0f};
};

// IRotation3D over the world rotation of a scene object's transform, with the rules of
// Rotation3d on the transform's current axes. A transform that is gone is logged; reads then
// give the identity and zero axes, writes do nothing.
class EngineTransformRotationWrapper : public IRotation3D {
public:
    explicit EngineTransformRotationWrapper(platform::Transform& t) : _transform(&t) {}

    platform::Quaternion _pQuaternion() const override;
    void _pQuaternion(platform::Quaternion value) override;
    platform::Vector3 _pRight() const override;
    void _pRight(platform::Vector3 value) override;
    platform::Vector3 _pUp() const override;
    void _pUp(platform::Vector3 value) override;
    platform::Vector3 _pForward() const override;
    void _pForward(platform::Vector3 value) override;

private:
    platform::Transform* Live(std::string_view operation) const;

    platform::Ref<platform::Transform> _transform;
};

}  // namespace VexloEngine
