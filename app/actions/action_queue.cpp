/*
 * Runs queued actions in order, with _nextNode marking the first node that has not had its turn.
 * DoNextAction moves the mark on and makes the node active; when an action ends while the queue
 * still holds it, SetActionState adjusts the active count, raises the events and applies the
 * remove policy. Actions and listeners may call back into the queue, even to reset it. Code that
 * continues after such a call therefore keeps its node alive by shared ownership and compares
 * _generation to learn whether the queue was reset.
 */
#include "app/actions/action_queue.h"

#include <algorithm>
#include <utility>

#include "app/statics_reset.h"
#include "platform/core/log.h"
#include "platform/text/number_format.h"

namespace VexloEngine {

ActionQueue::ActionQueue() : ActionQueue(std::string(QUEUE_NAME_DEFAULT)) {}

ActionQueue::ActionQueue(std::string name) : _name(std::move(name)) {
    InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    Reset();
}

// One generator serves all queues, which keeps their ids distinct. Resetting a single queue leaves
// it alone, so ids go on counting.
void ActionQueue::ResetStatics() { _sActionIdGenerator.Reset(); }

// Listeners and the remove policy survive. The raised generation tells calls still in progress
// that their node is no longer in the queue.
void ActionQueue::Reset() {
    _nodes.clear();
    _actionGroups.clear();
    _nextNode = 0;
    _numActive = 0;
    ++_generation;
}

int ActionQueue::AddAction(std::function<void()> action, const std::function<void(int)>& onActionAdded,
                           bool isAsyncAction, std::string_view name, GroupKey groupId, EActionStart start) {
    // Returns before an id is drawn, so a missing action leaves no gap in the numbering.
    if (!action) return -1;
    auto node = std::make_shared<Node>();
    node->_actionId = _sActionIdGenerator._pNew();
    node->_action = std::move(action);
    node->_isAsync = isAsyncAction;
    node->_name = name.empty() ? std::string(ACTION_NAME_DEFAULT) : std::string(name);
    const int actionId = node->_actionId;
    // The group keeps the id after the action has ended, until Reset, so lookups by group must
    // cope with ids whose node is gone.
    if (groupId) _actionGroups[groupId].push_back(actionId);
    node->_state = EActionState::WAITING;
    // Kept because node is moved from below. It is only compared, not dereferenced, as
    // onActionAdded may have released the node.
    const Node* added = node.get();
    // NEXT and NOW both insert at the mark, ahead of all waiting nodes: with A started and B
    // waiting, C gives A, C, B.
    if (start == EActionStart::LAST)
        _nodes.push_back(std::move(node));
    else
        _nodes.insert(_nodes.begin() + _nextNode, std::move(node));
    if (onActionAdded) onActionAdded(actionId);
    // Unless onActionAdded took the action out of the queue meanwhile.
    if (start == EActionStart::NOW && _pIsNextAction() && _nodes[_nextNode].get() == added) DoNextAction();
    return actionId;
}

void ActionQueue::DoNextAction() {
    // The caller must have checked _pIsNextAction. The mark moves before the action runs, so a
    // nested DoActions starts the following node and not this one again; the shared pointer keeps
    // the node if it leaves the queue meanwhile.
    const std::shared_ptr<Node> node = _nodes[_nextNode++];
    switch (node->_state) {
        case EActionState::WAITING: {
            // Read before the state changes, because a listener to the start event may already
            // reset the queue.
            const std::uint64_t generation = _generation;
            SetActionState(*node, EActionState::ACTIVE);
            // A copy: the action may end itself (and so release the node's callback) while it runs.
            const std::function<void()> action = node->_action;
            if (action) action();
            // Stays active until OnActionComplete or CancelAction names its id.
            if (node->_isAsync) return;
            // After a reset _numActive is back at 0, and SetActionState would lower it to -1 for
            // this node.
            if (generation == _generation) {
                SetActionState(*node, EActionState::COMPLETE);
            } else {
                // The queue was reset meanwhile: the action ends without touching the new queue.
                node->_state = EActionState::COMPLETE;
                node->_action = nullptr;
            }
            return;
        }
        // Cancelled while others were waiting ahead of it: it only uses up its turn, as its end
        // was already announced.
        case EActionState::CANCELLED: return;
        default:
            platform::Log::Error(_pLogTag() + "Unexpected action state: " + platform::ToString(node->_state));
            return;
    }
}

void ActionQueue::SetActionState(Node& node, EActionState state) {
    // Reporting the same end twice has no effect, so listeners do not hear it again.
    if (node._state == state) return;
    // A waiting action was not counted yet, so cancelling one leaves the number alone.
    if (node._state == EActionState::ACTIVE) --_numActive;
    node._state = state;
    if (state == EActionState::ACTIVE) {
        // Counted before the event, so listeners see the action in _pActiveCount.
        ++_numActive;
        _onActionStarted.Raise(node._actionId);
        return;
    }
    if (state != EActionState::COMPLETE && state != EActionState::CANCELLED) return;

    // Frees whatever the callback captured without waiting for the node to leave the queue.
    node._action = nullptr;
    const std::uint64_t generation = _generation;
    _onActionEnded.Raise(node._actionId);
    // A listener reset the queue: the node is no longer the fresh queue's business.
    if (generation != _generation) return;
    // Cancelled actions that never started need no turn: with nothing else waiting, the queue
    // has ended.
    while (_pIsNextAction() && _nodes[_nextNode]->_state == EActionState::CANCELLED) ++_nextNode;
    if (_pIsAllActionsEnded()) {
        _onAllActionsEnded.Raise();
        if (_removePolicy == EActionRemovePolicy::ON_ALL_ENDED) Reset();
    }
    if (_removePolicy == EActionRemovePolicy::ON_ONE_ENDED) {
        // Searched by address, since listeners may have added or removed nodes and shifted the
        // positions.
        auto it = std::find_if(_nodes.begin(), _nodes.end(),
                               [&](const std::shared_ptr<Node>& held) { return held.get() == &node; });
        if (it == _nodes.end()) return;
        // Removing a node before the mark shifts the rest down. With the mark at 2, erasing
        // position 0 needs a mark of 1 to point at the same next node.
        if (it - _nodes.begin() < _nextNode) --_nextNode;
        _nodes.erase(it);
    }
}

// The pointer is good only while the queue holds the node, so look it up again after anything that
// can end an action.
ActionQueue::Node* ActionQueue::FindNode(int actionId) const {
    for (const std::shared_ptr<Node>& node : _nodes)
        if (node->_actionId == actionId) return node.get();
    return nullptr;
}

void ActionQueue::OnActionComplete(int actionId) {
    Node* node = FindNode(actionId);
    if (!node) {
        platform::Log::Warning(_pLogTag() + "Failed to find action " + platform::text::ToString(actionId));
        return;
    }
    switch (node->_state) {
        case EActionState::ACTIVE: SetActionState(*node, EActionState::COMPLETE); return;
        // Silent, because the owner's report can arrive after a cancellation.
        case EActionState::CANCELLED: return;
        default:
            platform::Log::Error(_pLogTag() + "Unexpected action state: " + platform::ToString(node->_state));
            return;
    }
}

void ActionQueue::DoActions(const std::function<bool()>& isNextActionAllowed) {
    while (_pIsNextAction()) {
        if (isNextActionAllowed && !isNextActionAllowed()) return;
        DoNextAction();
    }
}

void ActionQueue::DoActions(int maxActions) {
    // Starts from the actions already active: with 1 active and a maximum of 2, 1 < 2 allows one
    // start and 2 < 2 stops.
    int counter = _numActive;
    DoActions([&] { return counter++ < maxActions; });
}

void ActionQueue::DoActions(float maxSeconds, const std::function<float()>& getSystemSeconds) {
    if (!getSystemSeconds) {
        platform::Log::Error(_pLogTag() + "DoActions: no clock given");
        return;
    }
    const float startSeconds = getSystemSeconds();
    // Time is checked only between actions, so a long one can overrun the budget. A budget of 0
    // starts nothing, as 0 < 0 is false.
    DoActions([&] { return getSystemSeconds() - startSeconds < maxSeconds; });
}

// An unknown id is ignored without a log entry. Cancelling an active action changes its state and
// raises its end, but does not interrupt work it has begun.
void ActionQueue::CancelAction(int actionId) {
    if (Node* node = FindNode(actionId)) SetActionState(*node, EActionState::CANCELLED);
}

void ActionQueue::CancelActions(const GroupKey& groupId) {
    // Actions added without a key are not stored under any group, so an empty key cancels nothing.
    auto group = _actionGroups.find(groupId);
    if (group == _actionGroups.end()) return;
    // A copy: cancelling may reset the queue and its groups.
    const std::vector<int> ids = group->second;
    for (int id : ids) CancelAction(id);
}

bool ActionQueue::IsAllActionsEnded(const GroupKey& groupId) const {
    if (!groupId) return _pIsAllActionsEnded();
    auto group = _actionGroups.find(groupId);
    if (group == _actionGroups.end()) return true;
    for (int id : group->second) {
        const Node* node = FindNode(id);
        if (node && (node->_state == EActionState::WAITING || node->_state == EActionState::ACTIVE)) return false;
    }
    return true;
}

}  // namespace VexloEngine
