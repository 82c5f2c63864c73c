/*
 * Nodes are made by NewSimple, NewArray and NewObject, moved into a parent through Add, Insert or
 * Set, and from then on reached by raw pointer. The kind set by the factory decides which storage
 * the methods act on: the array view goes through Elements and the object view through FieldMap,
 * which throw on a wrong kind before an index or key is looked at. The accessors ahead of the
 * views test the kind themselves and answer false instead. A raw pointer stays good while its
 * child is in the tree, even when siblings come and go; replacing, removing or clearing destroys
 * the child.
 */
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace VexloEngine {

// NULL itself is a macro in C++, so the empty kind is NULL_.
enum class EAnyValueType : int32_t { NULL_ = 0, SIMPLE = 1, ARRAY = 2, OBJECT = 3 };

namespace AnyValueExtensions {
// NULL_ has no helper of its own, so an empty node answers false to all three.
constexpr bool IsSimple(EAnyValueType type) { return type == EAnyValueType::SIMPLE; }
constexpr bool IsArray(EAnyValueType type) { return type == EAnyValueType::ARRAY; }
constexpr bool IsObject(EAnyValueType type) { return type == EAnyValueType::OBJECT; }
}  // namespace AnyValueExtensions

// One node of a loosely typed tree: nothing, a simple value kept as text, an array of children
// or an object of named children. AnyValueT is the concrete node class, so that factories and
// views hand out that class. Each node owns its children; views give out non-owning pointers.
// Using a view that does not fit the node's kind, or an index or key that is not there, throws
// (std::logic_error for the kind, std::out_of_range / std::invalid_argument for entries).
template <typename AnyValueT>
class AnyValueBase {
public:
    // Starts the text of each exception thrown below. It is a string_view, so every use wraps it
    // in std::string before joining.
    static constexpr std::string_view LOG_TAG = "[AnyValue] ";

    using Element = std::unique_ptr<AnyValueT>;
    using Fields = std::map<std::string, Element, std::less<>>;
    // A name and a child it refers to (not owned).
    using FieldPair = std::pair<std::string, AnyValueT*>;

    // Leaves the node at NULL_, the kind on which both views throw.
    AnyValueBase() = default;
    AnyValueBase(const AnyValueBase&) = delete;
    AnyValueBase& operator=(const AnyValueBase&) = delete;
    // A move hands over the child pointers, so the children keep their addresses. The kind is
    // copied, so the source still reports its old one.
    AnyValueBase(AnyValueBase&&) noexcept = default;
    AnyValueBase& operator=(AnyValueBase&&) noexcept = default;
    virtual ~AnyValueBase() = default;

    // The factories are the only code that assigns _type directly; with no setter, a node's kind
    // changes only when another node is move-assigned to it.
    static std::unique_ptr<AnyValueT> NewSimple(std::string simpleValue) {
        auto node = std::make_unique<AnyValueT>();
        node->_type = EAnyValueType::SIMPLE;
        node->_simpleValue = std::move(simpleValue);
        return node;
    }
    static std::unique_ptr<AnyValueT> NewArray() {
        auto node = std::make_unique<AnyValueT>();
        node->_type = EAnyValueType::ARRAY;
        return node;
    }
    static std::unique_ptr<AnyValueT> NewObject() {
        auto node = std::make_unique<AnyValueT>();
        node->_type = EAnyValueType::OBJECT;
        return node;
    }

    EAnyValueType _pType() const { return _type; }
    // Does not look at the kind: on an array or object this is the empty string unless the setter
    // below has stored a text there.
    const std::string& _pSimpleValue() const { return _simpleValue; }
    // Keeps the kind.
    void _pSimpleValue(std::string value) { _simpleValue = std::move(value); }

    // The try accessors never throw; they clear their out value when they answer false.
    bool TryGetSimpleValue(std::string& value) const {
        if (_type != EAnyValueType::SIMPLE) {
            value.clear();
            return false;
        }
        value = _simpleValue;
        return true;
    }
    // The answer tells whether the name exists, so a field stored with a null Element gives true
    // and a null pointer. Fields compares with std::less<>, which lets find take the string_view
    // without building a std::string.
    bool TryGetObjectField(std::string_view fieldKey, AnyValueT*& fieldValueOut) const {
        fieldValueOut = nullptr;
        if (_type != EAnyValueType::OBJECT) return false;
        auto it = _objectFields.find(fieldKey);
        if (it == _objectFields.end()) return false;
        fieldValueOut = it->second.get();
        return true;
    }
    bool TryGetArrayLength(int32_t& length) const {
        if (_type != EAnyValueType::ARRAY) {
            length = 0;
            return false;
        }
        length = static_cast<int32_t>(_arrayElements.size());
        return true;
    }
    bool TryGetArrayElement(int32_t index, AnyValueT*& arrayElemOut) const {
        arrayElemOut = nullptr;
        // The kind is tested first, and a negative index is refused before the cast to the
        // unsigned size_t.
        if (_type != EAnyValueType::ARRAY || index < 0 || static_cast<size_t>(index) >= _arrayElements.size())
            return false;
        arrayElemOut = _arrayElements[static_cast<size_t>(index)].get();
        return true;
    }

    // ---- Array view (ARRAY nodes) ----
    AnyValueT* operator[](int32_t index) { return Elements("operator[]")[CheckedIndex(index, "operator[]")].get(); }
    // The left operand runs before the subscript, so a node of another kind gets the kind error
    // and not an index error.
    const AnyValueT* operator[](int32_t index) const {
        return Elements("operator[]")[CheckedIndex(index, "operator[]")].get();
    }
    // Replaces an existing element and destroys the old child; it cannot grow the array. Use Add
    // or Insert for that.
    void Set(int32_t index, Element item) {
        Elements("Set")[CheckedIndex(index, "Set")] = std::move(item);
    }
    // Compares addresses, not contents: two SIMPLE nodes with equal text are different items.
    // Gives -1 when the item is not there.
    int32_t IndexOf(const AnyValueT* item) const {
        const auto& elements = Elements("IndexOf");
        for (size_t i = 0; i < elements.size(); ++i)
            if (elements[i].get() == item) return static_cast<int32_t>(i);
        return -1;
    }
    void Insert(int32_t index, Element item) {
        auto& elements = Elements("Insert");
        // An index equal to the size is allowed and appends. With 3 elements, 0 to 3 are accepted
        // and 4 throws.
        if (index < 0 || static_cast<size_t>(index) > elements.size())
            throw std::out_of_range(std::string(LOG_TAG) + "Insert: index out of range");
        elements.insert(elements.begin() + index, std::move(item));
    }
    void RemoveAt(int32_t index) {
        auto& elements = Elements("RemoveAt");
        elements.erase(elements.begin() + CheckedIndex(index, "RemoveAt"));
    }
    void Add(Element item) { Elements("Add").push_back(std::move(item)); }
    bool Contains(const AnyValueT* item) const { return IndexOf(item) >= 0; }
    // Copies the (non-owning) element pointers into array from arrayIndex on.
    void CopyTo(std::span<AnyValueT*> array, int32_t arrayIndex) const {
        const auto& elements = Elements("CopyTo");
        // Runs before the first write, so a refused copy leaves the target untouched.
        CheckCopyRoom(array.size(), arrayIndex, elements.size());
        for (size_t i = 0; i < elements.size(); ++i) array[static_cast<size_t>(arrayIndex) + i] = elements[i].get();
    }
    // Removes (and destroys) the first element that is item.
    bool Remove(const AnyValueT* item) {
        int32_t index = IndexOf(item);
        if (index < 0) return false;
        auto& elements = Elements("Remove");
        elements.erase(elements.begin() + index);
        return true;
    }
    // The elements in index order.
    const std::vector<Element>& Elements() const { return Elements("Elements"); }

    // ---- Object view (OBJECT nodes) ----
    AnyValueT* operator[](std::string_view key) { return FieldAt(key); }
    const AnyValueT* operator[](std::string_view key) const { return FieldAt(key); }
    // Takes string literals. An integer literal such as 0 still picks the int32_t overload, which
    // matches it exactly.
    AnyValueT* operator[](const char* key) { return FieldAt(key); }
    const AnyValueT* operator[](const char* key) const { return FieldAt(key); }
    // Adds or replaces.
    void Set(std::string key, Element value) {
        // The key is moved only after the lookup has finished with it. A replaced field keeps its
        // place and key in the map, while its former child is destroyed.
        auto& fields = FieldMap("Set");
        auto it = fields.find(key);
        if (it == fields.end()) fields.emplace(std::move(key), std::move(value));
        else it->second = std::move(value);
    }
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const auto& [key, value] : FieldMap("Keys")) keys.push_back(key);
        return keys;
    }
    // Same order as Keys, so entry i of one belongs to entry i of the other as long as the object
    // is not changed in between.
    std::vector<AnyValueT*> Values() const {
        std::vector<AnyValueT*> values;
        for (const auto& [key, value] : FieldMap("Values")) values.push_back(value.get());
        return values;
    }
    bool ContainsKey(std::string_view key) const {
        const auto& fields = FieldMap("ContainsKey");
        return fields.find(key) != fields.end();
    }
    // Unlike Set, refuses a name already in use. The check comes before the moves, so the stored
    // child stays as it was and key is still whole for the message.
    void Add(std::string key, Element value) {
        auto& fields = FieldMap("Add");
        if (fields.find(key) != fields.end())
            throw std::invalid_argument(std::string(LOG_TAG) + "Add: an item with the key \"" + key +
                                        "\" has already been added");
        fields.emplace(std::move(key), std::move(value));
    }
    void Add(std::pair<std::string, Element> item) { Add(std::move(item.first), std::move(item.second)); }
    bool Remove(std::string_view key) {
        auto& fields = FieldMap("Remove");
        auto it = fields.find(key);
        if (it == fields.end()) return false;
        fields.erase(it);
        return true;
    }
    // Looks up like TryGetObjectField, but a node that is not an object throws here instead of
    // answering false.
    bool TryGetValue(std::string_view key, AnyValueT*& value) const {
        const auto& fields = FieldMap("TryGetValue");
        auto it = fields.find(key);
        value = it == fields.end() ? nullptr : it->second.get();
        return it != fields.end();
    }
    // The name is there and holds that very child.
    bool Contains(const FieldPair& item) const {
        const auto& fields = FieldMap("Contains");
        auto it = fields.find(item.first);
        return it != fields.end() && it->second.get() == item.second;
    }
    void CopyTo(std::span<FieldPair> array, int32_t arrayIndex) const {
        const auto& fields = FieldMap("CopyTo");
        CheckCopyRoom(array.size(), arrayIndex, fields.size());
        // Slots before arrayIndex keep their contents; the pairs follow in key order, each with
        // its own copy of the name.
        size_t i = static_cast<size_t>(arrayIndex);
        for (const auto& [key, value] : fields) array[i++] = FieldPair(key, value.get());
    }
    // Removes the name only when it holds that very child.
    bool Remove(const FieldPair& item) {
        auto& fields = FieldMap("Remove");
        auto it = fields.find(item.first);
        // A name that now holds another child counts as not found, so a caller with an outdated
        // pair cannot remove the replacement.
        if (it == fields.end() || it->second.get() != item.second) return false;
        fields.erase(it);
        return true;
    }
    // The fields in key order.
    const Fields& FieldEntries() const { return FieldMap("FieldEntries"); }

    // ---- Shared by both views ----
    int32_t Count() const {
        // Simple and empty nodes have no count and throw; they do not answer 0.
        if (_type == EAnyValueType::ARRAY) return static_cast<int32_t>(_arrayElements.size());
        if (_type == EAnyValueType::OBJECT) return static_cast<int32_t>(_objectFields.size());
        throw KindError("Count");
    }
    bool IsReadOnly() const { return false; }
    // Destroys the children but keeps the kind, so an emptied array can be filled again. A simple
    // node throws and keeps its text.
    void Clear() {
        if (_type == EAnyValueType::ARRAY) _arrayElements.clear();
        else if (_type == EAnyValueType::OBJECT) _objectFields.clear();
        else throw KindError("Clear");
    }

