/*
 * Checks that animation, audio, GUI and physics types can be reached by name, as scene data needs.
 * The fixture registers the types and points the content path into the test world's data folder.
 * One test writes JSON files there and loads them through Resources; the other looks up registered
 * types, their fields and an enum name without loading anything.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/anim/animation.h"
#include "platform/anim/animation_systems.h"
#include "platform/anim/animator.h"
#include "platform/anim/ease.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/application.h"
#include "platform/core/resources.h"
#include "platform/core/types.h"
#include "platform/gui/gui.h"
#include "platform/nav/path_walker.h"
#include "platform/physics/physics.h"
#include "platform/testing/world.h"

namespace platform {
namespace {

// Scene data reaches these assets by name: a settings asset whose _source names the data.
class AssetLoadingTest : public ::testing::Test {
protected:
    // Registration comes before any load because the JSON files name their type as a string, such
    // as "AnimatorController".
    void SetUp() override {
        RegisterAnimTypes();
        RegisterAudioTypes();
        RegisterGuiTypes();
        RegisterPhysicsTypes();
        PathWalker::RegisterType();
        content = world.DataPath() + "/content";
        Application::SetContentPath(content);
    }
    void Write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = std::filesystem::path(content) / "resources" / name;
        // Names may hold a folder, such as "anim/screen.json", which has to exist before the
        // stream can create the file.
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before a test loads it.
        std::ofstream(path, std::ios::binary) << text;
    }
    testing::World world;
    std::string content;
};

TEST_F(AssetLoadingTest, ControllersClipsMixersAndGroupsLoadThroughSettingsAssets) {
    // Assets come in pairs: a settings file with the type and a _source, and the data file that
    // _source names, relative to the resources folder and without ".json".
    Write("ScreenController.json", R"({"type": "AnimatorController", "fields": {"_source": "anim/screen"}})");
    Write("anim/screen.json", R"({"parameters": [{"name": "SHOW", "type": "Bool"}],
        "layers": [{"states": [{"name": "Hidden"}, {"name": "Shown"}],
                    "transitions": [{"from": "Hidden", "to": "Shown", "duration": 0.2,
                                     "conditions": [{"mode": "If", "parameter": "SHOW"}]}]}]})");
    Write("Open.json", R"({"type": "AnimationClip", "fields": {"_source": "anim/open"}})");
    Write("anim/open.json", R"({"name": "Open", "length": 2, "wrapMode": "Loop"})");
    Write("Mixer.json", R"({"type": "AudioMixer", "fields": {"_source": "audio/mixer"}})");
    Write("audio/mixer.json", R"({"groups": {"name": "Master", "children": [{"name": "Music"}]},
        "parameters": [{"name": "MusicVolume", "group": "Music", "default": -20}]})");
    // The group has no data file of its own; it names the mixer asset and the path of a group
    // inside it, from the root "Master" down.
    Write("MusicGroup.json", R"({"type": "AudioMixerGroup",
        "fields": {"_mixer": {"asset": "Mixer"}, "_path": "Master/Music"}})");

    auto* controller = Resources::Load<AnimatorController>("ScreenController");
    ASSERT_TRUE(controller);
    ASSERT_EQ(controller->Layers().size(), 1u);
    // The layer in the JSON has no name, so this is the default one.
    EXPECT_EQ(controller->Layers()[0].name, "Base Layer");
    auto* animator = SceneObject::Create("Screen")->AddComponent<Animator>();
    animator->SetController(controller);
    animator->SetBool("SHOW", true);
    // Hidden, the first state, is the current one, and setting SHOW meets the condition of its
    // transition. No frame is stepped between the two calls, so the transition has to show at
    // once.
    EXPECT_TRUE(animator->IsInTransition(0));

    auto* clip = Resources::Load<AnimationClip>("Open");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "Open");
    EXPECT_EQ(clip->GetWrapMode(), WrapMode::Loop);
    EXPECT_FLOAT_EQ(clip->Length(), 2.0f);

    auto* group = Resources::Load<AudioMixerGroup>("MusicGroup");
    // The group's mixer must have been resolved too, since the next line uses it.
    ASSERT_TRUE(group && group->Mixer());
    EXPECT_TRUE(group->SameGroup(group->Mixer()->FindMatchingGroups("Music").front()));
    // The default of -20 is in decibels and the gain is a linear factor: 10^(-20/20) = 0.1.
    EXPECT_NEAR(group->Gain(), 0.1f, 1e-6f);
}

TEST_F(AssetLoadingTest, ComponentsAreFoundByNameWithTheirFields) {
    // The short names must be enough, although a type may be registered with a prefix, as
    // "platform.Animation" is.
    for (const char* name : {"Animation", "Animator", "AudioSource", "AudioListener", "BoxCollider", "SphereCollider",
                             "PlaneCollider", "PathWalker"}) {
        const TypeInfo* type = Types::Find(name);
        ASSERT_TRUE(type) << name;
        EXPECT_TRUE(type->Is(TypeInfo::Of<Component>())) << name;
    }
    // Scene data sets fields by these exact strings, so renaming a member must not change its
    // registered name.
    EXPECT_TRUE(Types::Find("AudioSource")->FindMember("_pitch"));
    EXPECT_TRUE(Types::Find("GUISkin")->FindMember("verticalScrollbar"));
    EXPECT_EQ(ToString(Ease::OutBounce), "OutBounce");
}

}  // namespace
}  // namespace platform
