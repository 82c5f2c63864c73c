/*
 * Turns indexed key-value pairs into separated text and back. Writing runs from records to pairs
 * to a single key and value, all appending to one string; reading splits the text in the same
 * order and hands each piece to a callback with its index. The static functions do the work, and
 * the instance methods pass them the stored separators and null text. The property methods sit on
 * top and map each pair to a property by its position.
 */
#include "save/simple_data_serializer.h"

#include <string>

#include "platform/core/log.h"
#include "platform/text/number_format.h"
#include "platform/text/utf.h"

namespace VexloEngine {

namespace {

// Separators are UTF-16 units but the texts are UTF-8, so one separator can take several bytes:
// U+00AC becomes two.
std::string SeparatorText(char16_t separator) { return platform::text::Utf16ToUtf8(std::u16string_view(&separator, 1)); }

}  // namespace

SimpleDataSerializer::SimpleDataSerializer() : SimpleDataSerializer(Text{}) {}

SimpleDataSerializer::SimpleDataSerializer(Text nullValue)
    : SimpleDataSerializer(DEFAULT_RECORD_SEPARATOR, DEFAULT_PAIR_SEPARATOR, DEFAULT_KEY_VALUE_SEPARATOR,
                           std::move(nullValue)) {}

// For instances that handle plain pairs only: the record separator is filled with
// INVALID_SEPARATOR.
SimpleDataSerializer::SimpleDataSerializer(char16_t pairSeparator, char16_t keyValueSeparator, Text nullValue)
    : SimpleDataSerializer(INVALID_SEPARATOR, pairSeparator, keyValueSeparator, std::move(nullValue)) {}

SimpleDataSerializer::SimpleDataSerializer(char16_t recordSeparator, char16_t pairSeparator,
                                           char16_t keyValueSeparator, Text nullValue)
    : _recordSeparator(recordSeparator),
      _pairSeparator(pairSeparator),
      _keyValueSeparator(keyValueSeparator),
      _nullValue(std::move(nullValue)) {}

void SimpleDataSerializer::AppendSeparator(std::string& out, char16_t separator) {
    // Below 0x80 the unit is its own UTF-8 byte, so the conversion and its temporary string are
    // skipped.
    if (separator < 0x80) {
        out.push_back(static_cast<char>(separator));
    } else {
        out += SeparatorText(separator);
    }
}

// The parts are views into text, so the text must outlive them. There is one part more than there
// are separators: "a##b" gives "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string_view> SimpleDataSerializer::Split(std::string_view text, char16_t separator) {
    std::vector<std::string_view> parts;
    const std::string sep = SeparatorText(separator);
    size_t start = 0;
    while (true) {
        const size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        // Steps over the separator by its length in bytes, not by one character.
        start = at + sep.size();
    }
}

void SimpleDataSerializer::SerializeKeyValue(std::string_view key, const Text& value, char16_t keyValueSeparator,
                                             const Text& nullValue, std::string& sb) {
    sb += key;
    AppendSeparator(sb, keyValueSeparator);
    // Without a value and without a null text, nothing follows the separator, as in "a=".
    // SerializePairs drops such pairs before they get here, so this concerns direct callers.
    if (value) {
        sb += *value;
    } else if (nullValue) {
        sb += *nullValue;
    }
}

void SimpleDataSerializer::SerializePairs(int pairCount, const GetKey& getKey, const GetValue& getValue,
                                          char16_t pairSeparator, char16_t keyValueSeparator, const Text& nullValue,
                                          std::string& sb) {
    // Leaves sb as it was when a callback is missing.
    if (!getKey || !getValue) return;
    bool wrotePair = false;
    for (int i = 0; i < pairCount; ++i) {
        const Text key = getKey(i);
        if (!key) continue;
        const Text value = getValue(i);
        if (!value && !nullValue) continue;
        // Tests what was written and not the index: if pair 0 is skipped, pair 1 must not start
        // with a separator. Keys none, "b" with values "1", "2" give "b=2".
        if (wrotePair) AppendSeparator(sb, pairSeparator);
        SerializeKeyValue(*key, value, keyValueSeparator, nullValue, sb);
        wrotePair = true;
    }
}

