/*
 * Drives the frame loop through a test world, a tick or a stretch of time at a go, and checks the
 * order in which behaviours get their calls, along with time, coroutines, invokes, scenes and
 * lookups. Recorder behaviours append "label.Call" strings to one shared log, g_calls, which tests
 * compare with the expected sequence. Awake and OnEnable run during creation or activation,
 * without a tick, so tests often clear the log after the setup to keep those calls out of the
 * comparison. Coroutine and invoke tests keep their own log or counters instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/coroutine.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/testing/world.h"

using namespace platform;

namespace {

// Shared by the recorders of a test, so that the order between different behaviours can be
// compared, not just the order within one.
std::vector<std::string> g_calls;

class Recorder : public Behaviour {
public:
    // The default "r" is what MakeRecorder looks for when it renames entries logged before the
    // label was set.
    std::string label = "r";
    bool destroyOtherInUpdate = false;
    // Not owned. Destroyed from Update when the flag above is set, which lets a test ask for a
    // destruction in the middle of a frame.
    Object* victim = nullptr;

protected:
    void Awake() override { g_calls.push_back(label + ".Awake"); }
    void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
    void Start() override { g_calls.push_back(label + ".Start"); }
    void Update() override {
        g_calls.push_back(label + ".Update");
        if (destroyOtherInUpdate && victim) Object::Destroy(victim);
    }
    void LateUpdate() override { g_calls.push_back(label + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
    void OnApplicationPause(bool paused) override { g_calls.push_back(label + (paused ? ".Pause" : ".Resume")); }
    void OnApplicationQuit() override { g_calls.push_back(label + ".Quit"); }
};

// Adds a recorder to the given object, or to a new one named after the label. On an active object
// outside a batch, Awake and OnEnable run inside AddComponent and are logged as "r.Awake" and
// "r.OnEnable"; the loop swaps the "r" for the label. On an inactive object or in a batch they
// come later and already carry the label. A label of plain "r" would therefore be
// indistinguishable from the default.
Recorder* MakeRecorder(const std::string& label, SceneObject* object = nullptr) {
    if (!object) object = SceneObject::Create(label);
    auto* r = object->AddComponent<Recorder>();
    r->label = label;
    // Awake ran before the label was set; name it after the fact.
    for (auto& call : g_calls)
        if (call == "r.Awake" || call == "r.OnEnable") call.replace(0, 1, label);
    return r;
}

// gtest builds a new fixture for each test, so each gets its own world; the log is a global and
// has to be cleared by hand.
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    platform::testing::World world;
};

// Both Starts come before the first Update, so an Update may rely on the Start of another
// behaviour made in the same batch of work.
TEST_F(RuntimeTest, AwakeAndEnableAtCreationThenAllStartsBeforeAnyUpdate) {
    MakeRecorder("a");
    MakeRecorder("b");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    g_calls.clear();
    world.Tick();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate",
                                                 "b.LateUpdate"}));
}

TEST_F(RuntimeTest, DestroyIsDeferredToTheEndOfTheFrameAndRefsReadNull) {
    Recorder* a = MakeRecorder("a");
    Recorder* b = MakeRecorder("b");
    Ref<Recorder> ref(b);
    Ref<SceneObject> objectRef(b->GetSceneObject());
    // This tick gets the Starts out of the way, so the next one logs frame calls alone.
    world.Tick();
    a->destroyOtherInUpdate = true;
    a->victim = b->GetSceneObject();
    g_calls.clear();
    world.Tick();
    // b was asked to go during a's Update: it gets no more frame calls and goes at the frame's end.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Update", "a.LateUpdate", "b.OnDisable", "b.OnDestroy"}));
    // No further tick is needed: the destruction at the frame's end has already emptied the
    // references to the component and to its object.
    EXPECT_FALSE(ref);
    EXPECT_EQ(objectRef.Get(), nullptr);
}

// A child's own flag and its effective state are separate: switching the parent off leaves
// ActiveSelf true but makes ActiveInHierarchy false. The recorder added meanwhile gets its Awake
// when the parent comes back.
TEST_F(RuntimeTest, ActivationPropagatesToChildrenAndAwakeWaitsForActivation) {
    SceneObject* parent = SceneObject::Create("parent");
    SceneObject* child = SceneObject::Create("child", parent->GetTransform());
    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    g_calls.clear();
    MakeRecorder("c", child);
    EXPECT_TRUE(g_calls.empty()) << "no Awake on an inactive object";
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    g_calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(RuntimeTest, DisabledBehaviourStartsOnlyOnceEnabled) {
    Recorder* a = MakeRecorder("a");
    a->SetEnabled(false);
    world.Tick();
    EXPECT_FALSE(a->HasStarted());
    // Switched on and off again between frames, and its object too: still waiting.
    a->SetEnabled(true);
    // Each of these changes alters whether the behaviour may start. At the tick it is enabled but
    // its object is inactive, so it must still be waiting, and must not have been queued twice.
    a->SetEnabled(false);
    a->GetSceneObject()->SetActive(false);
    a->SetEnabled(true);
    world.Tick();
    EXPECT_FALSE(a->HasStarted());
    a->GetSceneObject()->SetActive(true);
    g_calls.clear();
    world.Tick();
    // The second tick would show a repeated Start; the count below must stay at 1.
    world.Tick();
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.Start"), 1);
    // The log was cleared after the activation, so OnEnable is not in it and Start must lead.
    EXPECT_EQ(g_calls.front(), "a.Start");
}

// Changes the set of waiting behaviours while the pass of Starts is running: it activates the
// listed objects and creates a new recorder.
class WakesOthersInStart : public Behaviour {
public:
    std::vector<SceneObject*> wake;

protected:
    void Start() override {
        for (SceneObject* object : wake) object->SetActive(true);
        MakeRecorder("made");
    }
};

TEST_F(RuntimeTest, BehavioursWokenLaterStillStartAndUpdateInCreationOrder) {
    SceneObject* early = SceneObject::Create("early");
    early->SetActive(false);
    MakeRecorder("early", early);
    auto* waker = SceneObject::Create("waker")->AddComponent<WakesOthersInStart>();
    SceneObject* late = SceneObject::Create("late");
    late->SetActive(false);
    MakeRecorder("late", late);
    MakeRecorder("b");
    // Creation order is early, waker, late, b, so the waker's Start has one woken object behind it
    // and one ahead.
    waker->wake = {early, late};
    g_calls.clear();
    world.Tick();
    // Woken by a Start: the later one is still ahead and starts in the same pass, the earlier one
    // was passed and waits, as does one made by the Start.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"early.Awake", "early.OnEnable", "late.Awake", "late.OnEnable",
                                                 "made.Awake", "made.OnEnable", "late.Start", "b.Start",
                                                 "late.Update", "b.Update", "late.LateUpdate", "b.LateUpdate"}));
    g_calls.clear();
    world.Tick();
    // The early one takes its place before late although it started a frame after it: the lists
    // follow creation order, not starting order.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"early.Start", "made.Start", "early.Update", "late.Update",
                                                 "b.Update", "made.Update", "early.LateUpdate", "late.LateUpdate",
                                                 "b.LateUpdate", "made.LateUpdate"}));
    late->SetActive(false);
    // Off and on again between frames: late keeps its place ahead of b and does not get a second
    // Start.
    late->SetActive(true);
    early->SetActive(false);
    g_calls.clear();
    world.Tick();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Update", "b.Update", "made.Update", "late.LateUpdate",
                                                 "b.LateUpdate", "made.LateUpdate"}));
}

// A behaviour that starts late goes in among the started ones; at some of these sizes the lists
// are full and move as it goes in.
TEST_F(RuntimeTest, LateStartsGoInAmongStartedBehavioursAtEverySizeOfTheLists) {
    // In creation order, which is also the order expected of the Updates.
    std::vector<Recorder*> made;
    for (int n = 1; n <= 70; ++n) {
        Recorder* late = MakeRecorder("late" + std::to_string(n));
        late->SetEnabled(false);
        made.push_back(late);
        // Between 1 and 7 enabled recorders follow the late one, so it has to be inserted that
        // many places before the end. Round 1 adds two (1 % 7 + 1) and ends with 3 behaviours;
        // round 2 adds three and ends with 7. After 70 rounds there are 350.
        for (int i = 0; i < n % 7 + 1; ++i) made.push_back(MakeRecorder("on" + std::to_string(n) + "." + std::to_string(i)));
        world.Tick();
        late->SetEnabled(true);
        g_calls.clear();
        world.Tick();
        std::vector<std::string> updates;
        for (const std::string& call : g_calls)
            if (call.ends_with(".Update")) updates.push_back(call);
        std::vector<std::string> expected;
        for (Recorder* r : made) expected.push_back(r->label + ".Update");
        ASSERT_EQ(updates, expected) << "with " << made.size() << " behaviours";
    }
}

TEST_F(RuntimeTest, CreationBatchDefersAwakeUntilTheBatchEnds) {
    {
        // The inner braces matter: the batch ends in its destructor, and the check after them sees
        // the calls it held back.
        CreationBatch batch;
        MakeRecorder("a");
        EXPECT_TRUE(g_calls.empty());
    }
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

TEST_F(RuntimeTest, PauseAndQuitNotificationsReachBehavioursAtTheNextFrame) {
    MakeRecorder("a");
    Runtime::NotifyPause(true);
    // Pause and resume before the same frame are both delivered, in order, rather than cancelling
    // out.
    Runtime::NotifyPause(false);
    g_calls.clear();
    int quitEvents = 0;
    Application::Quitting().Add([&] { ++quitEvents; });
    Runtime::NotifyQuit();
    // A second quit request must not run the quit path again: quitEvents stays at 1.
    Runtime::NotifyQuit();
    world.Tick();
    // Just the first three calls are compared, which leaves open what else the frame logs after
    // the quit.
    EXPECT_EQ(std::vector<std::string>(g_calls.begin(), g_calls.begin() + 3),
              (std::vector<std::string>{"a.Pause", "a.Resume", "a.Quit"}));
    EXPECT_EQ(quitEvents, 1);
    EXPECT_TRUE(Runtime::QuitHasRun());
}

TEST_F(RuntimeTest, FindObjectsOfTypeIncludesUnstartedInCreationOrder) {
    Recorder* a = MakeRecorder("a");
    Recorder* b = MakeRecorder("b");
    b->GetSceneObject()->SetActive(false);
    // No tick has run, so neither recorder has started; the inactive one is found only when asked
    // for.
    EXPECT_EQ(Runtime::FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{a}));
    EXPECT_EQ(Runtime::FindObjectsOfType<Recorder>(true), (std::vector<Recorder*>{a, b}));
}

TEST_F(RuntimeTest, TimeAdvancesWithTheClockAndScale) {
    world.Tick(0.1);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.1f);
    EXPECT_GT(Time::RealtimeSinceStartup(), 0.0f);
    Time::SetTimeScale(0.5f);
    world.Tick(0.1);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
    // 0.1 at full scale plus 0.1 at half scale makes 0.15 of game time.
    EXPECT_NEAR(Time::GameTime(), 0.15f, 1e-6);
    world.Tick(5.0);  // a long stall is clamped by the maximum delta
    // The clamp applies before the scale: the delta is half the maximum, not half of 5 seconds.
    EXPECT_FLOAT_EQ(Time::DeltaTime(), Time::MaximumDeltaTime() * 0.5f);
    EXPECT_EQ(Time::FrameCount(), 3);
}

class Routines : public Behaviour {
public:
    std::vector<std::string> log;
    // Waits in turn for a frame, for a time and for another coroutine; the log shows how far it
    // has come.
    Coroutine Waits() {
        log.push_back("begin");
        co_await NextFrame();
        log.push_back("frame " + std::to_string(Time::FrameCount()));
        co_await WaitForSeconds(1.0f);
        log.push_back("seconds");
        co_await Child();
        log.push_back("after child");
    }
    Coroutine Child() {
        log.push_back("child");
        co_await NextFrame();
        log.push_back("child done");
    }
    // Never finishes by itself, so it ends only by being stopped. It counts before waiting: ticks
    // is 1 as soon as it is started.
    Coroutine Forever() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    int ticks = 0;
};

TEST_F(RuntimeTest, CoroutinesWaitForFramesSecondsAndChildren) {
    auto* r = SceneObject::Create("o")->AddComponent<Routines>();
    r->StartCoroutine(r->Waits());
    // StartCoroutine runs the body up to its first wait at once, before any tick.
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin"}));
    world.Tick();
    EXPECT_EQ(r->log.back(), "frame 1");
    world.Run(0.9);
    EXPECT_EQ(r->log.back(), "frame 1");
    // The waits add up to 1.1 seconds, past the 1.0 asked for, with enough frames left over for
    // the child's own NextFrame and the parent's return.
    world.Run(0.2);
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin", "frame 1", "seconds", "child", "child done", "after child"}));
}

TEST_F(RuntimeTest, CoroutinesStopByHandleOnDeactivationAndOnDestroy) {
    auto* r = SceneObject::Create("o")->AddComponent<Routines>();
    CoroutineHandle h = r->StartCoroutine(r->Forever());
    world.Tick();
    // One count from the start itself and one from the tick.
    EXPECT_EQ(r->ticks, 2);
    r->StopCoroutine(h);
    world.Tick();
    EXPECT_EQ(r->ticks, 2);
    r->StartCoroutine(r->Forever());
    r->GetSceneObject()->SetActive(false);
    // Deactivation ends the coroutine for good. Starting it made ticks 3, and after reactivation
    // the tick must leave it there.
    r->GetSceneObject()->SetActive(true);
    world.Tick();
    EXPECT_EQ(r->ticks, 3);
    // An empty coroutine gives a handle that tests false.
    EXPECT_FALSE(r->StartCoroutine(Coroutine()));
}

TEST_F(RuntimeTest, InvokesRunByNameAndCancel) {
    auto* r = SceneObject::Create("o")->AddComponent<Routines>();
    int once = 0, repeated = 0;
    r->Invoke("once", [&] { ++once; }, 0.5f);
    r->InvokeRepeating("tick", [&] { ++repeated; }, 0.0f, 0.25f);
    EXPECT_TRUE(r->IsInvoking("once"));
    world.Run(1.0);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(r->IsInvoking("once"));
    EXPECT_EQ(repeated, 5);  // at 0, 0.25, 0.5, 0.75 and 1.0
    r->CancelInvoke("tick");
    world.Run(1.0);
    EXPECT_EQ(repeated, 5);
}

TEST_F(RuntimeTest, DontDestroyOnLoadSurvivesSceneUnload) {
    Scene* first = Scenes::ActiveScene();
    SceneObject* keep = SceneObject::Create("keep");
    SceneObject* drop = SceneObject::Create("drop");
    Scenes::DontDestroyOnLoad(keep);
    Ref<SceneObject> keepRef(keep), dropRef(drop);
    Scene* second = Scenes::CreateScene("Second");
    // The second scene becomes active before the first, which was active, is unloaded.
    Scenes::SetActiveScene(second);
    Scenes::UnloadScene(first);
    EXPECT_TRUE(keepRef);
    // Unloading destroys the objects immediately, so the reference is empty without a tick.
    EXPECT_FALSE(dropRef);
    EXPECT_EQ(Scenes::ActiveScene(), second);
}

TEST_F(RuntimeTest, LayersAreCheckedAndComponentsFoundInChildren) {
    SceneObject* parent = SceneObject::Create("parent");
    // Layers end at 31: 32 is refused and reported by the return value.
    EXPECT_FALSE(parent->SetLayer(32));
    EXPECT_TRUE(parent->SetLayer(31));
    SceneObject* child = SceneObject::Create("child", parent->GetTransform());
    auto* r = child->AddComponent<Routines>();
    EXPECT_EQ(parent->GetComponentInChildren<Routines>(), r);
    // The search upwards begins at the object itself, so it finds the child's own Transform and
    // not the parent's.
    EXPECT_EQ(r->GetComponentInParent<Transform>(), child->GetTransform());
    child->SetActive(false);
    EXPECT_EQ(parent->GetComponentInChildren<Routines>(), nullptr);
    EXPECT_EQ(parent->GetComponentInChildren<Routines>(true), r);
    EXPECT_EQ(parent->GetTransform()->Find("child"), child->GetTransform());
}

}  // namespace

namespace {

// Overrides a single per-frame call. A behaviour is dropped from the lists of calls whose base
// version ran, and that must not take it off the LateUpdate list.
class LateOnly : public Behaviour {
public:
    int late = 0;

protected:
    void LateUpdate() override { ++late; }
};

// Goes away while the loop is still inside its Update, unlike Destroy, which waits for the frame's
// end.
class DestroysItselfInUpdate : public Behaviour {
protected:
    void Update() override { Object::DestroyImmediate(GetSceneObject()); }
};

TEST_F(RuntimeTest, FrameCallsStayOnForOverridesAndSurviveDestructionDuringTheCall) {
    auto* late = SceneObject::Create("late")->AddComponent<LateOnly>();
    Ref<DestroysItselfInUpdate> gone(SceneObject::Create("gone")->AddComponent<DestroysItselfInUpdate>());
    world.Run(0.1);
    // A run of 0.1 seconds makes six frames, and LateUpdate must have come in each of them.
    EXPECT_EQ(late->late, 6);
    EXPECT_FALSE(gone);
}

}  // namespace
