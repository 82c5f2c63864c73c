/*
 * Tests the tap elements on a simulated station: which taps are refused, how the element fades,
 * how the mat bounces and how the platform calls the train. MakeTap builds an element below an
 * area. Most tests then call OnAreaTapped directly, which skips the button and its pressable
 * state, while the fade and the bounce need world ticks to move on.
 */
#include "game/taps/tap_areas.h"

#include <gtest/gtest.h>

#include "game/game_test_support.h"

using game_testing::Station;

namespace {

class TapsTest : public ::testing::Test {
protected:
    platform::testing::World world;

    // A tap element with its button, fade and mat below the area.
    template <typename Tap>
    Tap* MakeTap(AreaBase* area) {
        platform::SceneObject* object = platform::SceneObject::Create("TapArea", area->GetTransform());
        // Inactive until the references are set, because Awake binds the button and records the
        // mat's size; waking earlier would find neither.
        object->SetActive(false);
        auto* tap = object->AddComponent<Tap>();
        tap->_btnTap = object->AddComponent<platform::Button>();
        tap->_elementCanvasGroup = object->AddComponent<platform::CanvasGroup>();
        tap->_tapMatObj = platform::SceneObject::Create("Mat", area->GetTransform());
        object->SetActive(true);
        return tap;
    }
};

TEST_F(TapsTest, RefusedTapsStoreNothing) {
    game_testing::MakeTopDownCamera();
    Station s;
    AreaLine* line = s.AddLine(1.0f);
    AreaTicketMachine* machine = s.AddMachine(2.0f);
    s.Start();
    // Level 0 unlocks the areas, which start at -1.
    line->_pLevel(0);
    machine->_pLevel(0);
    line->_pCitizensInArea(3);
    machine->_pCitizensInArea(3);
    auto* lineTap = MakeTap<LineTapArea>(line);
    auto* machineTap = MakeTap<TicketMachineTapArea>(machine);
    auto* entranceTap = MakeTap<EntranceTapArea>(s.entrance);
    int tapped = 0;
    platform::ScopedSubscription sub(entranceTap->_OnAreaTapped(), [&] { ++tapped; });

    // A drag refuses line taps only.
    platform::InputSimulator::MouseMove({10.0f, 10.0f});
    // Press and movement fall in separate ticks, so the camera sees a held button first and then a
    // move from (10, 10) to (300, 300).
    platform::InputSimulator::MouseDown(0);
    world.Tick();
    platform::InputSimulator::MouseMove({300.0f, 300.0f});
    world.Tick();
    // Without a real drag the line's refusal below would prove nothing.
    ASSERT_TRUE(s.camera->_pIsDragging());
    lineTap->OnAreaTapped();
    machineTap->OnAreaTapped();
    EXPECT_FALSE(s.controller->HasTapsForArea(line));
    EXPECT_TRUE(s.controller->HasTapsForArea(machine));
    platform::InputSimulator::MouseUp(0);
    world.Tick();

    // A focused camera refuses the entrance, without the tapped event.
    s.camera->OnCameraMoveToUIPosition(s.entrance->GetTransform(), {});
    // No tick in between: the camera counts as focused from the moment the move is requested.
    entranceTap->OnAreaTapped();
    EXPECT_FALSE(s.controller->HasTapsForArea(s.entrance));
    EXPECT_EQ(tapped, 0);
    // Gives the camera time to reach the area and then to come back, so that the same tap is
    // accepted afterwards.
    world.Run(1.0);
    s.camera->ResetCameraPosition();
    world.Run(1.0);
    entranceTap->OnAreaTapped();
    EXPECT_TRUE(s.controller->HasTapsForArea(s.entrance));
    EXPECT_EQ(tapped, 1);
}

TEST_F(TapsTest, LockedAndIdleAreasFadeTheirElement) {
    Station s;
    AreaTicketWindow* window = s.AddWindow(1.0f);
    window->_isLimitedTaps = true;
    s.Start();
    auto* tap = MakeTap<TicketWindowTapArea>(window);
    // The state is refreshed in Update, so a tick follows each change.
    world.Tick();
    EXPECT_FALSE(tap->_btnTap->Interactable());
    EXPECT_EQ(tap->_elementCanvasGroup->Alpha(), 0.25f);
    window->_pLevel(0);
    world.Tick();
    EXPECT_TRUE(tap->_btnTap->Interactable());
    // Unlocked, yet still faded: taps are limited and the area holds 0 citizens. One citizen is
    // enough to bring it to full alpha.
    EXPECT_EQ(tap->_elementCanvasGroup->Alpha(), 0.25f) << "nobody queues";
    window->_pCitizensInArea(1);
    world.Tick();
    EXPECT_EQ(tap->_elementCanvasGroup->Alpha(), 1.0f);
}

TEST_F(TapsTest, ABounceNeverGrowsTheMatBeyondTwiceItsSize) {
    Station s;
    s.Start();
    auto* tap = MakeTap<EntranceTapArea>(s.entrance);
    platform::Transform* mat = tap->_tapMatObj->GetTransform();
    tap->OnAreaTapped();
    // 0.15 s falls inside the 0.2 s of growth, so the second tap meets a mat between size 1 and 2.
    world.Run(0.15);
    tap->OnAreaTapped();
    // Checked before the next tick, while the new bounce hasn't moved the mat yet.
    EXPECT_EQ(mat->LocalScale(), platform::Vector3::One()) << "snapped back";
    float largest = 0.0f;
    // The ticks have to cover the whole bounce, 0.2 s up and 0.2 s down, since the mat must be at
    // rest at the end.
    for (int i = 0; i < 30; ++i) {
        world.Tick();
        largest = std::max(largest, mat->LocalScale().x);
    }
    EXPECT_LE(largest, 2.0f);
    EXPECT_EQ(mat->LocalScale(), platform::Vector3::One());
}

TEST_F(TapsTest, APlatformTapCallsTheTrain) {
    game_testing::LiveStation s;
    s.StartAll(world);
    auto* tap = MakeTap<PlatformTapArea>(s.platformArea);
    // Raised through the button, so the binding made in PlatformTapArea's own Awake is tested as
    // well.
    tap->_btnTap->OnClick().Raise();
    EXPECT_TRUE(s.train->_pIsArriving());
}

}  // namespace
