/*
 * Runs an actor's decisions through stacks of behaviours, one stack per kind, where only the front
 * entry of a stack is updated and those beneath it wait paused. Behaviours are borrowed from
 * BehavePool and handed back after Shutdown, so the stacks hold plain pointers. Initialise has to
 * run first: until it sets _hasStacks, pushing, popping and removing do nothing. FixedUpdate
 * caches the owner's position and the facts about the target, which Update and the behaviours then
 * work from. Scripted walks use the MOVE stack and share one VcsInfo.
 */
#include "actor/brain/brain_actor.h"

#include <algorithm>

#include "actor/actors/actor_data.h"
#include "actor/actors/actor_logic.h"
#include "actor/actors/actor_visual.h"
#include "actor/behaviours/behave_base.h"
#include "actor/behaviours/behave_core.h"
#include "actor/blueprints/data_blueprint.h"
#include "actor/knowledge/knowledge_system.h"
#include "actor/paths/vcs_behaviours.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/text/number_format.h"

namespace VexloActor {

using platform::Log;
using platform::Vector3;

namespace {
std::string KindName(int kind) { return platform::ToString(static_cast<eBType>(kind)); }
// This has to hold before a kind is used as an index into _behaviour or _defaultBehaviours.
bool IsStack(eBType type) { return static_cast<int>(type) >= 0 && static_cast<int>(type) < kNumStacks; }
}  // namespace

// Only stores its arguments and resets the target. The blueprint may be null, in which case
// PopulateDataFromBlurprint leaves the settings alone.
BrainActorBase::BrainActorBase(ActorLogicBase* actorOwner, DataBlueprints::DataBlueprint* bp)
    : _blueprint(bp), _ownerActor(actorOwner) {
    _targetInfo.Reset();
}

BrainActorBase::~BrainActorBase() {
    // Behaviours go back to the pool rather than pointing at a brain that is gone; the owner is
    // being destroyed, so they give it no more orders as they shut down.
    _ownerActor.Reset();
    if (_hasStacks) RemoveBehaviour(eBType::NUM_BTYPE);
}

// Gives a moving or standing flag rather than a ratio: speeds of 0.2 and 8 both return 1.
float BrainActorBase::_pSpeedNormalised() const {
    if (!_ownerActor) return 0.0f;
    return _ownerActor->_pSpeed() > 0.0f ? 1.0f : 0.0f;
}

float BrainActorBase::_pTimeSinceTargetAssigned() const {
    return _pHasTarget() ? platform::Time::GameTime() - _targetInfo._timeTargetAssigned : 0.0f;
}

bool BrainActorBase::_pIsMoving() const { return _ownerActor && _ownerActor->_pIsMoving(); }

// When a different target is held, its data is dropped and the new id is resolved at once. With no
// target held only the id is stored, and the next UpdateTarget looks the actor up.
void BrainActorBase::_pIdActorBestTarget(int32_t id) {
    _idActorBestTarget = id;
    if (_targetInfo._actorTarget && _targetInfo._actorTarget->_pIdActor() != id) {
        _targetInfo.Reset();
        _targetInfo._timeTargetAssigned = platform::Time::GameTime();
        // Lowered so that UpdateTarget treats whatever it finds as a fresh target and fills in its
        // details right away.
        _hadTarget = false;
        UpdateTarget();
    }
}

// Only front entries are asked, so a paused behaviour further down has no say over orientation.
bool BrainActorBase::_pBehaveControllingOrientation() const {
    for (const auto& stack : _behaviour)
        if (!stack.empty() && stack.front()->_pBehaviourControllingOrientation()) return true;
    return false;
}

// ---- Life cycle ---------------------------------------------------------------------------

void BrainActorBase::Initialise() {
    // The order below matters. InitialiseBehaviours wipes the defaults that the blueprint then
    // fills in, the blueprint can name the knowledge class that is created next, and the defaults
    // are pushed once all of that is in place. Updates are switched on last.
    StopAllMovement(false);
    InitialiseBehaviours();
    PopulateDataFromBlurprint();
    CreateAndInitialiseKnowledge();
    RevertToDefaultBehaviours(eBType::NUM_BTYPE);
    _pShouldUpdate(true);
}

void BrainActorBase::InitialiseBehaviours() {
    for (auto& stack : _behaviour) stack.clear();
    // From here on the push, pop and remove calls take effect instead of returning early.
    _hasStacks = true;
    _defaultBehaviours.fill(eBehaviourCore::NONE);
}

void BrainActorBase::PopulateDataFromBlurprint() {
    if (!_blueprint) return;
    float range = 0.0f;
    // A parameter missing from the blueprint leaves the current setting in place, here and for the
    // knowledge class below.
    if (_blueprint->TryGetFloat(BPPARAM_ARRIVAL_RANGE, range)) _arrivalRange = range;
    const std::pair<const std::string*, eBType> defaults[] = {{&BPPARAM_BEHAVE_DEFAULT_ROOT, eBType::ROOT},
                                                              {&BPPARAM_BEHAVE_DEFAULT_MOVE, eBType::MOVE},
                                                              {&BPPARAM_BEHAVE_DEFAULT_ATTACK, eBType::ATTACK},
                                                              {&BPPARAM_BEHAVE_DEFAULT_MISC, eBType::MISC}};
    for (const auto& [key, type] : defaults) {
        std::string name;
        if (!_blueprint->TryGetString(*key, name)) continue;
        // An empty text is turned into "NONE" so that it clears the default without the
        // unknown-name warning. A missing parameter leaves the NONE set by InitialiseBehaviours.
        _defaultBehaviours[static_cast<std::size_t>(type)] = GetBehaviourEnumFromNameString(name.empty() ? "NONE" : name);
    }
    std::string knowledge;
    if (_blueprint->TryGetString(BPPARAM_KNOWLEDGE_SYS, knowledge) && !knowledge.empty())
        _knowledgeSysClassName = knowledge;
}

void BrainActorBase::CreateAndInitialiseKnowledge() {
    // An existing knowledge system is kept, so a repeated Initialise does not replace it or
    // initialise it again.
    if (_knowledgeSysClassName.empty() || _knowledgeSystem) return;
    _knowledgeSystem = KnowledgeSystem::KnowledgeSystemRegistry::Create(_knowledgeSysClassName);
    if (!_knowledgeSystem) {
        Log::Warning(DEBUG_LOG_PREFIX + "CreateAndInitialiseKnowledge - knowledge sys class type can not be found: " +
                     _knowledgeSysClassName);
        // The brain carries on without knowledge, which is why the other methods test
        // _knowledgeSystem before using it.
        return;
    }
    _knowledgeSystem->Initialise(_ownerActor.Get(), this);
}

// The knowledge is emptied but its system stays, and the table of defaults is untouched, so
// RevertToDefaultBehaviours can refill the stacks later. Updates remain off until
// _pShouldUpdate(true).
void BrainActorBase::OnOwnerDeath() {
    if (_knowledgeSystem) _knowledgeSystem->ClearAllKnowledge();
    _pShouldUpdate(false);
    StopAllMovement(false);
    RemoveBehaviour(eBType::NUM_BTYPE);
}

void BrainActorBase::ShutDown() {
    _pShouldUpdate(false);
    RemoveBehaviour(eBType::NUM_BTYPE);
}

void BrainActorBase::Kill() {
    if (_knowledgeSystem) _knowledgeSystem->Shutdown();
    RemoveBehaviour(eBType::NUM_BTYPE);
    // Reset after the behaviours are removed, so their Shutdown still runs with the last target
    // data in place.
    _targetInfo.Reset();
}

// ---- Per frame ----------------------------------------------------------------------------

void BrainActorBase::Update() {
    if (!_ownerActor || !_pShouldUpdate()) return;
    if (_knowledgeSystem) _knowledgeSystem->Update();
    // Compares squares to avoid a root: with a range of 2, an offset of (1, 0, 1) gives 2 < 4 and
    // counts as arrived. _ourPos is the position cached by FixedUpdate, not a live reading.
    _isAtDestination = (_destinationPos - _ourPos).SqrMagnitude() < _arrivalRange * _arrivalRange;
    // Facing along the movement is set before the behaviours run, so a front behaviour that turns
    // the owner has the later word.
    UpdateDefaultLookDirection();
    // Checked before the behaviours run, so a target that has died or gone is dealt with first.
    UpdateTarget();
    // The loop goes over the stacks and keeps no iterator into one, so a behaviour that pushes or
    // pops during its own update does not upset the iteration.
    for (auto& stack : _behaviour)
        if (!stack.empty()) stack.front()->Update();
    UpdateAttacks();
}

void BrainActorBase::UpdateDefaultLookDirection() {
    // Relies on the caller for the owner check, which Update makes before calling.
    if (_pShouldUpdate() && _ownerActor->_pIsMoving()) _ownerActor->_pForward(_ownerActor->_pVelocity().Normalized());
}

void BrainActorBase::UpdateTarget() {
    if (!_pShouldUpdate()) return;
    // An id of -1 stands for no chosen target. Any other id is looked up again on each call rather
    // than trusting the stored pointer, so an actor that can no longer be found gives null.
    if (_idActorBestTarget != -1) {
        ActorLogicBase* target = nullptr;
        ActorDataBase::FindActor(_idActorBestTarget, target);
        _targetInfo._actorTarget = target;
        // The setter may call this method again, but with the id at -1 the nested call skips the
        // lookup, so the recursion ends there.
        if (!target || !target->_pIsAlive()) _pIdActorBestTarget(-1);
    }
    // Fills the details only when a target has just appeared, so behaviours need not wait for the
    // next FixedUpdate. After that FixedUpdate keeps them current.
    if (!_hadTarget && _pHasTarget()) UpdateTargetInfo();
    _hadTarget = _pHasTarget();
}

void BrainActorBase::FixedUpdate() {
    if (!_pShouldUpdate()) return;
    if (_ownerActor) {
        // These copies keep their last values when the owner is gone. The arrival tests in Update
        // and IssueMoveOrder read _ourPos.
        _ourTargetPos = _ownerActor->_pTargetPos();
        _ourPos = _ownerActor->_pPosition();
        _ourForward = _ownerActor->_pForward();
    }
    // Done after the owner's copies and before the behaviours, so their FixedUpdate sees target
    // data from this same step.
    UpdateTargetInfo();
    for (auto& stack : _behaviour)
        if (!stack.empty()) stack.front()->FixedUpdate();
}

void BrainActorBase::LateUpdate() {
    if (!_pShouldUpdate()) return;
    for (auto& stack : _behaviour)
        if (!stack.empty()) stack.front()->LateUpdate();
}

void BrainActorBase::UpdateTargetInfo() {
    if (!_pShouldUpdate() || !_pHasTarget() || !_ownerActor) return;
    ActorLogicBase* target = _targetInfo._actorTarget.Get();
    ActorVisualBase* visual = target->_pActorVisual();
    _targetInfo._fullyOnScreen = visual && visual->_pIsInCameraViewFull();
    _targetInfo._dummyTarget = ActorDummyTarget::DoesActorIdBelongToDummyTarget(target->_pIdActor());
    // _moveDir holds the raw velocity until the speed has been taken from it, so the three steps
    // cannot be swapped. A velocity of (3, 0, 4) gives speed 5 and direction (0.6, 0, 0.8).
    _targetInfo._moveDir = target->_pVelocity();
    _targetInfo._speed = _targetInfo._moveDir.Magnitude();
    _targetInfo._moveDir = _targetInfo._moveDir.Normalized();
    _targetInfo._positionFloor = target->_pPosition();
    _targetInfo._positionTarget = target->_pTargetPos();
    _targetInfo._forward = target->_pForward();
    // Stays an unnormalised offset until the flat direction and the distance have been derived. An
    // offset of (3, 12, 4) gives a flat direction of (0.6, 0, 0.8) and a distance of 13, and only
    // then is it scaled to length 1.
    _targetInfo._dirToTarget = _targetInfo._positionTarget - _ownerActor->_pLookOrigin();
    Vector3 flat = _targetInfo._dirToTarget;
    flat.y = 0.0f;
    _targetInfo._dirToTargetFlat = flat.Normalized();
    _targetInfo._distToTarget = _targetInfo._dirToTarget.Magnitude();
    _targetInfo._dirToTarget = _targetInfo._dirToTarget.Normalized();
    // Cleared first, so a target the knowledge system has no entry for does not keep the numbers
    // of an earlier one.
    _targetInfo._knowledgeProjectData = 0;
    _targetInfo._threatValue = 0.0f;
    if (_knowledgeSystem) {
        if (const auto* k = _knowledgeSystem->GetKnowledgeFromTargetId(target->_pIdActor())) {
            _targetInfo._knowledgeProjectData = k->_projectData;
            _targetInfo._threatValue = k->_threatValue;
        }
    }
}

// ---- Movement -----------------------------------------------------------------------------

bool BrainActorBase::IssueMoveOrder(Vector3 dest, float speedNorm) {
    // A missing or dead owner refuses the order and leaves the old destination unchanged.
    if (!_ownerActor || !_ownerActor->_pIsAlive()) return false;
    _destinationPos = dest;
    // Worked out at once, so code that asks before the next Update gets an answer for the new
    // destination. Both fields stay changed even if the owner then returns false.
    _isAtDestination = (dest - _ourPos).SqrMagnitude() <= _arrivalRange * _arrivalRange;
    return _ownerActor->OnBrainGivenDestination(dest, speedNorm);
}

void BrainActorBase::StopAllMovement(bool) {
    if (!_ownerActor || !_ownerActor->_pIsAlive()) return;
    _ownerActor->StopAllMovement();
    // The destination moves to where the owner stands, otherwise the next Update would measure
    // against the abandoned one and clear the arrived flag.
    _destinationPos = _ownerActor->_pPosition();
    _isAtDestination = true;
}

// ---- Behaviour stacks ---------------------------------------------------------------------

int32_t BrainActorBase::GetBehaviourEnumFromNameString(const std::string& name) {
    // Matching is exact and case-sensitive, so blueprint text has to use these spellings as they
    // stand, "MOVE_TO_POSIITON" included.
    static const std::pair<const char*, int32_t> names[] = {
        {"NONE", eBehaviourCore::NONE},
        {"ATTACK_RANGED_CORE", eBehaviourCore::ATTACK_RANGED_CORE},
        {"MOVE_WITHIN_RANGE", eBehaviourCore::MOVE_WITHIN_RANGE},
        {"MOVE_TO_TARGET", eBehaviourCore::MOVE_TO_TARGET},
        {"ATTACK_MELEE_CORE", eBehaviourCore::ATTACK_MELEE_CORE},
        {"MOVE_TO_POSIITON", eBehaviourCore::MOVE_TO_POSIITON},
        {"VCS_AT_NODE_DEFAULT", eBehaviourCore::VCS_AT_NODE_DEFAULT},
        {"VCS_TRAVERS_LINK_DEFAULT", eBehaviourCore::VCS_TRAVERS_LINK_DEFAULT},
        {"VCS_TRAVERS_LINK_WAIT_ON_THREAT", eBehaviourCore::VCS_TRAVERS_LINK_WAIT_ON_THREAT},
        {"RETURN_HOME", eBehaviourCore::RETURN_HOME}};
    for (const auto& [text, value] : names)
        if (name == text) return value;
    Log::Warning(DEBUG_LOG_PREFIX + "GetBehaviourEnumFromNameString - enum entry not found: " + name);
    // A misspelt default therefore leaves its stack without a default behaviour instead of
    // stopping the initialisation.
    return eBehaviourCore::NONE;
}

void BrainActorBase::CreateBehaviour(int32_t behaviour, std::unique_ptr<BehaveBase>& newBehaviour) {
    // A new behaviour needs a case here and, to be usable as a blueprint default, an entry in the
    // name table above.
    switch (behaviour) {
        case eBehaviourCore::ATTACK_RANGED_CORE: newBehaviour = std::make_unique<BehaveAttackRangedCore>(); break;
        case eBehaviourCore::MOVE_WITHIN_RANGE: newBehaviour = std::make_unique<BehaveMoveWithinRange>(); break;
        case eBehaviourCore::MOVE_TO_TARGET: newBehaviour = std::make_unique<BehaveMoveToTarget>(); break;
        case eBehaviourCore::ATTACK_MELEE_CORE: newBehaviour = std::make_unique<BehaveAttackMeleeCore>(); break;
        case eBehaviourCore::MOVE_TO_POSIITON: newBehaviour = std::make_unique<BehaveMoveToPosition>(); break;
        case eBehaviourCore::VCS_AT_NODE_DEFAULT: newBehaviour = std::make_unique<VCSBehaveAtNodeDefault>(); break;
        case eBehaviourCore::VCS_TRAVERS_LINK_DEFAULT:
            newBehaviour = std::make_unique<VCSBehaveTraverseLinkDefault>();
            break;
        case eBehaviourCore::VCS_TRAVERS_LINK_WAIT_ON_THREAT:
            newBehaviour = std::make_unique<VCSBehaveTraverseLinkWaitOnThreat>();
            break;
        case eBehaviourCore::RETURN_HOME: newBehaviour = std::make_unique<BehaveReturnHome>(); break;
        default:
            // newBehaviour is not assigned on this path, so the caller has to check it.
            Log::Error(DEBUG_LOG_PREFIX + "CreateBehaviour - ERROR, unknown Behaviour type: " +
                       platform::text::ToString(behaviour));
    }
}

BehaveBase* BrainActorBase::PushBehaviour(int32_t behaviour, eBType type, bool replace, const BehaveInitData& initData) {
    if (type == eBType::NUM_BTYPE) {
        Log::Warning(DEBUG_LOG_PREFIX +
                     "PushBehaviour - not type was specified so we dont know which list to add the new behaviour to, "
                     "nothing will be done. behaviour: " +
                     platform::text::ToString(behaviour));
        return nullptr;
    }
    if (!_hasStacks || !IsStack(type)) return nullptr;
    // NONE empties the stack and USE_DEFAULT restores its default. Both return null although they
    // did their work, so null does not always mean failure.
    if (behaviour == eBehaviourCore::NONE) {
        RemoveBehaviour(type);
        return nullptr;
    }
    if (behaviour == eBehaviourCore::USE_DEFAULT) {
        RevertToDefaultBehaviours(type);
        return nullptr;
    }
    // Refuses a behaviour that is already at the front of any stack, not just the requested one,
    // and even when replace is set. Paused entries below a front are not compared.
    for (int kind = 0; kind < kNumStacks; ++kind) {
        const auto& stack = _behaviour[static_cast<std::size_t>(kind)];
        if (!stack.empty() && stack.front()->_pBehaviourType() == behaviour) {
            Log::Info(DEBUG_LOG_PREFIX +
                      "PushBehaviour - Behaviour not added because we already have one of that kind running. Behaviour "
                      "Requested: " +
                      platform::text::ToString(behaviour) + ", Type Requested: " + KindName(static_cast<int>(type)) +
                      ", Type Already Running: " + KindName(kind));
            return nullptr;
        }
    }
    auto& stack = _behaviour[static_cast<std::size_t>(type)];
    // Popping wakes the entry below, and the next line pauses it again. With A above B, replacing
    // by C pops A, unpauses and then pauses B, and ends with C above B.
    if (replace && !stack.empty()) PopBehaviour(stack.front()->_pBehaviourType(), type);
    if (!stack.empty()) stack.front()->Pause();
    BehaveBase* b = nullptr;
    if (!BehavePool::_pInstance().GetBehaviour(behaviour, b, this) || !b) return nullptr;
    // The owner is set before InitialiseData, so the behaviour can reach its brain while it sets
    // itself up.
    b->_pOwnerBrain(this);
    b->InitialiseData(initData);
    b->_pBType(type);
    // Inserted last, so GetCurrentBehaviourOfType does not return the new behaviour during its
    // InitialiseData. The overload taking a pointer inserts it first.
    stack.insert(stack.begin(), b);
    return b;
}

BehaveBase* BrainActorBase::PushBehaviour(BehaveBase* behaviour, eBType type, bool replace,
                                          const BehaveInitData& initData) {
    if (!behaviour) return nullptr;
    if (type == eBType::NUM_BTYPE || !IsStack(type)) {
        Log::Warning(DEBUG_LOG_PREFIX +
                     "PushBehaviour - not type was specified so we dont know which list to add the new behaviour to, "
                     "nothing will be done. behaviour: " +
                     platform::text::ToString(behaviour->_pBehaviourType()));
        return nullptr;
    }
    if (!_hasStacks) return nullptr;
    auto& stack = _behaviour[static_cast<std::size_t>(type)];
    if (replace && !stack.empty()) PopBehaviour(stack.front()->_pBehaviourType(), type);
    // Where the overload taking an id refuses a kind already at the front, this one pops the
    // running instance and lets the given one take over. NUM_BTYPE makes the search cover all
    // stacks.
    PopBehaviour(behaviour->_pBehaviourType(), eBType::NUM_BTYPE);
    if (!stack.empty()) stack.front()->Pause();
    behaviour->_pOwnerBrain(this);
    stack.insert(stack.begin(), behaviour);
    behaviour->_pBType(type);
    // Runs after insertion and after the kind is set, so the behaviour can already find itself in
    // its stack.
    behaviour->InitialiseData(initData);
    return behaviour;
}

// Only a front entry can be popped. A behaviour buried under another is not found and the result
// is null.
BehaveBase* BrainActorBase::PopBehaviour(int32_t behaviour, eBType type) {
    if (!_hasStacks) return nullptr;
    std::vector<BehaveBase*>* stack = nullptr;
    // NUM_BTYPE searches the stacks in order and takes the first whose front matches, so at most
    // one entry is popped per call.
    if (type == eBType::NUM_BTYPE) {
        for (auto& s : _behaviour)
            if (!s.empty() && s.front()->_pBehaviourType() == behaviour) {
                stack = &s;
                break;
            }
    } else if (IsStack(type)) {
        auto& s = _behaviour[static_cast<std::size_t>(type)];
        if (!s.empty() && s.front()->_pBehaviourType() == behaviour) stack = &s;
    }
    if (!stack) return nullptr;
    BehaveBase* top = stack->front();
    // Shut down while still at the front, then unlinked, and only then given back to the pool, so
    // the stack does not refer to a behaviour the pool may hand out again.
    top->Shutdown();
    stack->erase(stack->begin());
    BehavePool::_pInstance().FreeBehaviour(top->_pBehaviourType(), top->_pIdBehave());
    if (!stack->empty()) stack->front()->UnPause();
    // The pool already has this behaviour back, so the pointer shows that something was popped
    // rather than giving the caller ownership.
    return top;
}

void BrainActorBase::RemoveBehaviour(eBType type) {
    if (!_hasStacks) return;
    for (int kind = 0; kind < kNumStacks; ++kind) {
        if (type != eBType::NUM_BTYPE && static_cast<int>(type) != kind) continue;
        auto& stack = _behaviour[static_cast<std::size_t>(kind)];
        // Goes from the oldest entry to the front one, and nothing is unpaused because the whole
        // stack is going. The stack is cleared only after the loop, since the iterators still walk
        // it.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            (*it)->Shutdown();
            BehavePool::_pInstance().FreeBehaviour((*it)->_pBehaviourType(), (*it)->_pIdBehave());
        }
        stack.clear();
    }
}

