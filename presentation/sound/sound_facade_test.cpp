/*
 * Tests the sound manager from outside: a fixture builds one over the shipped mixer, each test
 * plays effects or music or sets channel levels, and the results are read back from pool counts,
 * audio sources, mixer parameters and captured log lines. Time moves only when a test ticks its
 * world, so completions, fades and returns to a pool are checked after a run longer than the clip
 * or fade involved. Levels come in two scales: callers set linear values from 0 to 1, while the
 * mixer parameters hold decibels, with -80 as silence.
 */
#include "presentation/sound/sound_facade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/app_types.h"
#include "foundation/easing/easing.h"
#include "platform/audio/audio_system.h"
#include "platform/core/resources.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/prefs/prefs.h"
#include "platform/testing/world.h"
#include "presentation/presentation_types.h"
#include "presentation/sound/audio_clip_trigger.h"
#include "presentation/sound/audio_listener_helpers.h"

using namespace VexloEngine;
using platform::AudioSource;
using platform::LogType;
using platform::SceneObject;
using Channel = SoundFacade::eVolumeChannels;
using VexloEngine::testing::LogCapture;

namespace {

// Seconds per step. The default half-second clip spans about five of these, so one tick lands
// inside a clip and a run of 0.6 seconds passes its end.
constexpr float kTick = 0.1f;

// Builds an effect group with a single clip, so the random choice among clips has one outcome and
// tests can name the clip they expect.
SoundFacadeSoundEffectInfo Group(std::string name, int priority = 0, float seconds = 0.5f) {
    SoundFacadeSoundEffectInfo info;
    info.soundGroupName = std::move(name);
    info.poolPriority = priority;
    // The clip name is built from info.soundGroupName because name has already been moved from.
    // The length is counted in samples at 1000 per second: 0.5 seconds gives 500 samples.
    info.audioClips.emplace_back(platform::AudioClip::Create(info.soundGroupName + "Clip",
                                                             static_cast<int>(seconds * 1000), 1, 1000));
    info.mixer = platform::Resources::Load<platform::AudioMixerGroup>("ProjectMixerGame");
    return info;
}

// A music group whose clip lasts 10000 / 1000 = 10 seconds, longer than the fades in these tests,
// so a track that stops was stopped by the manager and did not run out. The volume of 0.8 differs
// from full volume, so a test can see that it reached the source.
SoundFacadeMusicInfo Music(std::string name) {
    SoundFacadeMusicInfo info;
    info.musicGroupName = name;
    info.audioClips.emplace_back(platform::AudioClip::Create(name + "Clip", 10000, 1, 1000));
    info.volume = 0.8f;
    return info;
}

// A started sound manager over the shipped mixer.
class SoundTest : public ::testing::Test {
protected:
    // The members world and logs are constructed before this body runs, so the types are
    // registered inside a live world and before a test adds its first component.
    SoundTest() {
        RegisterAppTypes();
        RegisterPresentationTypes();
    }

    // Returns a started manager. The object stays inactive while its fields are filled, so pool
    // sizes, groups and mixer references are in place before activation and the first tick put
    // them to use. Setting them later would be too late for anything built at start-up, such as
    // the pools.
    SoundFacade* Make(const std::function<void(SoundFacade&)>& configure = {}) {
        auto* object = SceneObject::Create("SoundFacade");
        object->SetActive(false);
        auto* sound = object->AddComponent<SoundFacade>();
        sound->_mixerProject = platform::Resources::Load<platform::AudioMixer>("ProjectMixer");
        sound->_mixerGroupMusicTrack1 = platform::Resources::Load<platform::AudioMixerGroup>("ProjectMixerMusic1");
        sound->_mixerGroupMusicTrack2 = platform::Resources::Load<platform::AudioMixerGroup>("ProjectMixerMusic2");
        sound->_music = {Music("MUSIC"), Music("OTHER")};
        sound->_soundEffectGroups = {Group("CASH"), Group("POP"), Group("LOW", 0), Group("HIGH", 5)};
        // Runs after the defaults, so a test can replace any of them. The check is needed because
        // calling an empty std::function throws.
        if (configure) configure(*sound);
        object->SetActive(true);
        world.Tick(kTick);  // the start-up queue starts it
        EXPECT_TRUE(SoundFacade::_pExists());
        return sound;
    }

