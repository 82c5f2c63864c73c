/*
 * Wraps the preference storage with a list of the keys touched in this run, in order of first
 * touch, and wipes the stored keys by walking it. SaveField and LoadField pass their key through
 * Remember before they reach the storage, and DeleteKey takes it off again. List, event and
 * instance are static, so a reset hook, installed once by Remember or Awake, clears them.
 */
#include "game/services/save_manager.h"

#include <algorithm>

#include "app/statics_reset.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"
#include "platform/text/number_format.h"

void SaveManager::Remember(const std::string& saveName) {
    VexloEngine::InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    if (std::find(_dataFields.begin(), _dataFields.end(), saveName) == _dataFields.end())
        _dataFields.push_back(saveName);
}

std::string SaveManager::DescribeStored(const std::string& saveName) {
    // A missing key or another type makes both reads in IsStoredAs return their defaults. A stored
    // 0 read with default 1 gives 0, so it still counts as an integer.
    if (IsStoredAs<std::int32_t>(saveName)) return platform::text::ToString(platform::Prefs::GetInt(saveName));
    if (IsStoredAs<float>(saveName)) return platform::text::ToString(platform::Prefs::GetFloat(saveName));
    return "\"" + platform::Prefs::GetString(saveName) + "\"";
}

void SaveManager::LogUnplayable(const std::string& saveName, const std::string& reading) {
    platform::Log::Error("[SaveManager] LoadField: \"" + saveName + "\" holds " + DescribeStored(saveName) +
                         ", which play never stores; " + reading);
}

void SaveManager::DeleteKey(const std::string& saveName, bool isSave) {
    platform::Prefs::DeleteKey(saveName);
    std::erase(_dataFields, saveName);
    if (isSave) platform::Prefs::Save();
}

void SaveManager::DeleteAllData() {
    // Walks a copy, because DeleteKey erases from _dataFields. A key that was read but holds no
    // value is skipped and stays listed.
    const std::vector<std::string> names = _dataFields;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        if (HasKey(*it)) DeleteKey(*it, true);
    _onDeleteSave.Raise();
}

void SaveManager::Awake() {
    VexloEngine::InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    // The first instance to wake is kept; OnDestroy lets go of it only when that same one dies.
    if (!_instance) _instance = this;
    platform::Scenes::DontDestroyOnLoad(GetSceneObject());
}

void SaveManager::OnDestroy() {
    if (_instance.Get() == this) _instance.Reset();
}

void SaveManager::OnApplicationPause(bool paused) {
    if (paused) platform::Prefs::Save();
}

void SaveManager::OnApplicationQuit() { platform::Prefs::Save(); }

void SaveManager::ResetStatics() {
    _instance.Reset();
    _dataFields.clear();
    _onDeleteSave.Clear();
}

void SaveManager::RegisterType() { platform::Types::Class<SaveManager, platform::Behaviour>("SaveManager"); }
