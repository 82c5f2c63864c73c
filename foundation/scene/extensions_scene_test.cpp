/*
 * Exercises the scene helpers on small hierarchies that each test builds for itself. The fixture
 * holds a world and a log capture, so a test can check a returned value, the state of the objects
 * and the text that was logged. Camera and canvas tests share a square screen on which one world
 * unit covers 100 pixels, which keeps the expected numbers easy to work out by hand. The screen
 * size outlives a single test, so it is reset after each one.
 */
#include "foundation/scene/extensions_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/test_support.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/math/math_test_support.h"
#include "platform/render/camera.h"
#include "platform/render/immediate_draw.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/testing/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"

namespace {

namespace Extensions = VexloEngine::Extensions;
using platform::Bounds;
using platform::Camera;
using platform::Quaternion;
using platform::Rect;
using platform::SceneObject;
using platform::Transform;
using platform::Vector2;
using platform::Vector3;

// An empty behaviour, so that adding it to an object changes nothing except which components the
// object has.
class Marker : public platform::Behaviour {};

class ExtensionsSceneTest : public ::testing::Test {
protected:
    // The type is registered with its base class before a test body adds it or looks it up. This
    // runs before each test, so the same registration is repeated within one process.
    void SetUp() override { platform::Types::Class<Marker, platform::Behaviour>("Tests.Marker"); }
    // SquareCamera and the canvas test change the resolution through static calls, so without this
    // reset the size would carry over into the next test.
    void TearDown() override { platform::Screen::Reset(); }

    // The parent is dereferenced and must not be null. Tests create siblings in the order in which
    // they expect the helpers to visit them.
    static SceneObject* Child(const char* name, SceneObject* parent) {
        return SceneObject::Create(name, parent->GetTransform());
    }
    // Two triangles sharing the diagonal from min to max. Both extreme corners are vertices, so
    // the mesh's box runs exactly from min to max, even when the two differ in z.
    static platform::Mesh* Quad(Vector3 min, Vector3 max) {
        platform::Mesh* mesh = platform::Mesh::Create("quad");
        mesh->SetVertices({min, {max.x, min.y, min.z}, max, {min.x, max.y, max.z}});
        mesh->SetTriangles({0, 1, 2, 0, 2, 3});
        return mesh;
    }
    // An orthographic camera at the origin looking along +z, seeing x and y in -5..5 on a
    // 1000 × 1000 screen.
    static Camera* SquareCamera() {
        // The square screen gives an aspect of 1, and the orthographic size is half the visible
        // height. So 10 units span 1000 pixels: x = -5 lands on pixel 0, x = 0 on pixel 500.
        platform::Screen::SetResolution(1000, 1000);
        auto* camera = SceneObject::Create("camera")->AddComponent<Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(5.0f);
        return camera;
    }

