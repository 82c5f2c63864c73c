/*
 * Keeps a sorted map and the inherited item list in step, so that look-ups use the map while
 * saving walks the list. The methods here first trigger the lazy load and then work on both
 * containers. During a load the base list calls the virtual Clear, parses each piece with the pair
 * parser installed by Construct, and hands the result to OnLoadItem, which stores it through Set.
 * A new method that changes one container must change the other as well.
 */
#pragma once
#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "save/values/save_data_list.h"

namespace VexloEngine::SaveData {

// A map stored as one text of "key:value" items under one key of a save group ("3:1;5:2;"): a
// saved list of pairs, in the order they were added, beside a map for look-ups. A load skips
// unreadable items (logged) and keeps the last value of a repeated key.
template <typename KeyT, typename ValueT>
class SaveDataDictionary : public SaveDataList<std::pair<KeyT, ValueT>> {
    using Base = SaveDataList<std::pair<KeyT, ValueT>>;

public:
    using Pair = std::pair<KeyT, ValueT>;
    using DKeyToString = std::function<std::string(const KeyT& key)>;
    using DValueToString = std::function<std::string(const ValueT& value)>;
    using DTryParseKey = std::function<bool(std::string_view text, KeyT& key)>;
    using DTryParseValue = std::function<bool(std::string_view text, ValueT& value)>;

    static constexpr std::string_view LOG_TAG = "[SaveDataDictionary] ";
    static constexpr char16_t DEFAULT_KEY_VALUE_SEPARATOR = u':';

    SaveDataDictionary(std::string key, DTryParseKey tryParseKey, DTryParseValue tryParseValue,
                       DKeyToString keyToString = {}, DValueToString valueToString = {},
                       char16_t keyValueSeparator = DEFAULT_KEY_VALUE_SEPARATOR,
                       char16_t pairSeparator = Base::DEFAULT_ITEM_SEPARATOR,
                       std::string nullStr = std::string(Base::DEFAULT_NULL_STR),
                       std::shared_ptr<SaveDataGroup> group = {})
        : Base(std::move(key), nullptr, nullptr, pairSeparator, std::move(nullStr), std::move(group)) {
        // The base was given no item functions, because the ones it needs capture this object;
        // Construct installs them now. That is early enough, as the base constructor reads nothing
        // and the first load waits for the first use.
        Construct(std::move(tryParseKey), std::move(tryParseValue), std::move(keyToString), std::move(valueToString),
                  keyValueSeparator);
    }
    SaveDataDictionary(std::string key, std::string groupID, DTryParseKey tryParseKey, DTryParseValue tryParseValue,
                       DKeyToString keyToString = {}, DValueToString valueToString = {},
                       char16_t keyValueSeparator = DEFAULT_KEY_VALUE_SEPARATOR,
                       char16_t pairSeparator = Base::DEFAULT_ITEM_SEPARATOR,
                       std::string nullStr = std::string(Base::DEFAULT_NULL_STR))
        : Base(std::move(key), std::move(groupID), nullptr, nullptr, pairSeparator, std::move(nullStr)) {
        Construct(std::move(tryParseKey), std::move(tryParseValue), std::move(keyToString), std::move(valueToString),
                  keyValueSeparator);
    }

    bool TryParseKeyValuePair(std::string_view text, Pair& pair) const {
        // Cleared first, and filled only when both halves have parsed, so a failure leaves a
        // default pair and never a half-read one.
        pair = Pair{};
        if (text.empty()) return false;
        const std::string separator = SeparatorText();
        // The first separator splits the text and later ones belong to the value: "3:1:2" gives
        // the key text "3" and the value text "1:2". The text of a key must therefore not contain
        // the separator.
        const size_t at = text.find(separator);
        if (at == std::string_view::npos) return false;
        KeyT key{};
        ValueT value{};
        if (!_tryParseKey || !_tryParseKey(text.substr(0, at), key)) return false;
        // Skips the separator by the length of its text, which SeparatorText decides, and does not
        // assume one byte.
        if (!_tryParseValue || !_tryParseValue(text.substr(at + separator.size()), value)) return false;
        pair = {std::move(key), std::move(value)};
        return true;
    }
    std::string KeyValuePairToString(const Pair& pair) const {
        // Without a formatter DefaultItemText is used, which writes the null text for types that
        // are neither arithmetic nor convertible to a string; such keys or values need a formatter
        // of their own to be read back.
        std::string text = _keyToString ? _keyToString(pair.first) : DefaultItemText(pair.first, this->_pNullStr());
        text += SeparatorText();
        text += _valueToString ? _valueToString(pair.second) : DefaultItemText(pair.second, this->_pNullStr());
        return text;
    }

