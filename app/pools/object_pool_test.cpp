/*
 * Checks by example how a fixed-size pool moves objects between a free list and an active list,
 * and what resizing does to both. The shared_ptr tests mostly go through a fixture that numbers
 * the objects, so a sequence of numbers in an expectation is an order in a list. Take hands
 * objects out and remembers them, and Handed finds them again so that a test can free them by
 * number. The last tests use items that carry their own list nodes, where the node itself shows
 * which list holds the item.
 */
#include "app/pools/object_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using VexloEngine::IObjectPoolFFItem;
using VexloEngine::LinkedListNode;
using VexloEngine::ObjectPool;
using VexloEngine::ObjectPoolFF;

namespace {

using Item = std::shared_ptr<int>;

// A pool whose allocation function numbers its objects 1, 2, 3, ... and whose free function
// records what it is given.
struct NumberedPool {
    explicit NumberedPool(int size)
        : pool(size, [this] { ++allocCalls; return std::make_shared<int>(++made); },
               [this](Item item) { freed.push_back(*item); }) {}

    std::vector<int> Active() const {
        std::vector<int> values;
        // Dereferences each entry, so the active list must hold no null object.
        for (const Item& item : pool.ActiveList()) values.push_back(*item);
        return values;
    }
    // Allocates n and returns their numbers (0 for no object).
    std::vector<int> Take(int n) {
        std::vector<int> values;
        for (int i = 0; i < n; ++i) {
            Item item = pool.Allocate();
            values.push_back(item ? *item : 0);
            // Kept for Handed. An object taken twice is stored twice, but both entries point to
            // the same int.
            if (item) handed.push_back(item);
        }
        return values;
    }
    Item Handed(int number) const {
        for (const Item& item : handed)
            if (*item == number) return item;
        return nullptr;
    }