void SimpleDataSerializer::SerializeRecords(int recordCount, const GetRecordPairCount& getPairCount,
                                            const GetRecordKey& getKey, const GetRecordValue& getValue,
                                            char16_t recordSeparator, char16_t pairSeparator,
                                            char16_t keyValueSeparator, const Text& nullValue, std::string& sb) {
    // Cleared before the callbacks are checked, so a missing callback gives an empty text and not
    // the previous one.
    sb.clear();
    if (!getPairCount || !getKey || !getValue) return;
    for (int r = 0; r < recordCount; ++r) {
        // Here the index decides, unlike between pairs: a record without pairs keeps its place, so
        // three records with the middle one empty give "a=1;b=2##c=3".
        if (r > 0) AppendSeparator(sb, recordSeparator);
        SerializePairs(
            getPairCount(r), [&](int i) { return getKey(r, i); }, [&](int i) { return getValue(r, i); },
            pairSeparator, keyValueSeparator, nullValue, sb);
    }
}

void SimpleDataSerializer::DeserializeKeyValue(std::string_view data, const SetKeyValue& setPair,
                                               char16_t keyValueSeparator, const Text& nullValue) {
    // An empty part, as between two pair separators, is skipped without an error.
    if (data.empty()) return;
    const std::vector<std::string_view> pieces = Split(data, keyValueSeparator);
    // Exactly one separator is required: "a" gives one piece and "a=1=2" three, and both are
    // logged and dropped. "=x" passes with an empty key.
    if (pieces.size() != 2) {
        platform::Log::Error(std::string(LOG_TAG) + "DeserializeKeyValue: Failed to split key-value: " +
                             std::string(data) + ", sep=" + SeparatorText(keyValueSeparator));
        return;
    }
    Text value = std::string(pieces[1]);
    // Undoes the null text, so a value equal to it reads back as none.
    if (nullValue && *value == *nullValue) value.reset();
    if (setPair) setPair(std::string(pieces[0]), value);
}

