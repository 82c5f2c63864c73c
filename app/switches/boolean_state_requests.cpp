/*
 * Reduces a list of requests to one boolean and pushes it through the setter when the getter reads
 * something else. Adding and withdrawing both look up their entry with FindRequest, which compares
 * only the fields chosen as identity. A change to the list or the default then goes through
 * RefreshState and CheckState, which asks GetDesiredState for the result. Nothing polls the
 * target, so a value changed from outside is corrected only at the next refresh.
 */
#include "app/switches/boolean_state_requests.h"

#include <climits>

#include "devtools/debug_menu.h"
#include "platform/core/log.h"
#include "platform/text/number_format.h"

namespace VexloEngine {

BooleanStateRequests::BooleanStateRequests(DSetState setState, DGetState getState, bool defaultState,
                                           ERequestField requestIdFields)
    : _setState(std::move(setState)),
      _getState(std::move(getState)),
      _defaultState(defaultState),
      _requestIdFields(requestIdFields) {
    // The list is empty, so this applies the default state. The setter may run here, and whatever
    // the callbacks touch must exist before construction.
    ResetState();
}

void BooleanStateRequests::RequestState(bool wantRequest, const Source& source, std::int32_t priority,
                                        bool wantState) {
    if (wantRequest)
        AddStateRequest(source, priority, wantState);
    else
        RemoveStateRequest(source, priority, wantState);
}

void BooleanStateRequests::SetDefaultState(bool defaultState) {
    _defaultState = defaultState;
    RefreshState();
}

void BooleanStateRequests::ResetState() {
    _requests.clear();
    RefreshState();
}

void BooleanStateRequests::ForEachStateRequest(
    const std::function<void(const Source&, std::int32_t, bool)>& action) const {
    if (!action) return;
    // A snapshot, so the action may withdraw requests while the walk goes on.
    const std::list<Request> requests = _requests;
    // A request withdrawn by the action is still visited if its turn has not come, and one added
    // by the action is not.
    for (const Request& request : requests) action(request._source, request._priority, request._state);
}

std::shared_ptr<VexloDebugMenu> BooleanStateRequests::CreateDebugMenu(const std::string& menuName) {
    auto menu = std::make_shared<VexloDebugMenu>(menuName, true);
    // The page may outlive the switch: it then shows nothing and resets nothing.
    std::weak_ptr<BooleanStateRequests*> self = _self;
    menu->AddInfoTextFunction(
        [self] {
            const auto alive = self.lock();
            if (!alive) return std::string();
            // The shared cell holds a plain pointer to the switch, hence two dereferences. The
            // lock keeps the cell alive, not the switch itself.
            BooleanStateRequests& switch_ = **alive;
            const bool current = switch_._getState ? switch_._getState() : false;
            std::string text = "Current State: " + platform::text::ToString(current) + "\n" +
                               "Desired State: " + platform::text::ToString(switch_.GetDesiredState()) + "\n" +
                               "Requests:\n";
            for (const Request& request : switch_._requests)
                text += request._source.ToString() + ": " + platform::text::ToString(request._state) + " (" +
                        platform::text::ToString(request._priority) + ")\n";
            return text;
        },
        false);
    menu->AddButton(std::make_shared<VexloDebugMenuButton>(*menu, "Reset State", [self] {
        if (const auto alive = self.lock()) (*alive)->ResetState();
    }));
    return menu;
}

bool BooleanStateRequests::ResolveConflict(std::int32_t /*priority*/) { return _defaultState; }

void BooleanStateRequests::AddStateRequest(const Source& source, std::int32_t priority, bool state) {
    if (!source) {
        platform::Log::Error(std::string(LOG_TAG) + "Can not add request with null source!");
        return;
    }
    RequestNode node = FindRequest(source, priority, state);
    if (node == _requests.end()) {
        // New requests go to the end, which keeps the list ordered by age. An update below changes
        // the entry in place, so it keeps its age even when its priority changes.
        _requests.push_back(Request{source, priority, state});
        RefreshState();
        return;
    }
    bool changed = false;
    // Only fields left out of the identity can differ here. With SOURCE alone, a request of A at 0
    // for true followed by one at 5 for false rewrites the same entry.
    if (!(node->_source == source)) {
        node->_source = source;
        changed = true;
    }
    if (node->_state != state) {
        node->_state = state;
        changed = true;
    }
    if (node->_priority != priority) {
        node->_priority = priority;
        changed = true;
    }
    if (changed) RefreshState();
}

void BooleanStateRequests::RemoveStateRequest(const Source& source, std::int32_t priority, bool state) {
    if (!source) platform::Log::Warning(std::string(LOG_TAG) + "Removing request with null source!");
    // The lookup goes on after the warning, because a null source can still match when SOURCE is
    // not part of the identity. At most one entry, the oldest match, is withdrawn.
    RequestNode node = FindRequest(source, priority, state);
    if (node == _requests.end()) return;
    _requests.erase(node);
    RefreshState();
}

bool BooleanStateRequests::HasField(ERequestField field) const {
    return (static_cast<std::int32_t>(_requestIdFields) & static_cast<std::int32_t>(field)) != 0;
}

BooleanStateRequests::RequestNode BooleanStateRequests::FindRequest(const Source& source, std::int32_t priority,
                                                                    bool state) {
    for (auto it = _requests.begin(); it != _requests.end(); ++it) {
        // With NULL_ none of the three checks applies and the first entry matches. Each later add
        // then rewrites that entry, so the list never grows past one.
        if (HasField(ERequestField::SOURCE) && !(it->_source == source)) continue;
        if (HasField(ERequestField::PRIORITY) && it->_priority != priority) continue;
        if (HasField(ERequestField::STATE) && it->_state != state) continue;
        return it;
    }
    return _requests.end();
}

bool BooleanStateRequests::GetDesiredState() {
    if (_requests.empty()) return _defaultState;
    // One below the smallest priority, held in 64 bits, so that even a request at INT_MIN beats
    // it.
    std::int64_t bestPriority = static_cast<std::int64_t>(INT_MIN) - 1;
    bool candidate = _defaultState;
    bool conflict = false;
    for (const Request& request : _requests) {
        if (request._priority > bestPriority) {
            bestPriority = request._priority;
            candidate = request._state;
            // A conflict lower down no longer matters. For A at 0 true, C at 0 false, then B at 5
            // false, C sets the flag and B clears it, giving false.
            conflict = false;
        } else if (request._priority == bestPriority && request._state != candidate) {
            conflict = true;
        }
    }
    return conflict ? ResolveConflict(static_cast<std::int32_t>(bestPriority)) : candidate;
}

void BooleanStateRequests::CheckState(const std::function<void(bool)>& onWrongState) {
    // A subclass that has not filled in its callbacks has nothing to compare or apply.
    if (!_getState) return;
    const bool desired = GetDesiredState();
    if (_getState() != desired && onWrongState) onWrongState(desired);
}

void BooleanStateRequests::RefreshState() {
    // The getter is not read again after the setter. A setter that could not apply the state gets
    // another try at the next refresh.
    CheckState([this](bool state) {
        if (_setState) _setState(state);
    });
}

}  // namespace VexloEngine
