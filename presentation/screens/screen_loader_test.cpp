/*
 * Checks the screen loader and the first-screen step inside a real start-up queue, frame by frame
 * where timing matters. Most tests build steps in code under a shared queue object; the last loads
 * the same arrangement from scene data. Together they cover load order, an empty list, steps that
 * are disabled, a missing screen manager and templates read from files.
 */
#include "presentation/screens/screen_loader.h"

#include <gtest/gtest.h>

#include <tuple>

#include "app/singletons/facades.h"
#include "app/startup/initialisation_facade.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "presentation/screens/screen_flow_init.h"
#include "presentation/screens/screen_test_support.h"

using namespace VexloEngine;
using namespace VexloEngine::testing;
using platform::LogType;
using platform::SceneObject;

namespace {

class ScreenLoaderTest : public ScreenTest {
protected:
    ScreenLoaderTest() {
        startup = SceneObject::Create("Startup");
        startup->AddComponent<InitialisationFacade>();
    }
    // A start-up step under the queue, with its settings set before it wakes.
    template <typename T>
    T* MakeStep(const std::string& name, const std::function<void(T&)>& configure) {
        // The object is switched off before the component is added and on again after configure,
        // so Awake sees the final settings. The loader needs this because its Awake reads
        // dontDestroyOnLoad.
        auto* object = SceneObject::Create(name, startup->GetTransform());
        object->SetActive(false);
        T* step = object->AddComponent<T>();
        configure(*step);
        object->SetActive(true);
        return step;
    }
    // Templates are inactive and are not registered with the facade, so a screen found there by
    // name must have come from the loader.
    ScreenBase* MakeTemplate(const std::string& name) {
        auto* object = SceneObject::Create(name);
        object->SetActive(false);
        return object->AddComponent<ScreenBase>();
    }
    bool Started(const InitialisationObject& step) const {
        return step._pInitialisationState() != InitialisationState::WAITING_TO_START;
    }
    SceneObject* startup = nullptr;
};

TEST_F(ScreenLoaderTest, LoadsOneTemplatePerFrameThenShowsTheFirstMarkedOne) {
    ScreenBase* t1 = MakeTemplate("One");
    ScreenBase* t2 = MakeTemplate("Two");
    ScreenBase* t3 = MakeTemplate("Three");
    auto* loader = MakeStep<ScreenLoader>("Loader", [&](ScreenLoader& l) {
        l.dontDestroyOnLoad = false;
        // The empty third slot checks that a missing template costs a frame but adds no screen.
        l.screensToLoad = {ScreenLoaderInfo(t1), ScreenLoaderInfo(t2), ScreenLoaderInfo(nullptr), ScreenLoaderInfo(t3)};
        l.screensToLoad[1].immediatelyShowOnLoad = true;
        // Two and Three are both marked, so the test can tell that only the earlier one in the
        // list is shown.
        l.screensToLoad[3].immediatelyShowOnLoad = true;
    });
    using Frame = std::tuple<std::size_t, bool, InitialisationState>;
    std::vector<Frame> frames;
    // The limit of ten frames keeps a loader that never finishes from hanging the test; the frame
    // comparison below would then fail.
    for (int i = 0; i < 10 && loader->_pInitialisationState() != InitialisationState::FINISHED; ++i) {
        world.Tick();
        // Frames spent waiting in the queue are left out, so the recorded list starts with the
        // loader's first working frame.
        if (!Started(*loader)) continue;
        ScreenBase* two = facade->FindScreen("Two");
        frames.emplace_back(facade->_pScreens().size(), two && two->_pIsShowing(), loader->_pInitialisationState());
    }
    const auto init = InitialisationState::INITIALISING;
    // Each row holds the screen count, whether Two is showing, and the state. The count goes 1, 2,
    // 2, 3 over the four slots, staying at 2 for the empty one; the fifth frame adds nothing,
    // shows Two and finishes.
    EXPECT_EQ(frames, (std::vector<Frame>{{1, false, init},
                                          {2, false, init},
                                          {2, false, init},
                                          {3, false, init},
                                          {3, true, InitialisationState::FINISHED}}));
    ScreenBase* one = facade->FindScreen("One");
    ASSERT_NE(one, nullptr);
    // The registered screen is a copy, so it differs from its template, and it stays inactive
    // because it was not marked.
    EXPECT_NE(one, t1);
    EXPECT_FALSE(one->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(facade->FindScreen("Three")->_pIsShowing());
}

TEST_F(ScreenLoaderTest, AnEmptyListFinishesInItsFirstFrame) {
    auto* loader = MakeStep<ScreenLoader>("Loader", [](ScreenLoader& l) { l.dontDestroyOnLoad = false; });
    int ticks = 0;
    while (!Started(*loader) && ticks < 10) {
        world.Tick();
        ++ticks;
    }
    // The step may be started in a tick where its own Update no longer gets a turn, so one more
    // tick is allowed before the state is checked.
    if (loader->_pInitialisationState() != InitialisationState::FINISHED) world.Tick();
    EXPECT_EQ(loader->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_EQ(Main()->_pCurrentScreen(), nullptr);
}

TEST_F(ScreenLoaderTest, FirstScreenStepsWaitWhileAnyRequesterDisablesThem) {
    ScreenBase* first = MakeScreen("First");
    auto a = std::make_shared<BooleanStateRequests::Context>("A");
    auto b = std::make_shared<BooleanStateRequests::Context>("B");
    ScreenFlowInit::DisableAll(a);
    ScreenFlowInit::DisableAll(b);
    // Two requesters disabled the steps and only one has let go, so the other must still hold them
    // off.
    ScreenFlowInit::ReenableAll(a);
    EXPECT_TRUE(ScreenFlowInit::_pIsDisableAll());
    auto* suppressed = MakeStep<ScreenFlowInit>("1", [](ScreenFlowInit& s) { s._screenName = "First"; });
    world.Run(0.1);
    // A suppressed step still finishes, so it does not block the queue; it just shows nothing.
    EXPECT_EQ(suppressed->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_FALSE(first->_pIsShowing());

    ScreenFlowInit::ReenableAll(b);
    EXPECT_FALSE(ScreenFlowInit::_pIsDisableAll());
    // A new step is needed because the first one has already finished and would not show its
    // screen later.
    auto* shows = MakeStep<ScreenFlowInit>("2", [](ScreenFlowInit& s) { s._screenName = "First"; });
    world.Run(0.1);
    EXPECT_EQ(shows->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_TRUE(first->_pIsShowing());
}

TEST_F(ScreenLoaderTest, WithoutAScreenManagerTheStepsReportItAndFinish) {
    // Destroyed at once, before the steps are made, so neither step can find a manager when it
    // runs.
    platform::Object::DestroyImmediate(facadeObject);
    auto* flowInit = MakeStep<ScreenFlowInit>("Flow", [](ScreenFlowInit& s) { s._screenName = "First"; });
    auto* loader = MakeStep<ScreenLoader>("Loader", [&](ScreenLoader& l) {
        l.dontDestroyOnLoad = false;
        l.screensToLoad = {ScreenLoaderInfo(MakeTemplate("One"))};
    });
    world.Run(0.1);
    EXPECT_EQ(flowInit->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_EQ(loader->_pInitialisationState(), InitialisationState::FINISHED);
    // Exactly one error each: a step that reported the problem without finishing would log it
    // again every frame.
    EXPECT_EQ(logCapture.Count("[ScreenFlowInit] Screen Facade not found!", LogType::Error), 1);
    EXPECT_EQ(logCapture.Count("[ScreenLoader] Screen Facade not found!", LogType::Error), 1);
}

}  // namespace

namespace {

// The screen manager, the start-up queue and a loader all authored as scene data, with the
// screen in an object template.
TEST(ScreenLoaderScene, AuthoredScreensLoadFromTemplatesAndTheFirstOneShows) {
    platform::testing::World world;
    // The types are registered before the load, since the scene data names its components and
    // fields by these registrations.
    RegisterAppTypes();
    RegisterPresentationTypes();
    ContentFolder content;
    content.Write("scenes/scenes.json", R"({ "scenes": ["Empty", "Boot"] })");
    // The depth of 3 differs from the default, so finding it on the loaded screen shows that the
    // template's fields reached the copy.
    content.Write("templates/Menu.json", R"({ "objects": [ { "name": "Menu",
        "components": [ { "type": "ScreenBase", "fields": { "_uiScreenDepth": 3 } } ] } ] })");
    content.Write("scenes/Boot.json", R"({ "objects": [
        { "name": "ScreenFacade", "components": [ { "type": "ScreenFacade", "fields": { "_screenFlowCountMax": 2 } } ] },
        { "name": "Startup", "components": [ { "type": "InitialisationFacade" } ], "children": [
            { "name": "Screens", "components": [ { "type": "ScreenLoader", "fields": {
                "dontDestroyOnLoad": false,
                "screensToLoad": [ { "screenBase": { "asset": "Menu" }, "immediatelyShowOnLoad": true } ] } } ] } ] } ] })");
    // Capturing starts before the load, so errors raised while the scene is being read are counted
    // too.
    LogCapture logCapture;
    ASSERT_TRUE(platform::Scenes::LoadScene("Boot"));
    world.Run(0.2);
    ScreenFacade* facade = Facades<ScreenFacade>::Instance();
    ASSERT_NE(facade, nullptr);
    ScreenBase* menu = facade->FindScreen("Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->_pDepth(), 3);
    EXPECT_TRUE(menu->_pIsShowing());
    EXPECT_EQ(facade->_pCurrentScreen(), menu);
    EXPECT_EQ(logCapture.CountStartingWith("", LogType::Error), 0);
}

}  // namespace