    // Members are built in this order and destroyed in reverse, so the capture begins after the
    // world exists and unsubscribes before the world goes away.
    platform::testing::World world;
    VexloEngine::testing::LogCapture log;
};

TEST_F(ExtensionsSceneTest, FullNamesStartWithTheSeparator) {
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* leaf = Child("Leaf", Child("Mid", root));
    EXPECT_EQ(Extensions::GetFullName(root, u'/'), "/Root");
    EXPECT_EQ(Extensions::GetFullName(leaf, u'/'), "/Root/Mid/Leaf");
    // A component gives the path of the object it sits on and adds no part of its own.
    EXPECT_EQ(Extensions::GetFullName(leaf->AddComponent<Marker>(), u'.'), ".Root.Mid.Leaf");
    // The separator is one UTF-16 unit but comes out as three UTF-8 bytes. In the expected text a
    // name may not begin with a hex digit straight after \x92, because the escape would swallow
    // it.
    EXPECT_EQ(Extensions::GetFullName(leaf, u'\u2192'), "\xE2\x86\x92Root\xE2\x86\x92Mid\xE2\x86\x92Leaf");
}

TEST_F(ExtensionsSceneTest, EnsureComponentAddsOnlyWhenMissing) {
    SceneObject* object = SceneObject::Create("o");
    int made = 0;
    Marker* first = Extensions::EnsureComponent<Marker>(object, [&](Marker*) { ++made; });
    // Passing the component instead of the object picks the other overload, which goes on to the
    // component's object. The Marker is already there, so the callback is not run again and made
    // stays at 1.
    Marker* second = Extensions::EnsureComponent<Marker>(first, [&](Marker*) { ++made; });
    EXPECT_EQ(first, second);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(object->GetComponents<Marker>().size(), 1u);
}

TEST_F(ExtensionsSceneTest, InstantiateReturnsTheCopysComponentOrLogs) {
    SceneObject* original = SceneObject::Create("Box");
    original->GetTransform()->SetPosition({1, 2, 3});
    original->AddComponent<Marker>();
    Marker* copy = Extensions::Instantiate<Marker>(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetSceneObject(), original);
    // The copy is a root of its own, so the position compared below is its world position as well
    // as its local one.
    EXPECT_EQ(copy->GetSceneObject()->Parent(), nullptr);
    EXPECT_EQ(copy->GetTransform()->Position(), Vector3(1, 2, 3));

    SceneObject* plain = SceneObject::Create("Plain");
    EXPECT_EQ(Extensions::Instantiate<Camera>(plain), nullptr);
    // The message names the copy, not the template, hence the "(Clone)" suffix. The copy has
    // already been made when the missing component is noticed.
    EXPECT_EQ(log.Messages().back(), "Object \"Plain(Clone) (SceneObject)\" does not have component \"Camera\" attached");

    EXPECT_EQ(Extensions::Instantiate<Marker>(std::string("NoSuchTemplate")), nullptr);
    EXPECT_EQ(log.Messages().back(), "Couldn't load prefab \"NoSuchTemplate\" from resources");
}

TEST_F(ExtensionsSceneTest, LayerAndTagReachInactiveDescendants) {
    SceneObject* root = SceneObject::Create("root");
    SceneObject* hidden = Child("hidden", root);
    SceneObject* deep = Child("deep", hidden);
    // Deactivating the middle object also makes deep inactive in the hierarchy, so a walk that
    // skipped inactive objects would miss both.
    hidden->SetActive(false);
    Extensions::SetLayerRecursively(root, 5);
    Extensions::SetTagRecursively(root, "Enemy");
    for (SceneObject* o : {root, hidden, deep}) {
        EXPECT_EQ(o->Layer(), 5);
        EXPECT_EQ(o->Tag(), "Enemy");
    }
    Extensions::SetLayerRecursively(root, 31);
    // Layer 31 is the highest valid one. The capture is still empty here, so the earlier calls
    // with layer 5 and the tag logged nothing either.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(deep->Layer(), 31);

    // These are the nearest values outside 0..31 on either side. The capture is cleared first, so
    // its front line comes from this call; later lines are left unchecked, since the bad layer is
    // still handed on to the objects.
    for (int bad : {32, -1}) {
        log.lines.clear();
        Extensions::SetLayerRecursively(root, bad);
        ASSERT_FALSE(log.lines.empty());
        EXPECT_EQ(log.lines.front().message, "Layer: " + std::to_string(bad));
        EXPECT_EQ(log.lines.front().type, platform::LogType::Log);
    }
}

TEST_F(ExtensionsSceneTest, FindChildDeepTriesEachLevelByNameFirst) {
    SceneObject* root = SceneObject::Create("root");
    SceneObject* early = Child("early", root);
    SceneObject* nested = Child("target", early);
    SceneObject* direct = Child("target", root);
    // The child early comes first and holds a target of its own, so a plain depth-first search
    // would return nested. Trying all direct children first gives direct.
    EXPECT_EQ(Extensions::FindChildDeep(root->GetTransform(), "target"), direct->GetTransform());
    EXPECT_EQ(Extensions::FindChildDeep(early->GetTransform(), "target"), nested->GetTransform());
    SceneObject* leaf = Child("leaf", Child("branch", Child("trunk", early)));
    EXPECT_EQ(Extensions::FindChildDeep(root->GetTransform(), "leaf"), leaf->GetTransform());
    // The path is tried afresh at each level. It fails at root and at early, and matches at trunk,
    // whose child branch holds leaf.
    EXPECT_EQ(Extensions::FindChildDeep(root->GetTransform(), "branch/leaf"), leaf->GetTransform());
    EXPECT_EQ(Extensions::FindChildDeep(root->GetTransform(), "missing"), nullptr);
}

TEST_F(ExtensionsSceneTest, FindChildrenWithTagSharesOneList) {
    SceneObject* parent = SceneObject::Create("parent");
    SceneObject* a = Child("a", parent);
    SceneObject* b = Child("b", a);
    SceneObject* c = Child("c", parent);
    for (SceneObject* o : {parent, b, c}) o->SetTag("Pickup");
    // The object a sits between parent and b with another tag, so finding b shows that the walk
    // continues below an object that does not match.
    a->SetTag("Other");

    const auto& first = Extensions::FindChildrenWithTag(parent->GetTransform(), "Pickup");
    // This must be compared before the next call, which refills the same vector; afterwards first
    // would show the new result.
    EXPECT_EQ(first, (std::vector<Transform*>{parent->GetTransform(), b->GetTransform(), c->GetTransform()}));
    const auto& second = Extensions::FindChildrenWithTag(parent->GetTransform(), "Other");
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second, (std::vector<Transform*>{a->GetTransform()}));

