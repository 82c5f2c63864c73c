/*
 * Checks tweens by advancing a test world in chosen time steps and reading back what the tweens
 * wrote. A typical test starts tweens on local variables or on the fixture's scene object, moves
 * time on with Run or Tick, and compares values, flags or recorded callback names with what the
 * elapsed time predicts. The expected numbers can be worked out by hand from duration, delay, ease
 * and loop count. Values in mid-flight are compared with a tolerance because the steps add up in
 * floating point.
 */
#include "platform/anim/tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/animation_systems.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/testing/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform {
namespace {

// GoogleTest builds a new fixture for each test and calls SetUp after the members are constructed,
// so the scene object is created once the world exists. The fixture does not delete the two raw
// pointers; a test that destroys the object must not use them afterwards.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallAnimationSystems();
        object = SceneObject::Create("Mover");
        transform = object->GetTransform();
    }

    testing::World world;
    SceneObject* object = nullptr;
    Transform* transform = nullptr;
};

TEST(EaseTest, EndsAreExactAndCurvesHaveTheirShape) {
    // Walks the enum by integer value, so the enumerators from Linear to InOutBounce must stay
    // consecutive. An ease added after InOutBounce would not be covered until this bound is moved.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_EQ(EaseValue(static_cast<Ease>(e), 0.0f), 0.0f) << ToString(static_cast<Ease>(e));
        EXPECT_EQ(EaseValue(static_cast<Ease>(e), 1.0f), 1.0f) << ToString(static_cast<Ease>(e));
    }
    // By hand: 1 - (1 - 0.5)^2 = 0.75, then 0.5^2 = 0.25, then 4 * 0.25^3 = 0.0625 for the first
    // half of the cubic.
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::InOutCubic, 0.25f), 0.0625f);
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);      // pulls back first
    EXPECT_GT(EaseValue(Ease::OutElastic, 0.1f), 1.0f);  // overshoots
    // The first bounce reaches the end value at 1/2.75 of the time: 7.5625 * (1/2.75)^2 = 1.
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutBounce, 1.0f / 2.75f), 1.0f);
}

