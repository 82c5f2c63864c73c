#pragma once
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/core/resources.h"
#include "platform/core/runtime.h"

namespace platform {

// An asset that knows how much data it holds; the memory profiler lists every live one.
class SizedAsset : public Asset {
public:
    ~SizedAsset() override;
    // Bytes of data (pixels, vertices, property values), without bookkeeping.
    virtual std::int64_t MemorySize() const = 0;

protected:
    SizedAsset();
};

// What is loaded and how much memory it takes.
class MemoryProfiler {
public:
    // A sized asset's data size; 0 for any other object and for null.
    static std::int64_t GetRuntimeMemorySize(const Object* object);

    // Every live object of a kind in creation order: sized assets, or components and scene
    // objects from the runtime (inactive ones included).
    template <typename T>
    static std::vector<T*> ObjectsOfType() {
        std::vector<T*> found;
        if constexpr (std::is_base_of_v<SizedAsset, T>) {
            for (SizedAsset* asset : Assets())
                if (auto* t = dynamic_cast<T*>(asset); t && !t->IsDestroyRequested()) found.push_back(t);
        } else if constexpr (std::is_base_of_v<Component, T>) {
            found = Runtime::FindObjectsOfType<T>(true);
        } else {
            static_assert(std::is_same_v<T, SceneObject>, "sized assets, components or scene objects");
            for (Transform* t : Runtime::FindObjectsOfType<Transform>(true)) found.push_back(t->GetSceneObject());
        }
        return found;
    }

    static int SceneObjectCount();
    // Scene objects, their components and the sized assets.
    static int LoadedObjectCount();

private:
    friend class SizedAsset;
    static std::vector<SizedAsset*>& Assets();
};

}  // namespace platform
