/*
 * Checks the camera's conversions, matrices, frustum planes and enabled-camera list against values
 * worked out by hand. The fixture gives each test a tagged orthographic camera, and tests that
 * need perspective or a second camera make their own. One test also compares the matrices with the
 * point conversions, since the two are computed by separate code.
 */
#include <gtest/gtest.h>

#include "platform/math/math_test_support.h"
#include "platform/ui/ui_test_support.h"

using namespace platform;
using platform::testing::ExpectNear;

namespace {

class CameraTest : public platform::testing::UiTest {
protected:
    // At (0, 0, -10) looking along +z; the screen is 1080 x 1920, so the aspect is 0.5625.
    Camera* ortho = [] {
        // Runs after the base fixture is constructed and before the test body, so this is the
        // first camera each test creates.
        Camera* c = MakeCamera("Ortho", {0, 0, -10});
        c->SetOrthographic(true);
        c->SetOrthographicSize(5);
        return c;
    }();
};

TEST_F(CameraTest, OrthographicPointsAgainstHandValues) {
    EXPECT_EQ(ortho->Aspect(), 0.5625f);
    EXPECT_EQ(ortho->WorldToViewportPoint({0, 0, 0}), Vector3(0.5f, 0.5f, 10));
    // The half extents are 5 * 0.5625 = 2.8125 by 5, so this is the top right corner, 3 + 10 = 13
    // ahead of the camera.
    EXPECT_EQ(ortho->WorldToViewportPoint({2.8125f, 5, 3}), Vector3(1, 1, 13));
    EXPECT_EQ(ortho->WorldToScreenPoint({-2.8125f, -5, 0}), Vector3(0, 0, 10));
    EXPECT_EQ(ortho->ScreenToWorldPoint({1080, 1920, 10}), Vector3(2.8125f, 5, 0));
    // x is (0.75 * 2 - 1) * 2.8125 and z is -10 + 0.3, the near distance. The 123 shows that the
    // given z has no effect.
    const Ray ray = ortho->ViewportPointToRay({0.75f, 0.25f, 123});
    EXPECT_EQ(ray.origin, Vector3(1.40625f, -2.5f, -9.7f));
    EXPECT_EQ(ray.direction, Vector3::Forward());
    // An aspect of 2 widens the half width to 10.
    ortho->SetAspect(2);
    EXPECT_EQ(ortho->ViewportToWorldPoint({1, 0.5f, 10}), Vector3(10, 0, 0));
}

TEST_F(CameraTest, PerspectivePointsAgainstHandValues) {
    Camera* camera = MakeCamera("Eye", {0, 0, 0}, false);
    // At 90 degrees and aspect 1 the half extents equal the distance, so (1, 1, 2) lies halfway to
    // the edge: (0.5 + 1) / 2 = 0.75.
    camera->SetFieldOfView(90);
    camera->SetAspect(1);
    ExpectNear(camera->WorldToViewportPoint({1, 1, 2}), {0.75f, 0.75f, 2}, 1e-6f);
    ExpectNear(camera->WorldToViewportPoint({0, 0, 5}), {0.5f, 0.5f, 5}, 1e-6f);
    ExpectNear(camera->ViewportToWorldPoint({1, 0.5f, 3}), {3, 0, 3}, 1e-5f);
    EXPECT_LT(camera->WorldToViewportPoint({0, 0, -1}).z, 0.0f) << "behind the camera";

    const Ray corner = camera->ViewportPointToRay({1, 1, 0});
    const float third = 1.0f / Mathf::Sqrt(3.0f);
    ExpectNear(corner.direction, {third, third, third}, 1e-6f);
    ExpectNear(corner.origin, {0.3f, 0.3f, 0.3f}, 1e-6f);  // on the near plane
}

TEST_F(CameraTest, ARayThroughTheScreenCentreRunsAlongTheViewOfATurnedCamera) {
    Camera* camera = MakeCamera("Eye", {1, 2, 3}, false);
    camera->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));  // looking along +x
    // The centre pixel of the 1080 x 1920 screen; the origin lies 0.3 along +x from the camera.
    const Ray ray = camera->ScreenPointToRay({540, 960, 0});
    ExpectNear(ray.direction, {1, 0, 0}, 1e-6f);
    ExpectNear(ray.origin, {1.3f, 2, 3}, 1e-6f);
}

