/*
 * Declares the tutorial's controller, which owns the steps and gives the rest of the game static
 * access to the running one. Game code asks IsGateClosed before it acts and can listen to the
 * static events for a step's start, a step's finish and the end of the tutorial. The startup
 * sequence begins the work through OnStartInitialising and then polls the initialisation state.
 */
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "app/startup/initialisation_object.h"
#include "app/startup/initialisation_state.h"
#include "game/tutorial/ftue_module_base.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

// The first-run tutorial: runs its six steps one after another, reports each completed stage,
// and stores "FTUE_FINISHED" after the last, so that it never runs again.
class FtueController : public platform::Behaviour, public VexloEngine::InitialisationProxy::ITarget {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[FtueController] ";

    static FtueController* _pInstance() { return _instance.Get(); }
    static bool _pExists() { return static_cast<bool>(_instance); }
    static platform::Event<>& _OnModuleFinish() { return _onModuleFinish; }
    static platform::Event<>& _OnModuleStart() { return _onModuleStart; }
    static platform::Event<>& _OnFtueComplete() { return _onFtueComplete; }
    // The running step's gate, or false when no tutorial step runs.
    template <typename Gate>
    static bool IsGateClosed(Gate gate) {
        // Gate is a pointer to one of the step's const getters:
        // IsGateClosed(&FtueModuleBase::_pIsCameraLocked) asks whether the camera is held. A
        // missing controller or step counts as an open gate, so callers need no check of their
        // own.
        const FtueController* controller = _pInstance();
        const FtueModuleBase* module = controller ? controller->_pActiveFtueModule() : nullptr;
        return module && (module->*gate)();
    }

    bool _pIsFtueActive() const { return _activeFtueModule != nullptr; }
    FtueModuleBase* _pActiveFtueModule() const { return _activeFtueModule; }
    int _pCurrentFtueIndex() const { return _currentFtueIndex; }
    bool _pIsComplete() const { return _isComplete; }
    const std::vector<std::unique_ptr<FtueModuleBase>>& _pFtueModules() const { return _ftueModules; }

    // Makes the given step the active one without changing the index. Null just leaves no step
    // active.
    void StartFtueModule(FtueModuleBase* ftueModule);
    void OnModuleFinish();
    void TriggerAnalyticEvent();
    // Drops the running step without finishing it: its handlers come off and every gate opens.
    void ForceStopFtueModule();
    void Initialise();

    VexloEngine::InitialisationState _pInitialisationState() const override { return _initialisationState; }
    void _pInitialisationState(VexloEngine::InitialisationState state) override { _initialisationState = state; }
    void OnStartInitialising() override;
    VexloEngine::InitialisationState OnUpdateInitialising() override { return _initialisationState; }

    static void RegisterType();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    static void ResetStatics();

    inline static platform::Ref<FtueController> _instance;
    // Static, so subscribers can attach before a controller exists; ResetStatics takes them off
    // again.
    inline static platform::Event<> _onModuleFinish;
    inline static platform::Event<> _onModuleStart;
    inline static platform::Event<> _onFtueComplete;
    inline static bool _resetHookInstalled = false;

    std::vector<std::unique_ptr<FtueModuleBase>> _ftueModules;
    // Points into _ftueModules and owns nothing, so it must not outlive the entry it points to.
    // Null before the start, after the last step and after a forced stop.
    FtueModuleBase* _activeFtueModule = nullptr;
    // Index of the step in _ftueModules; it equals the list's size once the last step has
    // finished.
    int _currentFtueIndex = 0;
    VexloEngine::InitialisationState _initialisationState = VexloEngine::InitialisationState::WAITING_TO_START;
    bool _isComplete = false;
    // Set by the first window purchase, so that the later step of the same type does not report
    // the stage again.
    bool _hasPurchasedWindow = false;
    platform::ScopedSubscription _moduleFinish;
};
