// Analytics: one "Upgrade" event through the facade to the Facebook backend, with the internal
// backend's form built and scrambled as its post would be (goal: under 50 us).
#include <benchmark/benchmark.h>

#include "online/analytics/analytics_facade.h"
#include "online/analytics/facebook_analytics_system.h"
#include "online/analytics/internal_analytics_system.h"
#include "online/online_types.h"
#include "platform/core/scene_object.h"
#include "platform/sdk/social_sdk.h"
#include "platform/testing/world.h"

namespace {

using namespace VexloEngine::Analytics;

// Builds a facade with the Facebook backend as its one main event system, waits for it to start,
// then times sending an event through it together with building the internal backend's form.
void BM_UpgradeEventToBothBackends(benchmark::State& state) {
    platform::testing::World world;
    VexloEngine::RegisterOnlineTypes();
    auto* root = platform::SceneObject::Create("Analytics");
    auto* facade = root->AddComponent<AnalyticsFacade>();
    auto* facebook = platform::SceneObject::Create("Facebook");
    facebook->GetTransform()->SetParent(root->GetTransform());
    facebook->AddComponent<AnalyticsSystem_FacebookAnalytics>();
    facade->_mainEventSystems.push_back(facebook);
    // The internal backend is not added to the facade's list; the loop calls its BuildFormData
    // directly, so that the form is measured without a post.
    auto* internal = platform::SceneObject::Create("Internal")->AddComponent<AnalyticsSystem_Internal>();
    facade->OnStartInitialising();
    platform::SocialSdk::Get().Init([] {});
    for (int i = 0; i < 3; ++i) world.Tick();
    // After a skip the timed loop runs no iterations, so no return is needed here.
    if (!AnalyticsFacade::_pIsInitialized()) state.SkipWithError("the facade did not start");
    AnalyticsEventData data;
    data.Set("Area", std::string("TICKET_WINDOW"));
    data.Set("Index", int64_t{0});
    data.Set("Level", int64_t{3});
    // Kept outside the loop so that its storage can be reused from one event to the next.
    std::vector<VexloEngine::FormDataEntry> form;
    for (auto _ : state) {
        AnalyticsFacade::CustomEvent("Upgrade", &data);
        internal->BuildFormData(form, "Upgrade", data);
        benchmark::DoNotOptimize(form.back().value);
    }
}
BENCHMARK(BM_UpgradeEventToBothBackends)->Unit(benchmark::kMicrosecond);

}  // namespace
