#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "foundation/core/simple_integer_id_generator.h"
#include "platform/core/enum_names.h"
#include "platform/core/event.h"

namespace VexloEngine {

// A named, ordered queue of synchronous or asynchronous actions. The owner adds actions, drives
// the queue with DoActions (usually once per frame), reports the end of asynchronous actions by
// id, and cancels single actions or groups.
class ActionQueue final {
public:
    static constexpr std::string_view LOG_TAG = "[ActionQueue] ";
    static constexpr std::string_view QUEUE_NAME_DEFAULT = "unnamed queue";
    static constexpr std::string_view ACTION_NAME_DEFAULT = "unnamed action";

    // NULL_ is written "NULL" (the plain name is taken by the language).
    enum class EActionState : int { NULL_ = 0, WAITING = 1, ACTIVE = 2, COMPLETE = 3, CANCELLED = 4 };
    friend const platform::EnumTable& PlatformEnumTable(EActionState*) {
        static const platform::EnumTable table(
            "EActionState", {{"NULL", 0}, {"WAITING", 1}, {"ACTIVE", 2}, {"COMPLETE", 3}, {"CANCELLED", 4}}, false);
        return table;
    }
    PLATFORM_NESTED_ENUM(EActionStart, LAST = 0, NEXT = 1, NOW = 2);
    PLATFORM_NESTED_ENUM(EActionRemovePolicy, ON_ALL_ENDED = 0, ON_ONE_ENDED = 1, UNMANAGED = 2);

    // What actions are grouped under: none, a text (compared by content), a number (by value) or
    // any other object (by identity).
    class GroupKey {
    public:
        GroupKey() = default;
        GroupKey(std::nullptr_t) {}
        GroupKey(std::string text) : _key(std::move(text)) {}
        GroupKey(std::string_view text) : _key(std::string(text)) {}
        GroupKey(const char* text) {
            if (text) _key = std::string(text);
        }
        template <std::integral I>
            requires(!std::same_as<I, bool> && !std::same_as<I, char>)
        GroupKey(I number) : _key(static_cast<std::int64_t>(number)) {}
        template <typename T>
        GroupKey(const T* object) {
            if (object) _key = static_cast<const void*>(object);
        }

        explicit operator bool() const { return !std::holds_alternative<std::monostate>(_key); }
        bool operator==(const GroupKey&) const = default;
        bool operator<(const GroupKey& other) const { return _key < other._key; }

    private:
        std::variant<std::monostate, std::string, std::int64_t, const void*> _key;
    };

    class Node {
    public:
        int _actionId = -1;
        // Released when the action ends.
        std::function<void()> _action;
        bool _isAsync = false;
        std::string _name;
        EActionState _state = EActionState::NULL_;
    };

    ActionQueue();
    explicit ActionQueue(std::string name);
    ActionQueue(const ActionQueue&) = delete;
    ActionQueue& operator=(const ActionQueue&) = delete;

    // Applies to actions that end from then on.
    void SetActionRemovePolicy(EActionRemovePolicy removePolicy) { _removePolicy = removePolicy; }

    // The new action's id, or -1 without an action. onActionAdded hears the id before the action
    // can run; NOW starts it inside this call.
    int AddAction(std::function<void()> action, const std::function<void(int)>& onActionAdded = nullptr,
                  bool isAsyncAction = false, std::string_view name = {}, GroupKey groupId = {},
                  EActionStart start = EActionStart::LAST);

    // Reports the end of an asynchronous action.
    void OnActionComplete(int actionId);

    // Starts waiting actions while the predicate allows (a missing predicate allows all).
    void DoActions(const std::function<bool()>& isNextActionAllowed);
    // Until maxActions are active (those active at the call count too).
    void DoActions(int maxActions);
    // While less than maxSeconds have passed since the call began.
    void DoActions(float maxSeconds, const std::function<float()>& getSystemSeconds);

    // Forgets every action and group at once, without events.
    void Reset();

    void CancelAction(int actionId);
    void CancelActions(const GroupKey& groupId);
    // Without a key: _pIsAllActionsEnded. With one: whether every action of the group has ended
    // (or is no longer held).
    bool IsAllActionsEnded(const GroupKey& groupId = {}) const;

    std::string _pLogTag() const { return "[ActionQueue:" + _name + "] "; }
    bool _pIsNextAction() const { return _nextNode < static_cast<int>(_nodes.size()); }
    bool _pIsEmpty() const { return _nextNode == static_cast<int>(_nodes.size()); }
    bool _pIsAllActionsEnded() const { return _pIsEmpty() && _numActive == 0; }
    int _pTotalCount() const { return static_cast<int>(_nodes.size()); }
    int _pActiveCount() const { return _numActive; }

    platform::Event<int>& _pOnActionStarted() { return _onActionStarted; }
    platform::Event<int>& _pOnActionEnded() { return _onActionEnded; }
    platform::Event<>& _pOnAllActionsEnded() { return _onAllActionsEnded; }

    static void ResetStatics();

private:
    void DoNextAction();
    void SetActionState(Node& node, EActionState state);
    Node* FindNode(int actionId) const;

    inline static SimpleIntegerIdGenerator _sActionIdGenerator;
    inline static bool _resetHookInstalled = false;

    std::string _name;
    EActionRemovePolicy _removePolicy = EActionRemovePolicy::ON_ALL_ENDED;
    // Shared so that an action running when its node leaves the queue keeps its node.
    std::vector<std::shared_ptr<Node>> _nodes;
    std::map<GroupKey, std::vector<int>> _actionGroups;
    int _nextNode = 0;
    int _numActive = 0;
    // Counts resets: an action that was running across one no longer belongs to the queue.
    std::uint64_t _generation = 0;
    platform::Event<int> _onActionStarted;
    platform::Event<int> _onActionEnded;
    platform::Event<> _onAllActionsEnded;
};

}  // namespace VexloEngine
