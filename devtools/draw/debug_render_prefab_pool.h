#pragma once
#include <string>
#include <string_view>

#include "app/pools/on_demand_prefab_pool.h"
#include "platform/core/coroutine.h"
#include "platform/core/types.h"

namespace VexloEngine {

// An on-demand template pool for one-frame drawings: at the end of every frame it takes all its
// instances back, so whatever was drawn shows in that frame's rendering only.
template <typename PoolType, typename ElementType>
class DebugRenderPrefabPool : public OnDemandPrefabPool<PoolType, ElementType> {
public:
    static constexpr std::string_view LOG_TAG = "[DebugRenderPrefabPool] ";
    using Base = OnDemandPrefabPool<PoolType, ElementType>;

    // Registers both bases, before PoolType; shortName is PoolType's.
    static void RegisterType(const std::string& shortName) {
        Base::RegisterType(shortName);
        platform::Types::Class<DebugRenderPrefabPool, Base>("VexloEngine.DebugRenderPrefabPool`2[" + shortName + "]");
    }

protected:
    void OnEnable() override { this->StartCoroutine(ReturnAllAtEndOfFrame()); }

private:
    // Ends with the component's object being switched off; enabling starts it again.
    platform::Coroutine ReturnAllAtEndOfFrame() {
        while (this->IsActiveAndEnabled()) {
            co_await platform::WaitForEndOfFrame();
            this->ReturnAllToPool();
        }
    }
};

}  // namespace VexloEngine
