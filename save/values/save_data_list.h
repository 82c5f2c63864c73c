/*
 * Holds items in memory and mirrors them to a single stored text. CheckInitLoad is the gate of the
 * item methods: its first call loads if the store is ready and subscribes to the loaded and save
 * events, which from then on drive LoadList and SaveList. Loading goes through the virtual Clear
 * and OnLoadItem, so a derived class can keep its own structures in step. The _hasRead flag holds
 * back saving before the first load and tells LoadList whether the present items were added too
 * early.
 */
#pragma once
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/text/number_format.h"
#include "save/save_data_facade.h"
#include "save/simple_data_serializer.h"
#include "save/values/save_data_value.h"

namespace VexloEngine::SaveData {

// A value's own text form: numbers in the current culture, texts as they are; anything else needs a
// formatter and writes the null text.
template <typename T>
std::string DefaultItemText(const T& value, const std::string& nullStr) {
    if constexpr (std::is_arithmetic_v<T>) {
        return platform::text::ToString(value);
    } else if constexpr (std::is_convertible_v<T, std::string>) {
        return std::string(value);
    } else {
        return nullStr;
    }
}

// A list whose items are stored as one text under one key of a save group, every item text
// followed by the separator ("a;b;c;"). It fills itself the first time it is used after the
// store has loaded, refills at every loaded event, and writes its text at every save event, but
// only once it has read the stored text: a list used before the load never replaces it.
template <typename ItemT>
class SaveDataList {
public:
    using DItemToString = std::function<std::string(const ItemT& item)>;
    using DTryParseItem = std::function<bool(std::string_view text, ItemT& item)>;
    using Group = std::shared_ptr<SaveDataGroup>;

    static constexpr std::string_view LOG_TAG = "[SaveDataList] ";
    static constexpr char16_t DEFAULT_ITEM_SEPARATOR = u';';
    static constexpr std::string_view DEFAULT_NULL_STR = "null";

    // Only stores its arguments and reads nothing, so a list can be built before the store has
    // loaded.
    SaveDataList(std::string key, DTryParseItem tryParseItem, DItemToString itemToString = {},
                 char16_t itemSeparator = DEFAULT_ITEM_SEPARATOR, std::string nullStr = std::string(DEFAULT_NULL_STR),
                 Group group = {})
        : _saveDataString(MakeText(std::move(key), std::move(group))), _itemSeparator(itemSeparator),
          _nullStr(std::move(nullStr)), _itemToString(std::move(itemToString)),
          _tryParseItem(std::move(tryParseItem)) {}
    SaveDataList(std::string key, std::string groupID, DTryParseItem tryParseItem, DItemToString itemToString = {},
                 char16_t itemSeparator = DEFAULT_ITEM_SEPARATOR, std::string nullStr = std::string(DEFAULT_NULL_STR))
        : _saveDataString(MakeText(std::move(key), std::move(groupID))), _itemSeparator(itemSeparator),
          _nullStr(std::move(nullStr)), _itemToString(std::move(itemToString)),
          _tryParseItem(std::move(tryParseItem)) {}
    virtual ~SaveDataList() = default;
    // The event handlers capture this, so a copied list would carry handlers that still work on
    // the original.
    SaveDataList(const SaveDataList&) = delete;
    SaveDataList& operator=(const SaveDataList&) = delete;

    // Call it before the list is first used: a load that finds no parser treats every non-empty
    // piece as unreadable.
    void SetItemStringFunctions(DTryParseItem tryParseItem, DItemToString itemToString) {
        _tryParseItem = std::move(tryParseItem);
        _itemToString = std::move(itemToString);
    }
    const std::string& _pNullStr() const { return _nullStr; }
    std::optional<std::string> _pSaveDataString() { return _saveDataString._pValue(); }
    // Changes the stored text behind the items' back: they see it only at the next load, and a
    // save before that replaces it with the text of the current items.
    void _pSaveDataString(const std::string& text) { _saveDataString._pValue(text); }

    void CheckInitLoad() {
        if (_isInitialized) return;
        // Set before loading, because LoadList calls Clear, which comes back into this method; set
        // any later, the two would call each other without end.
        _isInitialized = true;
        // If the store has not loaded yet, nothing is read now and the loaded event subscribed
        // below brings the first load.
        if (SaveDataFacade::_pHasLoaded()) LoadList();
        _onLoaded = platform::ScopedSubscription(SaveDataFacade::_pOnLoaded(), [this] { LoadList(); });
        _onSave = platform::ScopedSubscription(SaveDataFacade::_pOnSave(), [this] { SaveList(); });
    }

    void SaveList() {
        // With "a;;b;" stored and only "early" added so far, going on here would replace the
        // stored text with "early;".
        if (!_hasRead) return;
        _sb.clear();
        for (const ItemT& item : _listImpl) {
            _sb += _itemToString ? _itemToString(item) : DefaultItemText(item, _nullStr);
            // The separator also follows the last item. Item texts must not contain it, or one
            // item comes back as several, and an item with an empty text is lost at the next load,
            // which skips empty pieces.
            SimpleDataSerializer::AppendSeparator(_sb, _itemSeparator);
        }
        _saveDataString._pValue(_sb);
    }

