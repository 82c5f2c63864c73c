#include "save/save_data_facade.h"

#include <string>

#include "app/statics_reset.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace VexloEngine {

platform::Event<>& SaveDataFacade::_pOnSave() {
    EnsureResetHook();
    return _OnSave;
}

void SaveDataFacade::Save(DOnLoadSaveResult onResult) {
    if (_pIsLocked()) {
        platform::Log::Error(std::string(LOG_TAG) + "Save: Save data is locked!");
        if (onResult) onResult(false);
        return;
    }
    _Save(onResult);
}

void SaveDataFacade::_Save(const DOnLoadSaveResult& onResult) {
    _OnSave.Raise();
    // The store's only backend so far is the preference storage; saving it is a flush.
    const bool success = platform::Prefs::Save();
    if (onResult) onResult(success);
}

bool SaveDataFacade::RequestExclusiveAccess(const void* accessor) {
    if (!accessor) {
        platform::Log::Error(std::string(LOG_TAG) + "RequestExclusiveAccess: Null accessor");
        return false;
    }
    EnsureResetHook();
    if (!_exclusiveAccessor) _exclusiveAccessor = accessor;
    return _exclusiveAccessor == accessor;
}

bool SaveDataFacade::ReleaseExclusiveAccess(const void* accessor) {
    if (!accessor) {
        platform::Log::Error(std::string(LOG_TAG) + "ReleaseExclusiveAccess: Null accessor");
        return false;
    }
    if (_exclusiveAccessor == accessor) {
        _exclusiveAccessor = nullptr;
        return true;
    }
    return _exclusiveAccessor == nullptr;
}

void SaveDataFacade::ResetStatics() {
    _OnSave.Clear();
    _exclusiveAccessor = nullptr;
}

void SaveDataFacade::EnsureResetHook() { InstallResetHookOnce(_resetHookInstalled, &ResetStatics); }

}  // namespace VexloEngine