void BrainActorBase::RevertToDefaultBehaviours(eBType type) {
    if (!_hasStacks) return;
    for (int kind = 0; kind < kNumStacks; ++kind) {
        if (type != eBType::NUM_BTYPE && static_cast<int>(type) != kind) continue;
        const auto& stack = _behaviour[static_cast<std::size_t>(kind)];
        const int32_t def = _defaultBehaviours[static_cast<std::size_t>(kind)];
        // A default already at the front is left running instead of being restarted, together with
        // anything paused beneath it.
        if (!stack.empty() && stack.front()->_pBehaviourType() == def) continue;
        // The whole stack goes, not just its front, so no paused behaviour is left under the
        // default.
        if (!stack.empty()) RemoveBehaviour(static_cast<eBType>(kind));
        // The push can still be refused if the same behaviour leads another stack, which leaves
        // this one empty. The name table has no USE_DEFAULT entry, so a default read from a
        // blueprint cannot send PushBehaviour back here.
        if (def != eBehaviourCore::NONE) PushBehaviour(def, static_cast<eBType>(kind), false, {});
    }
}

int32_t BrainActorBase::GetCurrentBehaviourIdFromType(eBType type) const {
    BehaveBase* top = GetCurrentBehaviourOfType(type);
    // An empty stack and a kind outside the range both give 0.
    return top ? top->_pBehaviourType() : 0;
}

