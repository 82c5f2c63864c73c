#pragma once
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/collections/collection_extensions.h"
#include "foundation/core/text_of.h"
#include "platform/math/random.h"

// The list share of the framework's general helpers.
namespace VexloEngine::Extensions {

// The elements' texts with the separator between them.
template <typename List>
std::string StringJoin(const List& array, std::string_view separator) {
    std::string joined;
    bool first = true;
    for (const auto& element : array) {
        if (!first) joined += separator;
        first = false;
        joined += TextOf(element);
    }
    return joined;
}

// "NULL" for a missing array.
template <typename List>
std::string StringJoin(const List* array, std::string_view separator) {
    return array ? StringJoin(*array, separator) : std::string("NULL");
}

// Appends all elements to the list in order (elements is a copy: it may be the list itself).
template <typename T, typename Elements>
void Add(std::vector<T>& list, Elements elements) {
    list.insert(list.end(), std::begin(elements), std::end(elements));
}

// Calls the action on every pair in the dictionary's order.
template <typename Dictionary, typename Action>
void EnumerateDictionary(const Dictionary& dictionary, Action&& action) {
    for (const auto& [key, value] : dictionary) action(key, value);
}

// Permutes the list in place, uniformly (Fisher-Yates from the end).
template <typename List>
void Shuffle(List& list) {
    for (int i = CollectionExtensions::detail::CountOf(list) - 1; i >= 1; --i) {
        const int j = platform::Random::Range(0, i + 1);
        using std::swap;
        swap(list[i], list[j]);
    }
}

}  // namespace VexloEngine::Extensions
