/*
 * Builds, indexes, inverts and applies 4x4 matrices that act on column vectors. Element access
 * goes through a table of member pointers in column-major order, which the indexers and the row
 * and column accessors share. TRS is the base for rotation and look-at matrices, and its columns
 * are what Rotation and LossyScale later take apart. The determinant and the inverse draw on the
 * same set of 2x2 minors, so the two agree on when a matrix is singular.
 */
#include "platform/math/matrix4x4.h"

#include <stdexcept>

namespace platform {

namespace {

// Column-major order, so index = row + 4 * column.
constexpr float Matrix4x4::*kElements[16] = {
    &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30,
    &Matrix4x4::m01, &Matrix4x4::m11, &Matrix4x4::m21, &Matrix4x4::m31,
    &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
    &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33,
};

bool InRange(int index, int count) { return index >= 0 && index < count; }

// The 2x2 minors of the top two rows (s) and of the bottom two rows (c), from which both the
// determinant and the inverse follow by Laplace expansion.
struct Minors {
    // Numbered by column pair in the order 01, 02, 03, 12, 13, 23, for s and c alike.
    float s0, s1, s2, s3, s4, s5;
    float c0, c1, c2, c3, c4, c5;

    explicit Minors(const Matrix4x4& m)
        : s0(m.m00 * m.m11 - m.m10 * m.m01), s1(m.m00 * m.m12 - m.m10 * m.m02),
          s2(m.m00 * m.m13 - m.m10 * m.m03), s3(m.m01 * m.m12 - m.m11 * m.m02),
          s4(m.m01 * m.m13 - m.m11 * m.m03), s5(m.m02 * m.m13 - m.m12 * m.m03),
          c0(m.m20 * m.m31 - m.m30 * m.m21), c1(m.m20 * m.m32 - m.m30 * m.m22),
          c2(m.m20 * m.m33 - m.m30 * m.m23), c3(m.m21 * m.m32 - m.m31 * m.m22),
          c4(m.m21 * m.m33 - m.m31 * m.m23), c5(m.m22 * m.m33 - m.m32 * m.m23) {}