BehaveBase* BrainActorBase::GetCurrentBehaviourOfType(eBType type) const {
    if (!IsStack(type)) return nullptr;
    const auto& stack = _behaviour[static_cast<std::size_t>(type)];
    return stack.empty() ? nullptr : stack.front();
}

int32_t BrainActorBase::GetDefaultBehaviourOfType(eBType type) const {
    return IsStack(type) ? _defaultBehaviours[static_cast<std::size_t>(type)] : 0;
}

int BrainActorBase::GetBehaviourStackSizeOfType(eBType type) const {
    // Paused entries count as well as the running one.
    return IsStack(type) ? static_cast<int>(_behaviour[static_cast<std::size_t>(type)].size()) : 0;
}

// ---- Scripted walks -----------------------------------------------------------------------

bool BrainActorBase::VogonConstructorScriptEnter(PathNodeGroup* group) {
    if (!_ownerActor || !group) return false;
    // Created once and reused for later walks, because the walk behaviours are handed a plain
    // pointer to it.
    if (!_vcsInfo) _vcsInfo = std::make_unique<VcsInfo>();
    _vcsInfo->Reset();
    _vcsInfo->_group = group;
    _vcsInfo->_isOnVcs = true;
    PathNode* head = group->GetHeadNode();
    _vcsInfo->SetCurrent(head);
    // A walk needs a head node with a behaviour, where 0 means none. Otherwise the state is reset
    // and the owner is not moved.
    if (!head || head->_atNodeBehaviour == 0) {
        _vcsInfo->Reset();
        return false;
    }
    // The owner is placed on the head node before the walk's first behaviour is pushed, so that
    // behaviour starts from there.
    _ownerActor->_pPosition(head->_pWorldPos());
    // Without replace, the current move behaviour is paused underneath and resumes when the walk's
    // behaviour is popped.
    return VogonConstructorScriptPushBehaviour(head->_atNodeBehaviour, false);
}

