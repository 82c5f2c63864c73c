#pragma once

namespace VexloEngine {

// A component that animates a screen in and out. The screen starts it and then polls it every
// frame; a tweener never calls the screen.
class IScreenTweener {
public:
    virtual ~IScreenTweener() = default;
    virtual bool _pIsAutoTweenIn() const = 0;
    virtual bool _pIsAutoTweenOut() const = 0;
    virtual bool _pIsAutoTweenInBlocking() const = 0;
    virtual bool _pIsAutoTweenOutBlocking() const = 0;
    virtual bool _pIsTweeningIn() const = 0;
    virtual bool _pIsTweeningOut() const = 0;
    virtual void BeginAutoTweenIn() = 0;
    virtual void BeginAutoTweenOut() = 0;
    // Stops counting as tweening at once.
    virtual void ForceEndTween() = 0;
};

}  // namespace VexloEngine
