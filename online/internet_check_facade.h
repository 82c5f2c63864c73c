#pragma once
#include <functional>
#include <string_view>

#include "app/startup/initialisation_object.h"
#include "app/startup/initialisation_state.h"
#include "platform/core/component.h"

namespace VexloEngine {

// Where the application asks whether it is online. It answers at once that it is not, and its
// start-up step finishes at once, so that screens and steps written against it run unchanged.
class InternetCheckFacade : public platform::Behaviour, public InitialisationProxy::ITarget {
public:
    static constexpr std::string_view LOG_TAG = "[InternetCheckFacade] ";

    // Setting, not used.
    float _timeout = 0.0f;

    static bool _pIsReadyForInternetChecks() { return _initState == InitialisationState::FINISHED; }
    static bool _pIsOnline() { return false; }
    static bool _pHasInternetCheckResult() { return true; }
    // Answers false during the call.
    static void RequestInternetCheck(const std::function<void(bool)>& onResult);
    // A step a screen flow can call; nothing to do.
    static void DoRecheckInternetFromFlow() {}

    InitialisationState _pInitialisationState() const override { return _initState; }
    void _pInitialisationState(InitialisationState state) override { _initState = state; }
    void OnStartInitialising() override;
    InitialisationState OnUpdateInitialising() override;

    static float _pStartTime() { return _startTime; }
    static void ResetStatics();
    static void RegisterType();

protected:
    void Awake() override;

private:
    inline static InitialisationState _initState = InitialisationState::WAITING_TO_START;
    inline static float _startTime = 0.0f;
    inline static bool _resetHookInstalled = false;
};

}  // namespace VexloEngine
