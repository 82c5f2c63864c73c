/*
 * Checks the matrix type through its public interface against values worked out by hand. The cases
 * move from storage and indexing to building transforms, undoing them, taking them apart again and
 * projecting points. Products are read with column vectors, so the rightmost factor acts first,
 * and the expected numbers rest on that order. Each test builds its own matrices, so nothing
 * carries over between them.
 */
#include "platform/math/matrix4x4.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/math/math_test_support.h"

namespace platform {
namespace {

constexpr float kTolerance = 1e-5f;

// Makes one non-fatal check per entry, so a bad product reports each entry that is off instead of
// stopping at the first.
void ExpectIdentity(const Matrix4x4& m) {
    Matrix4x4 identity = Matrix4x4::Identity();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], identity[i], kTolerance);
}

TEST(Matrix4x4Test, StorageIsColumnMajorAndIndicesAreChecked) {
    Matrix4x4 m = Matrix4x4::Translate(Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(m.m03, 1.0f);
    EXPECT_EQ(m(0, 3), 1.0f);
    // The flat index is column * 4 + row: the translation sits in column 3, so its x is at 3 * 4 +
    // 0 = 12 and its y at 13.
    EXPECT_EQ(m[12], 1.0f);
    EXPECT_EQ(m[13], 2.0f);
    EXPECT_EQ(m.GetColumn(3), Vector4(1.0f, 2.0f, 3.0f, 1.0f));
    EXPECT_EQ(m.GetRow(1), Vector4(0.0f, 1.0f, 0.0f, 2.0f));
    m(3, 0) = 9.0f;
    EXPECT_EQ(m.m30, 9.0f);
    m.SetColumn(1, Vector4(5.0f, 6.0f, 7.0f, 8.0f));
    EXPECT_EQ(m.m21, 7.0f);
    // Row 2 crosses the column just written at m21, so the later call wins there: 7 becomes 2.
    m.SetRow(2, Vector4(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_EQ(m.m23, 4.0f);
    EXPECT_EQ(m.m21, 2.0f);
    EXPECT_EQ(m.Transpose().m32, 4.0f);
    EXPECT_EQ(m.Transpose().Transpose(), m);

    // Each index lies just outside its range. The cast to void marks the result as deliberately
    // dropped, since only the throw matters.
    EXPECT_THROW((void)m(4, 0), std::out_of_range);
    EXPECT_THROW((void)m(0, -1), std::out_of_range);
    EXPECT_THROW((void)m[16], std::out_of_range);
    EXPECT_THROW((void)m.GetColumn(4), std::out_of_range);
    EXPECT_THROW(m.SetRow(-1, Vector4()), std::out_of_range);
    EXPECT_EQ(Matrix4x4(), Matrix4x4::Zero());
}

TEST(Matrix4x4Test, TrsScalesThenRotatesThenTranslates) {
    Vector3 position(1.0f, 2.0f, 3.0f);
    Quaternion rotation = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    Matrix4x4 m = Matrix4x4::TRS(position, rotation, Vector3(2.0f, 1.0f, 1.0f));
    // (1,0,0) scaled to (2,0,0), turned to (0,0,-2), moved.
    EXPECT_MATH_NEAR(m.MultiplyPoint3x4(Vector3::Right()), Vector3(1.0f, 2.0f, 1.0f), kTolerance);
    EXPECT_MATH_NEAR(m.MultiplyPoint(Vector3::Right()), Vector3(1.0f, 2.0f, 1.0f), kTolerance);
    // Forward has no x part, so the scale of 2 leaves it alone; the turn about Y takes it to
    // Right, and the position is not added.
    EXPECT_MATH_NEAR(m.MultiplyVector(Vector3::Forward()), Vector3::Right(), kTolerance);
    EXPECT_EQ(m.GetPosition(), position);
    EXPECT_EQ(m, Matrix4x4::Translate(position) * Matrix4x4::Rotate(rotation) * Matrix4x4::Scale(Vector3(2.0f, 1.0f, 1.0f)));
    // With w = 1 the vector picks up the translation column, which makes it agree with the point
    // transforms above.
    EXPECT_MATH_NEAR(m * Vector4(Vector3::Right(), 1.0f), Vector4(1.0f, 2.0f, 1.0f, 1.0f), kTolerance);
}

TEST(Matrix4x4Test, InverseOfTrsUndoesIt) {
    Matrix4x4 m = Matrix4x4::TRS(Vector3(4.0f, -2.0f, 7.0f), Quaternion::Euler(30.0f, 40.0f, 50.0f),
                                 Vector3(2.0f, 0.5f, 3.0f));
    ExpectIdentity(m.Inverse() * m);
    ExpectIdentity(m * m.Inverse());
    Vector3 p(1.0f, 2.0f, 3.0f);
    EXPECT_MATH_NEAR(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-4f);
    // A rotation has determinant 1 and the translation does not count, which leaves the product of
    // the scales: 2 * 0.5 * 3 = 3.
    EXPECT_NEAR(m.Determinant(), 3.0f, 1e-5f);
    EXPECT_EQ(Matrix4x4::Identity().Inverse(), Matrix4x4::Identity());
}

TEST(Matrix4x4Test, InverseOfAGeneralMatrix) {
    // The braces are columns, so the bottom row is (0, 1, 0, 2). The matrix is therefore not
    // affine, and an inverse that assumed a last row of (0, 0, 0, 1) would fail here. Its
    // determinant is 49.
    Matrix4x4 m({2.0f, 0.0f, 1.0f, 0.0f}, {1.0f, 3.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 4.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 2.0f});
    ExpectIdentity(m * m.Inverse());
    ExpectIdentity(m.Inverse() * m);
    EXPECT_NEAR(m.Determinant() * m.Inverse().Determinant(), 1.0f, kTolerance);
}

TEST(Matrix4x4Test, SingularMatrixInvertsToZero) {
    // A y scale of 0 flattens space onto the plane y = 0, so different points share one image and
    // no inverse exists.
    Matrix4x4 flat = Matrix4x4::Scale(Vector3(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(flat.Determinant(), 0.0f);
    EXPECT_EQ(flat.Inverse(), Matrix4x4::Zero());
    EXPECT_EQ(Matrix4x4::Zero().Inverse(), Matrix4x4::Zero());
}

TEST(Matrix4x4Test, RotationAndScaleComeBackOutOfTrs) {
    Quaternion rotation = Quaternion::Euler(10.0f, 250.0f, -35.0f);
    // Three different scale factors, so that lengths read from the wrong columns would show up.
    Matrix4x4 m = Matrix4x4::TRS(Vector3(1.0f, 1.0f, 1.0f), rotation, Vector3(2.0f, 3.0f, 4.0f));
    EXPECT_MATH_NEAR(m.Rotation(), rotation, kTolerance);
    EXPECT_MATH_NEAR(m.LossyScale(), Vector3(2.0f, 3.0f, 4.0f), 1e-5f);

    // A mirror shows up as a negative x scale; the pair still rebuilds the same matrix.
    Matrix4x4 mirrored = Matrix4x4::TRS(Vector3::Zero(), rotation, Vector3(1.0f, -2.0f, 1.0f));
    // The matrix cannot tell which axis was mirrored, so the sign of -2 on y moves to x and the
    // scale reads (-1, 2, 1). Rotation() makes up for it with an extra half turn about the local
    // Z, so the two results must be used together.
    Vector3 scale = mirrored.LossyScale();
    EXPECT_MATH_NEAR(scale, Vector3(-1.0f, 2.0f, 1.0f), 1e-5f);
    Matrix4x4 rebuilt = Matrix4x4::TRS(Vector3::Zero(), mirrored.Rotation(), scale);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(rebuilt[i], mirrored[i], kTolerance);

    // Zero columns give no axes to read a rotation from.
    EXPECT_EQ(Matrix4x4::Zero().Rotation(), Quaternion::Identity());
}

TEST(Matrix4x4Test, PerspectiveMapsTheFrustumToClipSpace) {
    float zNear = 0.5f, zFar = 100.0f;
    Matrix4x4 p = Matrix4x4::Perspective(90.0f, 2.0f, zNear, zFar);
    // The camera looks down -Z; near maps to -1, far to +1.
    EXPECT_MATH_NEAR(p.MultiplyPoint(Vector3(0.0f, 0.0f, -zNear)), Vector3(0.0f, 0.0f, -1.0f), kTolerance);
    // At the near plane clip z is -0.5 and w is 0.5, giving -1; here both are 100, giving 1. The
    // larger numbers lose more to rounding, hence the wider tolerance.
    EXPECT_MATH_NEAR(p.MultiplyPoint(Vector3(0.0f, 0.0f, -zFar)), Vector3(0.0f, 0.0f, 1.0f), 1e-4f);
    // A 90 degree vertical field of view: the top edge at distance d is at height d; aspect 2
    // puts the right edge at 2d.
    EXPECT_NEAR(p.MultiplyPoint(Vector3(20.0f, 10.0f, -10.0f)).x, 1.0f, kTolerance);
    // Before the divide, x is 20 / 2 = 10 and y is 10, as the cotangent of 45 degrees is 1; w is
    // the depth 10, so both end at 1.
    EXPECT_NEAR(p.MultiplyPoint(Vector3(20.0f, 10.0f, -10.0f)).y, 1.0f, kTolerance);
    // No perspective divide in the 3x4 form.
    EXPECT_NEAR(p.MultiplyPoint3x4(Vector3(0.0f, 10.0f, -10.0f)).y, 10.0f, kTolerance);
}

TEST(Matrix4x4Test, OrthoMapsTheBoxToClipSpace) {
    Matrix4x4 o = Matrix4x4::Ortho(-4.0f, 4.0f, -2.0f, 2.0f, 1.0f, 11.0f);
    // Depth runs from 1 to 11 along -Z, so z = -1 maps to -1, z = -11 to 1 and the middle, -6, to
    // 0.
    EXPECT_EQ(o.MultiplyPoint(Vector3(-4.0f, -2.0f, -1.0f)), Vector3(-1.0f, -1.0f, -1.0f));
    EXPECT_EQ(o.MultiplyPoint(Vector3(4.0f, 2.0f, -11.0f)), Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(o.MultiplyPoint(Vector3(2.0f, 1.0f, -6.0f)), Vector3(0.5f, 0.5f, 0.0f));
}

TEST(Matrix4x4Test, LookAtPlacesAndAimsAnObject) {
    Matrix4x4 m = Matrix4x4::LookAt(Vector3(1.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 5.0f), Vector3::Up());
    // The target is 5 away, yet local Forward lands 1 unit ahead: the distance to the target sets
    // the aim, not a scale.
    EXPECT_MATH_NEAR(m.MultiplyPoint3x4(Vector3::Forward()), Vector3(1.0f, 0.0f, 1.0f), kTolerance);
    m = Matrix4x4::LookAt(Vector3::Zero(), Vector3(3.0f, 0.0f, 0.0f), Vector3::Up());
    EXPECT_MATH_NEAR(m.MultiplyVector(Vector3::Forward()), Vector3::Right(), kTolerance);
}

}  // namespace
}  // namespace platform
