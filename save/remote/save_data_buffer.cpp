/*
 * Holds typed values by key and turns them into one text and back. The text is a header that names
 * the format, followed by pairs in which each value carries its type, as in
 * SaveDataBuffer:SIMPLE:coins=INT~4. Reading checks the header before it touches the stored
 * values, then takes the pairs one by one and leaves out those it cannot read. The buffer does no
 * input or output itself: Load and Save pass it to a handler, which uses Serialize and
 * Deserialize.
 */
#include "save/remote/save_data_buffer.h"

#include <array>

#include "platform/core/log.h"
#include "platform/text/culture.h"
#include "platform/text/number_format.h"
#include "platform/text/number_parse.h"
#include "platform/text/url.h"

namespace VexloEngine::SaveData {

using platform::text::Culture;
using platform::text::NumberStyles;

namespace {

// The position of a name is the number of its enum member, and the names are written into saved
// texts. Reordering or renaming them would make existing saves read wrongly or not at all.
constexpr std::array<std::string_view, 8> kValueTypeNames{"NULL", "BOOL", "INT", "LONG", "ULONG", "FLOAT", "DOUBLE",
                                                         "STRING"};
constexpr std::array<std::string_view, 3> kSerializeTypeNames{"NULL", "SIMPLE", "JSON"};

// A member by its exact name or its number.
template <typename E, size_t N>
bool ParseEnum(std::string_view text, const std::array<std::string_view, N>& names, E& value) {
    for (size_t i = 0; i < N; ++i) {
        if (names[i] == text) {
            value = static_cast<E>(i);
            return true;
        }
    }
    // A number is not checked against the list, so 42 gives a value without a name. Callers have
    // to reject such values, as the type check in Deserialize and the default case of the value
    // switch do.
    int32_t number = 0;
    if (!platform::text::TryParseInt32(text, number, NumberStyles::Integer, Culture::Invariant())) return false;
    value = static_cast<E>(number);
    return true;
}

void LogError(const std::string& message) { platform::Log::Error(std::string(SaveDataBuffer::LOG_TAG) + message); }

// A stored text that reads "null" would come back as none: its first letter is escaped too.
std::string EscapeText(std::string_view text) {
    std::string escaped = platform::text::EscapeFormText(text);
    // The null token itself is written bare, so a real text of null must look different. %6e is
    // the letter n, and unescaping restores it.
    if (escaped == SaveDataBuffer::SERIALIZED_NULL) escaped = "%6eull";
    return escaped;
}

// Invariant first; then the current culture, for texts written by older versions.
template <typename T, typename Parse>
bool ParseNumber(std::string_view text, T& value, Parse parse, NumberStyles styles) {
    // The order matters: a text that both cultures accept is read the invariant way, which is how
    // SerializeTypeAndValue writes numbers.
    return parse(text, value, styles, Culture::Invariant()) || parse(text, value, styles, Culture::Current());
}

}  // namespace

// The handler is only stored here, not called; the remote backend passes itself while it is still
// being constructed.
SaveDataBuffer::SaveDataBuffer(std::string bufferId, ILoadSaveHandler* loadSaveHandler)
    : _loadSaveHandler(loadSaveHandler),
      _simpleSerializer(u'&', u'=', std::string(SERIALIZED_NULL)),
      _bufferId(std::move(bufferId)) {}

std::string_view SaveDataBuffer::TypeName(EValueTypeID type) {
    // A negative value turns into a huge index, so this one comparison catches numbers outside the
    // list on both sides.
    const auto index = static_cast<size_t>(type);
    return index < kValueTypeNames.size() ? kValueTypeNames[index] : std::string_view("UNKNOWN");
}

std::string_view SaveDataBuffer::TypeName(ESerializeType type) {
    const auto index = static_cast<size_t>(type);
    return index < kSerializeTypeNames.size() ? kSerializeTypeNames[index] : std::string_view("UNKNOWN");
}

platform::Subscription SaveDataBuffer::AddOnAccessibleStateChanged(std::function<void()>) {
    LogError("Not implemented: SaveDataBuffer is always accessible");
    return {};
}

void SaveDataBuffer::RemoveOnAccessibleStateChanged(platform::Subscription) {
    LogError("Not implemented: SaveDataBuffer is always accessible");
}

// Returns the default for a missing key, for a record of another type and for a string stored as
// none. Nothing is converted: a key set as INT does not come back as text.
ISaveDataBackend::Text SaveDataBuffer::GetString(std::string_view key, const Text& defaultValue) {
    const auto found = _keyValuePairs.find(key);
    if (found == _keyValuePairs.end()) return defaultValue;
    const std::string* text = std::get_if<std::string>(&found->second._value);
    return text ? Text(*text) : defaultValue;
}

void SaveDataBuffer::SetString(std::string_view key, const Text& value) {
    // A none value still makes a STRING record, with no value inside, so the key stays in the map
    // and is written out as STRING~null.
    TypeAndValue record{EValueTypeID::STRING, {}};
    if (value) record._value = *value;
    _keyValuePairs[std::string(key)] = std::move(record);
}

void SaveDataBuffer::DeleteKey(std::string_view key) {
    if (auto found = _keyValuePairs.find(key); found != _keyValuePairs.end()) _keyValuePairs.erase(found);
}

// Without a handler the callback hears false before this method returns. With one, the handler
// decides when to answer.
void SaveDataBuffer::Load(DOnLoadSaveResult onResult) {
    if (_loadSaveHandler) return _loadSaveHandler->Load(*this, std::move(onResult));
    LogError("Load: No load-save handler");
    if (onResult) onResult(false);
}

void SaveDataBuffer::Save(DOnLoadSaveResult onResult) {
    if (_loadSaveHandler) return _loadSaveHandler->Save(*this, std::move(onResult));
    LogError("Save: No load-save handler");
    if (onResult) onResult(false);
}

std::string SaveDataBuffer::GetSerializedDataHeader(ESerializeType serializeType) {
    return std::string(SERIALIZED_DATA_HEADER_PREFIX) + std::string(TypeName(serializeType)) +
           SERIALIZED_DATA_HEADER_TERMINATOR;
}

std::string SaveDataBuffer::Serialize() {
    // The serializer asks for keys and values by index, so the map is first laid out as a list.
    // Keys are escaped because & and = separate the pairs.
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(_keyValuePairs.size());
    for (const auto& [key, record] : _keyValuePairs) pairs.emplace_back(EscapeText(key), SerializeTypeAndValue(record));
    return GetSerializedDataHeader(ESerializeType::SIMPLE) +
           _simpleSerializer.SerializePairs(
               static_cast<int>(pairs.size()), [&](int i) -> Text { return pairs[static_cast<size_t>(i)].first; },
               [&](int i) -> Text { return pairs[static_cast<size_t>(i)].second; });
}

// On success rest is the part after the header. Without the prefix it is the whole text, and
// without the terminator it is what follows the prefix. It points into serialized, so that text
// must outlive it.
bool SaveDataBuffer::ReadSerializedDataHeader(std::string_view serialized, ESerializeType& serializeType,
                                              std::string_view& rest) {
    serializeType = ESerializeType::NULL_;
    const size_t prefix = SERIALIZED_DATA_HEADER_PREFIX.size();
    if (!serialized.starts_with(SERIALIZED_DATA_HEADER_PREFIX)) {
        LogError("StripSerializedDataHeader: Failed to find start of data header: " + std::string(serialized));
        rest = serialized;
        return false;
    }
    // The search starts behind the prefix, which ends in a colon itself. In SaveDataBuffer:SIMPLE:
    // it therefore finds the second colon, and the name between them is SIMPLE.
    const size_t end = serialized.find(SERIALIZED_DATA_HEADER_TERMINATOR, prefix);
    if (end == std::string_view::npos) {
        LogError("StripSerializedDataHeader: Failed to find end of data header: " + std::string(serialized));
        rest = serialized.substr(prefix);
        return false;
    }
    rest = serialized.substr(end + 1);
    const std::string_view name = serialized.substr(prefix, end - prefix);
    if (!ParseEnum(name, kSerializeTypeNames, serializeType)) {
        LogError("StripSerializedDataHeader: Failed to parse serialize type: " + std::string(name));
        serializeType = ESerializeType::NULL_;
        return false;
    }
    return true;
}

bool SaveDataBuffer::Deserialize(std::string_view serialized) {
    ESerializeType type = ESerializeType::NULL_;
    std::string_view rest;
    if (!ReadSerializedDataHeader(serialized, type, rest)) {
        LogError("Deserialize: Failed to read data header");
        return false;
    }
    if (type != ESerializeType::SIMPLE) {
        LogError("Deserialize: Unexpected serialized type: " + std::string(TypeName(type)));
        return false;
    }
    // Cleared only once the header has been accepted, so a text refused above leaves the current
    // values in place. From here on the old values are gone.
    _keyValuePairs.clear();
    // A pair that does not read is logged and left out while the others are still taken, and the
    // result stays true. If a key appears twice, the later pair replaces the earlier one.
    _simpleSerializer.DeserializePairs(std::string(rest), nullptr, [&](int, const std::string& key, const Text& value) {
        TypeAndValue record;
        if (!DeserializeTypeAndValue(value, record)) {
            LogError("DeserializeSimple.setPair: Failed to deserialize typeAndValueStr for key: '" +
                     value.value_or("") + "', key=" + key);
            return;
        }
        _keyValuePairs[platform::text::UnEscapeURL(key)] = std::move(record);
    });
    return true;
}

// The type name comes from the record, but the form of the value follows what the variant holds.
// So a STRING without a value becomes STRING~null, and a STRING holding the text null becomes
// STRING~%6eull.
std::string SaveDataBuffer::SerializeTypeAndValue(const TypeAndValue& typeAndValue) {
    std::string text(TypeName(typeAndValue._type));
    text += TYPE_VALUE_SEPARATOR;
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                text += SERIALIZED_NULL;
            } else if constexpr (std::is_same_v<T, std::string>) {
                text += EscapeText(value);
            } else if constexpr (std::is_same_v<T, bool>) {
                // bool needs its own branch ahead of the last one, which would otherwise write it
                // as a number.
                text += value ? "True" : "False";
            } else if constexpr (std::is_floating_point_v<T>) {
                text += platform::text::RoundTripText(value);
            } else {
                text += platform::text::ToString(value, "", Culture::Invariant());
            }
        },
        typeAndValue._value);
    return text;
}

