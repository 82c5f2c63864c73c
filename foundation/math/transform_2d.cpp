#include "foundation/math/transform_2d.h"

#include "foundation/math/vector_text.h"
#include "platform/math/mathf.h"
#include "platform/text/number_format.h"

using platform::Mathf;
using platform::Vector2;

const Transform2d& Transform2d::_identity() {
    static const Transform2d identity(Vector2::Zero(), 0.0f);
    return identity;
}

Transform2d::Transform2d(Vector2 position, float rotation) : _position(position), _rotation(rotation) {
    UpdateAxes();
}

void Transform2d::Rotation(float value) {
    _rotation = value;
    UpdateAxes();
}

void Transform2d::_setIsRightHanded(bool value) {
    _isRightHanded = value;
    UpdateAxes();
}

void Transform2d::IsRotated(bool value) {
    if (value) return;
    _rotation = 0.0f;
    UpdateAxes();
}

Vector2 Transform2d::operator[](int i) const {
    switch (i) {
        case 0: return _xaxis;
        case 1: return _yaxis;
        default: return Vector2::Zero();
    }
}

void Transform2d::SetIdentity() {
    _position = Vector2::Zero();
    _rotation = 0.0f;
    UpdateAxes();
}

Vector2 Transform2d::TransformPoint(Vector2 p) const {
    if (IsPlain()) return _position + p;
    return _position + _xaxis * p.x + _yaxis * p.y;
}

Vector2 Transform2d::TransformDirection(Vector2 d) const {
    if (IsPlain()) return d;
    return _xaxis * d.x + _yaxis * d.y;
}

Vector2 Transform2d::InverseTransformPoint(Vector2 p) const {
    Vector2 q = p - _position;
    if (IsPlain()) return q;
    return {Vector2::Dot(_xaxis, q), Vector2::Dot(_yaxis, q)};
}

Vector2 Transform2d::InverseTransformDirection(Vector2 d) const {
    if (IsPlain()) return d;
    return {Vector2::Dot(_xaxis, d), Vector2::Dot(_yaxis, d)};
}

void Transform2d::UpdateAxes() {
    float c = Mathf::Cos(_rotation);
    float s = Mathf::Sin(_rotation);
    // Right-handed stores a reflection: orthonormal and symmetric, so the dot-product inverse
    // stays exact.
    if (_isRightHanded) {
        _xaxis = {-c, s};
        _yaxis = {s, c};
    } else {
        _xaxis = {c, s};
        _yaxis = {-s, c};
    }
}

std::string Transform2d::ToString() const {
    return "[" + VexloEngine::VectorText(_position) + "," + platform::text::ToString(_rotation) + "]";
}