    EXPECT_TRUE(Extensions::FindChildrenWithTag(nullptr, "Pickup").empty());
    EXPECT_EQ(log.Messages().back(), "FindChildrenWithTag() - Argument \"parent\" is null");
}

TEST_F(ExtensionsSceneTest, LocalTransformsMapIntoTheParentSpace) {
    SceneObject* parent = SceneObject::Create("parent");
    parent->GetTransform()->SetPosition({10, 0, 0});
    Transform* t = Child("child", parent)->GetTransform();
    t->SetLocalPosition({1, 2, 3});
    t->SetLocalRotation(Quaternion::AngleAxis(90, Vector3::Up()));
    // Worked through for (1, 0, 0): scaling gives (2, 0, 0), the quarter turn about up takes +x to
    // -z and gives (0, 0, -2), and adding (1, 2, 3) gives (1, 2, 1). The parent's offset of 10
    // plays no part.
    t->SetLocalScale({2, 2, 2});
    // The local position is added after the rotation, as for the transform's own matrix.
    EXPECT_MATH_NEAR(Extensions::LocalTransformPoint(t, {1, 0, 0}), Vector3(1, 2, 1), 1e-5f);
    // Carrying the result on through the parent must match the transform's own local-to-world
    // mapping. Here (0.5, 1, -2) becomes (-3, 4, 2) in the parent's space and (7, 4, 2) in the
    // world.
    EXPECT_MATH_NEAR(parent->GetTransform()->TransformPoint(Extensions::LocalTransformPoint(t, {0.5f, 1, -2})),
                     t->TransformPoint({0.5f, 1, -2}), 1e-5f);
    // A vector is scaled and turned but not moved; the direction below is only turned, so it keeps
    // its length of 1.
    EXPECT_MATH_NEAR(Extensions::LocalTransformVector(t, {1, 0, 0}), Vector3(0, 0, -2), 1e-5f);
    EXPECT_MATH_NEAR(Extensions::LocalTransformDirection(t, {1, 0, 0}), Vector3(0, 0, -1), 1e-5f);
}

TEST_F(ExtensionsSceneTest, VectorAndRectangleHelpers) {
    EXPECT_EQ(Extensions::Divide({6, 1}, {3, 4}), Vector2(2, 0.25f));
    // Division is not guarded: a zero divisor follows floating-point rules and gives infinity.
    EXPECT_TRUE(std::isinf(Extensions::Divide({1, 1}, {0, 1}).x));
    EXPECT_EQ(Extensions::Multiply({6, 1}, {3, 4}), Vector2(18, 4));
    EXPECT_EQ(Extensions::SqrMagnitudeXZ({3, 100, 4}), 25.0f);
    EXPECT_EQ(Extensions::MagnitudeXZ({3, 100, 4}), 5.0f);
    // The range leaves out its upper end, so 180 becomes -180. 540 loses two full turns and gives
    // -180 as well, while -190 gains one and gives 170.
    EXPECT_EQ(Extensions::WrapAngles({180, 540, -190}), Vector3(-180, -180, 170));

    EXPECT_EQ(Extensions::Translate(Rect(1, 2, 3, 4), 1, -1), Rect(2, 1, 3, 4));
    EXPECT_EQ(Extensions::Translate(Rect(1, 2, 3, 4), Vector2(-1, 1)), Rect(0, 3, 3, 4));
    // The first spans x 0..2 and y 0..2, the second x 5..6 and y -1..0. Together they span x 0..6
    // and y -1..2, so the height is 3.
    EXPECT_EQ(Extensions::Combine(Rect(0, 0, 2, 2), Rect(5, -1, 1, 1)), Rect(0, -1, 6, 3));
}

