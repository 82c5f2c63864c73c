#pragma once
#include <string>
#include <type_traits>

#include "app/statics_reset.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/types.h"

namespace VexloEngine {

// How a registry holds an instance: engine objects weakly (read as none once destroyed), other
// objects by plain pointer (their owner keeps them alive).
template <typename T>
using InstanceHandle = std::conditional_t<std::is_base_of_v<platform::Object, T>, platform::Ref<T>, T*>;

template <typename T>
T* InstanceOf(const InstanceHandle<T>& handle) {
    if constexpr (std::is_base_of_v<platform::Object, T>)
        return handle.Get();
    else
        return handle;
}

// A per-type registry of facades: each facade registers itself; the last one registered is it.
template <typename T>
class Facades {
public:
    // Registering none clears the registry.
    static void Register(T* instance) {
        InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
        if (instance && Instance() && Instance() != instance)
            platform::Log::Warning("Overwritten pre-existing singleton reference for " +
                                   platform::TypeInfo::Of<T>().FullName());
        _instance = instance;
    }
    static T* Instance() { return InstanceOf<T>(_instance); }

    static void ResetStatics() { _instance = nullptr; }

private:
    inline static InstanceHandle<T> _instance{};
    inline static bool _resetHookInstalled = false;
};

// A holder that accepts one instance and releases it only to its holder.
template <typename T>
class Singleton {
public:
    T* _pInstance() const { return InstanceOf<T>(_instance); }
    // Writing none releases the current instance.
    void _pInstance(T* value) {
        if (value)
            Set(value);
        else
            Unset(_pInstance());
    }
    bool _pExists() const { return _pInstance() != nullptr; }

    bool Set(T* inst) { return Set(_instance, inst); }
    bool Unset(T* inst) { return Unset(_instance, inst); }

    // The same on any field holding a T: Set stores inst only into an empty field; Unset clears
    // the field only for the object it holds.
    static bool Set(InstanceHandle<T>& instanceRef, T* inst) {
        if (!inst || InstanceOf<T>(instanceRef)) return false;
        instanceRef = inst;
        return true;
    }
    static bool Unset(InstanceHandle<T>& instanceRef, T* inst) {
        if (!inst || InstanceOf<T>(instanceRef) != inst) return false;
        instanceRef = nullptr;
        return true;
    }

private:
    InstanceHandle<T> _instance{};
};

}  // namespace VexloEngine
