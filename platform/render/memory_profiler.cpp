/*
 * Registers sized assets in one shared list as they are constructed and destroyed, and answers
 * size and count queries from that list together with the runtime's components.
 */
#include "platform/render/memory_profiler.h"

#include <algorithm>

namespace platform {

SizedAsset::SizedAsset() { MemoryProfiler::Assets().push_back(this); }

SizedAsset::~SizedAsset() { std::erase(MemoryProfiler::Assets(), this); }

std::vector<SizedAsset*>& MemoryProfiler::Assets() {
    static std::vector<SizedAsset*> assets;
    return assets;
}

std::int64_t MemoryProfiler::GetRuntimeMemorySize(const Object* object) {
    const auto* asset = dynamic_cast<const SizedAsset*>(object);
    return asset ? asset->MemorySize() : 0;
}

int MemoryProfiler::SceneObjectCount() { return static_cast<int>(ObjectsOfType<SceneObject>().size()); }

int MemoryProfiler::LoadedObjectCount() {
    // A scene object is counted through its transform, which the loop below counts again as a
    // component.
    int count = SceneObjectCount() + static_cast<int>(ObjectsOfType<SizedAsset>().size());
    for (const Component* c : Runtime::AllComponents())
        if (c && !c->IsDestroyRequested()) ++count;
    return count;
}

}  // namespace platform
