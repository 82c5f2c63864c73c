/*
 * Runs the tutorial as a chain of step objects, each started when the one before it finishes.
 * Initialise builds the steps and, unless the saved flag says the tutorial is done, starts the
 * first. A finishing step raises the static finish event, whose subscription leads to
 * OnModuleFinish; that reports the stage, moves the index on and starts the next step or saves
 * completion. The active step pointer drives all of this: Update forwards to it, the gates read
 * it, and a null pointer means that no step runs.
 */
#include "game/tutorial/ftue_controller.h"

#include "app/statics_reset.h"
#include "foundation/core/global_defines.h"
#include "game/money/currency_controller.h"
#include "game/services/project_analytics_facade.h"
#include "game/services/save_manager.h"
#include "game/tutorial/ftue_modules.h"
#include "platform/core/log.h"
#include "platform/core/types.h"
#include "platform/text/composite_format.h"

using GameDefines::GlobalDefines;

// All the work is done within this one call, so OnUpdateInitialising finds the state already at
// FINISHED.
void FtueController::OnStartInitialising() {
    _initialisationState = VexloEngine::InitialisationState::INITIALISING;
    Initialise();
    _initialisationState = VexloEngine::InitialisationState::FINISHED;
}

void FtueController::Initialise() {
    VexloEngine::InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    // The first controller keeps the instance; a later one does not replace it.
    if (!_instance) _instance = this;
    _moduleFinish = platform::ScopedSubscription(_onModuleFinish, [this] { OnModuleFinish(); });
    _ftueModules.clear();
    _ftueModules.push_back(std::make_unique<FtueModulePurchaseWindow>());
    _ftueModules.push_back(std::make_unique<FtueModulePurchaseGate>());
    _ftueModules.push_back(std::make_unique<FtueModuleTapEntrance>());
    _ftueModules.push_back(std::make_unique<FtueModuleTapWindow>());
    // The second window purchase step, at index 4, comes after the window taps and before the
    // panel step that needs the panel open.
    _ftueModules.push_back(std::make_unique<FtueModulePurchaseWindow>());
    _ftueModules.push_back(std::make_unique<FtueModuleBuyUpgrade>());
    _isComplete = SaveManager::LoadField<bool>(GlobalDefines::SK_FTUE_COMPLETE);
    // With no step active, every gate reads as open for a player who has finished the tutorial.
    if (_isComplete) return;
    if (CurrencyController* currency = CurrencyController::_pInstance()) currency->SetStartMoneyForFtue();
    StartFtueModule(_ftueModules[static_cast<std::size_t>(_currentFtueIndex)].get());
}

void FtueController::StartFtueModule(FtueModuleBase* ftueModule) {
    _activeFtueModule = ftueModule;
    if (!ftueModule) return;
    // The finish action captures nothing and only raises the static event, so a step needs no
    // pointer to the controller. The active pointer is set before OnStart, so the gates a step
    // closes there take effect at once.
    ftueModule->OnStart([] { _onModuleFinish.Raise(); });
    if (_onModuleStart.HasSubscribers()) _onModuleStart.Raise();
    platform::Log::Info(platform::text::Format("{0} Started ftue module: {1}", DEBUG_LOG_PREFIX, ftueModule->Name()));
}

void FtueController::OnModuleFinish() {
    // A step dropped by a forced stop cannot move the tutorial on.
    if (!_activeFtueModule) return;
    // Must come before the next step starts, because the stage is worked out from the step that is
    // still active.
    TriggerAnalyticEvent();
    ++_currentFtueIndex;
    if (_currentFtueIndex < static_cast<int>(_ftueModules.size())) {
        StartFtueModule(_ftueModules[static_cast<std::size_t>(_currentFtueIndex)].get());
        return;
    }
    _activeFtueModule = nullptr;
    _isComplete = true;
    SaveManager::SaveField(GlobalDefines::SK_FTUE_COMPLETE, true, true);
    _onFtueComplete.Raise();
}

void FtueController::TriggerAnalyticEvent() {
    const FtueModuleBase* module = _activeFtueModule;
    // The gate step derives from the window step, so it has to be tested first; the window cast
    // would match it too.
    if (dynamic_cast<const FtueModulePurchaseGate*>(module)) {
        ProjectAnalyticsFacade::OnFtueStageCompleted(EFtueStage::PURCHASE_GATE);
    } else if (dynamic_cast<const FtueModulePurchaseWindow*>(module)) {
        // Two steps are window purchases, at index 0 and 4. Only the first one reports, so the six
        // steps give five stage events.
        if (_hasPurchasedWindow) return;
        _hasPurchasedWindow = true;
        ProjectAnalyticsFacade::OnFtueStageCompleted(EFtueStage::PURCHASE_WINDOW);
    } else if (dynamic_cast<const FtueModuleTapEntrance*>(module)) {
        ProjectAnalyticsFacade::OnFtueStageCompleted(EFtueStage::TAP_ENTRANCE);
    } else if (dynamic_cast<const FtueModuleTapWindow*>(module)) {
        ProjectAnalyticsFacade::OnFtueStageCompleted(EFtueStage::TAP_WINDOW);
    } else if (dynamic_cast<const FtueModuleBuyUpgrade*>(module)) {
        ProjectAnalyticsFacade::OnFtueStageCompleted(EFtueStage::UPGRADE_WINDOW);
    }
}

void FtueController::ForceStopFtueModule() {
    // Detach also cancels a finish that is still waiting out its pause. The index and the saved
    // flag stay as they are.
    if (_activeFtueModule) _activeFtueModule->Detach();
    _activeFtueModule = nullptr;
}

void FtueController::Update() {
    if (_activeFtueModule) _activeFtueModule->OnUpdate();
}

void FtueController::OnDestroy() {
    _moduleFinish.Reset();
    // Only the registered instance clears the pointer, so destroying a duplicate leaves the first
    // controller reachable.
    if (_instance.Get() == this) _instance.Reset();
}

void FtueController::ResetStatics() {
    _onModuleFinish.Clear();
    _onModuleStart.Clear();
    _onFtueComplete.Clear();
}

void FtueController::RegisterType() { platform::Types::Class<FtueController, platform::Behaviour>("FtueController"); }
