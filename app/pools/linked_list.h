#pragma once
#include <cstddef>
#include <utility>

namespace VexloEngine {

template <typename T>
class LinkedList;

// One node of a LinkedList. The list does not own its nodes: whoever made a node keeps it, and
// a node moves between lists without being made again. A node that goes away leaves its list.
template <typename T>
class LinkedListNode {
public:
    explicit LinkedListNode(T value = T{}) : _value(std::move(value)) {}
    LinkedListNode(const LinkedListNode&) = delete;
    LinkedListNode& operator=(const LinkedListNode&) = delete;
    ~LinkedListNode() {
        if (_list) _list->Remove(this);
    }

    T& Value() { return _value; }
    const T& Value() const { return _value; }
    // Null while the node is in no list.
    LinkedList<T>* List() const { return _list; }
    LinkedListNode* Next() const { return _next; }
    LinkedListNode* Previous() const { return _previous; }

private:
    friend class LinkedList<T>;
    T _value;
    LinkedList<T>* _list = nullptr;
    LinkedListNode* _next = nullptr;
    LinkedListNode* _previous = nullptr;
};

// A doubly linked list of nodes owned elsewhere; every operation is constant time.
template <typename T>
class LinkedList {
public:
    using Node = LinkedListNode<T>;

    LinkedList() = default;
    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;
    ~LinkedList() { Clear(); }

    int Count() const { return _count; }
    Node* First() const { return _first; }
    Node* Last() const { return _last; }

    // False (nothing changes) for a null node or one that is already in a list.
    bool AddLast(Node* node) {
        if (!node || node->_list) return false;
        node->_list = this;
        node->_previous = _last;
        node->_next = nullptr;
        (_last ? _last->_next : _first) = node;
        _last = node;
        ++_count;
        return true;
    }
    bool AddFirst(Node* node) {
        if (!node || node->_list) return false;
        node->_list = this;
        node->_previous = nullptr;
        node->_next = _first;
        (_first ? _first->_previous : _last) = node;
        _first = node;
        ++_count;
        return true;
    }
    // False (nothing changes) for a node that is not in this list.
    bool Remove(Node* node) {
        if (!node || node->_list != this) return false;
        (node->_previous ? node->_previous->_next : _first) = node->_next;
        (node->_next ? node->_next->_previous : _last) = node->_previous;
        node->_list = nullptr;
        node->_next = node->_previous = nullptr;
        --_count;
        return true;
    }
    void Clear() {
        while (_first) Remove(_first);
    }

    // Walks the values from the front; the list must not change while it is walked.
    class Iterator {
    public:
        explicit Iterator(Node* node) : _node(node) {}
        T& operator*() const { return _node->Value(); }
        Iterator& operator++() {
            _node = _node->Next();
            return *this;
        }
        bool operator==(const Iterator& other) const { return _node == other._node; }

    private:
        Node* _node;
    };
    Iterator begin() const { return Iterator(_first); }
    Iterator end() const { return Iterator(nullptr); }

private:
    Node* _first = nullptr;
    Node* _last = nullptr;
    int _count = 0;
};

}  // namespace VexloEngine