    int made = 0;
    int allocCalls = 0;
    std::vector<int> freed;
    std::vector<Item> handed;
    // Must stay the last member: both lambdas reach the counters and vectors through this, so
    // those have to be constructed before the pool and destroyed after it.
    ObjectPool<Item> pool;
};

TEST(ObjectPoolTest, HandsOutInOrderAndNeverGrows) {
    NumberedPool p(3);
    EXPECT_EQ(p.Take(4), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(p.pool.FreeCount(), 0);
    EXPECT_EQ(p.pool.ActiveCount(), 3);
    EXPECT_EQ(p.pool.Size(), 3);
}

TEST(ObjectPoolTest, FreedObjectsComeBackInTheOrderFreedAndAFreeObjectIsNotFreedAgain) {
    NumberedPool p(3);
    p.Take(3);
    // The free list becomes [2], then [2, 1]. The repeated Free of 1 and the null add nothing, so
    // FreeCount stays at 2.
    p.pool.Free(p.Handed(2));
    p.pool.Free(p.Handed(1));
    p.pool.Free(p.Handed(1));
    p.pool.Free(nullptr);
    EXPECT_EQ(p.pool.FreeCount(), 2);
    EXPECT_EQ(p.Active(), (std::vector<int>{3}));
    EXPECT_EQ(p.Take(2), (std::vector<int>{2, 1}));
    EXPECT_EQ(p.Active(), (std::vector<int>{3, 2, 1}));
}

TEST(ObjectPoolTest, FreeOldestFreeSomeAndFreeAll) {
    NumberedPool p(4);
    p.Take(3);
    p.pool.FreeOldest(2);
    EXPECT_EQ(p.Active(), (std::vector<int>{3}));
    // Asks for more than the one object still active; the surplus is ignored.
    p.pool.FreeOldest(5);
    EXPECT_EQ(p.pool.ActiveCount(), 0);

    NumberedPool q(4);
    q.Take(4);
    q.pool.FreeSome([](const Item& item) { return *item % 2 == 0; });
    EXPECT_EQ(q.Active(), (std::vector<int>{1, 3}));
    EXPECT_EQ(q.Take(2), (std::vector<int>{2, 4}));
    q.pool.FreeSome(nullptr);
    EXPECT_EQ(q.pool.ActiveCount(), 4);

    // The active list is [1, 3, 2, 4] here. FreeAll keeps that order, so the next Take returns it
    // unchanged.
    q.pool.FreeAll();
    EXPECT_EQ(q.Take(4), (std::vector<int>{1, 3, 2, 4}));
}

TEST(ObjectPoolTest, EnlargingAppendsNewObjectsAfterTheFreeOnes) {
    NumberedPool p(3);
    p.Take(3);
    p.pool.Size(5);
    EXPECT_EQ(p.allocCalls, 5);
    EXPECT_EQ(p.Take(1), (std::vector<int>{4}));
    p.pool.Size(5);
    EXPECT_EQ(p.allocCalls, 5);
}

TEST(ObjectPoolTest, ShrinkingGivesUpFreeObjectsFirstThenTheNewestActive) {
    NumberedPool p(5);
    p.Take(5);
    p.pool.Free(p.Handed(5));  // free [5], active [1, 2, 3, 4]
    // Three of the five must go: 5 from the free list, then 4 and 3 from the end of the active
    // list.
    p.pool.Size(2);
    EXPECT_EQ(p.freed, (std::vector<int>{5, 4, 3}));
    EXPECT_EQ(p.Active(), (std::vector<int>{1, 2}));
    EXPECT_EQ(p.pool.Size(), 2);
    // A negative size counts as 0.
    p.pool.Size(-1);
    EXPECT_EQ(p.pool.Size(), 0);
    EXPECT_EQ(p.freed, (std::vector<int>{5, 4, 3, 2, 1}));
}

TEST(ObjectPoolTest, ActiveObjectsMayFreeEachObjectAsItIsHandedOut) {
    NumberedPool p(4);
    p.Take(4);
    std::vector<int> seen;
    for (const Item& item : p.pool.ActiveObjects()) {
        seen.push_back(*item);
        p.pool.Free(item);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(p.pool.ActiveCount(), 0);
}

TEST(ObjectPoolTest, WithoutAnAllocationFunctionEveryAllocationGivesNoObject) {
    ObjectPool<Item> pool(2);
    EXPECT_EQ(pool.Size(), 2);
    EXPECT_EQ(pool.Allocate(), nullptr);
    // The first two calls hand out null entries that still count as active; the third is null
    // because nothing is free.
    EXPECT_EQ(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.ActiveCount(), 2);
}

// A log line as a ring buffer keeps it: its own node, owned by the test's storage.
struct Line : IObjectPoolFFItem<Line*> {
    explicit Line(int n) : number(n) {}
    LinkedListNode<Line*>* _pObjectPoolListNode() override { return &node; }
    int number;
    // Points back at this Line, so a copied or moved Line would carry a node naming the old one.
    // The ring buffer test keeps its lines behind unique_ptr, which leaves their addresses fixed.
    LinkedListNode<Line*> node{this};
};

TEST(ObjectPoolFFTest, ItemsCarryTheirOwnNodes) {
    std::vector<std::unique_ptr<Line>> storage;
    std::vector<int> freed;
    ObjectPoolFF<Line*> pool(
        3, [&] { return storage.emplace_back(std::make_unique<Line>(static_cast<int>(storage.size()) + 1)).get(); },
        [&](Line* line) { freed.push_back(line->number); });
    Line* a = pool.Allocate();
    Line* b = pool.Allocate();
    Line* c = pool.Allocate();
    EXPECT_EQ(pool.Allocate(), nullptr);
    EXPECT_EQ(a->node.List(), &pool.ActiveList());

    pool.Free(b);
    pool.Free(b);
    EXPECT_EQ(pool.FreeCount(), 1);
    EXPECT_EQ(pool.Allocate(), b);
    // A reused item joins at the end: the active list is now [a, c, b].
    EXPECT_EQ(pool.ActiveList().Last()->Value(), b);

    // Ring buffer: nothing free, so free the oldest and allocate again.
    pool.FreeOldest(1);
    EXPECT_EQ(pool.Allocate(), a);
    EXPECT_EQ(pool.ActiveList().First()->Value(), c);

    // With the active list at [c, b, a] and nothing free, a (1) goes first, then b (2), and c
    // remains.
    pool.Size(1);
    EXPECT_EQ(freed, (std::vector<int>{1, 2}));
    EXPECT_EQ(a->node.List(), nullptr);
    EXPECT_EQ(pool.Size(), 1);
}

TEST(ObjectPoolFFTest, AnItemWhoseNodeIsInAListIsNotTaken) {
    Line line(1);
    ObjectPoolFF<Line*> first(1, [&] { return &line; });
    // The line's node is already linked into the first pool, so the second pool ends up empty.
    ObjectPoolFF<Line*> second(1, [&] { return &line; });
    EXPECT_EQ(first.Size(), 1);
    EXPECT_EQ(second.Size(), 0);
}

}  // namespace
