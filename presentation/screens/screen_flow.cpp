/*
 * Turns navigation requests into transitions and remembers the screens they leave. The public
 * calls choose the history handling and the stage order, then pass through DoScreenTransition,
 * which retargets, replaces or starts the flow's single transition. The resting screen is cleared
 * when a transition starts and set again by its completion, which raises the change event before
 * running the caller's callback. The flow must be owned by a shared pointer, because starting from
 * no screen calls shared_from_this.
 */
#include "presentation/screens/screen_flow.h"

#include <string>

#include "platform/core/log.h"
#include "platform/gui/gui.h"
#include "platform/gui/gui_style.h"
#include "presentation/screens/screen_base.h"

namespace VexloEngine {

using EStage = ScreenTransition::EStage;

ScreenFlow::ScreenFlow() : _screenTransition(std::make_shared<ScreenTransition>()) { Reset(); }

ScreenBase* ScreenFlow::_pCurrentScreen() const {
    if (_currentScreen) return _currentScreen.Get();
    return _screenTransition->_pCurrentScreen();
}

bool ScreenFlow::_pIsTransitioning() const { return _screenTransition->_pCurrentStage() != EStage::NULL_; }
bool ScreenFlow::_pIsTransitioningIn() const { return _screenTransition->_pCurrentStage() == EStage::IN; }
bool ScreenFlow::_pIsTransitioningOut() const { return _screenTransition->_pCurrentStage() == EStage::OUT; }

void ScreenFlow::ShowScreen(ScreenBase* nextScreen, bool doClearHistory, bool doAddCurrentScreenToHistory,
                            Action onComplete) {
    if (!nextScreen) {
        platform::Log::Error(std::string(LOG_TAG) + "Null nextScreen");
        return;
    }
    // Clearing wins over adding: with both flags set the history ends up empty, without the
    // outgoing screen. The incoming screen chooses the order, and IN_OUT keeps the old one on
    // display while the new one enters.
    DoScreenTransition(doClearHistory, doAddCurrentScreenToHistory && !doClearHistory, nextScreen,
                       nextScreen->_pIsShowPreviousScreenWhileTweeningIn() ? EOrder::IN_OUT : EOrder::OUT_IN,
                       std::move(onComplete));
}

void ScreenFlow::ShowPreviousScreen(Action onComplete) {
    // No screen is rested on during a transition or after ShowNoScreen, so going back then changes
    // nothing, keeps the history and just runs the callback.
    if (!_currentScreen || _screenHistory.empty()) {
        if (onComplete) onComplete();
        return;
    }
    // Destroyed screens in the history are passed over.
    platform::Ref<ScreenBase> previous;
    while (!previous && !_screenHistory.empty()) {
        previous = _screenHistory.back();
        _screenHistory.pop_back();
    }
    if (!previous) {
        platform::Log::Error(std::string(LOG_TAG) + "Null prevScreen");
        return;
    }
    // The screen being left isn't recorded, so going back leaves no way forward. Its own setting
    // picks the order here, not that of the screen returned to.
    DoScreenTransition(false, false, previous,
                       _currentScreen->_pIsShowPreviousScreenWhileTweeningIn() ? EOrder::IN_OUT : EOrder::OUT_IN,
                       std::move(onComplete));
}

void ScreenFlow::ShowNoScreen(bool doClearHistory, bool doAddCurrentScreenToHistory, Action onComplete) {
    DoScreenTransition(doClearHistory, doAddCurrentScreenToHistory && !doClearHistory, nullptr, EOrder::OUT_IN,
                       std::move(onComplete));
}

void ScreenFlow::End(Action onComplete) {
    // The flow owns the transition, which holds this callback until it completes; a shared pointer
    // here would make the flow keep itself alive.
    std::weak_ptr<ScreenFlow> weak = weak_from_this();
    DoScreenTransition(false, true, nullptr, EOrder::OUT_IN, [weak, onComplete = std::move(onComplete)] {
        if (auto self = weak.lock()) self->_onEnd.Raise();
        if (onComplete) onComplete();
    });
}

void ScreenFlow::DoScreenTransition(bool doClearHistory, bool doAddCurrScreenToHistory, ScreenBase* nextScreen,
                                    EOrder transitionOrder, Action onComplete) {
    if (doClearHistory) _screenHistory.clear();
    std::weak_ptr<ScreenFlow> weak = weak_from_this();
    // The new screen is stored before the event is raised, so subscribers that ask the flow for
    // its current screen get the new one.
    Action completion = [weak, next = platform::Ref<ScreenBase>(nextScreen), onComplete = std::move(onComplete)] {
        if (auto self = weak.lock()) {
            self->_currentScreen = next;
            self->_onScreenChanged.Raise();
        }
        if (onComplete) onComplete();
    };

    ScreenTransition& transition = *_screenTransition;
    // The screen a running transition leaves on display becomes the outgoing screen of the new
    // one, so that nothing stays shown outside the flow.
    platform::Ref<ScreenBase> leftOnDisplay;
    bool leftIsNew = false;
    if (transition._pCurrentStage() != EStage::NULL_) {
        const bool outStage = transition._pCurrentStage() == EStage::OUT;
        // The old screen is still leaving and the next has not begun to enter, so swapping the
        // target is enough. The history stays as it is, because the outgoing screen was dealt with
        // when the transition started.
        if (outStage && transition._pOrder() == EOrder::OUT_IN) {
            transition.Modify(nextScreen, std::move(completion));
            return;
        }
        if (outStage) {
            // IN_OUT, second stage: the incoming screen is in; the outgoing one finishes leaving.
            leftOnDisplay = transition._pScreenIn();
            leftIsNew = true;
        } else {
            // A cancelled IN stage of IN_OUT leaves its outgoing screen, whose exit never began.
            if (transition._pOrder() == EOrder::IN_OUT) leftOnDisplay = transition._pScreenOut();
            transition.Cancel();
        }
    }
    if (leftOnDisplay) {
        // Only a screen that had fully taken over goes into the history. One left by a cancelled
        // transition had its turn when that transition began, and would otherwise be entered
        // twice.
        if (leftIsNew && doAddCurrScreenToHistory) _screenHistory.push_back(leftOnDisplay);
        transition.Init(leftOnDisplay, nextScreen, transitionOrder, std::move(completion));
    } else if (_currentScreen) {
        if (doAddCurrScreenToHistory) _screenHistory.push_back(_currentScreen);
        ScreenBase* current = _currentScreen.Get();
        // Cleared before Init because a transition without tweens completes inside that call and
        // sets the new screen; clearing afterwards would wipe it.
        _currentScreen.Reset();
        transition.Init(current, nextScreen, transitionOrder, std::move(completion));
    } else {
        transition.Init(shared_from_this(), nextScreen, std::move(completion));
    }
}

void ScreenFlow::Reset() {
    // Subscribers to the change event are kept, unlike those to the end event.
    _onEnd.Clear();
    _currentScreen.Reset();
    _screenHistory.clear();
    _screenTransition->Reset();
}

void ScreenFlow::DebugRender(float leftX, float topY, float columnWidth, float lineHeight,
                             const platform::GUIStyle* guiStyle) {
    float y = topY;
    auto box = [&](ScreenBase* screen, const char* missing) {
        const platform::Rect rect(leftX, y, columnWidth, lineHeight);
        const std::string text = screen ? screen->_pScreenName() : std::string(missing);
        if (guiStyle)
            platform::GUI::Box(rect, text, *guiStyle);
        else
            platform::GUI::Box(rect, text);
        // With a top of 25 and a line height of 25, the boxes start at 25, 50, 75 and so on.
        y += lineHeight;
    };
    if (_pIsTransitioning()) {
        box(_screenTransition->_pScreenIn(), "");
        box(_screenTransition->_pScreenOut(), "");
    } else {
        box(_currentScreen.Get(), "");
    }
    for (auto it = _screenHistory.rbegin(); it != _screenHistory.rend(); ++it) box(it->Get(), "null");
}

}  // namespace VexloEngine
