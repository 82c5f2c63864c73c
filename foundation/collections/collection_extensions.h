#pragma once
#include <algorithm>
#include <climits>
#include <concepts>
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/math/random.h"

// Operations on the framework's lists. A "read-only list" is anything with size() and an
// indexer: std::vector, std::array, std::span or a ReadOnlyListWrapper. Where a missing list
// means something other than an empty one, the list is passed by pointer.
namespace VexloEngine::CollectionExtensions {

namespace detail {
template <typename List>
using ElementOf = std::remove_cvref_t<decltype(std::declval<const List&>()[0])>;

// Lists longer than an int can count are read as INT_MAX long.
template <typename List>
int CountOf(const List& list) {
    return static_cast<int>(std::min<std::size_t>(std::size(list), static_cast<std::size_t>(INT_MAX)));
}

inline std::out_of_range NegativeCount() { return std::out_of_range("expected non-negative value"); }
inline std::invalid_argument NullList() { return std::invalid_argument("list is null"); }
}  // namespace detail

template <typename List>
int IndexOf(const List& list, const detail::ElementOf<List>& item) {
    const int count = detail::CountOf(list);
    for (int i = 0; i < count; ++i)
        if (list[i] == item) return i;
    return -1;
}

template <typename List>
bool Contains(const List& list, const detail::ElementOf<List>& item) {
    return IndexOf(list, item) != -1;
}

template <typename List>
detail::ElementOf<List> First(const List& list) {
    return detail::CountOf(list) > 0 ? list[0] : detail::ElementOf<List>{};
}

template <typename List>
detail::ElementOf<List> Last(const List& list) {
    const int count = detail::CountOf(list);
    return count > 0 ? list[count - 1] : detail::ElementOf<List>{};
}

template <typename List>
detail::ElementOf<List> GetRandom(const List& list) {
    const int count = detail::CountOf(list);
    return count > 0 ? list[platform::Random::Range(0, count)] : detail::ElementOf<List>{};
}

// A uniformly chosen element, taken out of the list when doRemove is set. Only a bool selects
// this form: a text or pointer argument means the element to exclude.
template <typename T, typename Bool>
    requires std::same_as<Bool, bool>
T GetRandom(std::vector<T>& list, Bool doRemove) {
    const int count = detail::CountOf(list);
    if (count == 0) return T{};
    const int index = platform::Random::Range(0, count);
    T element = list[index];
    if (doRemove) list.erase(list.begin() + index);
    return element;
}

template <typename List>
std::vector<detail::ElementOf<List>> FindAll(const List& list,
                                             const std::function<bool(const detail::ElementOf<List>&)>& elementMatch) {
    std::vector<detail::ElementOf<List>> found;
    const int count = detail::CountOf(list);
    for (int i = 0; i < count; ++i)
        if (!elementMatch || elementMatch(list[i])) found.push_back(list[i]);
    return found;
}

// A uniformly chosen element among those the predicate accepts.
template <typename List, typename Predicate>
    requires std::predicate<const Predicate&, const detail::ElementOf<List>&>
detail::ElementOf<List> GetRandom(const List& list, const Predicate& match) {
    return GetRandom(FindAll(list, std::function<bool(const detail::ElementOf<List>&)>(match)));
}

// A uniformly chosen element at any position other than the first one equal to excluding.
template <typename List>
detail::ElementOf<List> GetRandom(const List& list, const detail::ElementOf<List>& excluding) {
    const int index = IndexOf(list, excluding);
    if (index == -1) return GetRandom(list);
    const int count = detail::CountOf(list);
    if (count == 1) return detail::ElementOf<List>{};
    const int offset = platform::Random::Range(1, count);
    return list[(index + offset) % count];
}

// Makes toList an element-by-element copy of list; nothing when toList is missing.
template <typename List, typename ToList>
void CloneTo(const List& list, ToList* toList) {
    if (!toList) return;
    const int count = detail::CountOf(list);
    const int shared = std::min(count, detail::CountOf(*toList));
    for (int i = 0; i < shared; ++i) (*toList)[i] = list[i];
    for (int i = shared; i < count; ++i) toList->push_back(list[i]);
    while (detail::CountOf(*toList) > count) toList->pop_back();
}

// Copies up to count elements, stopping at the end of either side; bad arguments copy nothing.
template <typename List>
void SafeCopyTo(const List& list, int thisStartIdx, std::span<detail::ElementOf<List>> toArray, int toStartIdx,
                int count) {
    const int listCount = detail::CountOf(list);
    const int arrayLength = detail::CountOf(toArray);
    if (thisStartIdx < 0 || thisStartIdx >= listCount || toStartIdx < 0 || toStartIdx >= arrayLength || count <= 0)
        return;
    const int copied = std::min({count, listCount - thisStartIdx, arrayLength - toStartIdx});
    for (int k = 0; k < copied; ++k) toArray[toStartIdx + k] = list[thisStartIdx + k];
}

// Calls the action on every element in order; the count is read before every step, so elements
// the action appends are visited too.
template <typename List>
void ForEach(const List& list, const std::function<void(const detail::ElementOf<List>&)>& elementAction) {
    if (!elementAction) return;
    for (int i = 0; i < detail::CountOf(list); ++i) {
        // A copy: the action may grow the list under the element.
        const detail::ElementOf<List> element = list[i];
        elementAction(element);
    }
}

// Removes, for each item in order, the first element equal to it (items is a copy: it may be
// the list itself).
template <typename T, typename Items>
void Remove(std::vector<T>& list, Items items) {
    for (const auto& item : items) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it != list.end()) list.erase(it);
    }
}

