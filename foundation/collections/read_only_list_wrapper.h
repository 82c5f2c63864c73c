#pragma once
#include <algorithm>
#include <climits>
#include <cstddef>
#include <functional>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace VexloEngine {

// A read-only view of a list that someone else owns: the list itself, or a getter asked for the
// list on every access. The list may change (or the getter answer another list) underneath.
template <typename ElementT>
class ReadOnlyListWrapperBase {
public:
    using List = std::vector<ElementT>;
    using ListGetter = std::function<const List*()>;

    ReadOnlyListWrapperBase() = default;
    explicit ReadOnlyListWrapperBase(const List& list) : _wrappedList(&list) {}
    explicit ReadOnlyListWrapperBase(const List&&) = delete;
    explicit ReadOnlyListWrapperBase(ListGetter getWrappedList) : _getWrappedList(std::move(getWrappedList)) {}

    // The list, the getter's answer (not cached), or null.
    const List* _pWrappedList() const {
        if (_wrappedList) return _wrappedList;
        return _getWrappedList ? _getWrappedList() : nullptr;
    }

protected:
    const List* _wrappedList = nullptr;
    ListGetter _getWrappedList;
};

// The list interface over the view: reads forward to the wrapped list (a missing list reads as
// empty), writes throw std::logic_error.
template <typename ElementT>
class ReadOnlyListWrapper : public ReadOnlyListWrapperBase<ElementT> {
public:
    using Base = ReadOnlyListWrapperBase<ElementT>;
    using typename Base::List;
    using typename Base::ListGetter;
    using const_iterator = typename List::const_iterator;
    using iterator = const_iterator;
    using value_type = ElementT;

    explicit ReadOnlyListWrapper(const List& list) : Base(list) {}
    explicit ReadOnlyListWrapper(const List&&) = delete;
    explicit ReadOnlyListWrapper(ListGetter getWrappedList) : Base(std::move(getWrappedList)) {}

    // An index outside the list is logged and reads a default element.
    const ElementT& operator[](int index) const {
        const List& list = Resolved();
        if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
            platform::Log::Error("[ReadOnlyListWrapper] Item: index out of range");
            return DefaultElement();
        }
        return list[static_cast<std::size_t>(index)];
    }
    int Count() const { return static_cast<int>(std::min<std::size_t>(Resolved().size(), INT_MAX)); }
    std::size_t size() const { return Resolved().size(); }
    const_iterator begin() const { return Resolved().begin(); }
    const_iterator end() const { return Resolved().end(); }

    int IndexOf(const ElementT& item) const {
        const List& list = Resolved();
        auto it = std::find(list.begin(), list.end(), item);
        return it == list.end() ? -1 : static_cast<int>(it - list.begin());
    }
    bool Contains(const ElementT& item) const { return IndexOf(item) != -1; }
    // Copies the whole list to array from arrayIndex on; logged, copying nothing, when it does
    // not fit.
    void CopyTo(std::span<ElementT> array, int arrayIndex) const {
        const List& list = Resolved();
        if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) > array.size() ||
            array.size() - static_cast<std::size_t>(arrayIndex) < list.size()) {
            platform::Log::Error("[ReadOnlyListWrapper] CopyTo: the array is too small");
            return;
        }
        std::copy(list.begin(), list.end(), array.begin() + arrayIndex);
    }
    bool IsReadOnly() const { return true; }

    [[noreturn]] void Set(int /*index*/, const ElementT& /*item*/) {
        throw std::logic_error("Cannot set item in readonly list");
    }
    [[noreturn]] void Add(const ElementT& /*item*/) { throw std::logic_error("Cannot add item in readonly list"); }
    [[noreturn]] void Clear() { throw std::logic_error("Cannot clear items in readonly list"); }
    [[noreturn]] void Insert(int /*index*/, const ElementT& /*item*/) {
        throw std::logic_error("Cannot insert item in readonly list");
    }
    [[noreturn]] bool Remove(const ElementT& /*item*/) {
        throw std::logic_error("Cannot remove item in readonly list");
    }
    [[noreturn]] void RemoveAt(int /*index*/) { throw std::logic_error("Cannot remove item in readonly list"); }

private:
    const List& Resolved() const {
        static const List empty;
        const List* list = this->_pWrappedList();
        return list ? *list : empty;
    }
    static const ElementT& DefaultElement() {
        static const ElementT element{};
        return element;
    }
};

}  // namespace VexloEngine