    // Loads the mixer under the same name that Make gives the manager, so levels set through the
    // manager can be read here, in decibels.
    float Param(std::string_view name) const {
        float value = 0.0f;
        platform::Resources::Load<platform::AudioMixer>("ProjectMixer")->GetFloat(name, value);
        return value;
    }

    // Counts by clip name and not by source, so two overlapping plays of one group would count as
    // 2. Voices without a clip are skipped.
    int Voices(const std::string& clipName) const {
        int count = 0;
        for (const platform::AudioVoice& voice : platform::Audio::LastVoices())
            count += voice.clip && voice.clip->Name() == clipName ? 1 : 0;
        return count;
    }

    // Declared before logs, so it is constructed first and destroyed last; the log capture lives
    // entirely within the world's lifetime.
    platform::testing::World world;
    LogCapture logs;
};

// --- Pools ---

TEST_F(SoundTest, APoolHandsOutFromTheTopOfItsFreeStack) {
    SoundFacade* sound = Make([](SoundFacade& s) { s._oneShotPoolSize = 4; });
    SoundFacadePool& pool = *sound->_pOneShotPool();
    std::vector<SoundFacadePooledElement*> taken;
    for (int i = 0; i < 4; ++i) taken.push_back(pool.GetFreeElement(0));
    // Free indices are stacked 0, 1, 2, 3 with 3 on top, so four requests yield elements 3, 2, 1,
    // 0.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(taken[static_cast<std::size_t>(i)], pool.Element(3 - i));
    EXPECT_EQ(taken[0]->GetSceneObject()->Name(), "OneShotSFXPool3");

    // The used list is now 3, 2, 1, 0. Taking out its front entry must close the gap and keep the
    // others in order, because stealing and lookups depend on that order.
    pool.ReturnToPool(pool.Element(3));  // the first used entry
    EXPECT_EQ(pool.UsedElements(), (std::vector{pool.Element(2), pool.Element(1), pool.Element(0)}));
    EXPECT_EQ(pool.GetFreeElement(0), pool.Element(3)) << "the element just returned goes out next";
    // A separate pool of two with its own name prefix. The report lists the free stack from the
    // bottom up, so element 0 comes first although element 1 would be handed out first.
    EXPECT_EQ(SoundFacadePool(2, "Report", sound->GetTransform()).ReportPools(),
              "Unused Elements\nReportSFXPool0\nReportSFXPool1\n\n\nUsed Elements\n");
}

TEST_F(SoundTest, AFullPoolStealsTheLowestPriorityBelowTheRequest) {
    SoundFacade* sound = Make([](SoundFacade& s) {
        s._oneShotPoolSize = 3;
        s._soundEffectGroups = {Group("P0"), Group("P2", 2)};
    });
    int stolenTold = 0;
    sound->PlayOneShotSFX("P0", 0.0f, [&](const SoundFacadeSoundEffectInfo&) { ++stolenTold; });
    sound->PlayOneShotSFX("P2");
    sound->PlayOneShotSFX("P0");
    SoundFacadePool& pool = *sound->_pOneShotPool();
    // A copy of the used list, made before any stealing: priorities 0, 2, 0 in the order the
    // sounds were started.
    const std::vector<SoundFacadePooledElement*> used = pool.UsedElements();
    EXPECT_EQ(pool.GetFreeElement(0), nullptr) << "equal priority never steals";
    // A request of 1 is above the two elements at 0 but not above the one at 2, so the earlier of
    // the two zeros is taken.
    EXPECT_EQ(pool.GetFreeElement(1), used[0]);
    // All three elements are now below the request, yet the lowest priority still wins over the 2.
    // The element stolen a moment ago comes up again, so stealing leaves it ahead of the other
    // zero in the used list.
    EXPECT_EQ(pool.GetFreeElement(3), used[0]) << "the earliest of the lowest";
    EXPECT_FALSE(used[0]->_pAudioSource()->IsPlaying());
    // Twice the clip's length, so a completion callback still attached to the stolen element would
    // have fired by now.
    world.Run(1.0, kTick);
    EXPECT_EQ(stolenTold, 0) << "the stolen sound's caller is never told";
}

// --- Effects ---

TEST_F(SoundTest, AOneShotPlaysOnAPooledElementAndComesBack) {
    SoundFacade* sound = Make();
    // Pooled sources sit on children of the manager made in advance, so playing a sound must not
    // add a root object.
    const std::size_t objects = platform::Scenes::DontDestroyOnLoadScene()->RootObjects().size();
    int completions = 0;
    AudioSource* source = sound->PlayOneShotSFX("CASH", 0.0f, [&](const SoundFacadeSoundEffectInfo& info) {
        EXPECT_EQ(info.soundGroupName, "CASH");
        ++completions;
    });
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(platform::Scenes::DontDestroyOnLoadScene()->RootObjects().size(), objects);
    sound->_soundEffectGroups = {};  // the playing element keeps its own record
    world.Tick(kTick);
    EXPECT_EQ(Voices("CASHClip"), 1);
    EXPECT_EQ(sound->_pOneShotPool()->_pUsedCount(), 1);
    // Together with the tick above this makes 0.7 seconds, past the end of the 0.5 second clip.
    // The callback still receives the CASH record, although the manager's list was emptied,
    // because the element shares ownership of it.
    world.Run(0.6, kTick);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(sound->_pOneShotPool()->_pUsedCount(), 0);

    // An unknown group and an unknown spawn behaviour both give the caller null and log one error
    // that names the bad key.
    EXPECT_EQ(sound->PlayOneShotSFX("NOPE"), nullptr);
    EXPECT_EQ(logs.Count("No SFX with Group ID Key: NOPE", LogType::Error), 1);
    EXPECT_EQ(sound->PlayOneShotSFX("CASH", 0.0f, nullptr, std::nullopt, "Louder"), nullptr);
    EXPECT_EQ(logs.Count("No spawn behaviour named: Louder", LogType::Error), 1);
}

TEST_F(SoundTest, AStoppedDelayedSoundCompletesWithoutPlaying) {
    SoundFacade* sound = Make();
    int bespoke = 0;
    AudioSource* source = sound->PlayLoopingSFX("CASH", 2.0f, [&](const SoundFacadeSoundEffectInfo&) { ++bespoke; },
                                                std::string("engine"), "SoundSpawnBehaviourBase");
    ASSERT_NE(source, nullptr);
    // An element counts as used from the moment it is loaded, so the tag finds it during the
    // two-second delay, before it makes a sound.
    EXPECT_EQ(sound->GetPlayingAudioSourceByTag(std::string("engine")), source);
    sound->StopLoopingAudioByAudioSource(source);
    // Stopping does not complete the sound on the spot. The next step does: it runs the callback
    // once and returns the element to the pool.
    world.Tick(kTick);
    EXPECT_EQ(bespoke, 1);
    EXPECT_EQ(sound->_pLoopingPool()->_pUsedCount(), 0);
    EXPECT_EQ(Voices("CASHClip"), 0);
}

TEST_F(SoundTest, ALoopRunsUntilStoppedAndAFullLoopingPoolSaysSo) {
    SoundFacade* sound = Make([](SoundFacade& s) { s._loopingPoolSize = 1; });
    AudioSource* loop = sound->PlayLoopingSFX("CASH");
    ASSERT_NE(loop, nullptr);
    // Four times the clip's length, so a source still playing afterwards must be looping.
    world.Run(2.0, kTick);
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_EQ(sound->_pLoopingPool()->_pPoolSize(), 1);
    EXPECT_EQ(sound->_pLoopingPool()->_pUsedCount(), 1);
    // POP and CASH both have priority 0, and an equal priority cannot steal, so the single element
    // stays with CASH and the request fails.
    EXPECT_EQ(sound->PlayLoopingSFX("POP"), nullptr);
    EXPECT_EQ(logs.Count("No free elements!", LogType::Error), 1);
    sound->StopAllLoopingAudioByGroupName("CASH");
    world.Tick(kTick);
    EXPECT_EQ(sound->_pLoopingPool()->_pUsedCount(), 0);
}

TEST_F(SoundTest, SpawnBehavioursModifyThePlayingElement) {
    SoundFacade* sound = Make([](SoundFacade& s) {
        s._soundEffectGroups = {Group("CASH")};
        s._soundEffectGroups[0].volume = 0.5f;
    });
    AudioSource* first = sound->PlayOneShotSFX("CASH", 0.0f, nullptr, std::nullopt, "SoundSpawnBehaviourIncreaseExistingVolume");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(sound->PlayOneShotSFX("CASH", 0.0f, nullptr, std::nullopt, "SoundSpawnBehaviourIncreaseExistingVolume"),
                  first);
    // The first play starts at the record's 0.5, and the two repeats raise the same source by 0.2
    // in total instead of taking new elements.
    EXPECT_FLOAT_EQ(first->Volume(), 0.7f);
    EXPECT_EQ(sound->_pOneShotPool()->_pUsedCount(), 1);

    // Long enough for the playback position to pass 0.1, but short of the clip's 0.5 seconds, so
    // the element is still in use for the retrigger to find.
    world.Run(0.3, kTick);
    ASSERT_GT(first->Time(), 0.1f);
    EXPECT_EQ(sound->PlayOneShotSFX("CASH", 0.0f, nullptr, std::nullopt, "SoundSpawnBehaviourRetrigger"), first);
    EXPECT_EQ(first->Time(), 0.0f) << "a retrigger restarts the same element";
    EXPECT_FLOAT_EQ(first->Volume(), 0.5f) << "with the record's settings";

    EXPECT_NE(sound->PlayOneShotSFX("CASH"), first) << "the base behaviour overlaps";
}

TEST_F(SoundTest, QueriesSearchTheOneShotPoolFirst) {
    SoundFacade* sound = Make();
    // Started before the one-shot, so the queries below show that the pool decides the order and
    // not the time of starting.
    AudioSource* loop = sound->PlayLoopingSFX("POP");
    AudioSource* shot = sound->PlayOneShotSFX("POP");
    // Carries the tag "t" and the CASH clip, so neither the POP queries nor the query for no tag
    // can match it.
    AudioSource* untagged = sound->PlayOneShotSFX("CASH", 0.0f, nullptr, std::string("t"), "SoundSpawnBehaviourBase");
    EXPECT_EQ(sound->GetPlayingAudioSourceByClipName("POPClip"), shot);
    EXPECT_EQ(sound->GetPlayingAudioSourceByTag(std::nullopt), shot) << "no tag matches elements without one";
    // Starts with a source that does not match, to show that the query clears the list before
    // filling it. The later query for "none" clears it even though it finds nothing.
    std::vector<AudioSource*> found = {untagged};
    sound->GetAllPlayingAudioSourcesByClipName("POPClip", found);
    EXPECT_EQ(found, (std::vector{shot, loop}));
    sound->GetAllPlayingAudioSourcesByClipName("none", found);
    EXPECT_TRUE(found.empty());
}

// --- Music ---

TEST_F(SoundTest, MusicSwitchesOrCrossFadesBetweenTwoTracks) {
    SoundFacade* sound = Make();
    EXPECT_EQ(Param("Music1Volume"), -80.0f);
    sound->PlayMusic("MUSIC", 0.0f, false);
    EXPECT_EQ(sound->_pMusicState(), SoundFacade::eMusicState::TRACK1);
    EXPECT_EQ(Param("Music1Volume"), 0.0f);
    EXPECT_EQ(Param("Music2Volume"), -80.0f);
    EXPECT_TRUE(sound->_pMusicTrack1()->IsPlaying());
    // The group's volume goes to the source, while the mixer parameter stays at 0 dB for an
    // audible track. Fades move the parameter and leave the source's volume alone.
    EXPECT_FLOAT_EQ(sound->_pMusicTrack1()->Volume(), 0.8f);

    sound->PlayMusic("MUSIC", 0.0f, false);
    EXPECT_EQ(sound->_pMusicState(), SoundFacade::eMusicState::TRACK1) << "no retrigger";

    // The state names the incoming track as soon as the call returns, although both tracks sound
    // until the fade ends.
    sound->PlayMusic("OTHER", 2.0f, false);
    EXPECT_EQ(sound->_pMusicState(), SoundFacade::eMusicState::TRACK2);
    world.Tick(0.5);
    // A quarter of the way through, standard circular easing gives about 0.66 for the incoming
    // track, or -27 dB, and about 0.03 for the outgoing one, or -2.5 dB. The new track rises early
    // and the old one falls late, so there is no dip between them.
    const float expectedIn = -80.0f + 80.0f * Easing::Ease(Easing::EaseType::EaseOutCircle, 0.5f, 2.0f, 0.0f, 1.0f);
    EXPECT_NEAR(Param("Music2Volume"), expectedIn, 1e-3f);
    EXPECT_NEAR(Param("Music1Volume"), -80.0f * Easing::Ease(Easing::EaseType::EaseInCircle, 0.5f, 2.0f, 0.0f, 1.0f),
                1e-3f);
    EXPECT_TRUE(sound->_pMusicTrack1()->IsPlaying());
    // 0.5 + 1.6 = 2.1 seconds, just past the two-second fade. Only then does the old track stop.
    world.Run(1.6, 0.1);
    EXPECT_FALSE(sound->_pIsMusicFading());
    EXPECT_FALSE(sound->_pMusicTrack1()->IsPlaying());
    EXPECT_EQ(Param("Music2Volume"), 0.0f);

    sound->FadeMusicOut(0.0f);
    EXPECT_EQ(sound->_pCurrentMusicGroup(), nullptr);
    // After a fade-out the next music starts on track 1 again, as it did the first time, whichever
    // track played last.
    sound->PlayMusic("OTHER", -1.0f, false);
    EXPECT_FALSE(sound->_pIsMusicFading()) << "a negative fade switches at once";
    EXPECT_EQ(Param("Music1Volume"), 0.0f);

    sound->PlayMusic("NOPE", 0.0f, false);
    EXPECT_EQ(logs.Count("No Music with Group ID Key: NOPE", LogType::Error), 1);
}

TEST_F(SoundTest, AFadeOutKeepsItsGroupUntilItEnds) {
    SoundFacade* sound = Make();
    sound->PlayMusic("MUSIC", 0.0f, false);
    sound->FadeMusicOut(1.0f);
    // The state is already NONE, but the group is still current while it fades, so asking for the
    // same music does not bring it back.
    sound->PlayMusic("MUSIC", 0.0f, false);
    EXPECT_EQ(sound->_pMusicState(), SoundFacade::eMusicState::NONE);
    world.Run(1.2, 0.1);
    EXPECT_EQ(Param("Music1Volume"), -80.0f);
    EXPECT_FALSE(sound->_pMusicTrack1()->IsPlaying());
    EXPECT_EQ(sound->_pCurrentMusicGroup(), nullptr);
}

// --- Channels ---

TEST_F(SoundTest, ChannelsKeepLinearLevelsAndMutes) {
    Make();
    SoundFacade::SetVolumeLevel(Channel::SFX_GUI, 0.0f);
    // Zero is raised to 0.0001 because its logarithm has no finite value: 20 * log10(0.0001) = -80
    // dB, the mixer's silence. At the other end 2.0 is cut to 1.0, which is 0 dB.
    EXPECT_FLOAT_EQ(SoundFacade::GetVolumeLevel(Channel::SFX_GUI), 0.0001f);
    EXPECT_FLOAT_EQ(Param("SFXGUIVolume"), -80.0f);
    SoundFacade::SetVolumeLevel(Channel::MASTER, 2.0f);
    EXPECT_EQ(SoundFacade::GetVolumeLevel(Channel::MASTER), 1.0f);
    EXPECT_EQ(Param("MasterVolume"), 0.0f);

    SoundFacade::MuteChannel(Channel::MUSIC_MASTER, true);
    SoundFacade::SetVolumeLevel(Channel::MUSIC_MASTER, 0.5f);
    EXPECT_EQ(Param("MusicMasterVolume"), -80.0f) << "a muted channel keeps its level to itself";
    SoundFacade::MuteChannel(Channel::MUSIC_MASTER, false);
    // Unmuting brings out the level set during the mute: 20 * log10(0.5) is about -6.02 dB.
    EXPECT_NEAR(Param("MusicMasterVolume"), -6.0206f, 1e-3f);
    // NaN compares false with both limits, so a plain range check would let it through to the
    // mixer.
    SoundFacade::SetVolumeLevel(Channel::MUSIC_MASTER, std::nanf(""));
    EXPECT_EQ(Param("MusicMasterVolume"), -80.0f) << "a level that is no number is the lowest";
    // NUM_CHANNELS is the count and not a channel, so it has no mixer name.
    EXPECT_EQ(SoundFacade::GetMizerGroupNameFromChannelType(Channel::NUM_CHANNELS), "");
}

TEST_F(SoundTest, WithoutAManagerChannelsDoNothing) {
    SoundFacade::SetVolumeLevel(Channel::SFX_GUI, 0.5f);
    // Without a manager the level reads exactly 0, which a running one never reports for a level
    // it has set, since its minimum is 0.0001.
    EXPECT_EQ(SoundFacade::GetVolumeLevel(Channel::SFX_GUI), 0.0f);
    EXPECT_FALSE(SoundFacade::IsChannelMuted(Channel::SFX_GUI));
    EXPECT_FALSE(SoundFacade::_pExists());
}

TEST_F(SoundTest, SavedLevelsLoadAtStartAndSaveAtEveryClose) {
    // The suffix is the channel's number: 3 is SFX_GUI and 0 is MASTER. The sfm_ key holds the
    // mute flag and sfv_ the linear level. They are stored before Make because the manager reads
    // them as it starts.
    platform::Prefs::SetInt("sfm_3", 1);
    platform::Prefs::SetFloat("sfv_3", 0.5f);
    platform::Resources::Load<platform::AudioMixer>("ProjectMixer")->SetFloat("SFXMaster", -3.0f);
    Make([](SoundFacade& s) { s._saveLevels = true; });
    EXPECT_TRUE(SoundFacade::IsChannelMuted(Channel::SFX_GUI));
    EXPECT_EQ(SoundFacade::GetVolumeLevel(Channel::SFX_GUI), 0.5f);
    // The stored level of 0.5 is kept for later, but the stored mute decides what the mixer gets.
    EXPECT_EQ(Param("SFXGUIVolume"), -80.0f);
    EXPECT_EQ(Param("SFXMaster"), -3.0f) << "a channel without stored keys keeps the mixer's value";

    SoundFacade::SetVolumeLevel(Channel::MASTER, 0.25f);
    // The pause is what triggers the save here; the manager is neither destroyed nor shut down
    // before the stored values are checked.
    platform::Runtime::NotifyPause(true);
    world.Tick(kTick);
    EXPECT_EQ(platform::Prefs::GetFloat("sfv_0"), 0.25f) << "a process killed after the close keeps its levels";
    EXPECT_EQ(platform::Prefs::GetInt("sfm_3"), 1);
}

TEST_F(SoundTest, TheGameEffectsFadeEndsAtTheChannelsOwnLevel) {
    SoundFacade* sound = Make();
    sound->FadeGameSFXOut(1.0f, true);
    world.Tick(0.5);
    EXPECT_LT(Param("SFXGameVolume"), 0.0f);
    // 1.5 seconds in all, past the one-second fade. The level stays at -80 until the change of
    // active scene brings it back to 0.
    world.Run(1.0, 0.1);
    EXPECT_EQ(Param("SFXGameVolume"), -80.0f);
    platform::Scenes::SetActiveScene(platform::Scenes::CreateScene("Next"));
    EXPECT_EQ(Param("SFXGameVolume"), 0.0f);

    SoundFacade::MuteChannel(Channel::SFX_GAME, true);
    sound->FadeGameSFXOut(-1.0f, false);
    EXPECT_EQ(Param("SFXGameVolume"), -80.0f);
    // The reset returns to the channel's own state and not to a fixed 0 dB, so the mute still
    // holds the parameter at -80.
    sound->ResetGameSFXFade();
    EXPECT_EQ(Param("SFXGameVolume"), -80.0f) << "a muted channel stays muted";
}

TEST_F(SoundTest, SceneDataSetsUpTheManager) {
    VexloEngine::testing::ContentFolder content;
    // The shipped mixer, in a content folder of the test's own.
    const std::string shipped = platform::testing::World::ContentPath() + "/resources/";
    // The new folder holds only what the test writes, so the mixer and its groups are copied in
    // beside the scene that refers to them.
    for (const char* file : {"ProjectMixer.json", "ProjectMixerLayout.txt", "ProjectMixerMusic1.json",
                             "ProjectMixerMusic2.json", "ProjectMixerGame.json"}) {
        std::ifstream in(shipped + file);
        // Stream-buffer iterators copy the file character by character, whitespace included; the
        // empty braces stand for the end iterator.
        content.Write(std::string("resources/") + file, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    content.Write("scenes/scenes.json", R"({ "scenes": ["Sound"] })");
    content.Write("scenes/Sound.json", R"({ "objects": [ { "name": "SoundFacade", "components": [ { "type": "SoundFacade",
        "fields": { "_saveLevels": true, "_mixerProject": {"asset": "ProjectMixer"},
                    "_mixerGroupMusicTrack1": {"asset": "ProjectMixerMusic1"},
                    "_mixerGroupMusicTrack2": {"asset": "ProjectMixerMusic2"}, "_oneShotPoolSize": 4,
                    "_soundEffectGroups": [ { "soundGroupName": "CASH", "mixer": {"asset": "ProjectMixerGame"},
                                              "poolPriority": 2, "volume": 0.5, "rolloffMode": "Linear" } ] } } ] } ] })");
    ASSERT_TRUE(platform::Scenes::LoadScene("Sound"));
    world.Tick(kTick);
    world.Tick(kTick);
    ASSERT_TRUE(SoundFacade::_pExists());
    SoundFacade* sound = SoundFacade::_pInstance();
    EXPECT_EQ(sound->_pOneShotPool()->_pPoolSize(), 4);
    // The default is Logarithmic, so Linear shows that the enum was read by name from the scene
    // data.
    EXPECT_EQ(sound->_soundEffectGroups.at(0).rolloffMode, platform::AudioRolloffMode::Linear);
    EXPECT_EQ(logs.CountStartingWith("mixerMusicTrack", LogType::Error), 0);
    // This group lists no clips, yet the call still returns a source set up with the group's mixer
    // output.
    AudioSource* source = sound->PlayOneShotSFX("CASH");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->OutputAudioMixerGroup()->Path(), "Master/SFX/Game");
    SoundFacade::SetVolumeLevel(Channel::SFX_GAME, 0.1f);
    // 20 * log10(0.1) = -20 dB.
    EXPECT_NEAR(Param("SFXGameVolume"), -20.0f, 1e-4f);
}

