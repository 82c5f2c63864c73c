/*
 * Exercises the list helpers on vectors, arrays, maps and a read-only view, mostly by comparing
 * whole results with expected values. The fixture seeds the shared random generator before a test
 * and resets it afterwards, so random picks and shuffles repeat from run to run. The wrapper tests
 * stand outside the fixture because they draw no random numbers. Misuse is checked through the
 * text of the thrown exception or the captured log, and several tests then confirm that the input
 * was left as it was.
 */
#include "foundation/collections/collection_extensions.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/collections/extensions_collections.h"
#include "foundation/collections/read_only_list_wrapper.h"
#include "foundation/test_support.h"
#include "platform/core/enum_names.h"
#include "platform/math/random.h"

namespace {

using namespace VexloEngine;
using Calls = std::vector<std::string>;

// The name table that comes with this enumeration is what the StringJoin test relies on to expect
// "Red|Blue" instead of numbers.
PLATFORM_ENUM(ETestColour, Red, Green, Blue);

class CollectionExtensionsTest : public ::testing::Test {
protected:
    // With a varying seed, even a correct picker could now and then miss the EXPECT_NEAR bounds
    // below.
    void SetUp() override { platform::Random::InitState(1234); }
    // The generator is reached through static calls, so the seed would otherwise carry over into
    // whichever test runs next.
    void TearDown() override { platform::Random::Reset(); }
};

TEST_F(CollectionExtensionsTest, SearchesAndEndsOfReadOnlyLists) {
    const std::vector<int> list{4, 7, 4, 9};
    // 4 stands at positions 0 and 2, so the answer 0 pins down that the first match wins.
    EXPECT_EQ(CollectionExtensions::IndexOf(list, 4), 0);
    EXPECT_EQ(CollectionExtensions::IndexOf(list, 9), 3);
    EXPECT_EQ(CollectionExtensions::IndexOf(list, 5), -1);
    EXPECT_TRUE(CollectionExtensions::Contains(std::array<int, 2>{1, 2}, 2));
    EXPECT_FALSE(CollectionExtensions::Contains(std::vector<int>{}, 0));
    EXPECT_EQ(CollectionExtensions::First(list), 4);
    EXPECT_EQ(CollectionExtensions::Last(list), 9);

    // An empty list yields a default element instead of throwing: null for pointers, 0 for int.
    const std::vector<std::string*> empty;
    EXPECT_EQ(CollectionExtensions::First(empty), nullptr);
    EXPECT_EQ(CollectionExtensions::Last(empty), nullptr);
    EXPECT_EQ(CollectionExtensions::GetRandom(empty), nullptr);
    EXPECT_EQ(CollectionExtensions::GetRandom(std::vector<int>{}), 0);
}

TEST_F(CollectionExtensionsTest, GetRandomExcludingNeverPicksTheExcludedPosition) {
    const std::vector<char> list{'A', 'B', 'C'};
    std::map<char, int> counts;
    // Two positions remain once 'B' is out, so 2000 draws should split near 1000 each. The
    // standard deviation is about 22, which leaves the tolerance of 120 more than five deviations
    // wide.
    for (int i = 0; i < 2000; ++i) ++counts[CollectionExtensions::GetRandom(list, 'B')];
    EXPECT_EQ(counts.count('B'), 0u);
    EXPECT_NEAR(counts['A'], 1000, 120);
    EXPECT_NEAR(counts['C'], 1000, 120);

    // Excluding the sole element leaves no candidate, which reads like an empty list. On the next
    // line the excluded value is absent, so nothing is taken out of the draw.
    EXPECT_EQ(CollectionExtensions::GetRandom(std::vector<char>{'B'}, 'B'), '\0');
    EXPECT_EQ(CollectionExtensions::GetRandom(std::vector<char>{'A'}, 'B'), 'A');
    EXPECT_EQ(CollectionExtensions::GetRandom(std::vector<char>{}, 'B'), '\0');
    // Only the first equal element's position is excluded.
    const std::vector<char> twice{'B', 'B'};
    // Position 0 is excluded and position 1 is drawn, so the excluded value can still come back
    // when the list holds it twice.
    EXPECT_EQ(CollectionExtensions::GetRandom(twice, 'B'), 'B');
}

TEST_F(CollectionExtensionsTest, GetRandomWithPredicateAndRemoval) {
    const std::vector<int> list{1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 50; ++i) EXPECT_EQ(CollectionExtensions::GetRandom(list, [](int v) { return v % 3 == 0; }) % 3, 0);
    // No element passes, so the result is the default 0, which a caller cannot tell from a real 0
    // in the list.
    EXPECT_EQ(CollectionExtensions::GetRandom(list, [](int v) { return v > 10; }), 0);

    std::vector<int> bag{1, 2, 3};
    std::vector<int> taken;
    // The flag true removes what was picked, so three draws empty the bag and yield each value
    // once.
    for (int i = 0; i < 3; ++i) taken.push_back(CollectionExtensions::GetRandom(bag, true));
    EXPECT_TRUE(bag.empty());
    // The draw order depends on the seed; sorting leaves only the set of values to compare.
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(taken, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(CollectionExtensions::GetRandom(bag, true), 0);

    std::vector<std::string> names{"x", "y"};
    // A string literal converts to bool more readily than to std::string. The unchanged size
    // checked below shows that "x" was taken as the item to exclude and not as the removal flag.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(CollectionExtensions::GetRandom(names, "x"), "y");
    EXPECT_EQ(names.size(), 2u);

    std::vector<int> kept{8};
    EXPECT_EQ(CollectionExtensions::GetRandom(kept, false), 8);
    EXPECT_EQ(kept.size(), 1u);
}

TEST_F(CollectionExtensionsTest, FindAllAndForEach) {
    const std::vector<int> list{1, 2, 3, 4};
    EXPECT_EQ(CollectionExtensions::FindAll(list, [](const int& v) { return v % 2 == 0; }), (std::vector<int>{2, 4}));
    // A null predicate accepts every element; a null action, at the end of this test, is likewise
    // tolerated.
    EXPECT_EQ(ReadOnlyListExtensions::FindAll(list, nullptr), list);

    // The count is read before every step: elements the action appends are visited too.
    std::vector<int> growing{1, 2};
    // Trace: 1 appends 3, 2 appends 4, 3 appends 5, while 4 and 5 append nothing, so the walk ends
    // after five elements.
    std::vector<int> seen;
    CollectionExtensions::ForEach(growing, [&](const int& v) {
        seen.push_back(v);
        // v may refer into growing, whose storage push_back can move. The sum is computed before
        // the append and v is not read after it.
        if (v < 4) growing.push_back(v + 2);
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
    ReadOnlyListExtensions::ForEach(growing, nullptr);
}

TEST_F(CollectionExtensionsTest, CloneToOverwritesAppendsAndTrims) {
    std::vector<int> target{7, 8, 9};
    // The first two slots are overwritten and the surplus 9 is cut off; the smaller target below
    // is overwritten once and then extended by two.
    CollectionExtensions::CloneTo(std::vector<int>{1, 2}, &target);
    EXPECT_EQ(target, (std::vector<int>{1, 2}));
    std::vector<int> small{7};
    CollectionExtensions::CloneTo(std::vector<int>{1, 2, 3}, &small);
    EXPECT_EQ(small, (std::vector<int>{1, 2, 3}));
    // A null target is accepted. The cast supplies the element type, which a bare nullptr could
    // not.
    CollectionExtensions::CloneTo(std::vector<int>{1}, static_cast<std::vector<int>*>(nullptr));
}

TEST_F(CollectionExtensionsTest, SafeCopyToStopsAtEitherEnd) {
    const std::vector<int> list{10, 11, 12, 13, 14};
    struct Case {
        int from, to, count;
        std::vector<int> expected;
    };
    // The target has four zeroed slots, so a 0 in expected marks a slot that was not written. From
    // index 3 only 13 and 14 are left, so a count of 10 copies two; writing from slot 2 also
    // leaves room for two. A negative index on either side copies nothing and is not clamped to 0.
    const std::vector<Case> cases{
        {3, 0, 10, {13, 14, 0, 0}}, {5, 0, 10, {0, 0, 0, 0}},  {0, 2, 10, {0, 0, 10, 11}},
        {1, 0, 2, {11, 12, 0, 0}},  {-1, 0, 3, {0, 0, 0, 0}},  {0, 4, 3, {0, 0, 0, 0}},
        {0, -1, 3, {0, 0, 0, 0}},   {0, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<int> array(4, 0);
        CollectionExtensions::SafeCopyTo(list, c.from, std::span<int>(array), c.to, c.count);
        EXPECT_EQ(array, c.expected) << c.from << " " << c.to << " " << c.count;
    }
}

TEST_F(CollectionExtensionsTest, RemoveTakesTheFirstEqualElementPerItem) {
    std::vector<int> list{1, 2, 1, 3, 1};
    // The first 1 removes position 0, leaving 2, 1, 3, 1; the second removes the next 1, leaving
    // 2, 3, 1. The 4 has no match and is ignored.
    CollectionExtensions::Remove(list, std::vector<int>{1, 1, 4});
    EXPECT_EQ(list, (std::vector<int>{2, 3, 1}));
    std::vector<int>* missing = nullptr;
    CollectionExtensions::SafeClear(missing);
    CollectionExtensions::SafeClear(&list);
    EXPECT_TRUE(list.empty());
}

TEST_F(CollectionExtensionsTest, InputsMayBeTheListBeingChanged) {
    std::vector<std::string> list{"a", "b"};
    // Inserting a vector's own range into itself is undefined in C++, so this depends on Add
    // taking its elements by value.
    Extensions::Add(list, list);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "a", "b"}));
    // The fill value is a reference into the list that grows, and growth can move the storage. It
    // must stay readable until the last slot is filled.
    CollectionExtensions::SetCountAtLeast(&list, 40, list[1]);
    EXPECT_EQ(list.size(), 40u);
    EXPECT_EQ(list.back(), "b");
    CollectionExtensions::SetCount(&list, 2, list[0]);
    // The items to remove are the list itself, so walking them while erasing would skip some; both
    // must go.
    CollectionExtensions::Remove(list, list);
    EXPECT_TRUE(list.empty());
}

TEST_F(CollectionExtensionsTest, SetCountGrowsAndShrinksWithCallbacksInOrder) {
    Calls calls;
    // The inner lambda copies the pointer what, because that parameter is gone by the time the
    // callback runs; calls outlives the callbacks and is captured by reference.
    auto record = [&](const char* what) { return [&calls, what](int i) { calls.push_back(what + std::to_string(i)); }; };

    std::vector<std::string> list{"a", "b"};
    // Growth from 2 to 4 runs both callbacks for one index before moving to the next, in ascending
    // order.
    CollectionExtensions::SetCountAtLeast(&list, 4, std::string("v"), record("pre"), record("added"));
    EXPECT_EQ(calls, (Calls{"pre2", "added2", "pre3", "added3"}));
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "v", "v"}));

    calls.clear();
    // Shrinking works from the end, so index 3 is reported before index 2.
    CollectionExtensions::SetCountAtMost(&list, 2, record("preRemove"), record("removed"));
    EXPECT_EQ(calls, (Calls{"preRemove3", "removed3", "preRemove2", "removed2"}));
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));

    CollectionExtensions::SetCount(&list, 3, std::string("d"));
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "d"}));
    CollectionExtensions::SetCount(&list, 1, std::string("d"));
    EXPECT_EQ(list, (std::vector<std::string>{"a"}));
}

