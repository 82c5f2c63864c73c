#pragma once
#include <string>

#include "app/statics_reset.h"
#include "foundation/core/serializable_wrapper.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"

namespace VexloEngine {

// A settings asset loaded once from the resource store by name, handing out the settings value it
// wraps. AssetT is the deriving asset class itself; each (AssetT, SettingsT) pair has its own
// loaded asset, and once one is loaded every call returns it whatever name it passes.
template <typename AssetT, typename SettingsT>
class ResourceLoadedSettings : public SerializableWrapper<SettingsT> {
public:
    // Loads the asset when none is held; none when that fails (the next call tries again).
    static AssetT* GetInstance(const std::string& resourceName) {
        if (!_instance) {
            InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
            _instance = platform::Resources::Load<AssetT>(resourceName);
        }
        return _instance.Get();
    }
    static const SettingsT* GetSettings(const std::string& resourceName) {
        const AssetT* asset = GetInstance(resourceName);
        return asset ? &asset->_pData() : nullptr;
    }
    static bool Exists(const std::string& resourceName) { return GetInstance(resourceName) != nullptr; }

    static void ResetStatics() { _instance.Reset(); }

protected:
    ResourceLoadedSettings() = default;

private:
    inline static platform::Ref<AssetT> _instance;
    inline static bool _resetHookInstalled = false;
};

}  // namespace VexloEngine
