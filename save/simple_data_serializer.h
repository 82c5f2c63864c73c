/*
 * Declares a text serializer in layers. Static functions take separators and callbacks explicitly,
 * instance methods supply them from stored settings, and templates handle whole objects and lists.
 * Data moves through callbacks by index, so a caller can write from and read into its own storage
 * without an intermediate container. Objects take part by listing their properties, each with a
 * function to write it and one to read it.
 */
#pragma once
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VexloEngine {

// Flat texts of key-value pairs joined by single-character separators, optionally grouped in
// records: "a=1;b=2#c=3". There is no escaping: separators must not occur in keys or values. A
// null text, when set, stands for a missing value. One instance serves one call at a time (it
// reuses its text builder).
class SimpleDataSerializer {
public:
    using Text = std::optional<std::string>;
    using GetKey = std::function<Text(int index)>;
    using GetValue = std::function<Text(int index)>;
    using SetPairCount = std::function<void(int count)>;
    using SetPair = std::function<void(int index, const std::string& key, const Text& value)>;
    using GetRecordPairCount = std::function<int(int record)>;
    using GetRecordKey = std::function<Text(int record, int index)>;
    using GetRecordValue = std::function<Text(int record, int index)>;
    using SetRecordCount = std::function<void(int count)>;
    using SetRecordPairCount = std::function<void(int record, int count)>;
    using SetRecordPair = std::function<void(int record, int index, const std::string& key, const Text& value)>;
    using SetKeyValue = std::function<void(const std::string& key, const Text& value)>;

    static constexpr std::string_view LOG_TAG = "[SimpleDataSerializer] ";
    // Texts are split by record, then by pair, then into key and value, so the three separators
    // must differ from each other.
    static constexpr char16_t DEFAULT_RECORD_SEPARATOR = u'#';
    static constexpr char16_t DEFAULT_PAIR_SEPARATOR = u';';
    static constexpr char16_t DEFAULT_KEY_VALUE_SEPARATOR = u'=';
    // Sits one level above the pairs in SerializeList, as in "n=4;name=four" and "n=9;name=nine"
    // joined by it. It is not ASCII and takes two bytes in the text.
    static constexpr char16_t DEFAULT_LIST_SEPARATOR = u'\u00AC';
    static constexpr char16_t INVALID_SEPARATOR = u'\0';

    // One property of an object that lists its own: its key and how its value becomes text and back.
    struct SerializableProperty {
        // Written into the text and named in error messages, but not used to find the property
        // when reading.
        std::string _key;
        // May be empty; the property then counts as having no value.
        std::function<Text()> _serialize;
        // May be empty; the pair is then ignored. It receives none when the text held the null
        // text.
        std::function<void(const Text& value)> _deserialize;
    };
    class ISerializable {
    public:
        virtual ~ISerializable() = default;
        // The functions returned may refer to this object, so use them while it exists and stays
        // at the same address. The order of the list is part of the stored format.
        virtual std::vector<SerializableProperty> GetKeySerializableProperties() = 0;
    };

    SimpleDataSerializer();
    // With a null text, missing values are written as that text and keep their place among the
    // pairs.
    explicit SimpleDataSerializer(Text nullValue);
    SimpleDataSerializer(char16_t pairSeparator, char16_t keyValueSeparator, Text nullValue);
    SimpleDataSerializer(char16_t recordSeparator, char16_t pairSeparator, char16_t keyValueSeparator, Text nullValue);

    // Appends the pairs to sb; none keys, and none values without a null text, are skipped.
    static void SerializePairs(int pairCount, const GetKey& getKey, const GetValue& getValue, char16_t pairSeparator,
                               char16_t keyValueSeparator, const Text& nullValue, std::string& sb);
    // Clears sb, then writes the records.
    static void SerializeRecords(int recordCount, const GetRecordPairCount& getPairCount, const GetRecordKey& getKey,
                                 const GetRecordValue& getValue, char16_t recordSeparator, char16_t pairSeparator,
                                 char16_t keyValueSeparator, const Text& nullValue, std::string& sb);
    // Appends one pair; a missing value without a null text leaves just the key and the separator.
    static void SerializeKeyValue(std::string_view key, const Text& value, char16_t keyValueSeparator,
                                  const Text& nullValue, std::string& sb);
    // Reports the number of parts, then each readable part's pair at its part index.
    static void DeserializePairs(const Text& data, const SetPairCount& setPairCount, const SetPair& setPair,
                                 char16_t pairSeparator, char16_t keyValueSeparator, const Text& nullValue);
    // For each record, reports its pair count first and then its pairs, so storage can be sized in
    // time.
    static void DeserializeRecords(const Text& data, const SetRecordCount& setRecordCount,
                                   const SetRecordPairCount& setPairCount, const SetRecordPair& setPair,
                                   char16_t recordSeparator, char16_t pairSeparator, char16_t keyValueSeparator,
                                   const Text& nullValue);
    // Calls setPair at most once: not for empty data, nor for data that does not split in two.
    static void DeserializeKeyValue(std::string_view data, const SetKeyValue& setPair, char16_t keyValueSeparator,
                                    const Text& nullValue);

    std::string SerializePairs(int pairCount, const GetKey& getKey, const GetValue& getValue);
    std::string SerializeRecords(int recordCount, const GetRecordPairCount& getPairCount, const GetRecordKey& getKey,
                                 const GetRecordValue& getValue);
    // The reading methods are const because they leave the text builder alone.
    void DeserializePairs(const Text& data, const SetPairCount& setPairCount, const SetPair& setPair) const;
    void DeserializeRecords(const Text& data, const SetRecordCount& setRecordCount,
                            const SetRecordPairCount& setPairCount, const SetRecordPair& setPair) const;

    // Properties are written in list order and read back by position, not by key.
    std::string SerializeProperties(const std::vector<SerializableProperty>& properties,
                                    std::optional<char16_t> pairSeparator = {},
                                    std::optional<char16_t> keyValueSeparator = {});
    void DeserializeProperties(const std::vector<SerializableProperty>& properties, const Text& data,
                               std::optional<char16_t> pairSeparator = {},
                               std::optional<char16_t> keyValueSeparator = {}) const;

    // T needs only the method GetKeySerializableProperties. The object is taken by non-const
    // reference because that method is not const.
    template <typename T>
    static std::string Serialize(T& obj) {
        SimpleDataSerializer serializer;
        return serializer.SerializeProperties(obj.GetKeySerializableProperties());
    }
    template <typename T>
    static T Deserialize(const Text& data) {
        // Starts from T's defaults, which remain for properties that the text does not reach.
        T obj{};
        SimpleDataSerializer().DeserializeProperties(obj.GetKeySerializableProperties(), data);
        return obj;
    }
    template <typename T>
    static std::string SerializeList(std::vector<T>& list, std::optional<char16_t> pairSeparator = {},
                                     std::optional<char16_t> keyValueSeparator = {},
                                     char16_t listSeparator = DEFAULT_LIST_SEPARATOR) {
        SimpleDataSerializer serializer;
        std::string out;
        for (size_t i = 0; i < list.size(); ++i) {
            if (i > 0) AppendSeparator(out, listSeparator);
            // The serializer is shared by all items, as each call clears its builder and returns a
            // copy, which is added to out.
            out += serializer.SerializeProperties(list[i].GetKeySerializableProperties(), pairSeparator,
                                                  keyValueSeparator);
        }
        return out;
    }
    template <typename T>
    static std::vector<T> DeserializeList(const Text& data, std::optional<char16_t> pairSeparator = {},
                                          std::optional<char16_t> keyValueSeparator = {},
                                          char16_t listSeparator = DEFAULT_LIST_SEPARATOR) {
        std::vector<T> list;
        // An empty text means no items; splitting it would yield one default item.
        if (!data || data->empty()) return list;
        SimpleDataSerializer serializer;
        for (const std::string_view part : Split(*data, listSeparator)) {
            // The item is put in the vector before its properties are taken, so their functions
            // refer to its place there. They are used up before the next emplace_back can move the
            // items.
            list.emplace_back();
            serializer.DeserializeProperties(list.back().GetKeySerializableProperties(), std::string(part),
                                             pairSeparator, keyValueSeparator);
        }
        return list;
    }

    // The parts between separators, empty parts kept.
    static std::vector<std::string_view> Split(std::string_view text, char16_t separator);
    // Appends the separator as UTF-8, which may be more than one byte.
    static void AppendSeparator(std::string& out, char16_t separator);

private:
    char16_t _recordSeparator;
    char16_t _pairSeparator;
    char16_t _keyValueSeparator;
    // When none, pairs without a value are left out of the text.
    Text _nullValue;
    // Scratch space for the writing methods, cleared at the start of each; it carries no state
    // between calls.
    std::string _sb;
};

}  // namespace VexloEngine