TEST_F(ExtensionsSceneTest, IsInfrontOfUsesTheOthersForward) {
    auto* watcher = SceneObject::Create("watcher")->AddComponent<Marker>();
    auto* ahead = SceneObject::Create("ahead")->AddComponent<Marker>();
    ahead->GetTransform()->SetPosition({0, 0, 3});
    // The distance along the forward axis is exactly 3. An offset of 2.9 passes and 3.0 does not,
    // because the comparison is strict.
    EXPECT_TRUE(Extensions::IsInfrontOf(ahead, watcher, 2.9f));
    EXPECT_FALSE(Extensions::IsInfrontOf(ahead, watcher, 3.0f));
    EXPECT_FALSE(Extensions::IsInfrontOf(watcher, ahead, 0.0f));
}

TEST_F(ExtensionsSceneTest, BoxCornersAndCarriedBoxes) {
    std::vector<Vector3> corners;
    // The second argument is the full size, so the half extents are (1, 2, 3) and the corners run
    // from (0, -1, -2) to (2, 3, 4). The order is part of what is checked.
    Extensions::ForEachCorner(Bounds({1, 1, 1}, {2, 4, 6}), [&](Vector3 c) { corners.push_back(c); });
    EXPECT_EQ(corners, (std::vector<Vector3>{{2, 3, 4}, {0, 3, 4}, {0, -1, 4}, {2, -1, 4},
                                             {2, -1, -2}, {2, 3, -2}, {0, 3, -2}, {0, -1, -2}}));

    // The scale makes the extents (1, 2, 3) and the quarter turn swaps x and z, giving (3, 2, 1)
    // without signs. The centre (1, 0, 0) turns to (0, 0, -1) and then moves by 1 in x.
    const auto m = platform::Matrix4x4::TRS({1, 0, 0}, Quaternion::AngleAxis(90, Vector3::Up()), {1, 2, 1});
    EXPECT_MATH_NEAR(Extensions::TransformExtents(m, {1, 1, 3}), Vector3(3, 2, 1), 1e-5f);
    const Bounds carried = Extensions::TransformBounds(m, Bounds({1, 0, 0}, {2, 2, 6}));
    EXPECT_MATH_NEAR(carried.center, Vector3(1, 0, -1), 1e-5f);
    EXPECT_MATH_NEAR(carried.extents, Vector3(3, 2, 1), 1e-5f);
}

TEST_F(ExtensionsSceneTest, LocalMeshBoundsAlwaysHoldTheOrigin) {
    SceneObject* root = SceneObject::Create("root");
    // Placed far from the world origin so that a result in world space would show up as an offset
    // of 100.
    root->GetTransform()->SetPosition({100, 0, 0});
    SceneObject* part = Child("part", root);
    part->AddComponent<platform::MeshFilter>()->SetSharedMesh(Quad({5, 0, 0}, {7, 1, 0}));
    Bounds bounds = Extensions::GetLocalMeshBounds(root);
    // The mesh itself starts at x = 5; the minimum of 0 comes from the origin, which is always
    // included.
    EXPECT_MATH_NEAR(bounds.Min(), Vector3(0, 0, 0), 1e-5f);
    EXPECT_MATH_NEAR(bounds.Max(), Vector3(7, 1, 0), 1e-5f);

    SceneObject* off = Child("off", root);
    off->GetTransform()->SetLocalPosition({-3, 0, 0});
    off->AddComponent<platform::MeshFilter>()->SetSharedMesh(Quad({0, 0, 0}, {1, 1, 1}));
    // While inactive the part is left out, so the minimum stays at 0. Once active, its mesh spans
    // x -3..-2 and z 0..1, which moves the minimum to -3 and the maximum z to 1.
    off->SetActive(false);
    bounds = Extensions::GetLocalMeshBounds(root);
    EXPECT_MATH_NEAR(bounds.Min(), Vector3(0, 0, 0), 1e-5f);
    off->SetActive(true);
    bounds = Extensions::GetLocalMeshBounds(root);
    EXPECT_MATH_NEAR(bounds.Min(), Vector3(-3, 0, 0), 1e-5f);
    EXPECT_MATH_NEAR(bounds.Max(), Vector3(7, 1, 1), 1e-5f);
}

