#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/enum_names.h"
#include "platform/core/object.h"

namespace VexloEngine {

class JobCounter;
class ScreenBase;
class ScreenFlow;

// Carries a flow from its outgoing screen (with its layers) to the incoming one in two stages:
// OUT, in which the outgoing screens exit, and IN, in which the incoming ones show. OUT_IN runs
// OUT first; IN_OUT brings the new screen in over the old one. The first stage ends at the soft
// completions of its screens (the screens hold it open through BlockSecondStage), the second at
// their hard completions. Layers both screens have stay on screen throughout.
//
// Each Init or Reset starts a new generation: a stage end, a stage counter or an unblock that
// belongs to an earlier transition leaves the current one untouched.
class ScreenTransition : public std::enable_shared_from_this<ScreenTransition> {
public:
    static constexpr std::string_view LOG_TAG = "[ScreenTransition] ";
    // NULL is a macro in C++, so the empty members are NULL_ (their text is "NULL").
    enum class EStage : int { NULL_ = 0, OUT = 1, IN = 2 };
    enum class EOrder : int { NULL_ = 0, OUT_IN = 1, IN_OUT = 2 };
    friend const platform::EnumTable& PlatformEnumTable(EStage*);
    friend const platform::EnumTable& PlatformEnumTable(EOrder*);
    using Action = std::function<void()>;

    // From a shown screen.
    void Init(ScreenBase* screenOut, ScreenBase* screenIn, EOrder order, Action onComplete);
    // Into screenIn from no screen: order OUT_IN, starting at the IN stage.
    void Init(const std::shared_ptr<ScreenFlow>& screenFlow, ScreenBase* screenIn, Action onComplete);
    // Retargets the transition; only in the OUT stage.
    void Modify(ScreenBase* screenIn, Action onComplete);
    void Modify(ScreenBase* screenIn);
    void ModifyOnComplete(Action onComplete) { _onComplete = std::move(onComplete); }
    // Only in the IN stage: hides the incoming screens at once; no completion runs.
    void Cancel();
    void BlockSecondStage();
    void UnblockSecondStage();
    // UnblockSecondStage for as long as this transition runs (a later one is left alone).
    Action SecondStageUnblocker();
    void Reset();

    void BeginStageOut();
    void EndStageOut();
    void BeginStageIn();
    void EndStageIn();
    void CancelStageIn();
    void ModifyScreenIn(ScreenBase* screenIn);
    void FindPersistantLayers();

    std::shared_ptr<ScreenFlow> _pScreenFlow() const { return _screenFlow.lock(); }
    ScreenBase* _pScreenOut() const { return _screenOut.Get(); }
    ScreenBase* _pScreenIn() const { return _screenIn.Get(); }
    EOrder _pOrder() const { return _order; }
    EStage _pCurrentStage() const { return _currStage; }
    EStage _pFirstStage() const;
    EStage _pSecondStage() const;
    bool _pIsInFirstStage() const { return _currStage == _pFirstStage(); }
    bool _pIsInSecondStage() const { return _currStage == _pSecondStage(); }
    // OUT_IN: the outgoing screen during OUT, the incoming one during IN; IN_OUT: the incoming one.
    ScreenBase* _pCurrentScreen() const;

private:
    // Runs `step` on this transition if it is still the one that made the action.
    Action ForThisTransition(void (ScreenTransition::*step)());
    // Accepts a layer that is not kept.
    bool IsStageLayer(ScreenBase* layer) const;

    std::weak_ptr<ScreenFlow> _screenFlow;
    platform::Ref<ScreenBase> _screenOut;
    platform::Ref<ScreenBase> _screenIn;
    EOrder _order = EOrder::NULL_;
    std::vector<platform::Ref<ScreenBase>> _keepLayers;
    Action _onComplete;
    EStage _currStage = EStage::NULL_;
    std::shared_ptr<JobCounter> _currJobs;
    std::uint64_t _generation = 0;
};

}  // namespace VexloEngine
