/*
 * Keeps JSON trees whose nodes live either on the heap or in an arena that is the memory of one
 * loaded document. A node gets its texts and child lists through Allocate and Free, which go by
 * _arena, so the same editing code serves both kinds. Values stored by Set and Add pass through
 * Keep and those handed out pass through Give: links inside an arena carry no count, while the
 * handles given out hold the whole document. Objects with many members also have a hash index,
 * which has to follow every change of a member's position.
 */
#include "foundation/json/json_node.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/core/log.h"

namespace VexloEngine {

const char* JsonTypeName(JsonType type) {
    switch (type) {
        case JsonType::None: return "None";
        case JsonType::Object: return "Object";
        case JsonType::Array: return "Array";
        case JsonType::String: return "String";
        case JsonType::Int: return "Int";
        case JsonType::Long: return "Long";
        case JsonType::Double: return "Double";
        case JsonType::Boolean: return "Boolean";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new kind is left out.
    return "None";
}

// ---- JsonArena ---------------------------------------------------------------------------

std::shared_ptr<JsonArena> JsonArena::Begin() {
    // The constructor and destructor are private, so make_shared and the default deleter cannot
    // reach them; the lambda, written inside a member, can.
    std::shared_ptr<JsonArena> arena(new JsonArena(), [](JsonArena* a) { delete a; });
    // A weak link, or the arena would hold itself. Handle locks it, so that handles on nodes share
    // this one count.
    arena->_self = arena;
    return arena;
}

// Destructors of arena nodes are not run; their memory simply goes with the blocks. The holders
// come first because DropContents still reads their lists from those blocks.
JsonArena::~JsonArena() {
    // Only the nodes holding others have anything to let go of; the rest is memory.
    for (JsonNode* node : _holders) node->DropContents();
    for (void* block : _blocks) ::operator delete(block);
    for (void* block : _largeBlocks) munmap(block, kLargeBlockSize);
}

// Also serves the very first request, since _blockSize starts at 0. The piece is placed at the
// start of a block, so it needs no padding, and what was left of the previous block stays unused.
void* JsonArena::AllocateInNewBlock(std::size_t bytes) {
    // A large piece gets a block of its own, and the current block stays in use.
    if (bytes > kBlockSize / 4) {
        // Pieces above 16384 bytes end here, so no request larger than a block reaches the code
        // below. They sit in _blocks too and therefore count towards kSmallBlocks.
        _blocks.push_back(::operator new(bytes));
        return _blocks.back();
    }
    if (_blocks.size() < kSmallBlocks) {
        _blocks.push_back(::operator new(kBlockSize));
        _block = static_cast<std::byte*>(_blocks.back());
        _blockSize = kBlockSize;
    } else {
        _largeBlocks.push_back(MapLargeBlock());
        _block = static_cast<std::byte*>(_largeBlocks.back());
        _blockSize = kLargeBlockSize;
    }
    _used = bytes;
    return _block;
}

void* JsonArena::MapLargeBlock() {
    // Huge pages need the block aligned to their size: twice the size is mapped, and what lies
    // outside the aligned block is given back.
    const std::size_t span = 2 * kLargeBlockSize;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    // Rounds up to a multiple of 2 MB. A 4 MB mapping from 5 MB to 9 MB gives the block 6 to 8 MB,
    // with 1 MB returned in front and 1 MB behind.
    const std::uintptr_t block = (start + kLargeBlockSize - 1) & ~(std::uintptr_t{kLargeBlockSize} - 1);
    // An aligned start leaves nothing in front, and munmap refuses a length of 0.
    if (block > start) munmap(mapped, block - start);
    if (start + span > block + kLargeBlockSize)
        munmap(reinterpret_cast<void*>(block + kLargeBlockSize), start + span - (block + kLargeBlockSize));
    // Only advice: without huge pages the block is ordinary memory.
    madvise(reinterpret_cast<void*>(block), kLargeBlockSize, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(block);
}

// ---- Memory of a node ----------------------------------------------------------------------

void* JsonNode::Allocate(std::size_t bytes, std::size_t alignment) {
    // The heap branch can ignore the alignment: operator new already aligns enough for the texts,
    // slots and handles stored here.
    return _arena ? _arena->Allocate(bytes, alignment) : ::operator new(bytes);
}

void JsonNode::Free(void* memory, [[maybe_unused]] std::size_t bytes) {
    // Unsized: clang 14 builds without sized deallocation.
    if (!_arena && memory) ::operator delete(memory);
}

std::string_view JsonNode::CopyText(std::string_view text) {
    // An empty text takes no memory and has a null pointer, which Free skips.
    if (text.empty()) return {};
    char* copy = static_cast<char*>(Allocate(text.size(), 1));
    std::memcpy(copy, text.data(), text.size());
    return {copy, text.size()};
}

void JsonNode::FreeText(std::string_view text) { Free(const_cast<char*>(text.data()), text.size()); }

// Overwrites the pointer without freeing an earlier text, so it suits only a node that has none
// yet, as in the constructor.
void JsonNode::SetText(std::string_view value) {
    const std::string_view copy = CopyText(value);
    _text = const_cast<char*>(copy.data());
    _length = copy.size();
}

JsonNode::~JsonNode() { DropContents(); }

// Leaves _type as it was; a caller that changes the kind does so afterwards, because the kind
// decides what is released here.
void JsonNode::DropContents() {
    if (_type == JsonType::String) {
        FreeText(std::string_view(_text, _length));
    } else if (_type == JsonType::Object && _members) {
        // A slot's key is a plain view that frees nothing itself, so the texts must go before the
        // slots are destroyed.
        for (uint32_t i = 0; i < _count; ++i) FreeText(_members[i].key);
        // Dropping the last handle on a child destroys that child in turn, so heap trees come down
        // recursively.
        std::destroy_n(_members, _count);
        Free(_members, _lists.capacity * sizeof(Slot) + _lists.indexSlots * sizeof(uint32_t));
    } else if (_type == JsonType::Array && _elements) {
        std::destroy_n(_elements, _count);
        Free(_elements, _lists.capacity * sizeof(JsonNodePtr));
    }
    // The value and the pointers share this storage, so clearing it keeps a later call, such as
    // the destructor's, from freeing the same memory again.
    _long = 0;
    _count = 0;
    _lists = {0, 0};
}

// A heap node stores the handle as given. An arena node stores a bare link to its own kind and a
// counted handle to anything else.
JsonNodePtr JsonNode::Keep(JsonNodePtr value) {
    if (!_arena || !value) return value;
    // An aliasing shared_ptr with an empty owner: get() returns the node, but nothing is counted.
    // A counted link would make the arena keep itself alive for good.
    if (value->_arena == _arena) return JsonNodePtr(JsonNodePtr(), value.get());
    // The flag is not cleared when the outside node is removed, so a node is listed at most once;
    // dropping its contents at the end is harmless either way.
    if (!_holdsOthers) {
        _holdsOthers = true;
        _arena->AddHolder(this);
    }
    return value;
}

// Undoes Keep: an uncounted link would dangle once the document ends, so the caller gets a handle
// that holds the arena. Other links are already counted.
JsonNodePtr JsonNode::Give(const JsonNodePtr& kept) const {
    if (kept && _arena && kept->_arena == _arena) return _arena->Handle(kept.get());
    return kept;
}

// The position is not checked here or in ReadElement. A Range fixes its size when made, so the
// node must not lose children while one is in use.
JsonNode::Member JsonNode::ReadMember::operator()(const JsonNode& node, std::size_t at) const {
    const Slot& slot = node._members[at];
    return {slot.key, node.Give(slot.value)};
}

JsonNodePtr JsonNode::ReadElement::operator()(const JsonNode& node, std::size_t at) const {
    return node.Give(node._elements[at]);
}

// ---- Objects -----------------------------------------------------------------------------

JsonNodePtr JsonNode::MakeObject() {
    // Fixing the kind now makes an empty object count as an object, so Add on it is refused; a
    // default node would still accept either use.
    auto node = std::make_shared<JsonNode>();
    node->_type = JsonType::Object;
    return node;
}

JsonNodePtr JsonNode::MakeArray() {
    auto node = std::make_shared<JsonNode>();
    node->_type = JsonType::Array;
    return node;
}

namespace {

// Keys of one object mostly differ in length or in their first byte.
bool SameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || a[0] == b[0]) && a == b;
}

}  // namespace

long JsonNode::IndexOf(std::string_view key) const {
    if (_type != JsonType::Object) return -1;
    if (_count > kIndexThreshold) {
        const uint32_t* index = Index();
        const std::size_t mask = _lists.indexSlots - 1;
        // Linear probing; the mask works because the slot count is a power of two. With 64 slots,
        // hash 130 starts at slot 2, then tries 3. The index is at most half full, so an empty
        // slot ends the loop.
        for (std::size_t slot = std::hash<std::string_view>{}(key) & mask;; slot = (slot + 1) & mask) {
            const uint32_t entry = index[slot];
            if (entry == 0) return -1;
            // Entries hold the position plus one, leaving 0 for empty: entry 5 means member 4.
            if (_members[entry - 1].key == key) return static_cast<long>(entry - 1);
        }
    }
    for (uint32_t i = 0; i < _count; ++i)
        if (SameKey(_members[i].key, key)) return static_cast<long>(i);
    return -1;
}

// Null also comes back for a member whose value is null; ContainsKey tells the two apart.
JsonNodePtr JsonNode::Get(std::string_view key) const {
    const long index = IndexOf(key);
    return index < 0 ? nullptr : Give(_members[index].value);
}

bool JsonNode::BecomeObject(const char* operation) {
    if (_type == JsonType::None) _type = JsonType::Object;
    if (_type == JsonType::Object) return true;
    platform::Log::Error(std::string("[JsonNode] ") + operation + ": the node is not an object but " +
                         JsonTypeName(_type));
    return false;
}

bool JsonNode::Set(std::string_view key, JsonNodePtr value) {
    if (!BecomeObject("Set")) return false;
    const long index = IndexOf(key);
    // Replacing keeps the key, its position and the index as they are. The key is copied only for
    // a new member.
    if (index >= 0)
        _members[index].value = Keep(std::move(value));
    else
        AppendMember(CopyText(key), Keep(std::move(value)));
    return true;
}

// Room for `capacity` children; objects above the threshold also get an index at most half
// full, behind their members.
void JsonNode::Reserve(std::size_t capacity) {
    if (capacity <= _lists.capacity) return;
    if (_type == JsonType::Object) {
        // Up to a capacity of 16 there is no index. Above it, 32 gives 64 slots, and 40 gives 128
        // because 64 is below 80.
        uint32_t slots = 0;
        if (capacity > kIndexThreshold)
            for (slots = 64; slots < capacity * 2; slots *= 2) {}
        Slot* members = static_cast<Slot*>(Allocate(capacity * sizeof(Slot) + slots * sizeof(uint32_t), alignof(Slot)));
        std::uninitialized_move_n(_members, _count, members);
        std::destroy_n(_members, _count);
        // Needs the old sizes, so it must come before _lists is replaced.
        Free(_members, _lists.capacity * sizeof(Slot) + _lists.indexSlots * sizeof(uint32_t));
        _members = members;
        _lists = {static_cast<uint32_t>(capacity), slots};
        // Index() is computed from _members and the capacity, so both must be set by now. The new
        // index area is raw memory until this fills it.
        RebuildIndex();
    } else {
        auto* elements = static_cast<JsonNodePtr*>(Allocate(capacity * sizeof(JsonNodePtr), alignof(JsonNodePtr)));
        std::uninitialized_move_n(_elements, _count, elements);
        std::destroy_n(_elements, _count);
        Free(_elements, _lists.capacity * sizeof(JsonNodePtr));
        _elements = elements;
        _lists = {static_cast<uint32_t>(capacity), 0};
    }
}

// The key is already in this node's memory.
void JsonNode::AppendMember(std::string_view key, JsonNodePtr value) {
    // Capacity runs 4, 8, 16, 32. The caller must have made sure the key is absent, since no check
    // for duplicates follows.
    if (_count == _lists.capacity) Reserve(std::max<std::size_t>(4, _lists.capacity * 2));
    std::construct_at(_members + _count, Slot{key, std::move(value)});
    ++_count;
    if (_count > kIndexThreshold) {
        // The 17th member is the first to need the index, so all members are entered at once;
        // later ones are added singly.
        if (_count == kIndexThreshold + 1)
            RebuildIndex();
        else
            IndexMember(_count - 1);
    }
}

void JsonNode::IndexMember(std::size_t position) {
    uint32_t* index = Index();
    const std::size_t mask = _lists.indexSlots - 1;
    std::size_t slot = std::hash<std::string_view>{}(_members[position].key) & mask;
    while (index[slot] != 0) slot = (slot + 1) & mask;
    index[slot] = static_cast<uint32_t>(position + 1);
}

void JsonNode::RebuildIndex() {
    // A small object may have no index area behind its members, so nothing may be written there.
    if (_count <= kIndexThreshold) return;
    std::fill_n(Index(), _lists.indexSlots, 0u);
    for (std::size_t i = 0; i < _count; ++i) IndexMember(i);
}

bool JsonNode::Remove(std::string_view key) {
    const long index = IndexOf(key);
    if (index < 0) return false;
    RemoveMember(static_cast<std::size_t>(index));
    return true;
}

bool JsonNode::RemoveValue(const JsonNode* value) {
    if (_type != JsonType::Object) return false;
    for (uint32_t i = 0; i < _count; ++i) {
        // Compares addresses, not contents; a null argument matches the first member holding null.
        if (_members[i].value.get() != value) continue;
        RemoveMember(i);
        return true;
    }
    return false;
}

void JsonNode::RemoveMember(std::size_t index) {
    FreeText(_members[index].key);
    // Closes the gap and keeps insertion order: removing member 1 of 4 moves 2 and 3 down, and the
    // emptied last slot is destroyed.
    std::move(_members + index + 1, _members + _count, _members + index);
    std::destroy_at(_members + --_count);
    // Later members have moved, so their entries are stale, and clearing single slots would break
    // probe chains.
    RebuildIndex();
}

// Keys and nodes are taken without copying or Keep, so both must already belong to this node's
// arena.
void JsonNode::AdoptMembers(std::span<const std::pair<std::string_view, JsonNode*>> members) {
    if (members.empty()) return;  // an empty object stays a fresh node, as one made in code
    _type = JsonType::Object;
    Reserve(members.size());
    for (const auto& [key, value] : members) {
        // A repeated key keeps its first place and takes the last value: a=1, b=2, a=3 gives a=3,
        // b=2.
        const long index = IndexOf(key);
        if (index >= 0)
            _members[index].value = JsonNodePtr(JsonNodePtr(), value);
        else
            AppendMember(key, JsonNodePtr(JsonNodePtr(), value));
    }
}

// ---- Arrays ------------------------------------------------------------------------------

JsonNodePtr JsonNode::At(std::size_t index) const {
    return _type == JsonType::Array && index < _count ? Give(_elements[index]) : nullptr;
}

bool JsonNode::BecomeArray() {
    if (_type == JsonType::None) _type = JsonType::Array;
    if (_type == JsonType::Array) return true;
    platform::Log::Error(std::string("[JsonNode] Add: the node is not an array but ") + JsonTypeName(_type));
    return false;
}

bool JsonNode::Add(JsonNodePtr element) {
    if (!BecomeArray()) return false;
    if (_count == _lists.capacity) Reserve(std::max<std::size_t>(4, _lists.capacity * 2));
    std::construct_at(_elements + _count, Keep(std::move(element)));
    ++_count;
    return true;
}

// Expects a fresh node, as earlier contents are not released. The kind is set before the empty
// check, so an empty array is still an array. The list is sized exactly, and a later Add grows it.
void JsonNode::AdoptElements(std::span<JsonNode* const> elements) {
    _type = JsonType::Array;
    if (elements.empty()) return;
    _elements = static_cast<JsonNodePtr*>(Allocate(elements.size() * sizeof(JsonNodePtr), alignof(JsonNodePtr)));
    for (JsonNode* element : elements) std::construct_at(_elements + _count++, JsonNodePtr(), element);
    _lists = {_count, 0};
}

void JsonNode::SetArray() {
    DropContents();
    _type = JsonType::Array;
}

bool JsonNode::RemoveElement(const JsonNode* element) {
    if (_type != JsonType::Array) return false;
    JsonNodePtr* const end = _elements + _count;
    // Goes by address, so a null argument finds the first null element.
    JsonNodePtr* it = std::find_if(_elements, end, [&](const JsonNodePtr& e) { return e.get() == element; });
    if (it == end) return false;
    std::move(it + 1, end, it);
    std::destroy_at(_elements + --_count);
    return true;
}

}  // namespace VexloEngine