TEST_F(ExtensionsSceneTest, CameraTestsTheirEdges) {
    Camera* camera = SquareCamera();
    // The edge itself: strict in the viewport tests, inclusive on the screen.
    const Vector3 edge{-5, 0, 10};
    EXPECT_FALSE(Extensions::IsPointInFrustrum(camera, edge, 0.0f));
    EXPECT_TRUE(Extensions::IsOnScreen(edge, camera));
    // x = -4.9 is 0.01 across the viewport: inside with no border, but outside once 0.1 is cut
    // from each side. Likewise -5.5 lies at -0.05, which a padding of 0.1 lets in.
    EXPECT_TRUE(Extensions::IsPointInFrustrum(camera, {-4.9f, 0, 10}, 0.0f));
    EXPECT_FALSE(Extensions::IsPointInFrustrum(camera, {-4.9f, 0, 10}, 0.1f));
    EXPECT_TRUE(Extensions::IsInView(camera, {-5.5f, 0, 10}, 0.1f));
    EXPECT_FALSE(Extensions::IsInView(camera, {-5.5f, 0, 10}, 0.0f));
    EXPECT_FALSE(Extensions::IsInView(camera, {0, 0, -10}, 0.1f));
    EXPECT_FALSE(Extensions::IsPointInFrustrum(camera, {0, 0, -10}, 0.0f));
    // Depth is not looked at on screen.
    EXPECT_TRUE(Extensions::IsOnScreen({0, 0, -10}, camera));
    EXPECT_FALSE(Extensions::IsOnScreen({5.1f, 0, 10}, camera));
    EXPECT_FALSE(Extensions::IsOnScreen({0, 0, 10}, nullptr));

    // This box spans x 4.5..6.5, so it reaches into view although its centre is outside. The next
    // one spans 7..9 and misses, and the last lies behind the camera.
    EXPECT_TRUE(Extensions::AreBoundsInView(camera, Bounds({5.5f, 0, 10}, {2, 2, 2})));
    EXPECT_FALSE(Extensions::AreBoundsInView(camera, Bounds({8, 0, 10}, {2, 2, 2})));
    EXPECT_FALSE(Extensions::AreBoundsInView(camera, Bounds({0, 0, -10}, {2, 2, 2})));

    // With 100 pixels per unit around pixel 500, x -1..1 becomes 400..600 and y -2..2 becomes
    // 300..700. Depth stays in world units, 9..11.
    const Bounds screen = Extensions::WorldToScreenBounds(camera, Bounds({0, 0, 10}, {2, 4, 2}));
    EXPECT_MATH_NEAR(screen.Min(), Vector3(400, 300, 9), 1e-3f);
    EXPECT_MATH_NEAR(screen.Max(), Vector3(600, 700, 11), 1e-3f);
}

TEST_F(ExtensionsSceneTest, ScreenRectOfRectTransforms) {
    platform::Screen::SetResolution(1000, 1000);
    SceneObject* canvasObject = SceneObject::Create("canvas");
    auto* canvas = canvasObject->AddComponent<platform::Canvas>();
    platform::Canvas::ForceUpdateCanvases();
    SceneObject* panel = Child("panel", canvasObject);
    platform::RectTransform* rt = platform::RectTransform::EnsureOn(*panel);
    rt->SetSizeDelta({100, 50});
    rt->SetAnchoredPosition({10, 20});
    // An overlay canvas is in pixels already.
    EXPECT_EQ(Extensions::GetScreenSpaceRect(rt, true), Rect(460, 495, 100, 50));
    EXPECT_EQ(Extensions::GetScreenSpaceRect(rt, false), Rect(460, 495, 100, 50));

    // A camera canvas goes through its camera.
    Camera* camera = SquareCamera();
    canvas->SetRenderMode(platform::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    // The canvas has to be laid out again after its mode and camera change, before the panel's
    // corners are read. The same pixels are expected, with a tolerance for the trip through the
    // camera.
    platform::Canvas::ForceUpdateCanvases();
    const Rect viaCamera = Extensions::GetScreenSpaceRect(rt, true);
    EXPECT_NEAR(viaCamera.x, 460, 0.01f);
    EXPECT_NEAR(viaCamera.y, 495, 0.01f);
    EXPECT_NEAR(viaCamera.width, 100, 0.01f);
    EXPECT_NEAR(viaCamera.height, 50, 0.01f);
}

TEST_F(ExtensionsSceneTest, DrawQueuesEveryMeshAtTheGivenPlace) {
    Camera* camera = SquareCamera();
    platform::Material* material = platform::Material::Create(platform::Shader::Find("Standard"));
    SceneObject* root = SceneObject::Create("root");
    root->GetTransform()->SetPosition({50, 0, 0});
    SceneObject* part = Child("part", root);
    part->SetLayer(3);
    part->GetTransform()->SetLocalPosition({1, 0, 0});
    part->AddComponent<platform::MeshFilter>()->SetSharedMesh(Quad({0, 0, 0}, {1, 1, 0}));
    part->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(material);
    SceneObject* skin = Child("skin", root);
    skin->SetLayer(4);
    auto* skinned = skin->AddComponent<platform::SkinnedMeshRenderer>();
    skinned->SetSharedMesh(Quad({0, 0, 0}, {1, 1, 0}));

    // The matrix stands in for the root's own placement, so the root's x = 50 drops out and the
    // part lands at (1, 0, 5). The camera and layer 7 apply to the static mesh, while the skinned
    // one keeps layer 4 and has no camera.
    Extensions::Draw(root, Vector3(0, 0, 5), Quaternion::Identity(), Vector3::One(), camera, 7);
    const auto& queued = platform::Graphics::QueuedMeshes();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].layer, 7);
    EXPECT_EQ(queued[0].camera.Get(), camera);
    EXPECT_EQ(queued[0].material.Get(), material);
    EXPECT_MATH_NEAR(queued[0].matrix.GetPosition(), Vector3(1, 0, 5), 1e-5f);
    EXPECT_EQ(queued[1].layer, 4);
    EXPECT_EQ(queued[1].camera.Get(), nullptr);
    EXPECT_MATH_NEAR(queued[1].matrix.GetPosition(), Vector3(0, 0, 5), 1e-5f);

    Extensions::Draw(root, root->GetTransform(), nullptr, -1);
    // The reference queued is to the live queue, and nothing has emptied it since the first call,
    // so the new entries start at index 2.
    ASSERT_EQ(queued.size(), 4u);
    EXPECT_EQ(queued[2].layer, 3);
    EXPECT_MATH_NEAR(queued[2].matrix.GetPosition(), Vector3(51, 0, 0), 1e-5f);
}

