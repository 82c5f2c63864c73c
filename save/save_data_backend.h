#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/event.h"
#include "platform/text/date_time.h"

namespace VexloEngine {

// Completion of a load or save: whether every part succeeded.
using DOnLoadSaveResult = std::function<void(bool success)>;

// Where a save group keeps its values. Keys are always full keys (already prefixed by the group).
// Load and Save answer exactly once through onResult (which may be empty), at once or later.
class ISaveDataBackend {
public:
    using Text = std::optional<std::string>;

    virtual ~ISaveDataBackend() = default;

    virtual std::string _pSaveDataBackendId() const = 0;
    virtual bool _pIsAccessible() const = 0;
    // Raised when _pIsAccessible changes.
    virtual platform::Subscription AddOnAccessibleStateChanged(std::function<void()> handler) = 0;
    virtual void RemoveOnAccessibleStateChanged(platform::Subscription token) = 0;

    virtual bool HasKey(std::string_view key) = 0;
    virtual bool GetBool(std::string_view key, bool defaultValue) = 0;
    virtual int32_t GetInt(std::string_view key, int32_t defaultValue) = 0;
    virtual int64_t GetLong(std::string_view key, int64_t defaultValue) = 0;
    virtual uint64_t GetULong(std::string_view key, uint64_t defaultValue) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) = 0;
    virtual double GetDouble(std::string_view key, double defaultValue) = 0;
    virtual Text GetString(std::string_view key, const Text& defaultValue) = 0;
    virtual void SetBool(std::string_view key, bool value) = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual void SetLong(std::string_view key, int64_t value) = 0;
    virtual void SetULong(std::string_view key, uint64_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetDouble(std::string_view key, double value) = 0;
    virtual void SetString(std::string_view key, const Text& value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void Load(DOnLoadSaveResult onResult) = 0;
    virtual void Save(DOnLoadSaveResult onResult) = 0;
};

// Date-times on any backend, as invariant text "MM/dd/yyyy HH:mm:ss" (no fraction, no kind).
class SaveDataBackendExtensions {
public:
    static platform::text::DateTime GetDateTime(ISaveDataBackend& backend, std::string_view key,
                                                platform::text::DateTime defaultValue);
    static void SetDateTime(ISaveDataBackend& backend, std::string_view key, platform::text::DateTime value);
    // The date alone, "MM/dd/yyyy".
    static void SetDate(ISaveDataBackend& backend, std::string_view key, platform::text::DateTime value);
};

}  // namespace VexloEngine
