#pragma once
#include <string>

#include "save/save_data_backend.h"

namespace VexloEngine {

// The default backend: each value under its full key in the preference storage. Bools are the
// integers 0 and 1; long, ulong and double are texts (see PrefsUtils); a none text is stored as
// the empty text. Always accessible; loads and saves answer at once.
class SaveDataBackend_Prefs : public ISaveDataBackend {
public:
    std::string _pSaveDataBackendId() const override { return "Prefs"; }
    bool _pIsAccessible() const override { return true; }
    // Nothing can change: a handler is an error, and ignored.
    platform::Subscription AddOnAccessibleStateChanged(std::function<void()> handler) override;
    void RemoveOnAccessibleStateChanged(platform::Subscription token) override;

    bool HasKey(std::string_view key) override;
    bool GetBool(std::string_view key, bool defaultValue) override;
    int32_t GetInt(std::string_view key, int32_t defaultValue) override;
    int64_t GetLong(std::string_view key, int64_t defaultValue) override;
    uint64_t GetULong(std::string_view key, uint64_t defaultValue) override;
    float GetFloat(std::string_view key, float defaultValue) override;
    double GetDouble(std::string_view key, double defaultValue) override;
    Text GetString(std::string_view key, const Text& defaultValue) override;
    void SetBool(std::string_view key, bool value) override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetLong(std::string_view key, int64_t value) override;
    void SetULong(std::string_view key, uint64_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetDouble(std::string_view key, double value) override;
    void SetString(std::string_view key, const Text& value) override;
    void DeleteKey(std::string_view key) override;
    void Load(DOnLoadSaveResult onResult) override;
    // Answers whether the preference storage wrote its changes.
    void Save(DOnLoadSaveResult onResult) override;
};

}  // namespace VexloEngine
