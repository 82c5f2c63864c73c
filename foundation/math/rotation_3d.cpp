#include "foundation/math/rotation_3d.h"

#include "foundation/math/math_helper.h"
#include "foundation/math/vector_text.h"
#include "platform/core/log.h"

namespace VexloEngine {

using platform::Quaternion;
using platform::Vector3;

Rotation3d::Rotation3d(Quaternion rotation) : _quat(rotation) { UpdateAxes(); }

Rotation3d::Rotation3d(const platform::Transform& transform) : _quat(transform.Rotation()) { UpdateAxes(); }

void Rotation3d::_pQuaternion(Quaternion value) {
    _quat = value;
    UpdateAxes();
}

void Rotation3d::_pRight(Vector3 value) {
    Vector3 forward = Vector3::Cross(value, _up);
    _quat = Quaternion::LookRotation(forward, Vector3::Cross(forward, value));
    UpdateAxes();
}

void Rotation3d::_pUp(Vector3 value) {
    _quat = Quaternion::LookRotation(Vector3::Cross(_right, value), value);
    UpdateAxes();
}

void Rotation3d::_pForward(Vector3 value) {
    _quat = Quaternion::LookRotation(value, _up);
    UpdateAxes();
}

Vector3 Rotation3d::operator[](int i) const {
    switch (i) {
        case 0: return _right;
        case 1: return _up;
        case 2: return _forward;
        default: return Vector3::Zero();
    }
}

void Rotation3d::SetIdentity() {
    _quat = Quaternion::Identity();
    UpdateAxes();
}

void Rotation3d::UpdateAxes() { MathHelper::GetAxesFromQuaternion(_quat, _right, _up, _forward); }

std::string Rotation3d::ToString() const {
    return "[" + VectorText(_right) + "," + VectorText(_up) + "," + VectorText(_forward) + "]";
}

platform::Transform* EngineTransformRotationWrapper::Live(std::string_view operation) const {
    platform::Transform* transform = _transform.Get();
    if (transform == nullptr)
        platform::Log::Error("[EngineTransformRotationWrapper] " + std::string(operation) + ": the transform is gone");
    return transform;
}

Quaternion EngineTransformRotationWrapper::_pQuaternion() const {
    platform::Transform* t = Live("_pQuaternion");
    return t ? t->Rotation() : Quaternion::Identity();
}

void EngineTransformRotationWrapper::_pQuaternion(Quaternion value) {
    if (platform::Transform* t = Live("_pQuaternion")) t->SetRotation(value);
}

Vector3 EngineTransformRotationWrapper::_pRight() const {
    platform::Transform* t = Live("_pRight");
    return t ? t->Right() : Vector3::Zero();
}

void EngineTransformRotationWrapper::_pRight(Vector3 value) {
    platform::Transform* t = Live("_pRight");
    if (t == nullptr) return;
    Vector3 forward = Vector3::Cross(value, t->Up());
    t->SetRotation(Quaternion::LookRotation(forward, Vector3::Cross(forward, value)));
}

Vector3 EngineTransformRotationWrapper::_pUp() const {
    platform::Transform* t = Live("_pUp");
    return t ? t->Up() : Vector3::Zero();
}

void EngineTransformRotationWrapper::_pUp(Vector3 value) {
    if (platform::Transform* t = Live("_pUp")) t->SetRotation(Quaternion::LookRotation(Vector3::Cross(t->Right(), value), value));
}

Vector3 EngineTransformRotationWrapper::_pForward() const {
    platform::Transform* t = Live("_pForward");
    return t ? t->Forward() : Vector3::Zero();
}

void EngineTransformRotationWrapper::_pForward(Vector3 value) {
    if (platform::Transform* t = Live("_pForward")) t->SetRotation(Quaternion::LookRotation(value, t->Up()));
}

}  // namespace VexloEngine
