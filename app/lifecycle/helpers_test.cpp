/*
 * Exercises the small lifecycle helpers: one-shot and frame events, routines tied to an owner,
 * delayed calls, vector replacement and the scene components. Most tests record calls in a list or
 * a counter, advance a simulated world frame by frame, and compare what ran and in which order.
 * The fixture registers the types and captures the log, so warnings and errors can be counted too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/app_types.h"
#include "app/lifecycle/auto_event.h"
#include "app/lifecycle/routine_helpers.h"
#include "app/lifecycle/scene_helpers.h"
#include "app/lifecycle/static_frame_messages.h"
#include "platform/core/application.h"
#include "platform/core/coroutine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/testing/world.h"
#include "platform/text/number_format.h"

using namespace VexloEngine;
using platform::SceneObject;

namespace {

class HelpersTest : public ::testing::Test {
protected:
    HelpersTest() { RegisterAppTypes(); }
    platform::testing::World world;
    VexloEngine::testing::LogCapture logs;
    std::vector<std::string> calls;
};

// The second raise reaches only the persistent handler, because the first one emptied the one-shot
// list.
TEST_F(HelpersTest, AutoEventCallsPersistentThenOneShotHandlers) {
    AutoEvent<int> event;
    event._pOnEvent().Add([&](int v) { calls.push_back("persistent " + platform::text::ToString(v)); });
    event._pOnNextEvent().Add([&](int v) { calls.push_back("once " + platform::text::ToString(v)); });
    event.OnEvent(1);
    event.OnEvent(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"persistent 1", "once 1", "persistent 2"}));
}

TEST_F(HelpersTest, OneShotHandlerThatSubscribesAgainRunsAtTheFollowingRaise) {
    AutoEvent<> event;
    // The lambda adds a copy of itself to a list that the raise has already emptied, so each raise
    // runs it once instead of looping. It captures again by reference, so that variable has to
    // outlive the raises.
    std::function<void()> again = [&] {
        calls.push_back("once");
        event._pOnNextEvent().Add(again);
    };
    event._pOnNextEvent().Add(again);
    const platform::Subscription removed = event._pOnNextEvent().Add([&] { calls.push_back("removed"); });
    event._pOnNextEvent().Remove(removed);
    event.OnEvent();
    EXPECT_EQ(calls, (std::vector<std::string>{"once"}));
    event.OnEvent();
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "once"}));
}

// The one-shot handler is added last yet runs first, the reverse of AutoEvent's order. The single
// "update" per frame also shows that the repeated Init did not double the calls.
TEST_F(HelpersTest, FrameMessagesRunTheOneShotsOnTheNextFrameBeforeThePersistentOnes) {
    StaticFrameMessages::Init();
    StaticFrameMessages::Init();  // once per run
    StaticFrameMessages::_OnUpdate().Add([&] { calls.push_back("update"); });
    StaticFrameMessages::_OnNextUpdate().Add([&] { calls.push_back("next"); });
    EXPECT_TRUE(calls.empty());
    world.Tick();
    world.Tick();
    EXPECT_EQ(calls, (std::vector<std::string>{"next", "update", "update"}));
    ASSERT_NE(SceneObject::Find("StaticFrameMessages"), nullptr);
    EXPECT_EQ(SceneObject::Find("StaticFrameMessages")->GetScene(), platform::Scenes::DontDestroyOnLoadScene());
}

// Has no end of its own and stops only with its owner. The counter is held by reference, so it
// must outlive the routine.
platform::Coroutine CountFrames(int& frames) {
    while (true) {
        ++frames;
        co_await platform::NextFrame();
    }
}

TEST_F(HelpersTest, RoutinesBegunOnTheHelperOutliveTheirRequester) {
    auto* helper = SceneObject::Create("Helper")->AddComponent<CorountineHelper>();
    SceneObject::Create("Second")->AddComponent<CorountineHelper>();
    EXPECT_EQ(CorountineHelper::_pInstance(), helper) << "a second helper leaves the first in place";
    int frames = 0;
    CorountineHelper::_pInstance()->BeginCoroutine(CountFrames(frames));
    world.Tick();
    // One count comes from starting the routine, which runs up to its first wait, and one from the
    // frame.
    EXPECT_EQ(frames, 2);

    platform::Object::Destroy(SceneObject::Find("Second"));
    world.Tick();
    EXPECT_TRUE(CorountineHelper::_pExists()) << "the second helper's going does not clear the first";
    platform::Object::Destroy(helper->GetSceneObject());
    world.Tick();
    EXPECT_FALSE(CorountineHelper::_pExists());
}

TEST_F(HelpersTest, DelayedCallComesInALaterFrameInRealTimeAndEndsWithItsTarget) {
    auto* target = SceneObject::Create("Target")->AddComponent<UpdateForwarder>();
    int called = 0;
    // Even a delay of zero waits for a later frame.
    ProjectExtensions::DoWithDelay(target, [&] { ++called; }, 0.0f);
    EXPECT_EQ(called, 0) << "never inside the call";
    world.Tick();
    EXPECT_EQ(called, 1);

    // With game time stopped, a wait on scaled time would never end; 0.6 real seconds are enough
    // for the 0.5 second delay.
    platform::Time::SetTimeScale(0.0f);
    ProjectExtensions::DoWithDelay(target, [&] { ++called; }, 0.5f);
    world.Run(0.6);
    EXPECT_EQ(called, 2) << "real time, whatever the time scale";

    ProjectExtensions::DoWithDelay(target, [&] { ++called; }, 0.5f);
    // The target goes before its 0.5 seconds are up, so the full second that follows leaves the
    // count at 2.
    platform::Object::Destroy(target->GetSceneObject());
    world.Run(1.0);
    EXPECT_EQ(called, 2);
    ProjectExtensions::DoWithDelay(nullptr, [&] { ++called; }, 0.0f);
    EXPECT_EQ(logs.Count("[ProjectExtensions] DoWithDelay: No target", platform::LogType::Error), 1);
}

// A component left out or given as nullopt keeps its value: replacing only y by 9 turns (1, 2, 3)
// into (1, 9, 3).
TEST_F(HelpersTest, VectorSetReplacesOnlyTheGivenComponents) {
    const platform::Vector3 v(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(ProjectExtensions::Set(v), v);
    EXPECT_EQ(ProjectExtensions::Set(v, std::nullopt, 9.0f), platform::Vector3(1.0f, 9.0f, 3.0f));
    EXPECT_EQ(ProjectExtensions::Set(platform::Vector2(1.0f, 2.0f), 5.0f), platform::Vector2(5.0f, 2.0f));
}

TEST_F(HelpersTest, SceneMarkersApplyTheirSettings) {
    // Asked before a marker exists, so the answer is false and one warning is logged.
    EXPECT_FALSE(RunFromMain::_pDidRunFromMain());
    EXPECT_EQ(logs.Count("[RunFromMain] Did not run from Main", platform::LogType::Warning), 1);
    SceneObject::Create("Main")->AddComponent<RunFromMain>();
    EXPECT_TRUE(RunFromMain::_pDidRunFromMain());

    auto* object = SceneObject::Create("Sleep");
    // The object is inactive while the setting is assigned, because Awake applies it once. On an
    // active object Awake would run inside AddComponent and use the default instead.
    object->SetActive(false);
    object->AddComponent<SetScreenSleepTimeout>()->_sleepTimeout = SetScreenSleepTimeout::ESleepTimeout::NEVER_SLEEP;
    object->SetActive(true);
    EXPECT_EQ(platform::Application::SleepTimeout(), platform::Application::NeverSleep);

    auto* settings = SceneObject::Create("Settings")->AddComponent<ProjectGlobalSettings>();
    // The step finishes within this call, so FINISHED can be read without a frame in between.
    settings->OnStartInitialising();
    EXPECT_EQ(settings->OnUpdateInitialising(), InitialisationState::FINISHED);
    EXPECT_EQ(platform::Application::TargetFrameRate(), 300);

    auto* forwarder = SceneObject::Create("Forwarder")->AddComponent<UpdateForwarder>();
    int updates = 0;
    forwarder->OnUpdateFunction = [&] { ++updates; };
    world.Tick();
    world.Tick();
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(forwarder->GetSceneObject()->GetScene(), platform::Scenes::DontDestroyOnLoadScene());
}

}  // namespace