TEST_F(TweenTest, ScaledTweensFollowTheTimeScaleAndIndependentOnesDoNot) {
    Time::SetTimeScale(0.5f);
    bool scaledDone = false, unscaledDone = false;
    Tween::Ptr scaled =
        Tweens::MoveX(transform, 10.0f, 1.0f)->SetEase(Ease::Linear)->OnComplete([&] { scaledDone = true; });
    float value = 0.0f;
    // The returned handle is dropped here, yet the tween must still run to its end, so a caller
    // need not keep one.
    Tweens::To([&] { return value; }, [&](float v) { value = v; }, 4.0f, 1.0f)->SetUpdate(true)->OnComplete([&] {
        unscaledDone = true;
    });
    // Half a second at scale 0.5 is 0.25 scaled seconds, a quarter of the way to 10. The
    // independent tween sees the full 0.5.
    world.Run(0.5, 0.1);
    EXPECT_NEAR(transform->Position().x, 2.5f, 1e-4f);
    EXPECT_NEAR(value, 3.0f, 1e-4f);  // OutQuad by default: 0.75 of the way at half time
    world.Run(0.5, 0.1);
    EXPECT_TRUE(unscaledDone);
    EXPECT_FALSE(scaledDone);
    EXPECT_FLOAT_EQ(value, 4.0f);
    // Brings the total to 2 real seconds, which is the 1 scaled second that the move needs.
    world.Run(1.0, 0.1);
    EXPECT_TRUE(scaledDone);
    EXPECT_FLOAT_EQ(transform->Position().x, 10.0f);
    EXPECT_FALSE(scaled->IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DelayStartValueAndCallbackOrder) {
    std::vector<std::string> calls;
    transform->SetPosition({1.0f, 0.0f, 0.0f});
    Tween::Ptr t = Tweens::Move(transform, {3.0f, 0.0f, 0.0f}, 0.2f)
                       ->SetDelay(0.3f)
                       ->SetEase(Ease::Linear)
                       ->OnStart([&] { calls.push_back("start"); })
                       ->OnComplete([&] { calls.push_back("complete"); })
                       ->OnKill([&] { calls.push_back("kill"); });
    world.Run(0.2, 0.1);
    transform->SetPosition({2.0f, 0.0f, 0.0f});  // the start value is taken when the delay ends
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(t->IsPlaying());
    world.Run(0.2, 0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"start"}));
    // At 0.4 s the tween is 0.1 s past its delay, halfway through 0.2 s, so it stands between 2
    // and 3. A start value taken at creation would give 2.0 instead.
    EXPECT_NEAR(transform->Position().x, 2.5f, 1e-4f);
    world.Run(0.2, 0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "complete", "kill"}));
    t->Kill();  // a finished handle is harmless
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(TweenTest, YoyoAndIncrementalLoops) {
    float yoyo = 0.0f, inc = 0.0f;
    int steps = 0;
    Tweens::To([&] { return yoyo; }, [&](float v) { yoyo = v; }, 1.0f, 0.5f)
        ->SetEase(Ease::Linear)
        ->SetLoops(2, LoopType::Yoyo)
        ->OnStepComplete([&] { ++steps; });
    Tween::Ptr endless = Tweens::To([&] { return inc; }, [&](float v) { inc = v; }, 2.0f, 0.5f)
                             ->SetEase(Ease::Linear)
                             ->SetLoops(-1, LoopType::Incremental);
    world.Run(0.75, 0.05);
    // 0.75 s is one and a half plays of 0.5 s. Yoyo is halfway back from 1, while Incremental has
    // added 2 and then half of the next 2.
    EXPECT_NEAR(yoyo, 0.5f, 1e-4f);
    EXPECT_NEAR(inc, 3.0f, 1e-4f);
    world.Run(0.5, 0.05);
    EXPECT_FLOAT_EQ(yoyo, 0.0f);
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(endless->IsActive());
    // At 1.25 s the third play is halfway, with inc near 5. Completing an endless tween cannot
    // mean its last loop, so it finishes this play at 3 * 2 = 6.
    endless->Complete();  // ends at the end of the current play
    EXPECT_FALSE(endless->IsActive());
    EXPECT_FLOAT_EQ(inc, 6.0f);
}

TEST_F(TweenTest, KilledWithoutCompletingWhenTheTargetIsDestroyed) {
    bool completed = false, killed = false;
    Tween::Ptr t =
        Tweens::Scale(transform, 2.0f, 1.0f)->OnComplete([&] { completed = true; })->OnKill([&] { killed = true; });
    world.Tick(0.1);
    // Scale registers the transform as the tween's target without a SetTarget call, which is what
    // ties the tween to the object destroyed below.
    EXPECT_TRUE(Tweens::IsTweening(transform));
    Object::Destroy(object);
    world.Tick(0.1);
    world.Tick(0.1);
    EXPECT_FALSE(t->IsActive());
    EXPECT_TRUE(killed);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, UiTargetsFadeAndMove) {
    auto* group = object->AddComponent<CanvasGroup>();
    auto* image = object->AddComponent<Image>();
    auto* rect = SceneObject::Create("Panel")->AddComponent<RectTransform>();
    Tweens::Fade(group, 0.0f, 0.5f)->SetEase(Ease::Linear);
    Tweens::Fade(image, 0.25f, 0.5f);
    Tweens::AnchorPos(rect, {100, 50}, 0.5f);
    Tweens::SizeDelta(rect, {20, 30}, 0.5f);
    world.Run(0.25, 0.05);
    // Only the linear fade has an easy midpoint: halfway from an alpha of 1 to 0. The other tweens
    // keep the default ease and are checked after their 0.5 s have passed.
    EXPECT_NEAR(group->Alpha(), 0.5f, 1e-4f);
    world.Run(0.3, 0.05);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.25f);
    EXPECT_EQ(rect->AnchoredPosition(), Vector2(100, 50));
    EXPECT_EQ(rect->SizeDelta(), Vector2(20, 30));
}

