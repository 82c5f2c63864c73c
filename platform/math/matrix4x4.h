#pragma once
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"

namespace platform {

// A 4x4 matrix acting on column vectors (v' = M * v). mRC is row R, column C; the members are
// laid out column by column.
struct Matrix4x4 {
    float m00 = 0.0f, m10 = 0.0f, m20 = 0.0f, m30 = 0.0f;
    float m01 = 0.0f, m11 = 0.0f, m21 = 0.0f, m31 = 0.0f;
    float m02 = 0.0f, m12 = 0.0f, m22 = 0.0f, m32 = 0.0f;
    float m03 = 0.0f, m13 = 0.0f, m23 = 0.0f, m33 = 0.0f;

    // All zero, as Zero().
    constexpr Matrix4x4() = default;
    // From four columns.
    constexpr Matrix4x4(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3)
        : m00(column0.x), m10(column0.y), m20(column0.z), m30(column0.w),
          m01(column1.x), m11(column1.y), m21(column1.z), m31(column1.w),
          m02(column2.x), m12(column2.y), m22(column2.z), m32(column2.w),
          m03(column3.x), m13(column3.y), m23(column3.z), m33(column3.w) {}

    // Throw std::out_of_range("Invalid matrix index!") outside 0..3 (row, column) or 0..15
    // (column-major index).
    float operator()(int row, int column) const;
    float& operator()(int row, int column);
    float operator[](int index) const;
    float& operator[](int index);

    // Throw std::out_of_range("Invalid column index!") / ("Invalid row index!") outside 0..3.
    Vector4 GetColumn(int index) const;
    Vector4 GetRow(int index) const;
    void SetColumn(int index, Vector4 column);
    void SetRow(int index, Vector4 row);

    static constexpr Matrix4x4 Zero() { return {}; }
    static constexpr Matrix4x4 Identity() {
        return {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
    }
    static Matrix4x4 Translate(Vector3 translation);
    static Matrix4x4 Rotate(Quaternion rotation);
    static Matrix4x4 Scale(Vector3 scale);
    // Scales, then rotates, then translates.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    // OpenGL-style projection (camera looks down -Z, clip z in -1..1); fov is vertical, in degrees.
    static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Placed at from, looking at to (an object transform, not a view matrix).
    static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);

    // Zero() when the matrix is singular.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;
    float Determinant() const;

    // Transforms a point, dividing by the resulting w.
    Vector3 MultiplyPoint(Vector3 point) const;
    // Transforms a point by the affine part only (no projective divide).
    Vector3 MultiplyPoint3x4(Vector3 point) const;
    // Transforms a direction by the upper 3x3 part (no translation).
    Vector3 MultiplyVector(Vector3 vector) const;

    Vector3 GetPosition() const { return {m03, m13, m23}; }
    // The rotation of a TRS matrix, with its scale removed (a mirroring goes into LossyScale().x).
    Quaternion Rotation() const;
    // Lengths of the basis columns; x is negative when the matrix mirrors.
    Vector3 LossyScale() const;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& m, Vector4 v);
// Approximate: every column compares equal as a Vector4.
bool operator==(const Matrix4x4& a, const Matrix4x4& b);

}  // namespace platform
