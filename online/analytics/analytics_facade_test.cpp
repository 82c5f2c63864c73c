/*
 * Drives the analytics facade against recording backends in a simulated world and checks how it
 * treats queued events, global data and backends that do not answer. The fixture builds a scene
 * root carrying the facade; each test hangs backends below it and adjusts their settings or the
 * facade's before OnStartInitialising hands control over. From then on the facade calls into the
 * backends, and the tests read back what those recorded. Time passes through World::Tick, so
 * spacing and giving up need no real waiting.
 */
#include "online/analytics/analytics_facade.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "online/identity/user_tracking_facade.h"
#include "platform/core/scene_object.h"
#include "platform/testing/world.h"

namespace {

using namespace VexloEngine::Analytics;
using VexloEngine::InitialisationState;
using VexloEngine::UserTrackingFacade;
using VexloEngine::testing::LogCapture;
using platform::LogType;

class TestBackend : public platform::Behaviour, public IAnalyticsSystem {
public:
    std::string id = "test";
    bool wantActive = true;
    EGlobalDataHandling handling = EGlobalDataHandling::NONE;
    bool answers = true;      // Initialise returns true
    bool answerNow = true;    // and calls back inside the call
    // Holds the callback of a backend that accepted the start without answering; a test calls it
    // later to play a late answer.
    std::function<void()> pending;
    // Initialise and SetUserConsent both append here, so the first entry is the consent passed at
    // the start and the last one is the newest.
    std::vector<std::optional<bool>> consents;
    std::vector<std::pair<std::string, AnalyticsEventData>> events;
    std::vector<std::pair<std::string, std::optional<AnalyticsValue>>> globalPairs;
    int setAll = 0;

