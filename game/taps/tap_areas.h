#pragma once
#include <memory>
#include <string_view>

#include "platform/anim/tween.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "platform/math/vector3.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"

class AreaBase;

// A tap element on an area: its button stores one tap for the area (served one at a time by the
// area's service), with a light haptic pulse, the "POP" sound and a bounce of its mat. Faded and
// not pressable while the area is locked.
class TapBase : public platform::Behaviour {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[TapBase] ";

    // Settings (scene data).
    platform::Ref<platform::Button> _btnTap;
    platform::Ref<platform::CanvasGroup> _elementCanvasGroup;
    platform::Ref<platform::SceneObject> _tapMatObj;

    // Raised after an accepted tap (entrance and ticket windows).
    platform::Event<>& _OnAreaTapped() { return _onAreaTapped; }
    AreaBase* _pArea() const { return _area.Get(); }

    // The tap; bound to the button's click.
    virtual void OnAreaTapped();
    void UpdateLockedState();

    static void RegisterType();

protected:
    void Awake() override;
    void Update() override { UpdateLockedState(); }
    // The subclass's area, looked up above the element.
    virtual AreaBase* FindArea() const = 0;
    // The tap that passed the base feedback: refusal rules, then the stored tap.
    void StoreTap(bool refused, bool raiseTapped);
    static bool IsCameraFocused();
    void BindClick();

    platform::Ref<AreaBase> _area;

private:
    platform::Vector3 _originalMatScale;
    std::shared_ptr<platform::Sequence> _sequence;
    platform::Event<> _onAreaTapped;
    platform::ScopedSubscription _click;
};

class EntranceTapArea : public TapBase {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[EntranceTapArea] ";
    void OnAreaTapped() override;
    static void RegisterType();

protected:
    AreaBase* FindArea() const override;
};

class TicketWindowTapArea : public TapBase {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[TicketWindowTapArea] ";
    void OnAreaTapped() override;
    static void RegisterType();

protected:
    AreaBase* FindArea() const override;
};

class TicketMachineTapArea : public TapBase {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[TicketMachineTapArea] ";
    void OnAreaTapped() override;
    static void RegisterType();

protected:
    AreaBase* FindArea() const override;
};

class LineTapArea : public TapBase {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[LineTapArea] ";
    void OnAreaTapped() override;
    static void RegisterType();

protected:
    AreaBase* FindArea() const override;
};

// Calls the train in; no feedback.
class PlatformTapArea : public TapBase {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[PlatformTapArea] ";
    void OnAreaTapped() override;
    static void RegisterType();

protected:
    void Awake() override;
    AreaBase* FindArea() const override;
};
