/*
 * Runs scene loads inside a simulated world and checks the loaded-scene list, the callbacks and
 * the hold on the first screens. The fixture registers the types and writes the scene files, then
 * each test starts a load and ticks the world, since a started load moves on only with frames.
 * Most tests go through DefaultSceneLoader with a callback that appends to the fixture's done
 * list. Those that need the success flag or the bundle settings call AttemptLoadLevel on a
 * SceneLoader directly.
 */
#include "app/scenes/scene_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/app_types.h"
#include "app/scenes/default_scene_loader.h"
#include "app/startup/initialisation_facade.h"
#include "app/startup/initialisation_object.h"
#include "online/online_types.h"
#include "platform/core/scene_bundle.h"
#include "platform/core/application.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/types.h"
#include "platform/testing/world.h"
#include "presentation/presentation_types.h"
#include "presentation/screens/screen_flow_init.h"

using namespace VexloEngine;
using namespace VexloEngine::testing;
using platform::LogType;
using platform::SceneObject;
using platform::Scenes;

namespace {

// A start-up step that finishes after a number of its frames.
class SlowStep : public InitialisationObject {
public:
    // Counts the Update calls made while INITIALISING: 3 goes to 2, 1, 0 and finishes on the
    // third. Zero or less finishes on the first.
    std::int32_t frames = 3;
    static void RegisterType() {
        platform::Types::Class<SlowStep, InitialisationObject>("SlowStep").Field("frames", &SlowStep::frames);
    }

protected:
    // Only marks the step as running. Update does the counting, and its state test comes first, so
    // frames before the start leave the count alone.
    void startInitialising() override { _currentState = InitialisationState::INITIALISING; }
    void Update() override {
        if (_currentState == InitialisationState::INITIALISING && --frames <= 0)
            _currentState = InitialisationState::FINISHED;
    }
};

// The child step overrides the default of 3 frames with 5, so start-up is still running for
// several frames after the scene has appeared.
constexpr const char* kStartupScene = R"({ "objects": [ { "name": "Startup",
    "components": [ { "type": "InitialisationFacade", "fields": { "_dontDestroyOnLoad": false } } ],
    "children": [ { "name": "Slow", "components": [ { "type": "SlowStep", "fields": { "frames": 5 } } ] } ] } ] })";

class SceneLoaderTest : public ::testing::Test {
protected:
    // The component types are registered before any test loads a scene, because the scene text
    // names them by their registered type. Empty, A and B are in the build list without a scene
    // file being written for them, and the tests load them all the same.
    SceneLoaderTest() {
        RegisterAppTypes();
        RegisterPresentationTypes();
        RegisterOnlineTypes();
        SlowStep::RegisterType();
        content.Write("scenes/scenes.json", R"({ "scenes": ["Empty", "Game", "A", "B", "Startup"] })");
        content.Write("scenes/Game.json", R"({ "objects": [ { "name": "Station" } ] })");
        content.Write("scenes/Startup.json", kStartupScene);
    }
    // Returns what LoadLevel returns, which tells whether a load was started. The callback takes
    // no success flag, so a name in done means the call was answered, not that its scene loaded.
    // The scene name is captured by value because the callback can run long after this call has
    // returned.
    bool Load(const std::string& scene, bool additive = false, bool reload = false, bool wait = false,
              bool ignoreFlows = false, bool async = true) {
        return DefaultSceneLoader::LoadLevel(
            scene, async, additive, reload, [this, scene] { done.push_back(scene); }, wait, ignoreFlows);
    }
    // Frames until the condition holds, or -1 after 30.
    int FramesUntil(const std::function<bool()>& condition) {
        // Ticks before it checks, so a condition that already holds gives 1 and not 0. That is why
        // callers test for a result above 0: only the timeout gives -1.
        for (int frame = 1; frame <= 30; ++frame) {
            world.Tick();
            if (condition()) return frame;
        }
        return -1;
    }
    std::vector<std::string> Names() const { return SceneLoader::LoadedSceneNames(); }
    // Counts instead of looking up by name, so that two loaded scenes with the same name show up
    // as 2.
    int ScenesNamed(const std::string& name) const {
        int count = 0;
        for (platform::Scene* scene : Scenes::LoadedScenes()) count += scene->Name() == name ? 1 : 0;
        return count;
    }