template <typename List>
void SafeClear(List* list) {
    if (list && !list->empty()) list->clear();
}

// Appends value until the list has at least countAtLeast elements. onPreAdd gets the index the
// new element will have, onAdded the index it has.
template <typename List>
void SetCountAtLeast(List* list, int countAtLeast, detail::ElementOf<List> value,
                     const std::function<void(int)>& onPreAdd = nullptr,
                     const std::function<void(int)>& onAdded = nullptr) {
    if (!list) throw detail::NullList();
    while (detail::CountOf(*list) < countAtLeast) {
        if (onPreAdd) onPreAdd(detail::CountOf(*list));
        list->push_back(value);
        if (onAdded) onAdded(detail::CountOf(*list) - 1);
    }
}

// Removes from the end until the list has at most countAtMost elements; both callbacks get
// the index of the element removed.
template <typename List>
void SetCountAtMost(List* list, int countAtMost, const std::function<void(int)>& onPreRemove = nullptr,
                    const std::function<void(int)>& onRemoved = nullptr) {
    if (!list) throw detail::NullList();
    if (countAtMost < 0) throw detail::NegativeCount();
    while (detail::CountOf(*list) > countAtMost) {
        if (onPreRemove) onPreRemove(detail::CountOf(*list) - 1);
        list->pop_back();
        if (onRemoved) onRemoved(detail::CountOf(*list));
    }
}

template <typename List>
void SetCount(List* list, int count, detail::ElementOf<List> defaultValue,
              const std::function<void(int)>& onPreAdd = nullptr, const std::function<void(int)>& onAdded = nullptr,
              const std::function<void(int)>& onPreRemove = nullptr,
              const std::function<void(int)>& onRemoved = nullptr) {
    if (!list) throw detail::NullList();
    if (count < 0) throw detail::NegativeCount();
    SetCountAtLeast(list, count, defaultValue, onPreAdd, onAdded);
    SetCountAtMost(list, count, onPreRemove, onRemoved);
}

// Gives the array the length, keeping the elements that fit and filling new slots with value.
template <typename T>
void SetLength(std::vector<T>& array, int length, T value) {
    if (length < 0) {
        platform::Log::Error("[CollectionExtensions] SetLength: negative length");
        return;
    }
    array.resize(static_cast<std::size_t>(length), value);
}

// The same for an array that may be missing: it is made only when instantiateIfNull is set.
template <typename T>
void SetLength(std::optional<std::vector<T>>& array, int length, T value, bool instantiateIfNull) {
    if (!array) {
        if (!instantiateIfNull) {
            platform::Log::Error("array is null");
            return;
        }
        array.emplace();
    }
    SetLength(*array, length, std::move(value));
}

// A new array: the list's elements, then the others'.
template <typename List, typename Others>
std::vector<detail::ElementOf<List>> Add(const List& list, const Others& others) {
    std::vector<detail::ElementOf<List>> joined(std::begin(list), std::end(list));
    joined.insert(joined.end(), std::begin(others), std::end(others));
    return joined;
}

template <typename List, typename Other>
std::vector<detail::ElementOf<List>> Concat(const List& list, const Other& other) {
    return Add(list, other);
}

template <typename T>
std::vector<T> Push(const std::vector<T>& array, const T& item) {
    std::vector<T> pushed;
    pushed.reserve(array.size() + 1);
    pushed.insert(pushed.end(), array.begin(), array.end());
    pushed.push_back(item);
    return pushed;
}

}  // namespace VexloEngine::CollectionExtensions

// The same FindAll and ForEach under the name the read-only list users know them by.
namespace VexloEngine::ReadOnlyListExtensions {
using CollectionExtensions::FindAll;
using CollectionExtensions::ForEach;
}  // namespace VexloEngine::ReadOnlyListExtensions