    std::string _pSystemID() const override { return id; }
    bool _pWantActive() const override { return wantActive; }
    EGlobalDataHandling _pGlobalDataHandling() const override { return handling; }
    bool Initialise(std::optional<bool> consent, std::function<void()> onComplete) override {
        consents.push_back(consent);
        if (!answers) return false;
        if (answerNow) onComplete();
        else pending = std::move(onComplete);
        return true;
    }
    void SetUserConsent(std::optional<bool> consent) override { consents.push_back(consent); }
    void SetGlobalData(const std::string& key, const std::optional<AnalyticsValue>& value) override {
        globalPairs.emplace_back(key, value);
    }
    void SetAllGlobalData(const AnalyticsEventData&) override { ++setAll; }
    bool CustomEvent(const std::string& eventId, const AnalyticsEventData& data) override {
        events.emplace_back(eventId, data);
        return true;
    }
};

struct Fixture {
    Fixture() {
        root = platform::SceneObject::Create("Analytics");
        facade = root->AddComponent<AnalyticsFacade>();
    }
    TestBackend* AddBackend(const std::string& id, bool main) {
        auto* object = platform::SceneObject::Create(id);
        // A backend has to sit on the facade's scene object or below it, so this must happen
        // before the facade starts.
        object->GetTransform()->SetParent(root->GetTransform());
        auto* backend = object->AddComponent<TestBackend>();
        backend->id = id;
        // The list takes the scene object, not the component. A backend left out of it still hangs
        // below the root.
        if (main) facade->_mainEventSystems.push_back(object);
        return backend;
    }
    // Declared first and therefore built first: the constructor body already creates scene objects
    // in this world.
    platform::testing::World world;
    platform::SceneObject* root;
    AnalyticsFacade* facade;
};

AnalyticsEventData Data(std::initializer_list<std::pair<std::string, AnalyticsValue>> pairs) {
    AnalyticsEventData data;
    for (const auto& [k, v] : pairs) data.Set(k, v);
    return data;
}

TEST(AnalyticsFacade, QueuedEventsLeaveInOrderAtTheirSpacingOnceInitialised) {
    Fixture f;
    TestBackend* main = f.AddBackend("main", true);
    f.facade->_queuedEventSpacingSecs = 0.1f;
    AnalyticsFacade::SendOrQueueCustomEvent("a", nullptr);
    AnalyticsFacade::SendOrQueueCustomEvent("b", nullptr);
    LogCapture logs;
    // Unlike SendOrQueueCustomEvent, this call keeps nothing before initialisation: the event is
    // lost with an error and is missing from the three events counted at the end.
    AnalyticsFacade::CustomEvent("dropped");
    EXPECT_EQ(logs.Count("[AnalyticsFacade] CustomEvent: AnalyticsFacade is not initialized: dropped", LogType::Error), 1);
    // The backend answers inside Initialise, so the facade is initialised when this returns, while
    // "a" and "b" still wait.
    f.facade->OnStartInitialising();
    EXPECT_TRUE(AnalyticsFacade::_pIsInitialized());
    // This update sends "a" and still reports INITIALISING, because "b" is left in the queue.
    EXPECT_EQ(f.facade->OnUpdateInitialising(), InitialisationState::INITIALISING);
    ASSERT_EQ(main->events.size(), 1u);
    AnalyticsFacade::SendOrQueueCustomEvent("now", nullptr);
    EXPECT_EQ(main->events.back().first, "now") << "ahead of the remaining queued one";
    // 0.05 s is short of the 0.1 s spacing, so "b" stays. Another 0.06 s makes 0.11 s and releases
    // it, which empties the queue and ends the initialisation.
    f.world.Tick(0.05);
    EXPECT_EQ(f.facade->OnUpdateInitialising(), InitialisationState::INITIALISING);
    f.world.Tick(0.06);
    EXPECT_EQ(f.facade->OnUpdateInitialising(), InitialisationState::FINISHED);
    ASSERT_EQ(main->events.size(), 3u);
    EXPECT_EQ(main->events[0].first, "a");
    EXPECT_EQ(main->events[2].first, "b");
}

TEST(AnalyticsFacade, GlobalDataReachesEachBackendAsItAsks) {
    Fixture f;
    TestBackend* merged = f.AddBackend("merged", true);
    TestBackend* one = f.AddBackend("one", true);
    TestBackend* all = f.AddBackend("all", true);
    TestBackend* request = f.AddBackend("request", true);
    one->handling = EGlobalDataHandling::SET_ONE;
    all->handling = EGlobalDataHandling::SET_ALL;
    request->handling = EGlobalDataHandling::REQUEST;
    // Set before the start, so the pair must be kept until the backends run; the SET_ONE backend
    // then receives it as its single entry.
    AnalyticsFacade::SetGlobalData("level", AnalyticsValue(int64_t{3}));
    f.facade->OnStartInitialising();
    EXPECT_EQ(one->globalPairs.size(), 1u);
    AnalyticsFacade::SetGlobalData("level", AnalyticsValue(int64_t{3}));
    EXPECT_EQ(one->globalPairs.size(), 1u) << "the same value changes nothing";
    // The key clashes with the global 3 on purpose: the value that arrives shows whether a merge
    // took place, 3 for the merging backend and 9 for the one told pair by pair.
    const AnalyticsEventData event = Data({{"level", int64_t{9}}, {"x", true}});
    AnalyticsFacade::CustomEvent("e", &event);
    EXPECT_EQ(*merged->events[0].second.Find("level"), AnalyticsValue(int64_t{3})) << "the global value wins";
    EXPECT_EQ(*one->events[0].second.Find("level"), AnalyticsValue(int64_t{9}));
    // Two hand-overs are expected although one event was sent, so the whole map also reaches this
    // backend at a moment other than right before an event.
    EXPECT_EQ(all->setAll, 2);
    EXPECT_EQ(request->events[0].second.Size(), 2u);
    // A removal is passed on as the key with an empty optional, which lets a backend tell it from
    // a changed value.
    AnalyticsFacade::SetGlobalData("level", std::nullopt);
    EXPECT_EQ(one->globalPairs.back(), (std::pair<std::string, std::optional<AnalyticsValue>>{"level", std::nullopt}));
}

TEST(AnalyticsFacade, ABackendThatNeverAnswersIsGivenUpAndItsLateAnswerChangesNothing) {
    Fixture f;
    TestBackend* silent = f.AddBackend("silent", true);
    TestBackend* declining = f.AddBackend("declining", false);
    // This one accepts but withholds its callback, so the facade has something to wait for. The
    // other returns false, which means no callback will come from it.
    silent->answerNow = false;
    declining->answers = false;
    // Given before the start, so the consent arrives as the argument of Initialise, and a single
    // true is recorded.
    UserTrackingFacade::SetUserConsentGiven();
    f.facade->OnStartInitialising();
    EXPECT_FALSE(AnalyticsFacade::_pIsInitialized());
    EXPECT_EQ(silent->consents, std::vector<std::optional<bool>>{true});
    LogCapture logs;
    // These 300 frames are enough for the facade to stop waiting and count itself initialised
    // without the silent backend.
    for (int i = 0; i < 5 * 60; ++i) f.world.Tick();
    EXPECT_TRUE(AnalyticsFacade::_pIsInitialized());
    EXPECT_EQ(f.facade->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_EQ(logs.CountStartingWith("[AnalyticsFacade] Init: Gave up waiting for silent", LogType::Warning), 1);
    silent->pending();
    EXPECT_TRUE(AnalyticsFacade::_pIsInitialized());
    // A backend that was given up is still told about consent changes.
    UserTrackingFacade::SetUserConsentDenied();
    EXPECT_EQ(silent->consents.back(), false);
}

}  // namespace
