#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/prefs/prefs.h"

// The one road to the game's stored keys, over the preference storage. It remembers every key it
// touched in this run, so that a reset can delete them all. A scene component kept across scene
// loads; the storage is flushed on pause and quit.
class SaveManager : public platform::Behaviour {
public:
    static SaveManager* _pInstance() { return _instance.Get(); }
    static platform::Event<>& _OnDeleteSave() { return _onDeleteSave; }
    static const std::vector<std::string>& _pDataFields() { return _dataFields; }

    // Text as text, bool as the integer 1 or 0, int as integer, float as float; any other type
    // writes nothing. Flushes the storage to disk when isSave.
    template <typename T>
    static void SaveField(const std::string& saveName, const T& field, bool isSave) {
        Remember(saveName);
        if constexpr (std::is_same_v<T, bool>) {
            platform::Prefs::SetInt(saveName, field ? 1 : 0);
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            platform::Prefs::SetInt(saveName, field);
        } else if constexpr (std::is_same_v<T, float>) {
            platform::Prefs::SetFloat(saveName, field);
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            platform::Prefs::SetString(saveName, std::string_view(field));
        }
        if (isSave) platform::Prefs::Save();
    }
    // The stored value as the requested type; a missing key gives the storage's defaults (empty
    // text, 0). A value play never stores is logged with its key and read so that no progress
    // is lost: a flag other than 0 or 1 (or not an integer) is set, a value of another type is
    // the type's default and stays stored as it is until it is written.
    template <typename T>
    static T LoadField(const std::string& saveName) {
        Remember(saveName);
        if constexpr (std::is_same_v<T, bool>) {
            const std::int32_t flag = platform::Prefs::GetInt(saveName);
            if (HasKey(saveName) && (!IsStoredAs<std::int32_t>(saveName) || (flag != 0 && flag != 1))) {
                LogUnplayable(saveName, "taken as set");
                return true;
            }
            return flag == 1;
        } else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, float> ||
                             std::is_same_v<T, std::string>) {
            if (HasKey(saveName) && !IsStoredAs<T>(saveName))
                LogUnplayable(saveName, "read as the default; it stays stored until it is written");
            if constexpr (std::is_same_v<T, std::int32_t>) return platform::Prefs::GetInt(saveName);
            else if constexpr (std::is_same_v<T, float>) return platform::Prefs::GetFloat(saveName);
            else return platform::Prefs::GetString(saveName);
        } else {
            return T{};
        }
    }
    // A stored value as a message shows it: the number, or the text in quotes.
    static std::string DescribeStored(const std::string& saveName);
    static bool HasKey(const std::string& saveName) { return platform::Prefs::HasKey(saveName); }
    static void DeleteKey(const std::string& saveName, bool isSave);
    // Deletes every key touched in this run, the last remembered first, then raises _OnDeleteSave.
    static void DeleteAllData();

    static void RegisterType();

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    static void Remember(const std::string& saveName);
    // Whether the stored value has that type (a read with two defaults gives one of them).
    template <typename T>
    static bool IsStoredAs(const std::string& saveName) {
        if constexpr (std::is_same_v<T, std::int32_t>)
            return platform::Prefs::GetInt(saveName, 0) != 0 || platform::Prefs::GetInt(saveName, 1) != 1;
        else if constexpr (std::is_same_v<T, float>)
            return platform::Prefs::GetFloat(saveName, 0.0f) != 0.0f || platform::Prefs::GetFloat(saveName, 1.0f) != 1.0f;
        else
            return !platform::Prefs::GetString(saveName).empty() || platform::Prefs::GetString(saveName, "-") != "-";
    }
    static void LogUnplayable(const std::string& saveName, const std::string& reading);
    static void ResetStatics();

    inline static platform::Ref<SaveManager> _instance;
    inline static std::vector<std::string> _dataFields;
    inline static platform::Event<> _onDeleteSave;
    inline static bool _resetHookInstalled = false;
};