void SimpleDataSerializer::DeserializePairs(const Text& data, const SetPairCount& setPairCount,
                                            const SetPair& setPair, char16_t pairSeparator,
                                            char16_t keyValueSeparator, const Text& nullValue) {
    // Handled before splitting, because Split would turn an empty text into one empty part and the
    // count would be 1.
    if (!data || data->empty()) {
        if (setPairCount) setPairCount(0);
        return;
    }
    const std::vector<std::string_view> parts = Split(*data, pairSeparator);
    // The count covers empty and unreadable parts too: "a=1;;b=2" reports 3, then sets pairs 0 and
    // 2. A receiver that sizes storage from it must accept gaps.
    if (setPairCount) setPairCount(static_cast<int>(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i) {
        DeserializeKeyValue(
            parts[i],
            [&](const std::string& key, const Text& value) {
                if (setPair) setPair(static_cast<int>(i), key, value);
            },
            keyValueSeparator, nullValue);
    }
}

void SimpleDataSerializer::DeserializeRecords(const Text& data, const SetRecordCount& setRecordCount,
                                              const SetRecordPairCount& setPairCount, const SetRecordPair& setPair,
                                              char16_t recordSeparator, char16_t pairSeparator,
                                              char16_t keyValueSeparator, const Text& nullValue) {
    if (!data || data->empty()) {
        if (setRecordCount) setRecordCount(0);
        return;
    }
    const std::vector<std::string_view> parts = Split(*data, recordSeparator);
    if (setRecordCount) setRecordCount(static_cast<int>(parts.size()));
    for (size_t r = 0; r < parts.size(); ++r) {
        const int record = static_cast<int>(r);
        // An empty record still reports its pair count, 0, and keeps its record index.
        DeserializePairs(
            std::string(parts[r]),
            [&](int count) {
                if (setPairCount) setPairCount(record, count);
            },
            [&](int i, const std::string& key, const Text& value) {
                if (setPair) setPair(record, i, key, value);
            },
            pairSeparator, keyValueSeparator, nullValue);
    }
}

std::string SimpleDataSerializer::SerializePairs(int pairCount, const GetKey& getKey, const GetValue& getValue) {
    // The static version appends, so the builder must be emptied here. The callbacks must not
    // write through this same instance, as that would clear the text being built.
    _sb.clear();
    SerializePairs(pairCount, getKey, getValue, _pairSeparator, _keyValueSeparator, _nullValue, _sb);
    return _sb;
}

std::string SimpleDataSerializer::SerializeRecords(int recordCount, const GetRecordPairCount& getPairCount,
                                                   const GetRecordKey& getKey, const GetRecordValue& getValue) {
    // The static version clears the builder itself. The caller gets a copy, and the builder stays
    // for the next call.
    SerializeRecords(recordCount, getPairCount, getKey, getValue, _recordSeparator, _pairSeparator,
                     _keyValueSeparator, _nullValue, _sb);
    return _sb;
}

void SimpleDataSerializer::DeserializePairs(const Text& data, const SetPairCount& setPairCount,
                                            const SetPair& setPair) const {
    DeserializePairs(data, setPairCount, setPair, _pairSeparator, _keyValueSeparator, _nullValue);
}

void SimpleDataSerializer::DeserializeRecords(const Text& data, const SetRecordCount& setRecordCount,
                                              const SetRecordPairCount& setPairCount,
                                              const SetRecordPair& setPair) const {
    DeserializeRecords(data, setRecordCount, setPairCount, setPair, _recordSeparator, _pairSeparator,
                       _keyValueSeparator, _nullValue);
}

std::string SimpleDataSerializer::SerializeProperties(const std::vector<SerializableProperty>& properties,
                                                      std::optional<char16_t> pairSeparator,
                                                      std::optional<char16_t> keyValueSeparator) {
    _sb.clear();
    SerializePairs(
        static_cast<int>(properties.size()), [&](int i) -> Text { return properties[i]._key; },
        [&](int i) -> Text { return properties[i]._serialize ? properties[i]._serialize() : Text{}; },
        pairSeparator.value_or(_pairSeparator), keyValueSeparator.value_or(_keyValueSeparator), _nullValue, _sb);
    return _sb;
}

// Walks the pairs, not the properties: properties beyond the last pair keep their present values,
// and pairs beyond the last property are only logged.
void SimpleDataSerializer::DeserializeProperties(const std::vector<SerializableProperty>& properties,
                                                 const Text& data, std::optional<char16_t> pairSeparator,
                                                 std::optional<char16_t> keyValueSeparator) const {
    DeserializePairs(
        data, nullptr,
        [&](int i, const std::string& key, const Text& value) {
            if (i >= static_cast<int>(properties.size())) {
                platform::Log::Warning(std::string(LOG_TAG) + "DeserializeProperties: No property for pair " +
                                       platform::text::ToString(i) + ": " + key);
                return;
            }
            // The index alone picks the property. The key found in the text is not compared with
            // its _key.
            const SerializableProperty& property = properties[static_cast<size_t>(i)];
            if (!property._deserialize) return;
            // A reader that throws costs only its own property, and the following pairs are still
            // read. Exceptions not derived from std::exception pass through to the caller.
            try {
                property._deserialize(value);
            } catch (const std::exception& error) {
                platform::Log::Error(std::string(LOG_TAG) +
                                     " An exception was thrown in SerializableProperty._deserialize(): key = \"" +
                                     property._key + "\", serialized value = \"" + value.value_or("") +
                                     "\". The exception was:");
                platform::Log::Error(std::string(LOG_TAG) + " " + error.what());
            }
        },
        pairSeparator.value_or(_pairSeparator), keyValueSeparator.value_or(_keyValueSeparator), _nullValue);
}

}  // namespace VexloEngine
