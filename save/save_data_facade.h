#pragma once
#include <functional>
#include <string_view>

#include "platform/core/event.h"

namespace VexloEngine {

// Completion of a load or save: whether every part succeeded.
using DOnLoadSaveResult = std::function<void(bool success)>;

// The static entry point of the save store. So far it holds the save event, the
// exclusive-access lock and the whole-store save over the preference storage.
class SaveDataFacade {
public:
    static constexpr std::string_view LOG_TAG = "[SaveDataFacade] ";

    // Raised at the very start of every save that is not refused, before anything is written,
    // so handlers can fold in-memory state into values the same save writes.
    static platform::Event<>& _pOnSave();

    // Refused while locked (logged, onResult(false), no event); onResult may be empty.
    static void Save(DOnLoadSaveResult onResult = {});

    // The lock is held by one accessor (any object, by identity) or by none.
    static bool RequestExclusiveAccess(const void* accessor);
    static bool ReleaseExclusiveAccess(const void* accessor);
    static bool _pIsLocked() { return _exclusiveAccessor != nullptr; }

    // Back to the start state (the runtime's reset calls it).
    static void ResetStatics();

private:
    static void _Save(const DOnLoadSaveResult& onResult);
    static void EnsureResetHook();

    inline static platform::Event<> _OnSave;
    inline static const void* _exclusiveAccessor = nullptr;
    inline static bool _resetHookInstalled = false;
};

}  // namespace VexloEngine
