/*
 * Exercises the start-up queue in a simulated world, and the number prefix comparison directly.
 * Steps write their starts to g_log, targets count theirs, world.Tick runs one frame, and the
 * tests compare the outcome with the expected order. MakeFacade has to come before MakeStep or
 * MakeProxy, since both parent their objects to root. The cases cover dependencies, the one-shot
 * finished event, proxies that refuse or cannot run, and steps that are destroyed or inactive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/app_types.h"
#include "app/startup/initialisation_facade.h"
#include "app/startup/initialisation_object.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "platform/testing/world.h"

using namespace VexloEngine;
using platform::LogType;
using platform::SceneObject;

namespace {

std::vector<std::string> g_log;

// A start-up step: finishes inside its start unless told to wait for Finish().
class TestStep : public InitialisationObject {
public:
    bool finishAtStart = true;
    // Only sets the state; the queue notices when its next pass updates the job, so a Tick has to
    // follow.
    void Finish() { _currentState = InitialisationState::FINISHED; }

protected:
    void startInitialising() override {
        g_log.push_back(GetSceneObject()->Name() + ".start");
        _currentState = finishAtStart ? InitialisationState::FINISHED : InitialisationState::INITIALISING;
    }
};

// A target run through a proxy; refuses to start a given number of times.
class TestTarget : public platform::Behaviour, public InitialisationProxy::ITarget {
public:
    int refusals = 0;
    int starts = 0;
    bool finishAtStart = true;
    // Begins at FINISHED so that a WAITING_TO_START seen after MakeProxy shows that the proxy
    // wrote it.
    InitialisationState state = InitialisationState::FINISHED;

    InitialisationState _pInitialisationState() const override { return state; }
    void _pInitialisationState(InitialisationState s) override { state = s; }
    void OnStartInitialising() override {
        ++starts;
        // Returning without touching state leaves it at WAITING_TO_START, which the proxy passes
        // on as a refused start.
        if (refusals > 0) {
            --refusals;
            return;
        }
        state = finishAtStart ? InitialisationState::FINISHED : InitialisationState::INITIALISING;
    }
    InitialisationState OnUpdateInitialising() override { return state; }
};

class NotATarget : public platform::Behaviour {};

class StartupTest : public ::testing::Test {
protected:
    StartupTest() {
        RegisterAppTypes();
        // g_log is a global, so entries of an earlier test in the same process would otherwise
        // carry over.
        g_log.clear();
    }

    InitialisationFacade* MakeFacade(bool orderByNumberPrefix = false) {
        root = SceneObject::Create("Startup");
        auto* facade = root->AddComponent<InitialisationFacade>();
        facade->_orderByNumberPrefix = orderByNumberPrefix;
        // The event drops its handlers once raised, so this handler logs "finished" at most once
        // per facade.
        facade->_pOnFinished().Add([] { g_log.push_back("finished"); });
        return facade;
    }
    TestStep* MakeStep(const std::string& name, bool finishAtStart = true) {
        auto* object = SceneObject::Create(name, root->GetTransform());
        object->SetActive(false);
        auto* step = object->AddComponent<TestStep>();
        step->finishAtStart = finishAtStart;
        object->SetActive(true);
        return step;
    }
    // The object is inactive while the proxy is set up because Awake reads _targetScript: added to
    // an active object, the proxy would wake with no target, log an error and stay out of the
    // queue.
    InitialisationProxy* MakeProxy(const std::string& name, platform::Component* target) {
        auto* object = SceneObject::Create(name, root->GetTransform());
        object->SetActive(false);
        auto* proxy = object->AddComponent<InitialisationProxy>();
        proxy->_targetScript = target;
        object->SetActive(true);
        return proxy;
    }
    // Placed outside root on an object of its own, so IsProxied does not find a proxy that targets
    // it.
    TestTarget* MakeTarget(const std::string& name) { return SceneObject::Create(name)->AddComponent<TestTarget>(); }

    platform::testing::World world;
    VexloEngine::testing::LogCapture logs;
    SceneObject* root = nullptr;
};

TEST_F(StartupTest, StepsWaitForTheFacadesFirstFrameThenStartAndFinishInIt) {
    InitialisationFacade* facade = MakeFacade();
    TestStep* step = MakeStep("Step");
    EXPECT_TRUE(g_log.empty()) << "nothing starts before the queue's first frame";
    EXPECT_FALSE(facade->_pHasFinished());
    // One pass is enough: the start leaves FINISHED, which counts as accepted, and the job is then
    // updated and finished in the same UpdateJob call.
    world.Tick();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Step.start", "finished"}));
    EXPECT_EQ(step->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_TRUE(facade->_pHasFinished());
}

TEST_F(StartupTest, DependencyHoldsAStepUntilTheOneBeforeHasFinished) {
    MakeFacade();
    TestStep* slow = MakeStep("Slow", false);
    TestStep* next = MakeStep("Next");
    next->AddInitialisationDependency(slow);
    world.Tick();
    world.Tick();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Slow.start"})) << "a dependency added before the first frame counts";
    slow->Finish();
    // Slow comes first in the pass and finishes, so Next, which is behind it, starts and finishes
    // in this same frame.
    world.Tick();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Slow.start", "Next.start", "finished"}));
}

TEST_F(StartupTest, FinishedEventIsOneShot) {
    InitialisationFacade* facade = MakeFacade();
    MakeStep("A");
    world.Tick();
    int late = 0;
    facade->_pOnFinished().Add([&] { ++late; });
    // The count of unfinished jobs stays at 0 in this frame, so there is no transition and the
    // late handler is kept for the next one.
    world.Tick();
    EXPECT_EQ(late, 0);
    MakeStep("B");  // a new job: another all-finished transition
    world.Tick();
    EXPECT_EQ(late, 1);
    // Only one "finished", since MakeFacade's handler was dropped after the first transition; the
    // second transition reached only the late handler.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A.start", "finished", "B.start"}));
}

TEST_F(StartupTest, SceneWithoutStartupObjectsHasFinished) {
    InitialisationFacade* facade = MakeFacade();
    world.Tick();
    EXPECT_TRUE(facade->_pHasFinished());
    EXPECT_TRUE(g_log.empty()) << "no transition, so no finished event";
}

TEST_F(StartupTest, StepMadeWithoutAFacadeMakesOneOnDemand) {
    // No MakeFacade here: the step's Awake asks for the instance, which is created at that point.
    auto* step = SceneObject::Create("Lonely")->AddComponent<TestStep>();
    ASSERT_TRUE(InitialisationFacade::_pExists());
    EXPECT_EQ(InitialisationFacade::_pInstance()->GetSceneObject()->Name(), "VexloEngine.InitialisationFacade");
    world.Tick();
    EXPECT_EQ(step->_pInitialisationState(), InitialisationState::FINISHED);
}

TEST_F(StartupTest, NumberPrefixesChainTheNumberedObjectsInOrder) {
    MakeFacade(true);
    TestStep* s210 = MakeStep("2.10 Late");
    TestStep* s29 = MakeStep("2.9 Middle");
    TestStep* s1 = MakeStep("1 First");
    TestStep* alpha = MakeStep("Alpha");
    EXPECT_TRUE(alpha->_initDepends.empty());
    EXPECT_TRUE(s1->_initDepends.empty());
    EXPECT_EQ(s29->_initDepends, (std::vector<platform::Ref<InitialisationObject>>{s1}));
    ASSERT_FALSE(s210->_initDepends.empty());
    EXPECT_EQ(s210->_initDepends.back(), s29);
    // Jobs run in registration order; each numbered one waits for the one before it.
    world.Run(0.1);
    // The objects register as 2.10, 2.9, 1, Alpha. The first pass runs 1 and Alpha, the second 2.9
    // and the third 2.10, because each numbered job stands before the one it waits for in the
    // list.
    EXPECT_EQ(g_log, (std::vector<std::string>{"1 First.start", "Alpha.start", "2.9 Middle.start", "2.10 Late.start",
                                               "finished"}));
}

TEST(StartupCompare, NumberPrefixComparison) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Parts compare as numbers, so 9 comes before 10 and 2.9 before 2.10, where text order would
    // give the reverse. A missing part equals 0, as 2 against 2.0 shows.
    const Case cases[] = {
        {"2", "2.1", -1},      {"2.1", "2", 1},        {"2.9", "2.10", -1}, {"9", "10", -1},
        {"Alpha", "1", -1},    {"1", "Alpha", 1},      {"Alpha", "Beta", 0}, {"", "1", -1},
        {"2", "2.0", 0},       {"3 foo", "3 bar", 0},  {"1.2.3", "1.2.4", -1}, {"4x9", "4x1", 0},
        {"99999999999", "2147483647", 0},  // both saturate
    };
    for (const Case& c : cases)
        EXPECT_EQ(InitialisationFacade::CompareByNumberPrefix(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST_F(StartupTest, ProxyRunsItsTargetAndRetriesARefusedStartEveryFrame) {
    MakeFacade();
    TestTarget* target = MakeTarget("Target");
    target->refusals = 2;
    MakeProxy("Proxy", target);
    EXPECT_EQ(target->state, InitialisationState::WAITING_TO_START);
    EXPECT_FALSE(InitialisationProxy::IsProxied(target)) << "the proxy sits on another object";
    world.Tick();
    world.Tick();
    EXPECT_EQ(target->starts, 2);
    EXPECT_EQ(target->state, InitialisationState::WAITING_TO_START);
    // The first two frames used up both refusals; this third start is accepted and finishes at
    // once.
    world.Tick();
    EXPECT_EQ(target->starts, 3);
    EXPECT_EQ(g_log, (std::vector<std::string>{"finished"}));
}

TEST_F(StartupTest, ProxyFinishesWhenItsTargetReportsFinished) {
    MakeFacade();
    // Target and proxy on one object, as scene data usually has them.
    auto* object = SceneObject::Create("Camera", root->GetTransform());
    object->SetActive(false);
    auto* target = object->AddComponent<TestTarget>();
    target->finishAtStart = false;
    object->AddComponent<InitialisationProxy>()->_targetScript = target;
    object->SetActive(true);
    EXPECT_TRUE(InitialisationProxy::IsProxied(target));
    world.Tick();
    world.Tick();
    EXPECT_TRUE(g_log.empty());
    // The proxy picks this up through OnUpdateInitialising on the next pass, its job finishes and
    // the event follows.
    target->state = InitialisationState::FINISHED;
    world.Tick();
    EXPECT_EQ(g_log, (std::vector<std::string>{"finished"}));
}

TEST_F(StartupTest, ProxiesThatCannotRunAreLoggedAndLeftOutOfTheQueue) {
    InitialisationFacade* facade = MakeFacade();
    auto* wrong = SceneObject::Create("Wrong")->AddComponent<NotATarget>();
    MakeProxy("BadProxy", wrong);
    MakeProxy("EmptyProxy", nullptr);
    MakeStep("Good");
    EXPECT_EQ(logs.Count("[InitialisationProxy] Target script 'Wrong (Object)' does not implement ITarget interface",
                         LogType::Error),
              1);
    EXPECT_EQ(logs.Count("[InitialisationProxy] Proxy 'EmptyProxy' has no target script; it is not queued",
                         LogType::Error),
              1);
    world.Tick();  // the queue takes its children again on its first frame, but not these
    // The finished event proves the point: a queued proxy that never started would keep the count
    // above zero.
    EXPECT_EQ(g_log, (std::vector<std::string>{"Good.start", "finished"}));
    EXPECT_TRUE(facade->_pHasFinished());
}

TEST_F(StartupTest, DestroyingAStepThatOthersWaitForLetsThemStart) {
    MakeFacade();
    TestStep* blocker = MakeStep("Blocker", false);
    TestStep* waiting = MakeStep("Waiting");
    waiting->AddInitialisationDependency(blocker);
    world.Tick();
    // Blocker would otherwise stay INITIALISING for good. Its OnDestroy marks it finished and
    // takes it out of the queue, which frees Waiting on the third frame.
    platform::Object::Destroy(blocker->GetSceneObject());
    world.Tick();  // destroyed at the end of this frame
    world.Tick();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Blocker.start", "Waiting.start", "finished"}));
}

TEST_F(StartupTest, InactiveChildIsQueuedOnTheFirstFrameAndDependencyOnAFinishedStepWarns) {
    InitialisationFacade* facade = MakeFacade();
    auto* object = SceneObject::Create("Sleeper", root->GetTransform());
    object->SetActive(false);
    // Awake does not run on an inactive object, so this step does not queue itself; the facade
    // picks it up among its children on the first frame.
    object->AddComponent<TestStep>();
    world.Tick();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Sleeper.start", "finished"}));
    EXPECT_TRUE(facade->_pHasFinished());

    TestStep* done = object->GetComponent<TestStep>();
    done->AddInitialisationDependency(MakeStep("Other"));
    EXPECT_EQ(logs.CountStartingWith("[InitialisationObject] Adding dependency: New dependency will have no effect",
                                     LogType::Warning),
              1);
}

}  // namespace