TEST_F(ExtensionsSceneTest, TriangleWalksIgnoreTrailingIndices) {
    std::vector<int> seen;
    auto record = [&](int triangle, int a, int b, int c) { seen.insert(seen.end(), {triangle, a, b, c}); };
    // Seven indices hold two whole triangles, and the index left over is dropped. Each call
    // records four values, the triangle number and then its three indices.
    Extensions::ForEachTriangle(std::vector<int>{0, 1, 2, 3, 4, 5, 6}, record);
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 1, 2, 1, 3, 4, 5}));
    seen.clear();
    Extensions::ForEachTriangle(std::vector<int>{0, 1, 2, 3, 4, 5}, record);
    EXPECT_EQ(seen.size(), 8u);
    seen.clear();
    Extensions::ForEachTriangle(std::vector<int>{0, 1}, record);
    Extensions::ForEachTriangle({}, record);
    // An empty callback is accepted and nothing is called, even though a whole triangle is
    // present.
    Extensions::ForEachTriangle(std::vector<int>{0, 1, 2}, nullptr);
    EXPECT_TRUE(seen.empty());

    const std::vector<int> triangles{0, 1, 2, 2, 1, 3, 3, 4, 5};
    // The result counts triangles, not positions in the list: 2, not 6. The second triangle also
    // contains 3, but as its last index, so it does not match.
    EXPECT_EQ(Extensions::FindTriangle(triangles, [](int, int a, int, int) { return a == 3; }), 2);
    EXPECT_EQ(Extensions::FindTriangle(triangles, [](int, int a, int, int) { return a == 9; }), -1);
    EXPECT_EQ(Extensions::FindTriangle({}, [](int, int, int, int) { return true; }), -1);
    EXPECT_EQ(Extensions::FindTriangle(triangles, nullptr), -1);
}

TEST_F(ExtensionsSceneTest, HardDestroyEmptiesTheVariable) {
    SceneObject* object = SceneObject::Create("doomed");
    // A second handle to the same object shows when the object itself is gone, apart from the
    // emptying of the caller's variable.
    platform::Ref<SceneObject> watch(object);
    SceneObject* variable = object;
    Extensions::hardDestroySceneObject(variable);
    EXPECT_EQ(variable, nullptr);
    EXPECT_TRUE(watch);  // deferred to the end of the frame while playing
    world.Tick();
    EXPECT_FALSE(watch);

    platform::Ref<SceneObject> ref(SceneObject::Create("also"));
    platform::Ref<SceneObject> other = ref;
    Extensions::hardDestroySceneObject(ref);
    EXPECT_FALSE(ref);
    world.Tick();
    // The call emptied ref alone; this copy reads as empty because the object has since been
    // destroyed.
    EXPECT_FALSE(other);
}

}  // namespace