    void LoadList() {
        // Items added before the first load are newer than the stored ones: they follow them.
        std::vector<ItemT> early;
        // Later loads leave this empty, so changes made since the last save give way to the stored
        // text.
        if (!_hasRead) early = _listImpl;
        Clear();
        // Set whatever the stored text holds, so a list with nothing stored yet can still write
        // its first text.
        _hasRead = true;
        LoadStoredItems();
        for (ItemT& item : early) OnLoadItem(true, std::move(item));
    }

    // Empties the list and removes the stored key (nothing is saved).
    virtual void Delete() {
        CheckInitLoad();
        _listImpl.clear();
        _saveDataString.Delete();
    }
    virtual int Count() {
        CheckInitLoad();
        return static_cast<int>(_listImpl.size());
    }
    virtual void Add(const ItemT& item) {
        CheckInitLoad();
        _listImpl.push_back(item);
    }
    // Empties only the memory; the stored text stays until the next save event.
    virtual void Clear() {
        CheckInitLoad();
        _listImpl.clear();
    }
    virtual bool Contains(const ItemT& item) {
        CheckInitLoad();
        return std::find(_listImpl.begin(), _listImpl.end(), item) != _listImpl.end();
    }
    virtual bool Remove(const ItemT& item) {
        CheckInitLoad();
        auto found = std::find(_listImpl.begin(), _listImpl.end(), item);
        if (found == _listImpl.end()) return false;
        _listImpl.erase(found);
        return true;
    }
    const ItemT& operator[](int index) {
        CheckInitLoad();
        // at() checks the range: an index of -1 becomes a huge size_t and throws std::out_of_range
        // like one past the end.
        return _listImpl.at(static_cast<size_t>(index));
    }
    void Set(int index, const ItemT& item) {
        CheckInitLoad();
        _listImpl.at(static_cast<size_t>(index)) = item;
    }
    int IndexOf(const ItemT& item) {
        CheckInitLoad();
        auto found = std::find(_listImpl.begin(), _listImpl.end(), item);
        return found == _listImpl.end() ? -1 : static_cast<int>(found - _listImpl.begin());
    }
    void Insert(int index, const ItemT& item) {
        CheckInitLoad();
        // The index must lie between 0 and the size, where the size itself appends; the iterator
        // arithmetic does not check this as at() does in Set.
        _listImpl.insert(_listImpl.begin() + index, item);
    }
    void RemoveAt(int index) {
        CheckInitLoad();
        // The index must name an existing item, so here the size itself is not allowed.
        _listImpl.erase(_listImpl.begin() + index);
    }
    const std::vector<ItemT>& Items() {
        CheckInitLoad();
        return _listImpl;
    }

protected:
    // One item of a load, read or not: a list keeps unreadable ones as the default item.
    virtual void OnLoadItem(bool parsed, ItemT item) {
        (void)parsed;
        Add(item);
    }
    std::vector<ItemT>& ListImpl() { return _listImpl; }

private:
    // The saved value is built with saveOnSet false because SaveList writes it from inside the
    // save event, where saving on each set would start another save.
    static SaveDataValue<std::optional<std::string>> MakeText(std::string key, Group group) {
        return SaveDataValue<std::optional<std::string>>(std::move(key), std::string(), std::move(group), Read, Write,
                                                         false);
    }
    static SaveDataValue<std::optional<std::string>> MakeText(std::string key, std::string groupID) {
        return SaveDataValue<std::optional<std::string>>(std::move(key), std::string(), std::move(groupID), Read,
                                                         Write, false);
    }
    void LoadStoredItems() {
        // A missing text and an empty one both mean that there are no items.
        const std::string text = _saveDataString._pValue().value_or("");
        if (text.empty()) return;
        // The pieces are views, so the text is kept in a local that outlives the loop.
        const std::vector<std::string_view> pieces = SimpleDataSerializer::Split(text, _itemSeparator);
        for (size_t i = 0; i < pieces.size(); ++i) {
            // Empty pieces are skipped but still counted, so the logged number is the position in
            // the stored text: in "a;;b;" the b is item 2.
            if (pieces[i].empty()) continue;
            ItemT item{};
            const bool parsed = _tryParseItem && _tryParseItem(pieces[i], item);
            if (!parsed) {
                platform::Log::Error(std::string(LOG_TAG) + "LoadList: Failed to parse item " +
                                     platform::text::ToString(static_cast<int>(i)) + ": " + std::string(pieces[i]));
                // A parser may have filled part of the item before it failed, so the item is reset
                // to a plain default.
                item = ItemT{};
            }
            OnLoadItem(parsed, std::move(item));
        }
    }
    static std::optional<std::string> Read(std::string_view key, std::optional<std::string> d, const Group& g) {
        return SaveDataFacade::GetString(key, std::move(d), g);
    }
    static bool Write(std::string_view key, const std::optional<std::string>& v, const Group& g) {
        return SaveDataFacade::SetString(key, v, g);
    }

    std::vector<ItemT> _listImpl;
    SaveDataValue<std::optional<std::string>> _saveDataString;
    std::string _sb;
    char16_t _itemSeparator;
    std::string _nullStr;
    DItemToString _itemToString;
    DTryParseItem _tryParseItem;
    // This flag says that the events are subscribed, _hasRead that a load has run. A list used
    // before the store has loaded has the first without the second.
    bool _isInitialized = false;
    bool _hasRead = false;
    // The subscriptions are declared last and so destroyed first, while the members their handlers
    // use still exist.
    platform::ScopedSubscription _onLoaded;
    platform::ScopedSubscription _onSave;
};

}  // namespace VexloEngine::SaveData