private:
    std::logic_error KindError(std::string_view operation) const {
        // Indexed by the enum's number, so the names must stay in the order of EAnyValueType.
        // SIMPLE is 1 and picks the second name.
        static constexpr std::string_view kNames[] = {"NULL", "SIMPLE", "ARRAY", "OBJECT"};
        return std::logic_error(std::string(LOG_TAG) + std::string(operation) + ": not implemented for a " +
                                std::string(kNames[static_cast<int>(_type)]) + " value");
    }
    // The gate to the array storage for the view methods; operation names the caller in the error
    // text. The overload without arguments is the public one.
    std::vector<Element>& Elements(std::string_view operation) {
        if (_type != EAnyValueType::ARRAY) throw KindError(operation);
        return _arrayElements;
    }
    const std::vector<Element>& Elements(std::string_view operation) const {
        if (_type != EAnyValueType::ARRAY) throw KindError(operation);
        return _arrayElements;
    }
    Fields& FieldMap(std::string_view operation) {
        if (_type != EAnyValueType::OBJECT) throw KindError(operation);
        return _objectFields;
    }
    const Fields& FieldMap(std::string_view operation) const {
        if (_type != EAnyValueType::OBJECT) throw KindError(operation);
        return _objectFields;
    }
    // Checks the range only, not the kind, so callers go through Elements first. Its out_of_range
    // derives from std::logic_error, as invalid_argument does, so a handler for logic_error
    // catches entry errors as well as kind errors.
    size_t CheckedIndex(int32_t index, std::string_view operation) const {
        if (index < 0 || static_cast<size_t>(index) >= _arrayElements.size())
            throw std::out_of_range(std::string(LOG_TAG) + std::string(operation) + ": index out of range");
        return static_cast<size_t>(index);
    }
    // Serves all four key operators. A const unique_ptr still gives a pointer to a mutable node,
    // so this const method can feed both forms, and the const operators add const back in their
    // return type.
    AnyValueT* FieldAt(std::string_view key) const {
        const auto& fields = FieldMap("operator[]");
        auto it = fields.find(key);
        if (it == fields.end())
            throw std::out_of_range(std::string(LOG_TAG) + "operator[]: the key \"" + std::string(key) +
                                    "\" is not present");
        return it->second.get();
    }
    static void CheckCopyRoom(size_t arraySize, int32_t arrayIndex, size_t count) {
        if (arrayIndex < 0 || static_cast<size_t>(arrayIndex) > arraySize)
            throw std::out_of_range(std::string(LOG_TAG) + "CopyTo: arrayIndex out of range");
        // The check above has ruled out arrayIndex beyond arraySize, so this unsigned subtraction
        // cannot wrap. With 3 slots, arrayIndex 2 and 2 elements, 3 - 2 = 1 is less than 2 and it
        // throws. An arrayIndex equal to the size passes when there is nothing to copy.
        if (arraySize - static_cast<size_t>(arrayIndex) < count)
            throw std::invalid_argument(std::string(LOG_TAG) + "CopyTo: the array is too small");
    }

    // Selects which of the containers below the views use; the other one stays empty.
    EAnyValueType _type = EAnyValueType::NULL_;
    std::string _simpleValue;
    std::vector<Element> _arrayElements;
    // Sorted by key, which gives Keys, Values, CopyTo and FieldEntries their common order.
    Fields _objectFields;
};

// Passes itself to the base so that Element and the factories use AnyValue. It is still incomplete
// at this point, which works because the base stores children only through unique_ptr.
class AnyValue : public AnyValueBase<AnyValue> {
public:
    AnyValue() = default;
};

}  // namespace VexloEngine