// --- Listener and helpers ---

TEST_F(SoundTest, TheListenerFollowsATargetSetBeforeStartUp) {
    auto* target = SceneObject::Create("Camera");
    // The target asks to be followed before a manager exists, so the request has to wait until
    // Make starts one.
    target->AddComponent<MakeAudioListenerFollowThisOnAwake>();
    target->GetTransform()->SetPosition({1.0f, 2.0f, 3.0f});
    SoundFacade* sound = Make();
    world.Tick(kTick);
    EXPECT_EQ(sound->_pListener()->GetTransform()->Position(), platform::Vector3(1.0f, 2.0f, 3.0f));
}

TEST_F(SoundTest, TheHighestPriorityListenerStaysOn) {
    std::vector<platform::AudioListener*> listeners;
    std::vector<AudioListenerPriority*> priorities;
    for (const int priority : {5, 5, 3}) {
        auto* object = SceneObject::Create("Listener");
        // Kept inactive until _priority is set, so the listeners are compared by the values given
        // here and not by the default.
        object->SetActive(false);
        listeners.push_back(object->AddComponent<platform::AudioListener>());
        priorities.push_back(object->AddComponent<AudioListenerPriority>());
        priorities.back()->_priority = priority;
        object->SetActive(true);
    }
    // The two fives tie and the first to be activated stays on; the later five does not displace
    // it.
    EXPECT_EQ((std::vector{listeners[0]->Enabled(), listeners[1]->Enabled(), listeners[2]->Enabled()}),
              (std::vector{true, false, false}));
    // Disabling the priority component also turns its listener off, and the remaining five takes
    // over ahead of the three.
    priorities[0]->SetEnabled(false);
    EXPECT_EQ((std::vector{listeners[0]->Enabled(), listeners[1]->Enabled(), listeners[2]->Enabled()}),
              (std::vector{false, true, false}));

    SceneObject::Create("Bare")->AddComponent<AudioListenerPriority>();
    EXPECT_EQ(logs.Count("There is no AudioListener attached to this object", LogType::Error), 1);
}

TEST_F(SoundTest, AClipTriggerPlaysItsGroupWhenTheManagerExists) {
    SoundFacade* sound = Make();
    auto* object = SceneObject::Create("Trigger");
    object->SetActive(false);
    object->AddComponent<AudioClipTrigger>()->_audioClipGroup = "POP";
    object->SetActive(true);
    // The group plays during activation itself, so the element is in use without a tick.
    EXPECT_EQ(sound->_pOneShotPool()->_pUsedCount(), 1);
}

}  // namespace
