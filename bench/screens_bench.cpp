/*
 * Times a popup shown and ended over a main screen, a change of screen on the main flow, and a
 * frame with screens held in their in-tween. Each benchmark sets up its own world with a screen
 * facade on a root object and registers screens as inactive children of that root. This setup
 * stays outside the timed loops, which show, end or tick.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/app_types.h"
#include "platform/core/scene_object.h"
#include "platform/testing/world.h"
#include "platform/text/number_format.h"
#include "presentation/presentation_types.h"
#include "presentation/screens/screen_base.h"
#include "presentation/screens/screen_facade.h"
#include "presentation/screens/screen_tweener.h"

namespace {

using VexloEngine::ScreenBase;
using VexloEngine::ScreenFacade;

// A tweener that never ends, so its screen stays in its in-tween and polls it every frame.
class EndlessTweener : public platform::Behaviour, public VexloEngine::IScreenTweener {
public:
    bool _pIsAutoTweenIn() const override { return true; }
    bool _pIsAutoTweenOut() const override { return true; }
    bool _pIsAutoTweenInBlocking() const override { return true; }
    bool _pIsAutoTweenOutBlocking() const override { return false; }
    bool _pIsTweeningIn() const override { return _in; }
    bool _pIsTweeningOut() const override { return !_in; }
    void BeginAutoTweenIn() override { _in = true; }
    void BeginAutoTweenOut() override { _in = false; }
    // Empty, so even a forced end leaves `_in` set and the tween running.
    void ForceEndTween() override {}

private:
    bool _in = false;
};

// `world` is a member, so it exists before the constructor body registers types and creates
// objects in it.
struct Screens {
    Screens() {
        VexloEngine::RegisterAppTypes();
        VexloEngine::RegisterPresentationTypes();
        root = platform::SceneObject::Create("ScreenFacade");
        facade = root->AddComponent<ScreenFacade>();
    }
    ScreenBase* Add(const std::string& name, int depth, int tweeners = 0) {
        auto* object = platform::SceneObject::Create(name, root->GetTransform());
        // Made inactive first, so that tweeners, screen and depth are all in place before the
        // object is shown.
        object->SetActive(false);
        for (int i = 0; i < tweeners; ++i) object->AddComponent<EndlessTweener>();
        auto* screen = object->AddComponent<ScreenBase>();
        screen->_uiScreenDepth = depth;
        facade->RegisterScreen(screen);
        return screen;
    }
    platform::testing::World world;
    platform::SceneObject* root = nullptr;
    ScreenFacade* facade = nullptr;
};

// A popup shown in a lent flow and ended again, over a main screen.
void BM_PopupShowAndEnd(benchmark::State& state) {
    Screens screens;
    screens.facade->ShowScreen(screens.Add("Game", 0), false, true, nullptr);
    ScreenBase* popup = screens.Add("Popup", 10);
    for (auto _ : state) {
        if (!screens.facade->ShowPopupOverlay(popup, nullptr, nullptr)) state.SkipWithError("refused");
        // Ending the flow brings back the starting state, so the next round can show the same
        // popup again.
        popup->EndFlow();
    }
}
BENCHMARK(BM_PopupShowAndEnd);

// One change of screen on the main flow (an OUT_IN transition that completes at once).
void BM_MainFlowChange(benchmark::State& state) {
    Screens screens;
    ScreenBase* a = screens.Add("A", 0);
    ScreenBase* b = screens.Add("B", 0);
    // Alternates B, A, B and so on, so that no round asks for the screen shown just before.
    bool toA = false;
    for (auto _ : state) {
        screens.facade->ShowScreen(toA ? a : b, true, false, nullptr);
        toA = !toA;
    }
}
BENCHMARK(BM_MainFlowChange);

// A frame with N screens tweening in, each polling two tweeners.
void BM_FrameWithTweeningScreens(benchmark::State& state) {
    Screens screens;
    // Screens are shown directly, not through the facade, so that all of them tween at once; 32
    // screens carry 64 tweeners.
    for (int i = 0; i < state.range(0); ++i)
        screens.Add("S" + platform::text::ToString(i), i, 2)->ShowScreen(nullptr, false, nullptr);
    for (auto _ : state) screens.world.Tick();
}
BENCHMARK(BM_FrameWithTweeningScreens)->Arg(4)->Arg(32);

}  // namespace
