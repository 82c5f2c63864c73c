/*
 * Forwards the save backend interface to the preference storage, keeping no state of its own. Int,
 * float and string values go straight to Prefs, while bool, long, ulong and double pass through
 * PrefsUtils, so a value should be read with the getter that matches its setter.
 */
#include "save/save_data_backend_prefs.h"

#include "app/prefs/prefs_utils.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace VexloEngine {

using platform::Prefs;

platform::Subscription SaveDataBackend_Prefs::AddOnAccessibleStateChanged(std::function<void()>) {
    platform::Log::Error("[SaveDataBackend_Prefs] Not implemented: Prefs is always accessible");
    // The empty subscription stands for no registration; the handler is dropped.
    return {};
}

void SaveDataBackend_Prefs::RemoveOnAccessibleStateChanged(platform::Subscription) {
    platform::Log::Error("[SaveDataBackend_Prefs] Not implemented: Prefs is always accessible");
}

bool SaveDataBackend_Prefs::HasKey(std::string_view key) { return Prefs::HasKey(key); }
bool SaveDataBackend_Prefs::GetBool(std::string_view key, bool defaultValue) {
    return PrefsUtils::GetBool(key, defaultValue);
}
int32_t SaveDataBackend_Prefs::GetInt(std::string_view key, int32_t defaultValue) {
    return Prefs::GetInt(key, defaultValue);
}
int64_t SaveDataBackend_Prefs::GetLong(std::string_view key, int64_t defaultValue) {
    return PrefsUtils::GetLong(key, defaultValue);
}
uint64_t SaveDataBackend_Prefs::GetULong(std::string_view key, uint64_t defaultValue) {
    return PrefsUtils::GetULong(key, defaultValue);
}
float SaveDataBackend_Prefs::GetFloat(std::string_view key, float defaultValue) {
    return Prefs::GetFloat(key, defaultValue);
}
double SaveDataBackend_Prefs::GetDouble(std::string_view key, double defaultValue) {
    return PrefsUtils::GetDouble(key, defaultValue);
}
ISaveDataBackend::Text SaveDataBackend_Prefs::GetString(std::string_view key, const Text& defaultValue) {
    // The storage call below returns a plain text and cannot express none, so a missing key is
    // answered here, with the default unchanged even when it is none.
    if (!Prefs::HasKey(key)) return defaultValue;
    return Prefs::GetString(key, defaultValue.value_or(""));
}
void SaveDataBackend_Prefs::SetBool(std::string_view key, bool value) { PrefsUtils::SetBool(key, value); }
void SaveDataBackend_Prefs::SetInt(std::string_view key, int32_t value) { Prefs::SetInt(key, value); }
void SaveDataBackend_Prefs::SetLong(std::string_view key, int64_t value) { PrefsUtils::SetLong(key, value); }
void SaveDataBackend_Prefs::SetULong(std::string_view key, uint64_t value) { PrefsUtils::SetULong(key, value); }
void SaveDataBackend_Prefs::SetFloat(std::string_view key, float value) { Prefs::SetFloat(key, value); }
void SaveDataBackend_Prefs::SetDouble(std::string_view key, double value) { PrefsUtils::SetDouble(key, value); }
void SaveDataBackend_Prefs::SetString(std::string_view key, const Text& value) {
    // None and empty become the same stored text: after writing none, GetString gives "" and not
    // the caller's default.
    Prefs::SetString(key, value.value_or(""));
}
void SaveDataBackend_Prefs::DeleteKey(std::string_view key) { Prefs::DeleteKey(key); }

// Values are read from the storage on each get, so there is nothing to fetch and the answer is
// success at once.
void SaveDataBackend_Prefs::Load(DOnLoadSaveResult onResult) {
    if (onResult) onResult(true);
}

void SaveDataBackend_Prefs::Save(DOnLoadSaveResult onResult) {
    // The setters hand their values to Prefs without calling Save, so this is the step that asks
    // the storage to write them out.
    const bool saved = Prefs::Save();
    if (onResult) onResult(saved);
}

}  // namespace VexloEngine
