#pragma once
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "presentation/screens/screen_transition.h"

namespace platform {
struct GUIStyle;
}

namespace VexloEngine {

class ScreenBase;

// A navigation context of the screen manager: the screen it rests on, a history of earlier
// screens (most recent last) and one transition, reused for every change. Flows live in shared
// pointers (the screen manager's pool); screens and callbacks hold them weakly.
class ScreenFlow : public std::enable_shared_from_this<ScreenFlow> {
public:
    static constexpr std::string_view LOG_TAG = "[ScreenFlow] ";
    using Action = std::function<void()>;
    using EOrder = ScreenTransition::EOrder;

    ScreenFlow();

    // The screen rested on, else the transition's current screen.
    ScreenBase* _pCurrentScreen() const;
    ScreenTransition& _pTransitionManager() const { return *_screenTransition; }
    bool _pIsTransitioning() const;
    bool _pIsTransitioningIn() const;
    bool _pIsTransitioningOut() const;
    const std::vector<platform::Ref<ScreenBase>>& _pScreenHistory() const { return _screenHistory; }

    void ShowScreen(ScreenBase* nextScreen, bool doClearHistory, bool doAddCurrentScreenToHistory, Action onComplete);
    void ShowPreviousScreen(Action onComplete);
    void ShowNoScreen(bool doClearHistory, bool doAddCurrentScreenToHistory, Action onComplete);
    // Leaves the current screen; _pOnEnd is raised before onComplete.
    void End(Action onComplete);
    void DoScreenTransition(bool doClearHistory, bool doAddCurrScreenToHistory, ScreenBase* nextScreen,
                            EOrder transitionOrder, Action onComplete);
    // Forgets the end subscribers, the current screen and the history, and resets the transition.
    void Reset();
    // One column of boxes: the screens of a running transition, or the current screen, then the
    // history from the most recent entry.
    void DebugRender(float leftX, float topY, float columnWidth, float lineHeight, const platform::GUIStyle* guiStyle);

    platform::Event<>& _pOnScreenChanged() { return _onScreenChanged; }
    platform::Event<>& _pOnEnd() { return _onEnd; }

private:
    platform::Ref<ScreenBase> _currentScreen;
    std::vector<platform::Ref<ScreenBase>> _screenHistory;
    std::shared_ptr<ScreenTransition> _screenTransition;
    platform::Event<> _onScreenChanged;
    platform::Event<> _onEnd;
};

}  // namespace VexloEngine
