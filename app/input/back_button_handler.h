#pragma once
#include <memory>
#include <string_view>

#include "app/switches/boolean_state_requests.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace VexloEngine {

// Turns the device back key (Escape) into one static event whose listeners share a handled
// flag. Any number of parties can switch the key off. One live instance.
class BackButtonHandler : public platform::Behaviour {
public:
    static constexpr std::string_view LOG_TAG = "[BackButtonHandler] ";

    // The flag starts false; the listener that acts on the press sets it.
    using DOnDeviceBackButtonPressed = platform::Event<bool&>;

    static BackButtonHandler* _pInstance() { return _instance.Get(); }
    // Keeps its listeners from one handler to the next.
    static DOnDeviceBackButtonPressed& _pOnDeviceBackButtonPressed();
    // Places (true) or withdraws (false) the source's request to switch the key off.
    static void BlockBackButton(bool wantBlocked, const BooleanStateRequests::Source& source);

    bool _pIsBackButtonDisabled() const { return _isBackButtonDisabled; }

    static void ResetStatics();
    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static void EnsureResetHook();

    inline static platform::Ref<BackButtonHandler> _instance;
    inline static DOnDeviceBackButtonPressed _onDeviceBackButtonPressed;
    inline static bool _resetHookInstalled = false;

    std::unique_ptr<BooleanStateRequests> _backButtonDisableRequests;
    bool _isBackButtonDisabled = false;
};

}  // namespace VexloEngine