    platform::testing::World world;
    ContentFolder content;
    LogCapture logCapture;
    std::vector<std::string> done;
};

TEST_F(SceneLoaderTest, LoadsAfterTwoFramesAndAnswersAnAlreadyLoadedSceneAtOnce) {
    ASSERT_TRUE(Load("Game"));
    EXPECT_TRUE(SceneLoader::_pIsLoadingScene());
    // Two ticks use up DELAY_FRAMES, and the scene must still be absent after both of them.
    world.Tick();
    world.Tick();
    EXPECT_EQ(Scenes::GetSceneByName("Game"), nullptr);
    EXPECT_GT(FramesUntil([&] { return !done.empty(); }), 0);
    EXPECT_EQ(done, (std::vector<std::string>{"Game"}));
    EXPECT_EQ(Scenes::ActiveScene()->Name(), "Game");
    EXPECT_NE(SceneObject::Find("Station"), nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Game"}));
    EXPECT_FALSE(SceneLoader::_pIsLoadingScene());
    // The loader survived the load it made.
    ASSERT_NE(DefaultSceneLoader::_pInstance(), nullptr);

    // Nothing is started for a scene that is already loaded, so the result is false, yet the
    // callback has run before the call returns: done grows to 2 with no tick in between.
    EXPECT_FALSE(Load("Game"));
    EXPECT_EQ(done.size(), 2u);
}

TEST_F(SceneLoaderTest, TheLoadedListKeepsEachNameOnceInLoadOrder) {
    // Waits for the process-wide loading flag to drop. Each load has to settle before the next, or
    // the newer call would supersede it.
    auto settle = [&] { FramesUntil([&] { return !SceneLoader::_pIsLoadingScene(); }); };
    Load("Game");
    settle();
    // The forced reload really runs and answers again, so done reaches 2 while the list keeps a
    // single Game.
    Load("Game", false, true);
    settle();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Game"}));
    EXPECT_EQ(done.size(), 2u);
    for (const char* scene : {"A", "B"}) {
        Load(scene, true);
        settle();
    }
    // The list is Game, A, B at this point. Loading A again moves it from the middle to the end,
    // giving Game, B, A.
    Load("A", true, true);
    settle();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Game", "B", "A"}));
    // A is already last, so this repeat must leave the order unchanged.
    Load("A", true, true);
    settle();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Game", "B", "A"}));
    // A load that is not additive makes its scene the only entry, even though B was already in the
    // list.
    Load("B", false, true);
    settle();
    EXPECT_EQ(Names(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(Scenes::SceneCount(), 1);

    DefaultSceneLoader::ClearScene(true, nullptr);
    settle();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Empty"}));
    // No name is passed: the reload takes the last loaded scene, which is Empty after the clear.
    EXPECT_TRUE(DefaultSceneLoader::ReloadLevel(nullptr, false, false));
    settle();
    EXPECT_EQ(Scenes::ActiveScene()->Name(), "Empty");
}

TEST_F(SceneLoaderTest, NamesOutsideTheBuildListAreRefused) {
    // Nothing has been loaded yet, so there is no last scene to reload and the name comes out
    // empty. The refusal must also leave the first screens unheld.
    EXPECT_FALSE(DefaultSceneLoader::ReloadLevel([&] { done.push_back("never"); }, false, true));
    EXPECT_EQ(logCapture.Count("[DefaultSceneLoader] LoadLevel() - sceneName is null or empty", LogType::Error), 1);
    EXPECT_FALSE(ScreenFlowInit::_pIsDisableAll());
    // Differs from the listed Game only in case, which shows that the build list is matched
    // exactly.
    EXPECT_FALSE(Load("game"));
    EXPECT_EQ(
        logCapture.Count("[DefaultSceneLoader] LoadLevel() - Scene \"game\" is not in build settings", LogType::Error),
        1);
    // Gives a late callback time to arrive, so the empty list shows that refused calls are not
    // answered later either.
    world.Run(0.2);
    EXPECT_TRUE(done.empty());
}

TEST_F(SceneLoaderTest, WaitingForTheNewScenesStartUpAndHoldingTheFirstScreens) {
    // Starts as true so that only a callback that runs after the hold is released can turn it
    // false. A callback that never came would fail the check too.
    bool flowsHeldAtCompletion = true;
    DefaultSceneLoader::LoadLevel(
        "Startup", true, false, false, [&] { flowsHeldAtCompletion = ScreenFlowInit::_pIsDisableAll(); }, true, true);
    // The hold is taken within the call itself, before any frame has run.
    EXPECT_TRUE(ScreenFlowInit::_pIsDisableAll());
    const int loaded = FramesUntil([] { return Scenes::GetSceneByName("Startup") != nullptr; });
    // Counts from the frame after the scene appeared, so the result is the length of the start-up
    // wait alone.
    const int completed = FramesUntil([] { return !ScreenFlowInit::_pIsDisableAll(); });
    ASSERT_GT(loaded, 0);
    ASSERT_GT(completed, 0);
    EXPECT_TRUE(InitialisationFacade::_pInstance()->_pHasFinished());
    EXPECT_FALSE(flowsHeldAtCompletion);
    // The slow step needed several frames after the load; the completion waited for them.
    EXPECT_GE(completed, 3);

    // Without start-up jobs the completion comes right after the load.
    Load("Game", false, false, true);
    // The start-up load used its own callback, so done is still empty here and only the Game load
    // can fill it.
    EXPECT_GT(FramesUntil([&] { return !done.empty(); }), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Game"}));
}

TEST_F(SceneLoaderTest, AReplacedCallDoesNotReleaseTheFirstScreensTheNewerOneHolds) {
    // Superseded after one tick, while still inside the two delay frames, so scene A never gets
    // loaded.
    Load("A", false, false, false, true);
    world.Tick();
    Load("B", false, false, false, true);
    // The replaced call is answered during the newer one, with no tick between. Its completion
    // must not drop the hold, which now belongs to the load of B.
    EXPECT_EQ(done, (std::vector<std::string>{"A"}));
    EXPECT_TRUE(ScreenFlowInit::_pIsDisableAll());
    EXPECT_GT(FramesUntil([&] { return done.size() == 2; }), 0);
    EXPECT_FALSE(ScreenFlowInit::_pIsDisableAll());
    EXPECT_EQ(Names(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(Scenes::GetSceneByName("A"), nullptr);
}

TEST_F(SceneLoaderTest, ABlockingLoadWaitsForTheStartUpOfTheSceneItMade) {
    Load("Startup", false, false, true, false, false);
    const int loaded = FramesUntil([] { return Scenes::GetSceneByName("Startup") != nullptr; });
    // The blocking path has the scene in place on the first frame, whereas the asynchronous one
    // still lacks it after two.
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(done.empty());
    EXPECT_GT(FramesUntil([&] { return !done.empty(); }), 2);
    EXPECT_TRUE(InitialisationFacade::_pInstance()->_pHasFinished());
}

TEST_F(SceneLoaderTest, ANewerAttemptSupersedesTheRunningOne) {
    DefaultSceneLoader::CheckCreateInstance();
    SceneLoader* loader = DefaultSceneLoader::_pInstance();
    loader->levelName = "A";
    // Additive, so that a superseded attempt that carried on would leave a second scene named A. A
    // replacing load would hide that.
    loader->loadAdditively = true;
    std::vector<std::string> answers;
    ASSERT_TRUE(loader->AttemptLoadLevel([&](bool ok) { answers.push_back(ok ? "first true" : "first false"); }));
    world.Tick();
    ASSERT_TRUE(loader->AttemptLoadLevel([&](bool ok) { answers.push_back(ok ? "second true" : "second false"); }));
    EXPECT_EQ(answers, (std::vector<std::string>{"first false"}));
    FramesUntil([&] { return answers.size() == 2; });
    // Leaves time for a stray load or a second answer from the first attempt before the final
    // counts are taken.
    world.Run(0.2);
    EXPECT_EQ(answers, (std::vector<std::string>{"first false", "second true"}));
    EXPECT_EQ(ScenesNamed("A"), 1);
}

TEST_F(SceneLoaderTest, ReleasingUnusedAssetsIsFollowedByATenthOfASecondInRealTime) {
    DefaultSceneLoader::CheckCreateInstance();
    SceneLoader* loader = DefaultSceneLoader::_pInstance();
    loader->levelName = "Game";
    loader->_isClearResourcesOnLoadComplete = true;
    // Stopped game time does not hold the wait after the release.
    platform::Time::SetTimeScale(0.0f);
    bool answered = false;
    ASSERT_TRUE(loader->AttemptLoadLevel([&](bool ok) { answered = ok; }));
    ASSERT_GT(FramesUntil([] { return Scenes::GetSceneByName("Game") != nullptr; }), 0);
    // 0.05 seconds after the scene appears is short of the tenth of a second. The next run brings
    // the total to 0.15, which is past it.
    world.Run(0.05);
    EXPECT_FALSE(answered);
    world.Run(0.1);
    EXPECT_TRUE(answered);
}

TEST_F(SceneLoaderTest, BundleScenesNeedTheirFileAndAPlainName) {
    auto* object = SceneObject::Create("Loader");
    object->SetActive(false);
    auto* loader = object->AddComponent<SceneLoader>();
    loader->assetbundle = true;
    loader->levelName = "Extra";
    object->SetActive(true);

    // No bundle file: answered false at once, as a start-up step it finishes at once.
    std::vector<bool> answers;
    EXPECT_FALSE(loader->AttemptLoadLevel([&](bool ok) { answers.push_back(ok); }));
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    // The step ends as FINISHED although nothing was loaded, so a missing bundle does not keep
    // start-up waiting.
    loader->OnStartInitialising();
    EXPECT_EQ(loader->_pInitialisationState(), InitialisationState::FINISHED);

    loader->levelName = "../Extra";
    EXPECT_FALSE(loader->AttemptLoadLevel([&](bool ok) { answers.push_back(ok); }));
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(
        logCapture.CountStartingWith("[SceneLoader] AttemptLoadLevel: '../Extra' is not a scene name", LogType::Error),
        1);

    // A bundle file that is not a bundle: read through the download queue, then refused.
    loader->levelName = "Extra";
    content.Write("streaming/Android/Extra.assetbundle", "bundle");
    // True means only that the file was found and reading began. The count stays at 2 until later
    // frames bring the third answer, which is false.
    EXPECT_TRUE(loader->AttemptLoadLevel([&](bool ok) { answers.push_back(ok); }));
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_GT(FramesUntil([&] { return answers.size() == 3; }), 0);
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(Scenes::GetSceneByName("Extra"), nullptr);
}

TEST_F(SceneLoaderTest, ABundleSceneLoadsThroughTheDownloadQueue) {
    // Extra is not in the fixture's build list, so its content can come only from this bundle.
    const std::vector<std::uint8_t> bytes =
        platform::SceneBundle::Pack({{"Extra", R"({ "objects": [ { "name": "FromBundle" } ] })"}});
    // Built from the iterator range so that zero bytes inside the bundle are kept.
    content.Write("streaming/Android/Extra.assetbundle", std::string(bytes.begin(), bytes.end()));
    auto* object = SceneObject::Create("Loader");
    object->SetActive(false);
    auto* loader = object->AddComponent<SceneLoader>();
    loader->assetbundle = true;
    loader->levelName = "Extra";
    loader->loadAsync = false;  // bundles always take the asynchronous path
    object->SetActive(true);

    std::vector<bool> answers;
    ASSERT_TRUE(loader->AttemptLoadLevel([&](bool ok) { answers.push_back(ok); }));
    ASSERT_TRUE(TickUntil(world, [&] { return !answers.empty(); }));
    EXPECT_EQ(answers, (std::vector<bool>{true}));
    EXPECT_NE(SceneObject::Find("FromBundle"), nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Extra"}));
    // The bundle was let go once its scene had loaded.
    EXPECT_EQ(platform::SceneBundle::FindScene("Extra"), nullptr);
}

}  // namespace