    // The value of a key; a missing key throws std::out_of_range.
    const ValueT& Get(const KeyT& key) {
        this->CheckInitLoad();
        return _dictImpl.at(key);
    }
    // Sets or inserts; the stored item moves to the end.
    void Set(const KeyT& key, const ValueT& value) {
        this->CheckInitLoad();
        // With the items 3:1 and 5:2, Set(3, 4) erases 3:1 and appends 3:4, so 5:2 and 3:4 are
        // saved in that order. Asking the map first spares new keys a pass over the whole list.
        if (_dictImpl.contains(key)) RemoveFromList(key);  // a new key has no item to move
        _dictImpl[key] = value;
        this->ListImpl().push_back({key, value});
    }
    // A key already present throws std::invalid_argument and changes nothing.
    void Add(const KeyT& key, const ValueT& value) { Add(Pair{key, value}); }
    void Add(const Pair& pair) override {
        this->CheckInitLoad();
        // emplace leaves the map alone when the key exists, and the throw comes before the list is
        // touched, so both containers still agree afterwards.
        if (!_dictImpl.emplace(pair.first, pair.second).second)
            throw std::invalid_argument("An item with the same key has already been added");
        this->ListImpl().push_back(pair);
    }
    bool RemoveKey(const KeyT& key) {
        this->CheckInitLoad();
        if (_dictImpl.erase(key) == 0) return false;
        RemoveFromList(key);
        return true;
    }
    // Key and value must both match: while 3:4 is stored, removing the pair 3:1 returns false and
    // keeps the entry.
    bool Remove(const Pair& pair) override {
        this->CheckInitLoad();
        auto found = _dictImpl.find(pair.first);
        if (found == _dictImpl.end() || !(found->second == pair.second)) return false;
        return RemoveKey(pair.first);
    }
    // LoadList calls this override before it refills the list, so the map has to be emptied here
    // too; otherwise a reload would keep keys that are no longer stored.
    void Clear() override {
        this->CheckInitLoad();
        _dictImpl.clear();
        this->ListImpl().clear();
    }
    void Delete() override {
        // The base call comes first because it can trigger the first load, which fills the map; a
        // map cleared before it would be filled again.
        Base::Delete();
        _dictImpl.clear();
    }
    int Count() override {
        this->CheckInitLoad();
        return static_cast<int>(_dictImpl.size());
    }
    bool Contains(const Pair& pair) override {
        this->CheckInitLoad();
        auto found = _dictImpl.find(pair.first);
        return found != _dictImpl.end() && found->second == pair.second;
    }
    bool ContainsKey(const KeyT& key) {
        this->CheckInitLoad();
        return _dictImpl.contains(key);
    }
    bool TryGetValue(const KeyT& key, ValueT& value) {
        this->CheckInitLoad();
        auto found = _dictImpl.find(key);
        // A miss overwrites the caller's variable with a default value, so a fallback put there
        // beforehand does not survive.
        value = found == _dictImpl.end() ? ValueT{} : found->second;
        return found != _dictImpl.end();
    }
    // Walks in key order, unlike the saved text, which follows the order of the list.
    const std::map<KeyT, ValueT>& Map() {
        this->CheckInitLoad();
        return _dictImpl;
    }

protected:
    // Set lets a later item win and take the later place: "7:1;7:9;" ends as the single item 7:9.
    // Items added before the first load are replayed through here after the stored ones, so their
    // values win too.
    void OnLoadItem(bool parsed, Pair pair) override {
        if (!parsed) return;  // logged by the list
        Set(pair.first, pair.second);
    }

private:
    void Construct(DTryParseKey tryParseKey, DTryParseValue tryParseValue, DKeyToString keyToString,
                   DValueToString valueToString, char16_t keyValueSeparator) {
        // The functions can hold on to this because the base deletes its copy operations, which
        // also rules out moving the object away from them.
        this->SetItemStringFunctions([this](std::string_view text, Pair& pair) { return TryParseKeyValuePair(text, pair); },
                                     [this](const Pair& pair) { return KeyValuePairToString(pair); });
        _keyValueSeparator = keyValueSeparator;
        _keyToString = std::move(keyToString);
        _valueToString = std::move(valueToString);
        _tryParseKey = std::move(tryParseKey);
        _tryParseValue = std::move(tryParseValue);
    }
    // Uses the same serializer routine for writing and for parsing, so the text searched for is
    // exactly the text that was written.
    std::string SeparatorText() const {
        std::string text;
        SimpleDataSerializer::AppendSeparator(text, _keyValueSeparator);
        return text;
    }
    void RemoveFromList(const KeyT& key) {
        // Compares with == while the map orders with <, so KeyT needs both, and they must agree on
        // which keys are equal.
        std::erase_if(this->ListImpl(), [&](const Pair& item) { return item.first == key; });
    }

    std::map<KeyT, ValueT> _dictImpl;
    char16_t _keyValueSeparator = DEFAULT_KEY_VALUE_SEPARATOR;
    DKeyToString _keyToString;
    DValueToString _valueToString;
    DTryParseKey _tryParseKey;
    DTryParseValue _tryParseValue;
};

}  // namespace VexloEngine::SaveData
