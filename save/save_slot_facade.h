/*
 * Offers one static entry point to the save data of whichever slot is current. Calls that take
 * only a key go through _pCurrSlotData to that slot's group; while no slot is chosen, reads return
 * the default and writes do nothing. Listeners subscribe to the facade's own events, which are
 * raised on behalf of the current group and move with it when SetCurrentSlot is called.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/prefs/prefs_value.h"
#include "platform/core/event.h"
#include "save/save_data_facade.h"

namespace VexloEngine::SaveData {

// Numbered save slots: slot N is the save group "slot<N>". Only the current slot's group has a
// backend; the others are switched to none, so their keys are neither read nor written. The
// current number ("SDF_CSI") and the numbers in use ("SDF_SIL", "0|2|5") are preferences.
class SaveSlotFacade {
public:
    using Group = std::shared_ptr<SaveDataGroup>;
    using BackendParams = SaveDataGroup::BackendParams;
    using Text = std::optional<std::string>;

    static constexpr std::string_view LOG_TAG = "[SaveSlotFacade] ";

    static int _pCurrentSlot() { return _pCurrSlotIdx(); }
    static int _pCurrSlotIdx();
    // Stores the number only; SetCurrentSlot switches slots.
    static void _pCurrSlotIdx(int slot);
    // Creates the group on demand, and gives null while the current number is negative.
    static Group _pCurrSlotData() { return FindOrCreateSlotData(_pCurrSlotIdx()); }
    static bool _pHasCurrentSlotLoaded();
    static bool _pIsCurrentSlotLoading();
    static bool _pIsCurrentSlotSaving();
    static std::string _pSlotIdxListAsStr();
    static void _pSlotIdxListAsStr(const std::string& text);
    // The reference points into the shared state: adding or forgetting a slot changes the list
    // under the reader, and ResetStatics ends it.
    static const std::vector<int>& _pSlotIdxList();

    // Call this before choosing a slot or backend: the history is only stored here and is passed
    // on when a group is next found or created.
    static void SetBackendHistory(const std::vector<BackendParams>* history);
    static void SetBackend(BackendParams backendParams);
    // Passing -1 leaves no slot current. With forceChanged the backend refresh and event hookup
    // run even if the number stays the same.
    static void SetCurrentSlot(int newSlot, bool forceChanged = false);
    static bool HasSlotData(int slot);
    // Deletes the slot's keys, key list included, from the backend it has when current; false
    // (logged, nothing changed) while the save data is locked.
    static bool DeleteSlotData(int slot);
    static Group EnsureSlotData(int slot) { return FindOrCreateSlotData(slot); }

    static bool HasKey(std::string_view key);
    template <typename T>
    static T Get(std::string_view key, T defaultValue) {
        const Group group = _pCurrSlotData();
        // Only the chosen branch runs, so the default has not been moved from when it is returned
        // for a missing group.
        return group ? group->Get(key, std::move(defaultValue)) : defaultValue;
    }
    template <typename T>
    static void Set(std::string_view key, const T& value) {
        // With number -1 the value is dropped without a message.
        if (const Group group = _pCurrSlotData()) group->Set(key, value);
    }
    static int32_t GetInt(std::string_view key, int32_t defaultValue) { return Get(key, defaultValue); }
    static void SetInt(std::string_view key, int32_t value) { Set(key, value); }
    static Text GetString(std::string_view key, Text defaultValue) { return Get(key, std::move(defaultValue)); }
    static void SetString(std::string_view key, const Text& value) { Set(key, value); }
    static void DeleteAll();
    static void DeleteKey(std::string_view key);
    static void SaveCurrentSlot(DOnLoadSaveResult onResult = {});

    // Subscriptions belong to the facade's state and not to a group, so they outlast slot changes
    // but not ResetStatics.
    static platform::Event<>& _OnSaveCurrentSlot() { return State()._onSaveCurrentSlot; }
    static platform::Event<bool>& _OnSaveCurrentSlotResult() { return State()._onSaveCurrentSlotResult; }
    static platform::Event<>& _OnCurrentSlotLoaded() { return State()._onCurrentSlotLoaded; }

    static std::string SlotGroupId(int slot);
    static void ResetStatics();

private:
    struct StaticState {
        // Applies until SetBackend is called with different parameters.
        BackendParams _backendParams = BackendParams::DEFAULT_GROUP;
        std::vector<BackendParams> _backendHistory;
        PrefsValue<int32_t> _currSlotIdx;
        PrefsValue<std::string> _slotIdxListAsStr;
        // Empty optional means not parsed yet; an empty vector means parsed, with no slots found.
        std::optional<std::vector<int>> _slotIdxList;
        platform::Event<> _onSaveCurrentSlot;
        platform::Event<bool> _onSaveCurrentSlotResult;
        platform::Event<> _onCurrentSlotLoaded;
        // Shared ownership keeps the group alive until its handlers are removed, even if
        // SaveDataFacade has let go of it.
        Group _attached;
        // Either empty or exactly three tokens, matching whether _attached is set.
        std::vector<platform::Subscription> _attachedTokens;
        StaticState();
    };
    static std::unique_ptr<StaticState>& Holder();
    static StaticState& State();

    static Group FindOrCreateSlotData(int slot);
    static Group FindSlotData(int slot);
    static std::optional<BackendParams> GetBackendParamsForSlot(int slot);
    static void RememberSlotIdx(int slot);
    static void ForgetSlotIdx(int slot);
    // Writes the cached list, so the cache must have been filled beforehand.
    static void SaveSlotIdxList();
    static void RefreshSlotBackend(int slot);
    static void OnCurrentSlotChanged(int oldSlot);
    static void AttachLoadSaveEvents(const Group& group);
    static void DetachLoadSaveEvents();
};

}  // namespace VexloEngine::SaveData