bool BrainActorBase::VogonConstructorScriptPushBehaviour(int32_t vcsBehave, bool replace) {
    BehaveBase* b = nullptr;
    if (!BehavePool::_pInstance().GetBehaviour(vcsBehave, b, this) || !b) return false;
    if (b->_pIsVcsBehaviour()) {
        // Set before PushBehaviour, which calls InitialiseData. The cast depends on
        // _pIsVcsBehaviour being true only for classes derived from VCSBehaveBase.
        static_cast<VCSBehaveBase*>(b)->_pVcsInfo(_vcsInfo.get());
    } else {
        Log::Warning(DEBUG_LOG_PREFIX +
                     "VogonConstructorScriptPushBehaviour - was are entering a VCScript but are popping a non Vcs "
                     "behaviour this should not happen, Behaviour: " +
                     platform::text::ToString(b->_pBehaviourType()));
    }
    // A behaviour of another sort is still pushed after the warning, only without the walk's
    // state.
    PushBehaviour(b, eBType::MOVE, replace, {});
    return true;
}

void BrainActorBase::VogonConstructorScriptExit() {
    if (!_vcsInfo) return;
    // The node where the walk ended becomes the new home position. It is read before Reset, which
    // clears the walk's state for the next one.
    if (PathNode* current = _vcsInfo->PathNodeCurrent()) _homePosition = current->_pWorldPos();
    _vcsInfo->Reset();
}

// ---- Project brain ------------------------------------------------------------------------

BrainProject::BrainProject(ActorLogicBase* actorOwner, DataBlueprints::DataBlueprint* bp)
    : BrainActorBase(actorOwner, bp) {
    if (actorOwner && !dynamic_cast<ActorLogicProject*>(actorOwner)) {
        const platform::TypeInfo* type = platform::Types::TypeOf(*actorOwner);
        Log::Error(DEBUG_LOG_PREFIX + "Const - trying to create a brain with an incompatable typeclass actor!! Class:" +
                   (type ? type->ShortName() : std::string("ActorLogicBase")));
        // Dropping the owner leaves the brain idle: Update returns at once and move orders are
        // refused. A null owner gets the same result without the error.
        _ownerActor.Reset();
    }
}

// Null when there is no owner or it is of another class, so callers have to check the result.
ActorLogicProject* BrainProject::_pOwnerProject() const { return dynamic_cast<ActorLogicProject*>(_ownerActor.Get()); }

}  // namespace VexloActor
