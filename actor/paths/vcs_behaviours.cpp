/*
 * Runs a scripted walk along a node group as two alternating behaviours, one that travels to the
 * current node and one that stands at it. Both work on the brain's VcsInfo, which holds the
 * current and previous node and the link being walked. On arrival the traverse either pushes the
 * node's own behaviour or picks the next node and walks on; leaving a node picks the next one and
 * pushes the behaviour of the chosen link. When there is no onward node or a push fails, the
 * finished state takes the brain out of the script.
 */
#include "actor/paths/vcs_behaviours.h"

#include "actor/actors/actor_logic.h"
#include "platform/math/random.h"

namespace VexloActor {

using platform::Vector3;

bool VCSBehaveBase::_pShouldUpdate() const {
    return BehaveBase::_pShouldUpdate() && _vcsInfo && _vcsInfo->PathNodeCurrent();
}

void VCSBehaveBase::OnShutdown() {
    // The walk state belongs to the brain, so the pointer is dropped and not deleted. It goes
    // first, so that Unset already runs without a walk.
    _vcsInfo = nullptr;
    Unset();
}

// State 0 is the unset state of both behaviours. Entering it stops the actor, and the next update
// starts over: the stand draws a new time, the traverse reads the node's position again.
void VCSBehaveBase::OnPause() { SwitchToState(0); }

void VCSBehaveBase::Finish() {
    if (_ownerBrain) _ownerBrain->VogonConstructorScriptExit();
    BehaveBase::Finish();
}

// Passing the previous node keeps the walk from turning back: having come from A to B, a B whose
// only link leads to A gives false. On false the walk state and linkBehaviour are left as they
// were.
bool VCSBehaveBase::AdvanceToRandomNextNode(int& linkBehaviour) {
    PathNode* current = _vcsInfo ? _vcsInfo->PathNodeCurrent() : nullptr;
    if (!current || current->GetLinkCount() == 0) return false;
    int link = -1;
    PathNode* next = current->GetRandomNextNodeWithLink(false, _vcsInfo->PathNodePrevious(), link);
    if (!next) return false;
    const NodeLink chosen = current->_nodeLinkData[static_cast<std::size_t>(link)];
    // The node being left becomes the previous one before the new one is set, so the next pick can
    // exclude it.
    _vcsInfo->SetPrevious(current);
    _vcsInfo->SetCurrent(next);
    _vcsInfo->_nodeLinkCurrent = chosen;
    linkBehaviour = chosen._traverseLinkBehaviour;
    return true;
}

// ---- At node ------------------------------------------------------------------------------

void VCSBehaveAtNodeDefault::OnEnterState(int state) {
    switch (static_cast<STATE>(state)) {
        case STATE::VCS_AND_STANDING: {
            const PathNode* node = _pPathNode();
            // Drawn anew on each entry, so repeated stops at one node can differ in length.
            _timeAtNode = node ? platform::Random::Range(node->_stopTimeMin, node->_stopTimeMax) : 0.0f;
            break;
        }
        case STATE::VCS_AND_LEAVENODE: LeaveNode(); break;
        case STATE::VCS_AND_FINISHED: Finish(); break;
        case STATE::VCS_AND_UNSET: StopMoving(); break;
        default: break;
    }
}

// The walk state already names the next node when the link's behaviour is pushed, so that
// behaviour finds its goal in _pPathNode.
void VCSBehaveAtNodeDefault::LeaveNode() {
    int linkBehaviour = 0;
    if (!AdvanceToRandomNextNode(linkBehaviour)) {
        SwitchToState(static_cast<int>(STATE::VCS_AND_FINISHED));
        return;
    }
    BrainActorBase* brain = _ownerBrain;
    if (!brain || !brain->VogonConstructorScriptPushBehaviour(linkBehaviour, true))
        SwitchToState(static_cast<int>(STATE::VCS_AND_FINISHED));
}

void VCSBehaveAtNodeDefault::OnUpdate() {
    CountTimers();
    switch (static_cast<STATE>(_stateCurrent)) {
        case STATE::VCS_AND_UNSET:
            SwitchToState(static_cast<int>(_pPathNode() ? STATE::VCS_AND_STANDING : STATE::VCS_AND_FINISHED));
            break;
        case STATE::VCS_AND_STANDING:
            // With both stop times at 0 the drawn time is 0 and the actor leaves on the first
            // update in this state.
            if (_timerState >= _timeAtNode) SwitchToState(static_cast<int>(STATE::VCS_AND_LEAVENODE));
            break;
        default: break;
    }
}

// ---- Traverse link ------------------------------------------------------------------------

void VCSBehaveTraverseLinkDefault::OnEnterState(int state) {
    switch (static_cast<STATE>(state)) {
        case STATE::VCS_TLD_MOVING:
            // Cleared before the order goes out, because FollowMoveOrder is handed this flag. A
            // walk resumed after a threat comes through here too and gets a new order to the same
            // place.
            _hasMoved = false;
            IssueMove(_moveToPos);
            break;
        case STATE::VCS_TLD_ARRIVEATNODE: FinishLinkTraverse(); break;
        case STATE::VCS_TLD_UNSET:
            // Zero marks that no destination is set; OnUpdate fills it from the current node
            // before it starts to move.
            _moveToPos = Vector3::Zero();
            StopMoving();
            break;
        case STATE::VCS_TLD_FINISHED: Finish(); break;
        case STATE::VCS_TLD_WAITING_ON_THREAT: StopMoving(); break;
        default: break;
    }
}

void VCSBehaveTraverseLinkDefault::FinishLinkTraverse() {
    PathNode* node = _pPathNode();
    if (!node) {
        SwitchToState(static_cast<int>(STATE::VCS_TLD_FINISHED));
        return;
    }
    // The link has been walked to its end. If the walk goes straight on, AdvanceToRandomNextNode
    // sets the next one.
    _vcsInfo->_nodeLinkCurrent.reset();
    if (node->_pShouldStopAtNode()) {
        if (!_ownerBrain || !_ownerBrain->VogonConstructorScriptPushBehaviour(node->_atNodeBehaviour, true))
            SwitchToState(static_cast<int>(STATE::VCS_TLD_FINISHED));
        return;
    }
    int linkBehaviour = 0;
    if (!AdvanceToRandomNextNode(linkBehaviour)) {
        SwitchToState(static_cast<int>(STATE::VCS_TLD_FINISHED));
        return;
    }
    // Back to unset to pick up the new goal: on arrival at x = 4 in a chain 2, 4, 6, the node at 6
    // is now current, and the next update reads its position and moves.
    SwitchToState(static_cast<int>(STATE::VCS_TLD_UNSET));
}

void VCSBehaveTraverseLinkDefault::OnUpdate() {
    CountTimers();
    switch (static_cast<STATE>(_stateCurrent)) {
        case STATE::VCS_TLD_UNSET:
            if (PathNode* node = _pPathNode()) _moveToPos = node->_pWorldPos();
            if (!(_moveToPos == Vector3::Zero())) SwitchToState(static_cast<int>(STATE::VCS_TLD_MOVING));
            break;
        case STATE::VCS_TLD_MOVING:
            // A threat interrupts only a walk still under way; at the destination the arrival is
            // handled first. WaitsOnThreat is false in the default traverse, which therefore
            // ignores targets.
            if (!_ownerBrain->_pIsAtCurrentDestination() && WaitsOnThreat() && _ownerBrain->_pHasTargetValid())
                SwitchToState(static_cast<int>(STATE::VCS_TLD_WAITING_ON_THREAT));
            else
                FollowMoveOrder(_hasMoved, static_cast<int>(STATE::VCS_TLD_MOVING),
                                static_cast<int>(STATE::VCS_TLD_ARRIVEATNODE));
            break;
        case STATE::VCS_TLD_WAITING_ON_THREAT:
            // _moveToPos was kept during the wait, so entering the moving state sends the actor on
            // to the same node.
            if (!_ownerBrain->_pHasTargetValid()) SwitchToState(static_cast<int>(STATE::VCS_TLD_MOVING));
            break;
        default: break;
    }
}

}  // namespace VexloActor