TEST_F(CameraTest, ProjectionAndViewMatricesAgreeWithThePointConversions) {
    Camera* camera = MakeCamera("Eye", {3, -1, 2}, false);
    camera->GetTransform()->SetRotation(Quaternion::Euler(20, -35, 10));
    for (bool orthographic : {false, true}) {
        camera->SetOrthographic(orthographic);
        const Matrix4x4 clip = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
        for (const Vector3 p : {Vector3(4, 0, 9), Vector3(-2, 3, 7), Vector3(3, -1, 12)}) {
            // In orthographic w stays 1, so the same division serves both projections.
            const Vector4 c = clip * Vector4(p, 1.0f);
            const Vector3 viewport = camera->WorldToViewportPoint(p);
            EXPECT_NEAR((c.x / c.w + 1) / 2, viewport.x, 1e-5f);
            EXPECT_NEAR((c.y / c.w + 1) / 2, viewport.y, 1e-5f);
            ExpectNear(
                camera->CameraToWorldMatrix().MultiplyPoint3x4(camera->WorldToCameraMatrix().MultiplyPoint3x4(p)), p,
                1e-4f);
        }
        EXPECT_GT(camera->WorldToCameraMatrix()
                          .MultiplyPoint3x4(camera->GetTransform()->Position() + camera->GetTransform()->Forward())
                          .z *
                      -1.0f,
                  0.0f)
            << "camera space looks down -z";
    }
}

TEST_F(CameraTest, FrustumPlanesInEngineOrderAndTheBoxTest) {
    Camera* camera = MakeCamera("Eye", {0, 0, 0}, false);
    camera->SetFieldOfView(90);
    camera->SetAspect(1);
    camera->SetNearClipPlane(1);
    camera->SetFarClipPlane(10);
    const auto planes = GeometryUtility::CalculateFrustumPlanes(*camera);
    const float h = 1.0f / Mathf::Sqrt(2.0f);
    // The side planes stand at 45 degrees through the eye, hence distance 0. Near is z - 1 >= 0
    // and far is 10 - z >= 0.
    const Vector3 normals[6] = {{h, 0, h}, {-h, 0, h}, {0, h, h}, {0, -h, h}, {0, 0, 1}, {0, 0, -1}};
    const float distances[6] = {0, 0, 0, 0, -1, 10};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ExpectNear(planes[static_cast<std::size_t>(i)].normal, normals[i], 1e-5f);
        EXPECT_NEAR(planes[static_cast<std::size_t>(i)].distance, distances[i], 1e-4f);
    }
    struct BoxCase {
        Vector3 center;
        bool visible;
    };
    // The centre at x 5.2 is just outside the side plane x = z and the one at z 10.4 just past the
    // far plane, but both boxes reach back in.
    const BoxCase boxes[] = {
        {{0, 0, 5}, true},    {{0, 0, -5}, false}, {{0, 0, 20}, false},
        {{5.2f, 0, 5}, true}, {{7, 0, 5}, false},  {{0, 0, 10.4f}, true},
    };
    for (const BoxCase& b : boxes) {
        SCOPED_TRACE(b.center.x + b.center.z);
        EXPECT_EQ(GeometryUtility::TestPlanesAABB(planes, Bounds(b.center, {1, 1, 1})), b.visible);
    }
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraAndViewportsSplitTheScreen) {
    EXPECT_EQ(Camera::Main(), ortho);
    Camera* second = MakeCamera("Second", {0, 0, 0});
    Camera* untagged = MakeCamera("Untagged", {0, 0, 0}, false);
    ortho->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    // Appending on enable would put this camera after the second one.
    ortho->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), ortho) << "creation order, not enabling order";
    // The other two share the default depth, so creation order decides between them.
    untagged->SetDepth(-1);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{untagged, ortho, second}));

    ortho->SetViewportRect({0.5f, 0, 0.5f, 1});
    EXPECT_EQ(ortho->PixelRect(), Rect(540, 0, 540, 1920));
    EXPECT_EQ(ortho->Aspect(), 0.28125f);
    // The middle of the right half: 540 + 0.5 * 540 = 810.
    EXPECT_EQ(ortho->WorldToScreenPoint({0, 0, 0}), Vector3(810, 960, 10));
    ortho->SetViewportRect({-1, 0.5f, 3, 3});
    EXPECT_EQ(ortho->ViewportRect(), Rect(0, 0.5f, 1, 0.5f)) << "clamped to the screen";
}

}  // namespace
