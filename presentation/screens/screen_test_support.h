/*
 * Supplies the fixture that the screen tests build on: a world, a captured platform log, a screen
 * manager and a factory for registered screens. Screens made here write their show and exit events
 * into a shared list of strings, so a test can compare the order of events. A controllable tweener
 * stands in for animation, ending after a set time or on demand.
 */
#pragma once
// Screens, tweeners and a screen manager for the screen tests (header-only).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/app_types.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/testing/world.h"
#include "presentation/presentation_types.h"
#include "presentation/screens/screen_base.h"
#include "presentation/screens/screen_facade.h"
#include "presentation/screens/screen_flow.h"
#include "presentation/screens/screen_tweener.h"

namespace VexloEngine::testing {

// A tweener that runs for a number of seconds of game time (or, with a negative length, until
// Finish is called).
class TestTweener : public platform::Behaviour, public IScreenTweener {
public:
    bool autoIn = true, autoOut = true, blockingIn = true, blockingOut = true;
    float inSeconds = -1.0f, outSeconds = -1.0f;
    // Counts tweens in both directions, so one in and one out give 2.
    int begins = 0;

    bool _pIsAutoTweenIn() const override { return autoIn; }
    bool _pIsAutoTweenOut() const override { return autoOut; }
    bool _pIsAutoTweenInBlocking() const override { return blockingIn; }
    bool _pIsAutoTweenOutBlocking() const override { return blockingOut; }
    bool _pIsTweeningIn() const override { return _state == 1; }
    bool _pIsTweeningOut() const override { return _state == 2; }
    void BeginAutoTweenIn() override { Begin(1, inSeconds); }
    void BeginAutoTweenOut() override { Begin(2, outSeconds); }
    void ForceEndTween() override { _state = 0; }
    void Finish() { _state = 0; }

protected:
    void Update() override {
        // A negative length is never counted down, so such a tween ends only through Finish or
        // ForceEndTween.
        if (_state == 0 || _remaining < 0.0f) return;
        _remaining -= platform::Time::DeltaTime();
        // The small tolerance absorbs rounding from repeated subtraction, which could otherwise
        // leave a tiny remainder and cost an extra frame. The state is cleared in the same update,
        // so a countdown that drops below zero is not taken for an endless tween.
        if (_remaining <= 1e-4f) _state = 0;
    }

private:
    void Begin(int state, float seconds) {
        ++begins;
        _state = state;
        _remaining = seconds;
    }
    // 0 is idle, 1 is tweening in and 2 is tweening out; a single value means the two directions
    // cannot run at once.
    int _state = 0;
    float _remaining = -1.0f;
};

// A screen manager with its screens, and a log of what the screens did.
class ScreenTest : public ::testing::Test {
protected:
    ScreenTest() {
        // Both sets of types are registered before the first component is added.
        RegisterAppTypes();
        RegisterPresentationTypes();
        facadeObject = platform::SceneObject::Create("ScreenFacade");
        facade = facadeObject->AddComponent<ScreenFacade>();
    }

    struct TweenSpec {
        bool autoIn = true, autoOut = true;
        float inSeconds = -1.0f, outSeconds = -1.0f;
        bool blockingIn = true, blockingOut = true;
    };
    // Tween specs: in only, out only (negative seconds: until Finish).
    static TweenSpec In(float seconds = -1.0f, bool blocking = true) {
        // The values follow the member order of TweenSpec, so reordering its fields would silently
        // change both helpers. In(0.2f) gives an automatic, blocking tween in of 0.2 seconds and
        // no automatic tween out.
        return {true, false, seconds, -1.0f, blocking, true};
    }
    static TweenSpec Out(float seconds = -1.0f, bool blocking = true) {
        return {false, true, -1.0f, seconds, true, blocking};
    }

    // An inactive, registered screen; its tweeners sit on its object before the screen, so the
    // screen sees a tween end in the frame it ends.
    template <typename T = ScreenBase>
    T* MakeScreen(const std::string& name, int depth = 0, std::vector<TweenSpec> tweens = {}) {
        auto* object = platform::SceneObject::Create(name, facadeObject->GetTransform());
        // Kept inactive while it is put together, so the components are not woken before their
        // settings are in place.
        object->SetActive(false);
        for (const TweenSpec& spec : tweens) {
            auto* tweener = object->AddComponent<TestTweener>();
            tweener->autoIn = spec.autoIn;
            tweener->autoOut = spec.autoOut;
            tweener->inSeconds = spec.inSeconds;
            tweener->outSeconds = spec.outSeconds;
            tweener->blockingIn = spec.blockingIn;
            tweener->blockingOut = spec.blockingOut;
        }
        T* screen = object->template AddComponent<T>();
        screen->_uiScreenDepth = depth;
        // The listeners go on before registration, so any event raised from then on reaches the
        // log.
        Record(screen);
        facade->RegisterScreen(screen);
        return screen;
    }

    static TestTweener* Tweener(ScreenBase* screen, int index = 0) {
        // An index past the last tweener throws instead of reading out of bounds, so a wrong index
        // fails the test clearly.
        return screen->GetComponents<TestTweener>().at(static_cast<std::size_t>(index));
    }

    void Record(ScreenBase* screen) {
        // The name is copied into each listener, so entries such as "Menu.show" keep the name the
        // screen had when it was recorded.
        const std::string name = screen->_pScreenName();
        screen->_pOnShowScreen().Add([this, name] { log.push_back(name + ".show"); });
        screen->_pOnShowComplete().Add([this, name] { log.push_back(name + ".shown"); });
        screen->_pOnExitScreen().Add([this, name] { log.push_back(name + ".exit"); });
        screen->_pOnExitComplete().Add([this, name] { log.push_back(name + ".hidden"); });
    }
    ScreenBase::Action Note(std::string text) {
        // The text is written only when the returned action runs, so a missing entry means the
        // callback was not called.
        return [this, text] { log.push_back(text); };
    }
    std::vector<std::string> TakeLog() {
        std::vector<std::string> taken;
        // Swapping empties the log as it is taken, so the next check sees only later events.
        taken.swap(log);
        return taken;
    }
    const std::shared_ptr<ScreenFlow>& Main() const { return facade->_pMainScreenFlow(); }

    platform::testing::World world;
    LogCapture logCapture;
    platform::SceneObject* facadeObject = nullptr;
    ScreenFacade* facade = nullptr;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

}  // namespace VexloEngine::testing
