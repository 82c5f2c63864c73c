/*
 * Checks when an effect's stop event arrives by ticking the world in small steps and counting
 * notices. MakeEffect configures an effect on an inactive object and then activates it, which
 * starts it playing, so the ticks that follow measure time since Play.
 */
#include <gtest/gtest.h>

#include "platform/render/particle_effect.h"
#include "platform/ui/ui_test_support.h"

using namespace platform;

namespace {

class ParticleEffectTest : public platform::testing::UiTest {
protected:
    ParticleEffect* MakeEffect(bool loop, float duration, float lifetime) {
        SceneObject* object = SceneObject::Create("Effect");
        object->SetActive(false);  // settings first; it plays on awake when activated
        auto* effect = object->AddComponent<ParticleEffect>();
        effect->SetLoop(loop);
        effect->SetDuration(duration);
        effect->SetStartLifetime(lifetime);
        effect->Stopped().Add([this] { ++notices; });
        object->SetActive(true);
        return effect;
    }
    int notices = 0;
};

TEST_F(ParticleEffectTest, AOneShotEffectStopsWhenItsLastParticleDies) {
    ParticleEffect* effect = MakeEffect(false, 1.0f, 0.55f);
    EXPECT_TRUE(effect->IsPlaying());
    // Time 1.5 is past the end of emission at 1.0 but short of 1.55, when the last particle dies.
    // The next tick reaches 1.6 and brings the notice.
    for (int frame = 1; frame <= 15; ++frame) world.Tick(0.1);  // 1.5 s
    EXPECT_FALSE(effect->IsEmitting()) << "the cycle is over";
    EXPECT_TRUE(effect->IsAlive());
    EXPECT_EQ(notices, 0);
    world.Tick(0.1);
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(effect->IsPlaying());
    world.Run(2.0, 0.1);
    EXPECT_EQ(notices, 1) << "once per play";
}

TEST_F(ParticleEffectTest, StoppingALoopingEffectLetsItsParticlesDieFirst) {
    ParticleEffect* effect = MakeEffect(true, 1.0f, 0.5f);
    world.Run(3.0, 0.1);
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_EQ(effect->ParticleCount(), 5) << "10 a second living half a second";
    effect->Stop();
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_TRUE(effect->IsAlive());
    // Stopped at about 3.0, the last particles live until about 3.5. Four ticks reach 3.4, and the
    // longer fifth goes to 3.55, clear of the limit itself.
    for (int i = 0; i < 4; ++i) world.Tick(0.1);
    EXPECT_EQ(notices, 0);
    world.Tick(0.15);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(effect->ParticleCount(), 0);
}

TEST_F(ParticleEffectTest, StopAndClearGivesTheNoticeAtTheNextStep) {
    ParticleEffect* effect = MakeEffect(true, 1.0f, 5.0f);
    world.Tick(0.1);
    // Clearing sets the cleared time equal to the emission end, so the 5 s lifetime is not waited
    // for. The event still comes from the next step, not from Stop.
    effect->Stop(ParticleStopBehavior::StopEmittingAndClear);
    world.Tick(0.1);
    EXPECT_EQ(notices, 1);
}

TEST_F(ParticleEffectTest, AHandlerMayPlayTheEffectAgain) {
    // With a lifetime of 0 the effect dies as soon as its 0.5 s cycle ends.
    ParticleEffect* effect = MakeEffect(false, 0.5f, 0.0f);
    effect->Stopped().Add([effect] { effect->Play(); });
    world.Run(0.55, 0.1);
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(effect->IsPlaying());
    // The replay began again at time 0, so another 0.5 s completes a second cycle.
    world.Run(0.5, 0.1);
    EXPECT_EQ(notices, 2);
}

TEST_F(ParticleEffectTest, DeactivationClearsWithoutANotice) {
    ParticleEffect* effect = MakeEffect(false, 0.5f, 0.0f);
    // Disabling takes the effect off the playing list, so the second that follows neither advances
    // it nor raises its event.
    effect->GetSceneObject()->SetActive(false);
    world.Run(1.0, 0.1);
    EXPECT_EQ(notices, 0);
    EXPECT_FALSE(effect->IsAlive());
    effect->SetPlayOnAwake(false);
    effect->GetSceneObject()->SetActive(true);
    EXPECT_FALSE(effect->IsPlaying());
}

}  // namespace
