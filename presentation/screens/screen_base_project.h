#pragma once
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/core/types.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "presentation/screens/screen_base.h"

namespace platform {
class Canvas;
class CanvasGroup;
}  // namespace platform

namespace VexloEngine {

// The project's screens: ScreenBaseProject<> is the project layer over ScreenBase (a fade-in of
// the main canvas group, the screen-ratio flag, screen-to-canvas conversions), and the game's
// screens derive from ScreenBaseProject<TheScreen>, which keeps one static instance per class:
//
//     class ScreenInGame : public ScreenBaseProject<ScreenInGame> { ... };
//
// registered for scene data with its generic base first:
//
//     ScreenBaseProject<ScreenInGame>::RegisterType("ScreenInGame");
//     platform::Types::Class<ScreenInGame, ScreenBaseProject<ScreenInGame>>("ScreenInGame");
template <typename T = void>
class ScreenBaseProject;

template <>
class ScreenBaseProject<void> : public ScreenBase {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[ScreenBaseProject] ";

    // Setting: the group that fades in when the screen is shown; may be empty.
    platform::Ref<platform::CanvasGroup> _mainCanvasGroup;

    platform::Canvas* _pUiCanvas() const { return _uiCanvas.Get(); }
    // Whether the screen manager's UI camera is no wider than 1.6 : 1.
    static bool _pAdjustForScreenRatio() { return _adjustForScreenRatio; }
    // Whether the screen is the screen manager's current screen.
    static bool IsScreenOnTop(const ScreenBase* screen);
    static bool ScreenToCanvasWorldPoint(platform::Vector2 screenPoint, platform::Vector3& worldPoint,
                                         const platform::Canvas* uiCanvas);
    static bool ScreenToCanvasWorldPoint(platform::Vector2 screenPoint, const platform::Canvas* screenCanvas,
                                         platform::Vector3& worldPoint);

    static void RegisterType();

protected:
    void Awake() override;
    void OnShowScreen() override;
    void Update() override;

private:
    bool _showScreen = false;
    platform::Ref<platform::Canvas> _uiCanvas;
    inline static bool _adjustForScreenRatio = false;
};

template <typename T>
class ScreenBaseProject : public ScreenBaseProject<> {
public:
    // The registered screen of class T; none once a screen of the class is destroyed.
    static T* _pInstance() { return _instance.Get(); }

    // Registers this base, before T (which names it as its base); shortName is T's.
    static void RegisterType(const std::string& shortName) {
        platform::Types::Class<ScreenBaseProject, ScreenBaseProject<>>("ScreenBaseProject`1[" + shortName + "]");
    }

protected:
    void OnRegisterScreen() override {
        ScreenBaseProject<>::OnRegisterScreen();
        _instance = static_cast<T*>(this);
    }
    void OnDestroy() override { _instance.Reset(); }

private:
    inline static platform::Ref<T> _instance;
};

}  // namespace VexloEngine
