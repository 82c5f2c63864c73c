/*
 * Checks how a movement system settles competing requests and what it keeps in its queue. A stub
 * system registers four stub moves with fixed priorities, and the tests drive it through PlayMove
 * alone, without an owner or any updates. The outcome is read from the current hash and the queue.
 */
#include <gtest/gtest.h>

#include "actor/actor_test_support.h"
#include "actor/movement/movement_system.h"

namespace VexloActor {
namespace {

// A move with a given priority that completes or aborts on demand.
class TestMove : public MoveBase {
public:
    TestMove(MovementSystemBase* system, uint32_t hash, int32_t priority, bool canAbort)
        : MoveBase(system), hash(hash), priority(priority), canAbort(canAbort) {}
    int32_t _pPriority() const override { return priority; }
    uint32_t _pHashId() const override { return hash; }
    bool _pCanAbort() const override { return canAbort; }
    bool _pHasCompleted() const override { return completed; }
    // The parameters are recorded before the base call, so a start that the base refuses is
    // recorded too.
    bool Start(const MoveParams& parameters) override {
        started.push_back(parameters);
        return MoveBase::Start(parameters);
    }
    uint32_t hash;
    int32_t priority;
    bool canAbort;
    bool completed = false;
    std::vector<MoveParams> started;
};

// Low (1, priority -200), medium (2, 0, cannot abort), another medium (3, 0), high (4, 200).
class TestMovementSystem : public MovementSystemBase {
public:
    TestMovementSystem() : MovementSystemBase(nullptr) {}
    void SetUpMoveChains() override {
        // The braced list needs elements of one type, so each hash carries the u suffix to make
        // every tuple unsigned, int, bool.
        for (auto [hash, priority, canAbort] : {std::tuple{1u, -200, true}, std::tuple{2u, 0, false},
                                                std::tuple{3u, 0, true}, std::tuple{4u, 200, true}})
            moves[hash] = static_cast<TestMove*>(AddMoveChain(std::make_unique<TestMove>(this, hash, priority, canAbort)));
    }
    // An unregistered hash answers -1, which ranks below the two medium moves but above move 1 at
    // -200.
    int32_t GetMovePriority(uint32_t hash) const override { return moves.count(hash) ? moves.at(hash)->priority : -1; }
    std::string GetMoveNameFromHash(uint32_t) const override { return "Move"; }
    // Borrowed pointers for the priority lookup; the base system owns the moves.
    std::map<uint32_t, TestMove*> moves;
};

TEST(MovementSystemTest, RequestsCompeteByPriorityAbortAndQueue) {
    struct Case {
        const char* name;
        uint32_t active;
        uint32_t requested;
        bool abortIfPossible;
        bool queue;
        uint32_t activeAfter;
        bool queued;
    };
    // Row one pits 200 against -200 and needs no flag. In row two both are 0 and queuing is off,
    // so the request is dropped. Row three asks for move 1 at -200 over move 3 at 0, and the abort
    // flag alone lets it through. In row four even priority 200 with the flag cannot remove move
    // 2, so the request waits.
    const Case cases[] = {
        {"higher displaces", 1, 4, false, false, 4, false},
        {"equal waits", 3, 2, false, false, 3, false},
        {"equal displaces when asked", 3, 1, true, false, 1, false},
        {"a move that cannot abort stays", 2, 4, true, true, 2, true},
        {"lower is queued", 4, 1, false, true, 4, true},
    };
    for (const Case& c : cases) {
        // A fresh system for each row keeps one row's active move and queue out of the next.
        TestMovementSystem system;
        system.SetUpMoveChains();
        ASSERT_TRUE(system.PlayMove(c.active, false, false, {}));
        system.PlayMove(c.requested, c.abortIfPossible, c.queue, {});
        EXPECT_EQ(system._pCurrentMoveHash(), c.activeAfter) << c.name;
        EXPECT_EQ(system._pHasQueuedMoves(), c.queued) << c.name;
    }
}

TEST(MovementSystemTest, QueuedRequestsKeepTheCallersParametersOnePerMove) {
    TestMovementSystem system;
    system.SetUpMoveChains();
    // Move 2 has priority 0 and cannot abort, so both requests for move 3, also 0, have to wait.
    system.PlayMove(2, false, false, {});
    system.PlayMove(3, false, true, {platform::Value(1)});
    system.PlayMove(3, false, true, {platform::Value(7)});
    // Asserted rather than expected, because the next line indexes the first entry. The second
    // request replaces the parameters 1 with 7 instead of adding an entry.
    ASSERT_EQ(system._pMoveQueue().size(), 1u);
    EXPECT_EQ(*system._pMoveQueue()[0]._params[0].Get<int>(), 7);
}

}  // namespace
}  // namespace VexloActor