TEST_F(CollectionExtensionsTest, SetCountMisuseThrowsTheDocumentedErrors) {
    std::vector<int>* missing = nullptr;
    std::vector<int> list{1, 2};
    // The exception argument serves only for its type; its own text is unused. An exception of an
    // unrelated type is not caught here and fails the test.
    auto expectThrow = [](auto call, auto exceptionTag, const std::string& message) {
        using Exception = decltype(exceptionTag);
        try {
            call();
            ADD_FAILURE() << "no exception for " << message;
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    };
    expectThrow([&] { CollectionExtensions::SetCountAtLeast(missing, 1, 0); }, std::invalid_argument(""), "list is null");
    expectThrow([&] { CollectionExtensions::SetCountAtMost(missing, 1); }, std::invalid_argument(""), "list is null");
    expectThrow([&] { CollectionExtensions::SetCount(missing, 1, 0); }, std::invalid_argument(""), "list is null");
    expectThrow([&] { CollectionExtensions::SetCountAtMost(&list, -1); }, std::out_of_range(""),
                "expected non-negative value");
    expectThrow([&] { CollectionExtensions::SetCount(&list, -1, 0); }, std::out_of_range(""),
                "expected non-negative value");
    // The rejected calls must leave the elements in place.
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(CollectionExtensionsTest, SetLengthKeepsFillsOrMakesTheArray) {
    std::vector<int> array{1, 2, 3};
    CollectionExtensions::SetLength(array, 5, 9);
    EXPECT_EQ(array, (std::vector<int>{1, 2, 3, 9, 9}));
    CollectionExtensions::SetLength(array, 2, 9);
    EXPECT_EQ(array, (std::vector<int>{1, 2}));

    std::optional<std::vector<int>> missing;
    // Written in full because a bare testing would be ambiguous with gtest's namespace, given the
    // using directive above.
    VexloEngine::testing::LogCapture log;
    // The last argument decides what happens to a missing array: false logs and leaves it missing,
    // true creates it at the requested length with the fill value.
    CollectionExtensions::SetLength(missing, 2, 4, false);
    EXPECT_FALSE(missing.has_value());
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"array is null"}));
    CollectionExtensions::SetLength(missing, 2, 4, true);
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(*missing, (std::vector<int>{4, 4}));
}