    // Each top minor is paired with the bottom minor of the two remaining columns, as s0 (columns
    // 0, 1) with c5 (columns 2, 3). The signs follow from the column order. For the identity just
    // s0 * c5 = 1 remains.
    float Determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

}  // namespace

float Matrix4x4::operator()(int row, int column) const {
    // Both are checked separately, since row 5 in column 0 would otherwise pass silently as row 1
    // of column 1.
    if (!InRange(row, 4) || !InRange(column, 4)) throw std::out_of_range("Invalid matrix index!");
    return this->*kElements[row + 4 * column];
}

float& Matrix4x4::operator()(int row, int column) {
    if (!InRange(row, 4) || !InRange(column, 4)) throw std::out_of_range("Invalid matrix index!");
    // Row 1, column 2 maps to 1 + 4 * 2 = 9, which is m12. The reference lets callers write the
    // element in place.
    return this->*kElements[row + 4 * column];
}

float Matrix4x4::operator[](int index) const {
    if (!InRange(index, 16)) throw std::out_of_range("Invalid matrix index!");
    return this->*kElements[index];
}

float& Matrix4x4::operator[](int index) {
    if (!InRange(index, 16)) throw std::out_of_range("Invalid matrix index!");
    return this->*kElements[index];
}

Vector4 Matrix4x4::GetColumn(int index) const {
    if (!InRange(index, 4)) throw std::out_of_range("Invalid column index!");
    int i = 4 * index;
    return {this->*kElements[i], this->*kElements[i + 1], this->*kElements[i + 2], this->*kElements[i + 3]};
}

Vector4 Matrix4x4::GetRow(int index) const {
    if (!InRange(index, 4)) throw std::out_of_range("Invalid row index!");
    // Elements of one row lie four apart in the table, while those of a column are adjacent.
    return {this->*kElements[index], this->*kElements[index + 4], this->*kElements[index + 8],
            this->*kElements[index + 12]};
}

void Matrix4x4::SetColumn(int index, Vector4 column) {
    if (!InRange(index, 4)) throw std::out_of_range("Invalid column index!");
    for (int row = 0; row < 4; ++row) this->*kElements[row + 4 * index] = column[row];
}

void Matrix4x4::SetRow(int index, Vector4 row) {
    if (!InRange(index, 4)) throw std::out_of_range("Invalid row index!");
    for (int column = 0; column < 4; ++column) this->*kElements[index + 4 * column] = row[column];
}

Matrix4x4 Matrix4x4::Translate(Vector3 translation) {
    Matrix4x4 m = Identity();
    m.m03 = translation.x;
    m.m13 = translation.y;
    m.m23 = translation.z;
    return m;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion rotation) {
    return TRS(Vector3::Zero(), rotation, Vector3::One());
}

Matrix4x4 Matrix4x4::Scale(Vector3 scale) {
    // Writes just the diagonal, so it depends on the default constructor leaving the other
    // elements at zero.
    Matrix4x4 m;
    m.m00 = scale.x;
    m.m11 = scale.y;
    m.m22 = scale.z;
    m.m33 = 1.0f;
    return m;
}

// The first three columns are the rotated axes, each stretched by its own scale, and the last is
// the position. A point is therefore scaled first, then rotated, then moved.
Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    return {Vector4(rotation * Vector3::Right() * scale.x), Vector4(rotation * Vector3::Up() * scale.y),
            Vector4(rotation * Vector3::Forward() * scale.z), Vector4(position, 1.0f)};
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
    // fov is the full vertical angle in degrees, so half of it gives the slope of the top edge.
    float cotangent = 1.0f / Mathf::Tan(fov * Mathf::Deg2Rad * 0.5f);
    float deltaZ = zNear - zFar;
    Matrix4x4 m;
    m.m00 = cotangent / aspect;
    m.m11 = cotangent;
    m.m22 = (zFar + zNear) / deltaZ;
    m.m23 = 2.0f * zNear * zFar / deltaZ;
    // Puts -z into w, so the later division shrinks things with distance along -z. With zNear 1
    // and zFar 3, m22 is -2 and m23 is -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
    m.m32 = -1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 m = Identity();
    m.m00 = 2.0f / (right - left);
    m.m11 = 2.0f / (top - bottom);
    m.m22 = -2.0f / (zFar - zNear);
    // Moves the middle of the range to 0. For left 0 and right 4 the scale is 0.5 and the offset
    // -1, so 0 maps to -1 and 4 to 1.
    m.m03 = -(right + left) / (right - left);
    m.m13 = -(top + bottom) / (top - bottom);
    m.m23 = -(zFar + zNear) / (zFar - zNear);
    return m;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
    // Gives the pose of an object standing at from and facing to, not the inverse mapping from
    // world to viewer.
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::One());
}

