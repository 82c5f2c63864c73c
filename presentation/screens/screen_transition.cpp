/*
 * Runs the switch between two screens as a small state machine. Init starts a stage, BeginStageOut
 * and BeginStageIn send the layers of one screen away or bring them in, and a job counter in
 * _currJobs calls the matching End method once its jobs are done. That End method either begins
 * the other stage or runs _onComplete, depending on _order. Layers found in both screens are
 * listed in _keepLayers before a stage starts and are skipped by both walks. Callbacks handed out
 * carry the value of _generation, so those left over from an earlier run do nothing.
 */
#include "presentation/screens/screen_transition.h"

#include <algorithm>
#include <string>

#include "foundation/core/job_counter.h"
#include "platform/core/log.h"
#include "presentation/screens/screen_base.h"
#include "presentation/screens/screen_flow.h"

namespace VexloEngine {

const platform::EnumTable& PlatformEnumTable(ScreenTransition::EStage*) {
    static const platform::EnumTable table("EStage", {{"NULL", 0}, {"OUT", 1}, {"IN", 2}}, false);
    return table;
}

const platform::EnumTable& PlatformEnumTable(ScreenTransition::EOrder*) {
    static const platform::EnumTable table("EOrder", {{"NULL", 0}, {"OUT_IN", 1}, {"IN_OUT", 2}}, false);
    return table;
}

namespace {
void LogError(const std::string& message) { platform::Log::Error(std::string(ScreenTransition::LOG_TAG) + message); }
}  // namespace

// The action holds a weak pointer and the generation of the moment it was made. If it was made at
// generation 4 and Init has since raised the number to 5, the call is dropped. The transition has
// to be owned by a shared_ptr, or weak_from_this is empty and the action never does anything.
ScreenTransition::Action ScreenTransition::ForThisTransition(void (ScreenTransition::*step)()) {
    return [weak = weak_from_this(), generation = _generation, step] {
        if (auto self = weak.lock(); self && self->_generation == generation) ((*self).*step)();
    };
}

ScreenTransition::Action ScreenTransition::SecondStageUnblocker() {
    return ForThisTransition(&ScreenTransition::UnblockSecondStage);
}

bool ScreenTransition::IsStageLayer(ScreenBase* layer) const {
    return std::find(_keepLayers.begin(), _keepLayers.end(), layer) == _keepLayers.end();
}

// Reset comes before the checks, so a rejected Init still drops the transition that was running,
// and neither its completion nor the new one is called.
void ScreenTransition::Init(ScreenBase* screenOut, ScreenBase* screenIn, EOrder order, Action onComplete) {
    Reset();
    if (!screenOut) {
        LogError("Init: Null screenOut");
        return;
    }
    if (order == EOrder::NULL_) {
        LogError("Init: Unexpected order: " + platform::ToString(order));
        return;
    }
    _screenOut = screenOut;
    _screenIn = screenIn;
    _order = order;
    _screenFlow = screenOut->_pScreenFlow();
    // The kept layers must be known before a stage begins, because IsStageLayer filters the walk
    // by them.
    FindPersistantLayers();
    _onComplete = std::move(onComplete);
    // This comes last because a stage can finish inside the call, in which case onComplete has
    // already run when Init returns.
    if (_order == EOrder::IN_OUT)
        BeginStageIn();
    else
        BeginStageOut();
}

// With no outgoing screen _keepLayers stays empty, so no layer of screenIn is skipped as kept.
// Order OUT_IN makes IN the second stage, which lets EndStageIn go straight to the completion
// instead of starting an OUT stage.
void ScreenTransition::Init(const std::shared_ptr<ScreenFlow>& screenFlow, ScreenBase* screenIn, Action onComplete) {
    Reset();
    _screenFlow = screenFlow;
    _screenIn = screenIn;
    _order = EOrder::OUT_IN;
    _onComplete = std::move(onComplete);
    BeginStageIn();
}

// Layers are matched by identity. With outgoing layers A, B, C and incoming layers B, D the list
// becomes B, so A and C exit and D is shown. If either screen is null nothing is kept.
void ScreenTransition::FindPersistantLayers() {
    _keepLayers.clear();
    if (!_screenIn || !_screenOut) return;
    const auto& incoming = _screenIn->_pLayers();
    for (const auto& layer : _screenOut->_pLayers())
        if (layer && std::find(incoming.begin(), incoming.end(), layer) != incoming.end()) _keepLayers.push_back(layer);
}

void ScreenTransition::BeginStageOut() {
    _currStage = EStage::OUT;
    if (!_screenOut) {
        EndStageOut();
        return;
    }
    auto isStageLayer = [this](ScreenBase* layer) { return IsStageLayer(layer); };
    if (_order == EOrder::OUT_IN) {
        // First stage: each exit blocks the second stage until its soft completion.
        auto jobs = std::make_shared<JobCounter>(ForThisTransition(&ScreenTransition::EndStageOut));
        // Stored before the walk, since a screen that calls BlockSecondStage from within
        // ExitScreen needs _currJobs to be set.
        _currJobs = jobs;
        // The stage holds one job of its own during the walk. Without it, a first layer that
        // blocks and unblocks at once would take the count from 1 back to 0 and end the stage
        // before the next layer was told to exit. It also lets a stage without any layers end at
        // the EndJob below.
        jobs->BeginJob();
        _screenOut->ForEachLayer(
            true, [](ScreenBase* screen) { screen->ExitScreen(true, false, nullptr); }, isStageLayer);
        jobs->EndJob();
        return;
    }
    const std::uint64_t generation = _generation;
    auto jobs = _screenOut->ForEachLayerAsync(
        true, [](ScreenBase* screen, const Action& done) { screen->ExitScreen(true, false, done); },
        ForThisTransition(&ScreenTransition::EndStageOut), isStageLayer);
    // A completion inside the call may have ended this stage or started a newer transition.
    if (_generation == generation && _currStage == EStage::OUT) _currJobs = std::move(jobs);
}

void ScreenTransition::BeginStageIn() {
    _currStage = EStage::IN;
    if (!_screenIn) {
        EndStageIn();
        return;
    }
    std::shared_ptr<ScreenFlow> flow = _screenFlow.lock();
    auto isStageLayer = [this](ScreenBase* layer) { return IsStageLayer(layer); };
    if (_order == EOrder::IN_OUT) {
        auto jobs = std::make_shared<JobCounter>(ForThisTransition(&ScreenTransition::EndStageIn));
        _currJobs = jobs;
        jobs->BeginJob();
        _screenIn->ForEachLayer(
            true, [&flow](ScreenBase* screen) { screen->ShowScreen(flow, true, nullptr); }, isStageLayer);
        jobs->EndJob();
        return;
    }
    // Taken before the walk so that the check after it can tell whether a newer transition has
    // replaced this one. Storing the counter then would overwrite the newer one.
    const std::uint64_t generation = _generation;
    auto jobs = _screenIn->ForEachLayerAsync(
        true,
        [flow](ScreenBase* screen, const Action& done) {
            // A screen that refuses the show (it is in another flow) does not hold the stage.
            if (!screen->ShowScreen(flow, true, done)) done();
        },
        ForThisTransition(&ScreenTransition::EndStageIn), isStageLayer);
    if (_generation == generation && _currStage == EStage::IN) _currJobs = std::move(jobs);
}

void ScreenTransition::EndStageOut() {
    // Stage and counter are cleared first because both branches below may begin a new stage that
    // sets them again.
    _currStage = EStage::NULL_;
    _currJobs.reset();
    if (_order == EOrder::OUT_IN) {
        BeginStageIn();
    } else if (_onComplete) {
        // A copy: the completion may start the next transition, which replaces _onComplete.
        Action complete = _onComplete;
        complete();
    }
}

void ScreenTransition::EndStageIn() {
    _currStage = EStage::NULL_;
    _currJobs.reset();
    if (_order == EOrder::IN_OUT) {
        BeginStageOut();
    } else if (_onComplete) {
        Action complete = _onComplete;
        complete();
    }
}

// Each accepted call needs one UnblockSecondStage. When no transition has been set up, the order
// and the stage are both NULL_ and the first check passes, so it is the empty _currJobs that
// rejects the call.
void ScreenTransition::BlockSecondStage() {
    if (_currStage != _pFirstStage()) {
        LogError("BlockSecondStage: Unexpected stage: " + platform::ToString(_currStage));
    } else if (!_currJobs) {
        LogError("BlockSecondStage: Unexpected call");
    } else {
        _currJobs->BeginJob();
    }
}

// This acts on whichever transition is current. A caller that may outlive its own transition
// should hold the action from SecondStageUnblocker instead.
void ScreenTransition::UnblockSecondStage() {
    if (_currStage != _pFirstStage()) {
        LogError("UnblockSecondStage: Unexpected stage: " + platform::ToString(_currStage));
    } else if (!_currJobs) {
        LogError("UnblockSecondStage: Unexpected call");
    } else {
        // The counter may end the stage and drop itself from _currJobs.
        std::shared_ptr<JobCounter> jobs = _currJobs;
        jobs->EndJob();
    }
}

void ScreenTransition::Modify(ScreenBase* screenIn, Action onComplete) {
    if (_currStage != EStage::OUT) {
        LogError("Can only modify transition in OUT stage!");
        return;
    }
    ModifyScreenIn(screenIn);
    _onComplete = std::move(onComplete);
}

void ScreenTransition::Modify(ScreenBase* screenIn) {
    if (_currStage != EStage::OUT) {
        LogError("Can only modify transition in OUT stage!");
        return;
    }
    ModifyScreenIn(screenIn);
}

void ScreenTransition::ModifyScreenIn(ScreenBase* screenIn) {
    _screenIn = screenIn;
    // A copy, because FindPersistantLayers rebuilds the list. Layers kept for the old target were
    // skipped by the exit walk, so those the new target lacks must exit now. With outgoing A, B,
    // old target B and new target C, B leaves here.
    const std::vector<platform::Ref<ScreenBase>> keptBefore = _keepLayers;
    FindPersistantLayers();
    for (const auto& layer : keptBefore)
        if (layer && IsStageLayer(layer)) layer->ExitScreen(true, false, nullptr);
}

void ScreenTransition::Cancel() {
    if (_currStage != EStage::IN) {
        LogError("Can only cancel transition in IN stage!");
        return;
    }
    CancelStageIn();
}

void ScreenTransition::CancelStageIn() {
    if (_screenIn)
        _screenIn->ForEachLayer(
            true, [](ScreenBase* screen) { screen->CancelShowScreen(); },
            [this](ScreenBase* layer) { return IsStageLayer(layer); });
    _onComplete = nullptr;
    _currStage = EStage::NULL_;
    _currJobs.reset();
    // Stage ends and unblocks still held by the screens no longer match and do nothing from here
    // on.
    ++_generation;
}

void ScreenTransition::Reset() {
    _screenFlow.reset();
    _screenOut.Reset();
    _screenIn.Reset();
    _order = EOrder::NULL_;
    _keepLayers.clear();
    _onComplete = nullptr;
    _currStage = EStage::NULL_;
    _currJobs.reset();
    // The number is raised and not set back to zero, so actions made before the reset cannot match
    // a later transition.
    ++_generation;
}

ScreenTransition::EStage ScreenTransition::_pFirstStage() const {
    switch (_order) {
        case EOrder::OUT_IN: return EStage::OUT;
        case EOrder::IN_OUT: return EStage::IN;
        default: return EStage::NULL_;
    }
}

ScreenTransition::EStage ScreenTransition::_pSecondStage() const {
    switch (_order) {
        case EOrder::OUT_IN: return EStage::IN;
        case EOrder::IN_OUT: return EStage::OUT;
        default: return EStage::NULL_;
    }
}

// For OUT_IN the result is null when no stage is running, while IN_OUT reports the incoming screen
// even then.
ScreenBase* ScreenTransition::_pCurrentScreen() const {
    switch (_order) {
        case EOrder::OUT_IN:
            if (_currStage == EStage::OUT) return _screenOut.Get();
            if (_currStage == EStage::IN) return _screenIn.Get();
            return nullptr;
        case EOrder::IN_OUT: return _screenIn.Get();
        default: return nullptr;
    }
}

}  // namespace VexloEngine