TEST_F(TweenTest, KillByTargetOrIdCanComplete) {
    float a = 0.0f, b = 0.0f;
    Tweens::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f)->SetTarget(object);
    Tweens::To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f)->SetId("b");
    // The target selects just the first tween, hence the count of 1, and the true flag writes its
    // end value before it goes. The kill by id below omits the flag, so b keeps the 0 it had.
    EXPECT_EQ(Tweens::Kill(object, true), 1);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_EQ(Tweens::Kill("b"), 1);
    EXPECT_FLOAT_EQ(b, 0.0f);
    EXPECT_EQ(Tweens::KillAll(), 0);
}

TEST_F(TweenTest, PausedTweensHoldTheirPlace) {
    float v = 0.0f;
    Tween::Ptr t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)->SetEase(Ease::Linear);
    world.Run(0.5, 0.1);
    t->Pause();
    EXPECT_FALSE(t->IsPlaying());
    // A whole second passes, longer than the half that is left, so a tween that kept counting
    // while paused would have finished.
    world.Run(1.0, 0.1);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
    t->Play();
    world.Run(0.5, 0.1);
    EXPECT_FLOAT_EQ(v, 1.0f);
}

TEST_F(TweenTest, SequencesRunTheirItemsAndCallbacksInTimeOrder) {
    std::vector<std::string> calls;
    // The returned callback copies the text, since the parameter is gone by the time it runs, but
    // refers to the shared list.
    auto note = [&](std::string what) { return [&calls, what] { calls.push_back(what); }; };
    float x = 0.0f, y = 0.0f;
    auto sx = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.2f)->OnComplete(note("x done"));
    auto sy = Tweens::To([&] { return y; }, [&](float v) { y = v; }, 1.0f, 0.2f)->OnStart(note("y start"));
    auto joined = Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, 0.1f)->OnStart(note("joined start"));
    std::shared_ptr<Sequence> s = Tweens::CreateSequence();
    s->Append(sx)
        ->AppendCallback(note("callback"))
        ->AppendInterval(0.1f)
        ->Append(sy)
        ->Join(joined)
        ->InsertCallback(0.05f, note("early"))
        ->PrependInterval(0.1f)
        ->OnComplete(note("sequence done"));
    // The prepended 0.1 s shifts what was placed before it: early to 0.15, x to 0.1-0.3, callback
    // to 0.3, y to 0.4-0.6 and joined to 0.4-0.5. The end is therefore 0.6.
    EXPECT_FLOAT_EQ(s->Duration(), 0.6f);
    // Had this been accepted, the sequence would last 0.8 s and could not be done at the last
    // tick, 0.62 s.
    s->Append(sx);  // already placed: refused
    world.Tick(0.12);
    world.Tick(0.05);
    EXPECT_EQ(calls, (std::vector<std::string>{"early"}));
    world.Tick(0.15);
    EXPECT_EQ(calls, (std::vector<std::string>{"early", "x done", "callback"}));
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    // One step from 0.32 to 0.62 crosses several events, which must still be reported in time
    // order.
    world.Tick(0.3);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"early", "x done", "callback", "y start", "joined start", "sequence done"}));
    EXPECT_FLOAT_EQ(y, 1.0f);
    EXPECT_FALSE(s->IsActive());
}

TEST_F(TweenTest, RestartingSequencesReplayTheirItems) {
    int callbacks = 0;
    float v = 0.0f;
    auto s = Tweens::CreateSequence();
    s->Append(Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.2f)->SetEase(Ease::Linear))
        ->AppendCallback([&] { ++callbacks; });
    s->SetLoops(3);
    world.Run(0.3, 0.05);
    EXPECT_EQ(callbacks, 1);
    // 0.3 s is halfway through the second play. The replay starts from 0 again; starting from the
    // 1 left by the first play would leave v at 1.
    EXPECT_NEAR(v, 0.5f, 1e-4f);
    world.Run(0.4, 0.05);
    EXPECT_EQ(callbacks, 3);
    EXPECT_FALSE(s->IsActive());
}

}  // namespace
}  // namespace platform
