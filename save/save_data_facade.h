#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "save/save_data_backend.h"
#include "save/save_data_group.h"

namespace VexloEngine {

// The static entry point of the save store: the default backend, the group "global" and every
// other named group; typed reads and writes with an optional group (none means "global"); whole-
// store save and load with one combined result; the save and loaded events; an exclusive-access
// lock. It loads once, at the first application open, and saves at every close.
class SaveDataFacade {
public:
    using Group = std::shared_ptr<SaveDataGroup>;
    using Text = std::optional<std::string>;
    using BackendParams = SaveDataGroup::BackendParams;

    static constexpr std::string_view LOG_TAG = "[SaveDataFacade] ";
    static constexpr std::string_view GLOBAL_GROUP_ID = "global";

    // Run once after start-up (the preference storage open) and once just before the first scene.
    static void InitOnLoad();
    static void RuntimeInitOnLoad();

    // Reads are never refused. Writes are refused while the lock is held (logged); they answer
    // whether they were accepted.
    static bool GetBool(std::string_view key, bool defaultValue, const Group& group = {}) {
        return Get(key, defaultValue, group);
    }
    static int32_t GetInt(std::string_view key, int32_t defaultValue, const Group& group = {}) {
        return Get(key, defaultValue, group);
    }
    static int64_t GetLong(std::string_view key, int64_t defaultValue, const Group& group = {}) {
        return Get(key, defaultValue, group);
    }
    static uint64_t GetULong(std::string_view key, uint64_t defaultValue, const Group& group = {}) {
        return Get(key, defaultValue, group);
    }
    static float GetFloat(std::string_view key, float defaultValue, const Group& group = {}) {
        return Get(key, defaultValue, group);
    }
    static double GetDouble(std::string_view key, double defaultValue, const Group& group = {}) {
        return Get(key, defaultValue, group);
    }
    static Text GetString(std::string_view key, Text defaultValue, const Group& group = {}) {
        return Get(key, std::move(defaultValue), group);
    }
    static platform::text::DateTime GetDateTime(std::string_view key, platform::text::DateTime defaultValue,
                                                const Group& group = {}) {
        return Get(key, defaultValue, group);
    }
    static bool SetBool(std::string_view key, bool value, const Group& group = {}) { return Set(key, value, group); }
    static bool SetInt(std::string_view key, int32_t value, const Group& group = {}) { return Set(key, value, group); }
    static bool SetLong(std::string_view key, int64_t value, const Group& group = {}) { return Set(key, value, group); }
    static bool SetULong(std::string_view key, uint64_t value, const Group& group = {}) {
        return Set(key, value, group);
    }
    static bool SetFloat(std::string_view key, float value, const Group& group = {}) { return Set(key, value, group); }
    static bool SetDouble(std::string_view key, double value, const Group& group = {}) {
        return Set(key, value, group);
    }
    static bool SetString(std::string_view key, const Text& value, const Group& group = {}) {
        return Set(key, value, group);
    }
    static bool SetDateTime(std::string_view key, platform::text::DateTime value, const Group& group = {}) {
        return Set(key, value, group);
    }

    template <typename T>
    static T Get(std::string_view key, T defaultValue, const Group& group = {}) {
        return Resolve(group).Get(key, std::move(defaultValue));
    }
    template <typename T>
    static bool Set(std::string_view key, const T& value, const Group& group = {}) {
        if (_pIsLocked()) {
            LogLocked("Set" + std::string(SaveValueTraits<T>::NAME));
            return false;
        }
        Resolve(group).Set(key, value);
        return true;
    }

    static bool HasKey(std::string_view key, const Group& group = {});
    static void DeleteKey(std::string_view key, const Group& group = {});
    // Every key of the group, or of every group when none is given; groups stay registered.
    static void DeleteAll(const Group& group = {});
    // The same, for the lock holder only.
    static void DeleteAll(const void* exclusiveAccessor, const Group& group);
    // Stores (does not add to) the key count of the group, or of every group.
    static void CountKeys(int& countOut, const Group& group = {});
    static void CopyTo(std::shared_ptr<ISaveDataBackend> copyToBackend, bool isPrefixKeysInCopyToBackend,
                       const Group& group = {});

    // Refused while locked (logged, onResult(false)); onResult may be empty and may run inside.
    static void Save(DOnLoadSaveResult onResult = {});
    static void Load(DOnLoadSaveResult onResult = {});
    static void Load(const void* exclusiveAccessor, DOnLoadSaveResult onResult);
    static void TriggerOnLoadedEvent() { _OnLoaded.Raise(); }

    // Raised at the very start of every save that is not refused, before anything is written,
    // so handlers can fold in-memory state into values the same save writes.
    static platform::Event<>& _pOnSave();
    // Raised after a load in which every group succeeded.
    static platform::Event<>& _pOnLoaded();
    static bool _pHasLoaded() { return _hasLoaded; }

    static Group FindSaveDataGroup(std::string_view groupID);
    static Group CreateSaveDataGroup(std::string_view groupID);
    static Group CreateSaveDataGroup(std::string_view groupID, BackendParams backendParams,
                                     const std::vector<BackendParams>* backendHistory);
    static void DeleteSaveDataGroup(std::string_view groupID);
    static Group FindOrCreateSaveDataGroup(std::string_view groupID, const std::function<void(const Group&)>& onCreate = {});
    static Group FindOrCreateSaveDataGroup(std::string_view groupID, BackendParams backendParams,
                                           const std::vector<BackendParams>* backendHistory,
                                           const std::function<void(const Group&)>& onCreate = {});
    static const Group& _pGlobalData();

    static const std::shared_ptr<ISaveDataBackend>& _pDefaultBackend() { return _defaultBackend; }
    static void SetDefaultBackend(std::shared_ptr<ISaveDataBackend> backend);
    static void SetGlobalBackend(BackendParams backendParams);

    // The lock is held by one accessor (any object, by identity) or by none.
    static bool RequestExclusiveAccess(const void* accessor);
    static bool ReleaseExclusiveAccess(const void* accessor);
    static bool _pIsLocked() { return _exclusiveAccessor != nullptr; }

    // Back to the start state (the runtime's reset calls it).
    static void ResetStatics();

private:
    static SaveDataGroup& Resolve(const Group& group) { return group ? *group : *_pGlobalData(); }
    static void LogLocked(const std::string& operation);
    static void _Save(DOnLoadSaveResult onResult);
    static void _Load(DOnLoadSaveResult onResult);
    static void ForEachGroup(const std::function<void(const Group&)>& action);
    static void OnFirstAppOpen();
    static void EnsureResetHook();

    inline static std::shared_ptr<ISaveDataBackend> _defaultBackend;
    inline static Group _globalData;
    inline static std::vector<Group> _extGroups;  // in creation order
    inline static std::string _cachedGroupID;
    inline static Group _cachedGroup;
    inline static platform::Event<> _OnSave;
    inline static platform::Event<> _OnLoaded;
    inline static const void* _exclusiveAccessor = nullptr;
    inline static bool _hasLoaded = false;
    inline static platform::Subscription _onAppOpenToken;
    inline static platform::Subscription _onAppCloseToken;
    inline static bool _resetHookInstalled = false;
};

}  // namespace VexloEngine