Matrix4x4 Matrix4x4::Inverse() const {
    Minors n(*this);
    float det = n.Determinant();
    // An all-zero result is how callers can recognise a singular matrix. The test is for exact
    // zero, so a tiny determinant still yields an inverse, with very large elements.
    if (det == 0.0f) return Zero();
    float k = 1.0f / det;
    Matrix4x4 r;
    // Each element is a signed cofactor, with rows and columns swapped, over the determinant. The
    // first two columns of the result use the bottom minors and the last two the top ones. For a
    // diagonal of 2, 4, 5, 1 the determinant is 40 and m00 is 4 * 5 / 40 = 0.5.
    r.m00 = (m11 * n.c5 - m12 * n.c4 + m13 * n.c3) * k;
    r.m01 = (-m01 * n.c5 + m02 * n.c4 - m03 * n.c3) * k;
    r.m02 = (m31 * n.s5 - m32 * n.s4 + m33 * n.s3) * k;
    r.m03 = (-m21 * n.s5 + m22 * n.s4 - m23 * n.s3) * k;
    r.m10 = (-m10 * n.c5 + m12 * n.c2 - m13 * n.c1) * k;
    r.m11 = (m00 * n.c5 - m02 * n.c2 + m03 * n.c1) * k;
    r.m12 = (-m30 * n.s5 + m32 * n.s2 - m33 * n.s1) * k;
    r.m13 = (m20 * n.s5 - m22 * n.s2 + m23 * n.s1) * k;
    r.m20 = (m10 * n.c4 - m11 * n.c2 + m13 * n.c0) * k;
    r.m21 = (-m00 * n.c4 + m01 * n.c2 - m03 * n.c0) * k;
    r.m22 = (m30 * n.s4 - m31 * n.s2 + m33 * n.s0) * k;
    r.m23 = (-m20 * n.s4 + m21 * n.s2 - m23 * n.s0) * k;
    r.m30 = (-m10 * n.c3 + m11 * n.c1 - m12 * n.c0) * k;
    r.m31 = (m00 * n.c3 - m01 * n.c1 + m02 * n.c0) * k;
    r.m32 = (-m30 * n.s3 + m31 * n.s1 - m32 * n.s0) * k;
    r.m33 = (m20 * n.s3 - m21 * n.s1 + m22 * n.s0) * k;
    return r;
}

Matrix4x4 Matrix4x4::Transpose() const {
    // The constructor takes columns, so handing it rows transposes the matrix.
    return {GetRow(0), GetRow(1), GetRow(2), GetRow(3)};
}

float Matrix4x4::Determinant() const {
    return Minors(*this).Determinant();
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 point) const {
    Vector3 p = MultiplyPoint3x4(point);
    // The bottom row gives the w to divide by. For 0, 0, 0, 1 it is 1, and MultiplyPoint3x4 gives
    // the same result without the division.
    float w = 1.0f / (m30 * point.x + m31 * point.y + m32 * point.z + m33);
    return p * w;
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 point) const {
    return MultiplyVector(point) + GetPosition();
}

// Leaves out the last column, so directions are rotated and scaled but not moved.
Vector3 Matrix4x4::MultiplyVector(Vector3 vector) const {
    return {m00 * vector.x + m01 * vector.y + m02 * vector.z, m10 * vector.x + m11 * vector.y + m12 * vector.z,
            m20 * vector.x + m21 * vector.y + m22 * vector.z};
}

Quaternion Matrix4x4::Rotation() const {
    Vector3 scale = LossyScale();
    // A flattened axis has no direction to recover, and dividing by its length would fail.
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) return Quaternion::Identity();
    // In a mirrored matrix scale.x is negative, so this division also turns the x axis back and
    // leaves a proper rotation.
    return Quaternion::FromAxes(Vector3(GetColumn(0)) / scale.x, Vector3(GetColumn(1)) / scale.y,
                                Vector3(GetColumn(2)) / scale.z);
}

Vector3 Matrix4x4::LossyScale() const {
    Vector3 x(GetColumn(0)), y(GetColumn(1)), z(GetColumn(2));
    // Lengths carry no sign, so a mirrored basis is detected by its negative triple product and
    // the sign is put on x. A scale of (1, -2, 1) therefore reads back as (-1, 2, 1).
    float mirror = Vector3::Dot(Vector3::Cross(x, y), z) < 0.0f ? -1.0f : 1.0f;
    return {x.Magnitude() * mirror, y.Magnitude(), z.Magnitude()};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    // Each column of b is transformed by a, so the product applies b first and a second.
    return {a * b.GetColumn(0), a * b.GetColumn(1), a * b.GetColumn(2), a * b.GetColumn(3)};
}

Vector4 operator*(const Matrix4x4& m, Vector4 v) {
    // w decides whether the last column counts: 1 adds the translation, 0 ignores it.
    return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w, m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
            m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w, m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 4; ++i) {
        // Equality of matrices is whatever Vector4 calls equal, applied column by column.
        if (!(a.GetColumn(i) == b.GetColumn(i))) return false;
    }
    return true;
}

}  // namespace platform