bool SaveDataBuffer::DeserializeTypeAndValue(const Text& typeAndValueStr, TypeAndValue& typeAndValue) {
    // Reset first, so that a failing return leaves the null record and not a half-read one.
    typeAndValue = TypeAndValue::NULL_();
    if (!typeAndValueStr || typeAndValueStr->empty()) {
        LogError("DeserializeTypeAndValue: Null or empty typeAndValueStr");
        return false;
    }
    const std::string_view text = *typeAndValueStr;
    // The first separator is the right one because no type name contains it. Any further ~ belongs
    // to the value. Without a separator the whole text is taken as the type.
    const size_t split = text.find(TYPE_VALUE_SEPARATOR);
    const std::string_view typeText = text.substr(0, split);
    EValueTypeID type = EValueTypeID::NULL_;
    if (!ParseEnum(typeText, kValueTypeNames, type)) {
        LogError("DeserializeTypeAndValue: Failed to parse type string: " + std::string(typeText));
        return false;
    }
    if (split == std::string_view::npos) {
        // A bare STRING reads as the empty string; the other types need a value and fail.
        if (type == EValueTypeID::STRING) {
            typeAndValue = {type, std::string()};
            return true;
        }
        LogError("DeserializeTypeAndValue: Unexpected no value string for type: " + std::string(TypeName(type)));
        return false;
    }
    const std::string_view value = text.substr(split + 1);
    // Strings are handled before the check for an empty value, since STRING~ is a valid empty
    // string. The null token is compared before unescaping, so STRING~null gives no value while
    // STRING~%6eull gives the text null.
    if (type == EValueTypeID::STRING) {
        typeAndValue._type = type;
        if (value != SERIALIZED_NULL) typeAndValue._value = platform::text::UnEscapeURL(value);
        return true;
    }
    if (value.empty()) {
        LogError("DeserializeTypeAndValue: Null or empty valueStr");
        return false;
    }
    // The C++ type of number decides which alternative the variant holds, so each case below must
    // declare its variable with exactly the type its getter expects.
    auto parsed = [&](auto number, bool ok, std::string_view what) {
        if (!ok) {
            LogError("DeserializeTypeAndValue: Failed to parse " + std::string(what) + " value string: " +
                     std::string(value));
            return false;
        }
        typeAndValue = {type, number};
        return true;
    };
    switch (type) {
        case EValueTypeID::BOOL: {
            bool v = false;
            // Parsing is a statement of its own because the order in which arguments are evaluated
            // is not fixed: inside the call, v could be copied before it was filled. The same
            // holds for the cases below.
            const bool ok = platform::text::TryParseBool(value, v);
            return parsed(v, ok, "bool");
        }
        case EValueTypeID::INT: {
            int32_t v = 0;
            const bool ok = ParseNumber(value, v, &platform::text::TryParseInt32, NumberStyles::Integer);
            return parsed(v, ok, "int");
        }
        case EValueTypeID::LONG: {
            int64_t v = 0;
            const bool ok = ParseNumber(value, v, &platform::text::TryParseInt64, NumberStyles::Integer);
            return parsed(v, ok, "long");
        }
        case EValueTypeID::ULONG: {
            uint64_t v = 0;
            const bool ok = ParseNumber(value, v, &platform::text::TryParseUInt64, NumberStyles::Integer);
            return parsed(v, ok, "ulong");
        }
        case EValueTypeID::FLOAT: {
            float v = 0;
            const bool ok =
                ParseNumber(value, v, &platform::text::TryParseFloat, NumberStyles::Float);
            return parsed(v, ok, "float");
        }
        case EValueTypeID::DOUBLE: {
            double v = 0;
            const bool ok = ParseNumber(value, v, &platform::text::TryParseDouble, NumberStyles::Float);
            return parsed(v, ok, "double");
        }
        // NULL ends up here, and so does a type given as a number that has no case, such as 42~1,
        // which is logged as UNKNOWN.
        default:
            LogError("DeserializeTypeAndValue: Unexpected value type: " + std::string(TypeName(type)));
            return false;
    }
}

}  // namespace VexloEngine::SaveData