TEST_F(CollectionExtensionsTest, NewArraysFromJoinsAndPush) {
    const std::vector<int> list{1, 2};
    // The source is const, so the joined result has to be a new vector, and the next line can
    // start from 1, 2 again.
    EXPECT_EQ(CollectionExtensions::Add(list, std::array<int, 2>{3, 4}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(CollectionExtensions::Concat(list, std::vector<int>{5}), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(CollectionExtensions::Push(std::vector<int>{}, 7), (std::vector<int>{7}));
}

TEST_F(CollectionExtensionsTest, ExtensionsJoinAppendEnumerateAndShuffle) {
    EXPECT_EQ(Extensions::StringJoin(std::vector<int>{1, 2, 3}, ", "), "1, 2, 3");
    EXPECT_EQ(Extensions::StringJoin(std::vector<int>{}, ", "), "");
    // The typed null selects the pointer overload, which answers without dereferencing it.
    EXPECT_EQ(Extensions::StringJoin(static_cast<const std::vector<int>*>(nullptr), ","), "NULL");
    EXPECT_EQ(Extensions::StringJoin(std::vector<double>{1.5, -2.0}, ";"), "1.5;-2");
    EXPECT_EQ(Extensions::StringJoin(std::vector<ETestColour>{ETestColour::Red, ETestColour::Blue}, "|"), "Red|Blue");
    EXPECT_EQ(Extensions::StringJoin(std::vector<std::string>{"a", "b"}, ""), "ab");

    std::vector<int> list{1};
    Extensions::Add(list, std::array<int, 2>{2, 3});
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));

    const std::map<std::string, int> dictionary{{"a", 1}, {"b", 2}};
    std::string visited;
    // std::map visits its keys in ascending order, which makes the concatenated text predictable.
    Extensions::EnumerateDictionary(dictionary, [&](const std::string& key, int value) {
        visited += key + std::to_string(value);
    });
    EXPECT_EQ(visited, "a1b2");
}

TEST_F(CollectionExtensionsTest, ShuffleIsAUniformPermutation) {
    // Each of the 6 orders of three elements comes up about equally often.
    std::map<std::vector<int>, int> orders;
    for (int i = 0; i < 6000; ++i) {
        std::vector<int> list{1, 2, 3};
        Extensions::Shuffle(list);
        ++orders[list];
    }
    // An order that never came up would have no entry, and the loop below would not notice it.
    ASSERT_EQ(orders.size(), 6u);
    for (const auto& [order, count] : orders) EXPECT_NEAR(count, 1000, 130);
}

TEST(ReadOnlyListWrapperTest, ReadsForwardToTheListOrTheGetterOnEveryAccess) {
    std::vector<int> first{1, 2, 3};
    std::vector<int> second{9};
    const std::vector<int>* current = &first;
    // The getter captures current by reference, so repointing that variable switches the list
    // behind the same view.
    ReadOnlyListWrapper<int> view([&] { return current; });
    EXPECT_EQ(view.Count(), 3);
    EXPECT_EQ(view[1], 2);
    EXPECT_EQ(CollectionExtensions::IndexOf(view, 3), 2);
    current = &second;
    EXPECT_EQ(view.Count(), 1);
    EXPECT_TRUE(view.Contains(9));
    EXPECT_EQ(view._pWrappedList(), &second);
    current = nullptr;
    EXPECT_EQ(view.Count(), 0);
    // Both iterators come from one shared static empty vector, so comparing them is valid.
    EXPECT_EQ(view.begin(), view.end());

    // This view keeps the address of first, not of its elements, so it survives reallocation by
    // push_back but must not outlive first.
    ReadOnlyListWrapper<int> direct(first);
    first.push_back(4);
    EXPECT_EQ(direct.Count(), 4);
    EXPECT_EQ(direct.IndexOf(4), 3);
    EXPECT_TRUE(direct.IsReadOnly());
    std::vector<int> copy(5, 0);
    // Four elements from slot 1 exactly fill the five slots, and slot 0 keeps its 0.
    direct.CopyTo(copy, 1);
    EXPECT_EQ(copy, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(direct[7], 0);  // out of range: logged, default

    EXPECT_EQ(ReadOnlyListWrapperBase<int>()._pWrappedList(), nullptr);
}

TEST(ReadOnlyListWrapperTest, WritesThrowTheReadOnlyErrors) {
    std::vector<int> list{1};
    ReadOnlyListWrapper<int> view(list);
    // Returning a text for the case without a throw makes a write that succeeds fail the
    // comparison.
    auto message = [](auto call) {
        try {
            call();
        } catch (const std::logic_error& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    EXPECT_EQ(message([&] { view.Set(0, 2); }), "Cannot set item in readonly list");
    EXPECT_EQ(message([&] { view.Add(2); }), "Cannot add item in readonly list");
    EXPECT_EQ(message([&] { view.Clear(); }), "Cannot clear items in readonly list");
    EXPECT_EQ(message([&] { view.Insert(0, 2); }), "Cannot insert item in readonly list");
    EXPECT_EQ(message([&] { view.Remove(1); }), "Cannot remove item in readonly list");
    EXPECT_EQ(message([&] { view.RemoveAt(0); }), "Cannot remove item in readonly list");
    EXPECT_EQ(list, (std::vector<int>{1}));
}

}  // namespace
