/*
 * Keeps the current slot's save group on the configured backend and forwards keyed reads, writes
 * and saves to it. The shared state is built on first use and dropped by ResetStatics, while the
 * current number and the list of numbers live on in preferences. SetBackend and SetCurrentSlot
 * both end in RefreshSlotBackend, which decides by the current number whether a group gets the
 * configured backend or none. Groups are looked up by id through SaveDataFacade, and a slot enters
 * the number list as soon as its group is found or created by FindOrCreateSlotData.
 */
#include "save/save_slot_facade.h"

#include <algorithm>

#include "app/statics_reset.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/text/number_format.h"
#include "platform/text/number_parse.h"

namespace VexloEngine::SaveData {

namespace {

// Lives outside StaticState so that destroying the state does not forget that the hook was
// installed.
bool s_resetHookInstalled = false;

void Log(const std::string& message) { platform::Log::Error(std::string(SaveSlotFacade::LOG_TAG) + message); }

}  // namespace

// With nothing stored the current number is -1, which the lookups below treat as "no slot", and
// the list text is empty.
SaveSlotFacade::StaticState::StaticState()
    : _currSlotIdx(
          "SDF_CSI", [](const std::string& key, int32_t d) { return platform::Prefs::GetInt(key, d); },
          [](const std::string& key, int32_t v) { platform::Prefs::SetInt(key, v); }, -1, true),
      _slotIdxListAsStr(
          "SDF_SIL", [](const std::string& key, std::string d) { return platform::Prefs::GetString(key, d); },
          [](const std::string& key, std::string v) { platform::Prefs::SetString(key, v); }, std::string(), true) {}

// Returns the pointer itself by reference, so that State can fill it and ResetStatics can empty
// it.
std::unique_ptr<SaveSlotFacade::StaticState>& SaveSlotFacade::Holder() {
    static std::unique_ptr<StaticState> state;
    return state;
}

SaveSlotFacade::StaticState& SaveSlotFacade::State() {
    std::unique_ptr<StaticState>& state = Holder();
    if (!state) {
        InstallResetHookOnce(s_resetHookInstalled, &ResetStatics);
        state = std::make_unique<StaticState>();
    }
    return *state;
}

// Clears memory only; the next State call starts again from the preferences, with the default
// backend and no history. References handed out earlier, such as events or the slot list, end with
// the old state.
void SaveSlotFacade::ResetStatics() { Holder().reset(); }

std::string SaveSlotFacade::SlotGroupId(int slot) { return "slot" + platform::text::ToString(slot); }

int SaveSlotFacade::_pCurrSlotIdx() { return State()._currSlotIdx._pValue(); }
void SaveSlotFacade::_pCurrSlotIdx(int slot) { State()._currSlotIdx._pValue(slot); }

bool SaveSlotFacade::_pHasCurrentSlotLoaded() {
    // Uses the lookup that does not create, so asking about a slot neither makes a group nor adds
    // the slot to the list.
    const Group group = FindSlotData(_pCurrSlotIdx());
    return group && group->_pHasLoaded();
}
bool SaveSlotFacade::_pIsCurrentSlotLoading() {
    const Group group = FindSlotData(_pCurrSlotIdx());
    return group && group->_pIsLoading();
}
bool SaveSlotFacade::_pIsCurrentSlotSaving() {
    const Group group = FindSlotData(_pCurrSlotIdx());
    return group && group->_pIsSaving();
}

std::string SaveSlotFacade::_pSlotIdxListAsStr() { return State()._slotIdxListAsStr._pValue(); }
void SaveSlotFacade::_pSlotIdxListAsStr(const std::string& text) { State()._slotIdxListAsStr._pValue(text); }

const std::vector<int>& SaveSlotFacade::_pSlotIdxList() {
    StaticState& state = State();
    // The text is parsed once and then served from memory. Bad pieces are logged and skipped:
    // "0|x|-2|5" gives 0 and 5 with two errors.
    if (state._slotIdxList) return *state._slotIdxList;
    state._slotIdxList.emplace();
    const std::string text = _pSlotIdxListAsStr();
    if (text.empty()) return *state._slotIdxList;
    for (const std::string_view piece : SimpleDataSerializer::Split(text, u'|')) {
        int32_t slot = 0;
        if (!platform::text::TryParseInt32(piece, slot)) {
            Log("get__pSlotIdxList: Unexpected idxStr: " + std::string(piece));
        } else if (slot < 0) {
            Log("get__pSlotIdxList: Unexpected idx: " + platform::text::ToString(slot));
        } else {
            state._slotIdxList->push_back(slot);
        }
    }
    return *state._slotIdxList;
}

void SaveSlotFacade::SetBackendHistory(const std::vector<BackendParams>* history) {
    // Null clears the history; a given list is copied, so the caller need not keep it.
    State()._backendHistory = history ? *history : std::vector<BackendParams>{};
}

void SaveSlotFacade::SetBackend(BackendParams backendParams) {
    StaticState& state = State();
    if (BackendParams::Equals(state._backendParams, backendParams)) return;
    state._backendParams = std::move(backendParams);
    // Refreshing the current slot is enough, since groups of other slots get the new parameters
    // when they become current. With number -1 the parameters are just kept for later.
    RefreshSlotBackend(_pCurrSlotIdx());
}

void SaveSlotFacade::SetCurrentSlot(int newSlot, bool forceChanged) {
    const int oldSlot = _pCurrSlotIdx();
    if (newSlot == oldSlot && !forceChanged) return;
    // The number must be stored before OnCurrentSlotChanged runs, because RefreshSlotBackend
    // compares against it to tell the old slot from the new one.
    _pCurrSlotIdx(newSlot);
    OnCurrentSlotChanged(oldSlot);
}

bool SaveSlotFacade::HasSlotData(int slot) {
    const std::vector<int>& list = _pSlotIdxList();
    return std::find(list.begin(), list.end(), slot) != list.end();
}

bool SaveSlotFacade::DeleteSlotData(int slot) {
    // Half a delete would forget the slot and leave its keys where nothing reaches them.
    if (SaveDataFacade::_pIsLocked()) {
        platform::Log::Error(std::string(LOG_TAG) + "DeleteSlotData: Save data is locked! Slot " +
                             platform::text::ToString(slot) + " is kept");
        return false;
    }
    const std::string id = SlotGroupId(slot);
    if (slot >= 0 && slot != _pCurrSlotIdx()) {
        // Its group has no backend: bind a group to the backend the slot uses when current, so
        // its key list is read and every key of it goes.
        SaveDataFacade::DeleteSaveDataGroup(id);
        const Group group = SaveDataFacade::CreateSaveDataGroup(id, State()._backendParams, &State()._backendHistory);
        // A backend that answers later leaves the group unloaded and its keys unknown, so the
        // delete waits for the load. The slot is forgotten at once, and true then means started,
        // not finished.
        if (group && !group->_pHasLoaded()) {
            // The id is captured by value because the handler runs after this call has returned.
            group->_OnNextLoaded.Add([id] { SaveDataFacade::DeleteSaveDataGroup(id); });
            ForgetSlotIdx(slot);
            return true;
        }
    }
    SaveDataFacade::DeleteSaveDataGroup(id);
    ForgetSlotIdx(slot);
    return true;
}

bool SaveSlotFacade::HasKey(std::string_view key) {
    // Unlike the loading checks, this creates the current slot's group if there is none yet.
    const Group group = _pCurrSlotData();
    return group && group->HasKey(key);
}

void SaveSlotFacade::DeleteAll() {
    if (const Group group = _pCurrSlotData()) group->DeleteAll();
}

void SaveSlotFacade::DeleteKey(std::string_view key) {
    if (const Group group = _pCurrSlotData()) group->DeleteKey(key);
}

void SaveSlotFacade::SaveCurrentSlot(DOnLoadSaveResult onResult) {
    if (const Group group = _pCurrSlotData()) return group->Save(std::move(onResult));
    // Without a slot the caller still gets an answer, so nothing waits for a callback that would
    // not come.
    if (onResult) onResult(false);
}

std::optional<SaveSlotFacade::BackendParams> SaveSlotFacade::GetBackendParamsForSlot(int slot) {
    if (slot < 0) return std::nullopt;
    // Nullopt means the number is no slot at all; NO_BACKEND is a real slot that must stay off the
    // storage.
    return slot == _pCurrSlotIdx() ? State()._backendParams : BackendParams::NO_BACKEND;
}

SaveSlotFacade::Group SaveSlotFacade::FindOrCreateSlotData(int slot) {
    std::optional<BackendParams> params = GetBackendParamsForSlot(slot);
    if (!params) {
        // A value of -1 is the normal state before a slot is chosen, so only other negative
        // numbers are logged.
        if (slot != -1) Log("FindOrCreateSlotData: Failed to get backend params for slot: " + platform::text::ToString(slot));
        return nullptr;
    }
    Group group = SaveDataFacade::FindOrCreateSaveDataGroup(SlotGroupId(slot), std::move(*params),
                                                            &State()._backendHistory);
    if (group) RememberSlotIdx(slot);
    return group;
}

SaveSlotFacade::Group SaveSlotFacade::FindSlotData(int slot) {
    return slot < 0 ? nullptr : SaveDataFacade::FindSaveDataGroup(SlotGroupId(slot));
}

void SaveSlotFacade::RememberSlotIdx(int slot) {
    // Besides testing for a duplicate, this call fills the cached list, which the next line
    // dereferences.
    if (HasSlotData(slot)) return;
    State()._slotIdxList->push_back(slot);
    SaveSlotIdxList();
}

void SaveSlotFacade::ForgetSlotIdx(int slot) {
    // Called only to fill the cache; without it the optional below could be empty.
    _pSlotIdxList();
    std::vector<int>& list = *State()._slotIdxList;
    const auto found = std::find(list.begin(), list.end(), slot);
    if (found == list.end()) return;
    list.erase(found);
    SaveSlotIdxList();
}

void SaveSlotFacade::SaveSlotIdxList() {
    std::string text;
    // Numbers keep the order in which they were added: using slot 5 and then slot 0 gives "5|0".
    for (const int slot : *State()._slotIdxList) {
        if (!text.empty()) text += '|';
        text += platform::text::ToString(slot);
    }
    _pSlotIdxListAsStr(text);
}

void SaveSlotFacade::RefreshSlotBackend(int slot) {
    if (slot < 0) return;
    // The current slot's group is created when missing. Another slot's is only looked up, since
    // creating it just to switch it off would add the slot to the list.
    if (slot == _pCurrSlotIdx()) {
        if (const Group group = FindOrCreateSlotData(slot)) group->SetBackend(State()._backendParams);
    } else if (const Group group = FindSlotData(slot)) {
        group->SetBackend(BackendParams::NO_BACKEND);
    }
}

void SaveSlotFacade::OnCurrentSlotChanged(int oldSlot) {
    // Detaching comes first, so that whatever the old group raises while losing its backend is not
    // passed on as an event of the current slot.
    DetachLoadSaveEvents();
    RefreshSlotBackend(oldSlot);
    RefreshSlotBackend(_pCurrSlotIdx());
    if (const Group group = FindSlotData(_pCurrSlotIdx())) {
        AttachLoadSaveEvents(group);
        // A load that finished inside RefreshSlotBackend raised its event before the handlers were
        // attached, so it is repeated here. A load still running reports through the handlers
        // instead.
        if (group->_pHasLoaded()) State()._onCurrentSlotLoaded.Raise();
    }
}

void SaveSlotFacade::AttachLoadSaveEvents(const Group& group) {
    StaticState& state = State();
    state._attached = group;
    // The token order of save, save result and loaded is the order DetachLoadSaveEvents relies on.
    // The handlers capture nothing and look up the state when they run.
    state._attachedTokens = {group->_OnSave.Add([] { State()._onSaveCurrentSlot.Raise(); }),
                             group->_OnSaveResult.Add([](bool ok) { State()._onSaveCurrentSlotResult.Raise(ok); }),
                             group->_OnLoaded.Add([] { State()._onCurrentSlotLoaded.Raise(); })};
}

void SaveSlotFacade::DetachLoadSaveEvents() {
    StaticState& state = State();
    if (!state._attached) return;
    state._attached->_OnSave.Remove(state._attachedTokens[0]);
    state._attached->_OnSaveResult.Remove(state._attachedTokens[1]);
    state._attached->_OnLoaded.Remove(state._attachedTokens[2]);
    state._attached.reset();
    state._attachedTokens.clear();
}

}  // namespace VexloEngine::SaveData
