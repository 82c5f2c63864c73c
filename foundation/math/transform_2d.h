#pragma once
#include <string>

#include "platform/math/vector2.h"

// A 2D placement as a value: position, rotation angle in radians and handedness, with cached
// axes. Left-handed (the default) turns counter-clockwise for positive angles; right-handed
// turns clockwise and mirrors the stored x axis. An unrotated left-handed placement skips all
// axis arithmetic. A default value is all zero, axes included.
class Transform2d {
public:
    // Position (0, 0), rotation 0, left-handed, axes (1, 0) and (0, 1).
    static Transform2d Identity() { return _identity(); }

    Transform2d() = default;
    Transform2d(platform::Vector2 position, float rotation);

    platform::Vector2 Position() const { return _position; }
    // Leaves the axes alone.
    void Position(platform::Vector2 value) { _position = value; }
    float Rotation() const { return _rotation; }
    void Rotation(float value);
    bool IsRightHanded() const { return _isRightHanded; }
    void IsRightHanded(bool value) { _setIsRightHanded(value); }
    void _setIsRightHanded(bool value);
    bool IsRotated() const { return _rotation != 0.0f; }
    // Setting false unrotates; setting true does nothing.
    void IsRotated(bool value);

    platform::Vector2 Right() const { return _isRightHanded ? -_xaxis : _xaxis; }
    platform::Vector2 Left() const { return -Right(); }
    platform::Vector2 Up() const { return _yaxis; }
    platform::Vector2 _transposedXaxis() const { return {_xaxis.x, _yaxis.x}; }
    platform::Vector2 _transposedYaxis() const { return {_xaxis.y, _yaxis.y}; }

    // 0: the stored x axis, 1: the y axis, anything else the zero vector.
    platform::Vector2 operator[](int i) const;
    // Component j of axis i; j outside 0..1 throws std::out_of_range.
    float operator()(int i, int j) const { return (*this)[i][j]; }

    // Keeps the handedness.
    void SetIdentity();
    platform::Vector2 TransformPoint(platform::Vector2 p) const;
    platform::Vector2 TransformDirection(platform::Vector2 d) const;
    platform::Vector2 InverseTransformPoint(platform::Vector2 p) const;
    platform::Vector2 InverseTransformDirection(platform::Vector2 d) const;

    // "[(x.x, y.y),rotation]", the rotation in the current culture.
    std::string ToString() const;

private:
    static const Transform2d& _identity();
    bool IsPlain() const { return _rotation == 0.0f && !_isRightHanded; }
    void UpdateAxes();

    platform::Vector2 _xaxis;
    platform::Vector2 _yaxis;
    platform::Vector2 _position;
    float _rotation = 0.0f;
    bool _isRightHanded = false;
};
