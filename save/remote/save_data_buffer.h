/*
 * Stores typed save values in a map from key to a tagged variant and turns that map into one text
 * and back. The scalar setters share Put and the scalar getters share Get, so the type given at
 * the last write decides which getter finds the value. Serialize and Deserialize carry the
 * contents across, and the static helpers beside them handle the header and a single typed value.
 * Load and Save take a callback, and the handler they work through receives the buffer itself.
 */
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "save/save_data_backend.h"
#include "save/simple_data_serializer.h"

namespace VexloEngine::SaveData {

// An in-memory save backend whose whole contents read and write as one text
// ("SaveDataBuffer:SIMPLE:coins=INT~250&name=STRING~a+b"), for a remote service to keep. Keys
// and texts are escaped; numbers are invariant round-trip texts (read invariant, then in the
// current culture, for texts of older writers). Loading and saving are its owner's, through
// the load-save handler.
class SaveDataBuffer : public ISaveDataBackend {
public:
    // NULL is a macro in C++, so the "no value" members carry a trailing underscore.
    enum class EValueTypeID { NULL_ = 0, BOOL = 1, INT = 2, LONG = 3, ULONG = 4, FLOAT = 5, DOUBLE = 6, STRING = 7 };
    enum class ESerializeType { NULL_ = 0, SIMPLE = 1, JSON = 2 };

    // The tag and the variant must describe the same type, for example INT with an int32_t, and
    // nothing in the struct enforces it. Put sets both together; Get looks at the variant alone.
    struct TypeAndValue {
        using Value = std::variant<std::monostate, bool, int32_t, int64_t, uint64_t, float, double, std::string>;
        EValueTypeID _type = EValueTypeID::NULL_;
        Value _value;
        // A default-made value is already the "no value" pair: the NULL_ tag with std::monostate.
        static TypeAndValue NULL_() { return {}; }
    };

    // An implementation gets the live buffer, so it can call Serialize or Deserialize on it
    // directly and then report through onResult.
    class ILoadSaveHandler {
    public:
        virtual ~ILoadSaveHandler() = default;
        virtual void Load(SaveDataBuffer& buffer, DOnLoadSaveResult onResult) = 0;
        virtual void Save(SaveDataBuffer& buffer, DOnLoadSaveResult onResult) = 0;
    };

    static constexpr std::string_view LOG_TAG = "[SaveDataBuffer] ";
    // Prefix, type name and terminator join into the header, so an empty buffer reads
    // "SaveDataBuffer:SIMPLE:".
    static constexpr std::string_view SERIALIZED_DATA_HEADER_PREFIX = "SaveDataBuffer:";
    static constexpr char SERIALIZED_DATA_HEADER_TERMINATOR = ':';
    static constexpr std::string_view SERIALIZED_NULL = "null";
    static constexpr char TYPE_VALUE_SEPARATOR = '~';

    SaveDataBuffer(std::string bufferId, ILoadSaveHandler* loadSaveHandler);

    const std::string& _pBufferId() const { return _bufferId; }
    // Changes the backend id as well, since that is built from this text; the stored values stay.
    void _pBufferId(std::string id) { _bufferId = std::move(id); }
    void Clear() { _keyValuePairs.clear(); }
    int Count() const { return static_cast<int>(_keyValuePairs.size()); }

    std::string Serialize();
    // Replaces the contents; false (logged, contents kept) for a text it cannot read.
    bool Deserialize(std::string_view serialized);
    static std::string GetSerializedDataHeader(ESerializeType serializeType);
    // The remainder comes back as a view, so the text it refers to must outlive its use.
    static bool ReadSerializedDataHeader(std::string_view serialized, ESerializeType& serializeType,
                                         std::string_view& rest);
    static std::string SerializeTypeAndValue(const TypeAndValue& typeAndValue);
    static bool DeserializeTypeAndValue(const Text& typeAndValueStr, TypeAndValue& typeAndValue);
    static std::string_view TypeName(EValueTypeID type);
    static std::string_view TypeName(ESerializeType type);

    std::string _pSaveDataBackendId() const override { return "SaveDataBuffer:" + _bufferId; }
    bool _pIsAccessible() const override { return true; }
    platform::Subscription AddOnAccessibleStateChanged(std::function<void()> handler) override;
    void RemoveOnAccessibleStateChanged(platform::Subscription token) override;
    // Tells that an entry exists, whatever its type; a getter of another type still answers its
    // default.
    bool HasKey(std::string_view key) override { return _keyValuePairs.find(key) != _keyValuePairs.end(); }
    bool GetBool(std::string_view key, bool d) override { return Get(key, d); }
    int32_t GetInt(std::string_view key, int32_t d) override { return Get(key, d); }
    int64_t GetLong(std::string_view key, int64_t d) override { return Get(key, d); }
    uint64_t GetULong(std::string_view key, uint64_t d) override { return Get(key, d); }
    float GetFloat(std::string_view key, float d) override { return Get(key, d); }
    double GetDouble(std::string_view key, double d) override { return Get(key, d); }
    Text GetString(std::string_view key, const Text& d) override;
    void SetBool(std::string_view key, bool v) override { Put(key, EValueTypeID::BOOL, v); }
    void SetInt(std::string_view key, int32_t v) override { Put(key, EValueTypeID::INT, v); }
    void SetLong(std::string_view key, int64_t v) override { Put(key, EValueTypeID::LONG, v); }
    void SetULong(std::string_view key, uint64_t v) override { Put(key, EValueTypeID::ULONG, v); }
    void SetFloat(std::string_view key, float v) override { Put(key, EValueTypeID::FLOAT, v); }
    void SetDouble(std::string_view key, double v) override { Put(key, EValueTypeID::DOUBLE, v); }
    void SetString(std::string_view key, const Text& v) override;
    void DeleteKey(std::string_view key) override;
    // Without a handler: false at once, with an error.
    void Load(DOnLoadSaveResult onResult) override;
    void Save(DOnLoadSaveResult onResult) override;

private:
    template <typename T>
    T Get(std::string_view key, const T& defaultValue) const {
        const auto found = _keyValuePairs.find(key);
        if (found == _keyValuePairs.end()) return defaultValue;
        // The match is exact, with no conversion: a key written by SetLong holds an int64_t, so
        // GetInt on it returns the default.
        const T* value = std::get_if<T>(&found->second._value);
        return value ? *value : defaultValue;
    }
    template <typename T>
    void Put(std::string_view key, EValueTypeID type, T value) {
        // Replaces an existing entry together with its type, so SetInt followed by SetString on
        // one key leaves a string.
        _keyValuePairs[std::string(key)] = TypeAndValue{type, std::move(value)};
    }

    // Not owned: the buffer never deletes it, so the handler must outlive its use here. It may be
    // null.
    ILoadSaveHandler* _loadSaveHandler = nullptr;
    SimpleDataSerializer _simpleSerializer;
    // std::less<> lets find take a string_view without building a std::string first; Put still
    // builds one for operator[].
    std::map<std::string, TypeAndValue, std::less<>> _keyValuePairs;
    std::string _bufferId;
};

}  // namespace VexloEngine::SaveData
