#pragma once
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

#include "app/pools/linked_list.h"
#include "platform/core/log.h"

namespace VexloEngine {

// An item of an ObjectPoolFF: it carries the list node that holds it, made once by the item with
// the item as its value, and in no list when the item is made.
template <typename T>
class IObjectPoolFFItem {
public:
    virtual ~IObjectPoolFFItem() = default;
    virtual LinkedListNode<T>* _pObjectPoolListNode() = 0;
};

// A pool of plain objects in a free list and an active list (oldest allocation first). Objects
// are made only when the pool is made or enlarged and given up only when it is made smaller;
// the pool never grows by itself. T is a handle (a pointer or shared pointer): T{} is "no object"
// and objects compare by identity.
template <typename T>
class ObjectPool {
public:
    using DInternalAlloc = std::function<T()>;
    using DInternalFree = std::function<void(T)>;
    using Node = LinkedListNode<T>;

    // Makes `size` objects with the allocation function, in order, into the free list.
    ObjectPool(int size, DInternalAlloc internalAllocFn = nullptr, DInternalFree internalFreeFn = nullptr)
        : ObjectPool(std::move(internalAllocFn), std::move(internalFreeFn)) {
        Size(size);
    }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    virtual ~ObjectPool() = default;

    // The first free object, now at the end of the active list; T{} when nothing is free.
    T Allocate() {
        Node* node = _freeList.First();
        if (!node) return T{};
        _freeList.Remove(node);
        _activeList.AddLast(node);
        return node->Value();
    }

    // Moves an active object to the end of the free list; anything else changes nothing.
    void Free(const T& obj) {
        if (obj == T{}) return;
        Node* node = GetActiveListNode(obj);
        if (node && node->List() == &_activeList) FreeNode(node);
    }

    void FreeOldest(int count) {
        for (; count > 0 && _activeList.First(); --count) FreeNode(_activeList.First());
    }

    // Frees every active object the predicate picks, from the oldest.
    void FreeSome(const std::function<bool(const T&)>& wantFreePred) {
        if (!wantFreePred) return;
        for (Node* node = _activeList.First(); node;) {
            Node* next = node->Next();
            if (wantFreePred(node->Value())) FreeNode(node);
            node = next;
        }
    }

    // Oldest first, so they join the free list in allocation order.
    void FreeAll() {
        while (Node* node = _activeList.First()) FreeNode(node);
    }

    // Free plus active objects; setting it enlarges or shrinks the pool (below 0 counts as 0).
    int Size() const { return _freeList.Count() + _activeList.Count(); }
    void Size(int size) {
        const int current = Size();
        if (size < 0) size = 0;
        if (size > current) InternalAllocateObjects(size - current);
        else if (size < current) InternalFreeObjects(current - size);
    }

    int FreeCount() const { return _freeList.Count(); }
    int ActiveCount() const { return _activeList.Count(); }
    // Front = oldest. Owners must not add or remove nodes through it.
    const LinkedList<T>& ActiveList() const { return _activeList; }

    // The active objects from the oldest; the next node is read before the current object is
    // handed out, so the current object may be freed meanwhile. Walked once.
    class ActiveObjectsRange {
    public:
        class Iterator {
        public:
            explicit Iterator(Node* node) : _current(node), _next(node ? node->Next() : nullptr) {}
            T operator*() const { return _current->Value(); }
            Iterator& operator++() {
                _current = _next;
                _next = _current ? _current->Next() : nullptr;
                return *this;
            }
            bool operator==(const Iterator& other) const { return _current == other._current; }

        private:
            Node* _current;
            Node* _next;
        };
        explicit ActiveObjectsRange(const LinkedList<T>& list) : _list(list) {}
        Iterator begin() const { return Iterator(_list.First()); }
        Iterator end() const { return Iterator(nullptr); }

    private:
        const LinkedList<T>& _list;
    };
    ActiveObjectsRange ActiveObjects() const { return ActiveObjectsRange(_activeList); }

protected:
    // For derived pools with their own InitListNode: they set the size in their own constructor,
    // once their overrides are in place.
    ObjectPool(DInternalAlloc internalAllocFn, DInternalFree internalFreeFn)
        : _internalAlloc(internalAllocFn ? std::move(internalAllocFn) : _defaultAlloc),
          _internalFree(internalFreeFn ? std::move(internalFreeFn) : _defaultFree) {}

    // The node that will carry a new object: here one the pool makes and keeps.
    virtual Node* InitListNode(T obj) {
        auto node = std::make_unique<Node>(std::move(obj));
        Node* raw = node.get();
        _ownedNodes.emplace(raw, std::move(node));
        return raw;
    }
    // The object's node in the active list, or null: here a search from the front.
    virtual Node* GetActiveListNode(const T& obj) {
        for (Node* node = _activeList.First(); node; node = node->Next())
            if (node->Value() == obj) return node;
        return nullptr;
    }

private:
    void FreeNode(Node* node) {
        _activeList.Remove(node);
        _freeList.AddLast(node);
    }

    void InternalAllocateObjects(int count) {
        for (int i = 0; i < count; ++i) {
            Node* node = InitListNode(_internalAlloc());
            if (!_freeList.AddLast(node)) {
                platform::Log::Error("[ObjectPool] Size: an item's list node is already in a list; it is not pooled");
                _ownedNodes.erase(node);
            }
        }
    }

    // From the most recently freed object, then from the newest allocation.
    void InternalFreeObjects(int count) {
        InternalFreeObjects(_freeList, count);
        InternalFreeObjects(_activeList, count);
    }
    void InternalFreeObjects(LinkedList<T>& list, int& count) {
        for (; count > 0 && list.Last(); --count) {
            Node* node = list.Last();
            T obj = node->Value();
            // Out of the lists before the free function runs, so it sees a consistent pool.
            list.Remove(node);
            _ownedNodes.erase(node);
            _internalFree(std::move(obj));
        }
    }

    inline static const DInternalAlloc _defaultAlloc = [] { return T{}; };
    inline static const DInternalFree _defaultFree = [](T) {};

    // Declared before the lists, so the lists let go of the nodes before the nodes go.
    std::unordered_map<const Node*, std::unique_ptr<Node>> _ownedNodes;
    LinkedList<T> _freeList;
    LinkedList<T> _activeList;
    DInternalAlloc _internalAlloc;
    DInternalFree _internalFree;
};

// The object pool whose items carry their own list node: freeing needs no search. Each item
// belongs to one pool at most. T is a pointer-like handle to an IObjectPoolFFItem<T>.
template <typename T>
class ObjectPoolFF : public ObjectPool<T> {
public:
    using Node = typename ObjectPool<T>::Node;

    ObjectPoolFF(int size, typename ObjectPool<T>::DInternalAlloc internalAllocFn = nullptr,
                 typename ObjectPool<T>::DInternalFree internalFreeFn = nullptr)
        : ObjectPool<T>(std::move(internalAllocFn), std::move(internalFreeFn)) {
        this->Size(size);
    }

protected:
    // An empty entry (a pool without an allocation function) has no node of its own.
    Node* InitListNode(T obj) override {
        if (obj == T{}) return ObjectPool<T>::InitListNode(std::move(obj));
        return obj->_pObjectPoolListNode();
    }
    Node* GetActiveListNode(const T& obj) override { return obj->_pObjectPoolListNode(); }
};

}  // namespace VexloEngine
