#pragma once
#include <memory>
#include <string>

namespace platform {

class Object;

namespace detail {
// Shared between an object and every handle to it; cleared when the object dies.
struct ObjectControl {
    Object* object = nullptr;
};
}  // namespace detail

// Anything the engine owns: an instance id, a name, and whether it is still alive.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    int GetInstanceID() const { return _instanceId; }
    const std::string& Name() const { return _name; }
    virtual void SetName(std::string name) { _name = std::move(name); }

    // False once destruction has been asked for (the object still exists until the frame ends).
    bool IsAlive() const { return !_destroyRequested; }
    bool IsDestroyRequested() const { return _destroyRequested; }

    // Deferred to the end of the frame (or after `delay` scaled seconds).
    static void Destroy(Object* object, float delay = 0.0f);
    static void DestroyImmediate(Object* object);

    const std::shared_ptr<detail::ObjectControl>& Control() const { return _control; }

protected:
    Object();
    explicit Object(std::string name);
    // Marks this (and, for a scene object, everything on and below it) as going.
    virtual void MarkDestroyRequested() { _destroyRequested = true; }

private:
    friend class Runtime;
    friend class SceneObject;
    // Runs the destruction of this object now (callbacks, then deletion by the owner).
    virtual void DestroyNow() = 0;

    int _instanceId;
    std::string _name;
    bool _destroyRequested = false;
    std::shared_ptr<detail::ObjectControl> _control;
};

// A weak handle to an engine object: reads as null once the object is destroyed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Assign(object); }
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) {
        Assign(other.Get());
    }

    T* Get() const { return (_control && _control->object) ? _pointer : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    // A template, so that a pointer is an exact match here rather than a tie with the Ref
    // overload above through the converting constructor (clang rejects that as ambiguous).
    template <typename U>
        requires std::is_convertible_v<U*, const T*>
    bool operator==(U* other) const {
        return Get() == other;
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    void Reset() {
        _control.reset();
        _pointer = nullptr;
    }

private:
    void Assign(T* object) {
        _pointer = object;
        _control = object ? static_cast<const Object*>(object)->Control() : nullptr;
    }
    std::shared_ptr<detail::ObjectControl> _control;
    T* _pointer = nullptr;
};

// Ref from a pointer to a base, through dynamic_cast.
template <typename T, typename U>
Ref<T> RefCast(U* object) {
    return Ref<T>(dynamic_cast<T*>(object));
}

}  // namespace platform
