#pragma once
#include <memory>
#include <type_traits>

#include "platform/core/object.h"

namespace VexloEngine {

// Holds a target without keeping it alive. Engine objects are held through a platform::Ref
// (the target reads null once destroyed); anything else through a std::weak_ptr.
template <typename T>
class NullableWeakRef {
public:
    static constexpr const char* LOG_TAG = "[NullableWeakRef] ";
    static constexpr bool kIsEngineObject = std::is_base_of_v<platform::Object, T>;
    using Target = std::conditional_t<kIsEngineObject, T*, std::shared_ptr<T>>;

    NullableWeakRef() = default;

    // Null until a target is set, and once the target is gone.
    Target _pTarget() const {
        if constexpr (kIsEngineObject)
            return _ref.Get();
        else
            return _ref.lock();
    }
    void _pTarget(const Target& target) { _ref = target; }

private:
    std::conditional_t<kIsEngineObject, platform::Ref<T>, std::weak_ptr<T>> _ref;
};

}  // namespace VexloEngine
