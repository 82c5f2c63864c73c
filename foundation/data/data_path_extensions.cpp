/*
 * Resolves a path by moving a cursor from the root object one step at a time. GetValue walks all
 * steps and copies out what it reaches, while SetValue stops one step short and lets the container
 * or owner there do the write. GetType follows the same steps over type descriptions alone and
 * needs no object.
 */
#include "foundation/data/data_path_extensions.h"

#include "foundation/reflection/extensions_reflection.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

namespace VexloEngine::DataPathExtensions {

using platform::Instance;
using platform::MemberInfo;
using platform::TypeInfo;
using platform::Value;
using platform::ValueKind;

namespace {

// Where the walk stands: an instance, which may live inside `holder` (a property's copy).
struct Cursor {
    // Has to live as long as `at` is used, since `at` may point into it.
    Value holder;
    Instance at;
};

// References lead to the object they name (as its dynamic type); false for a null reference.
bool Dereference(Cursor& cursor) {
    // Follows one reference, not a chain. Anything that is not a reference stays where it is.
    const TypeInfo* type = cursor.at.Type();
    if (!type || !type->IsReference()) return static_cast<bool>(cursor.at);
    platform::Object* object = type->GetReference(cursor.at.Pointer());
    cursor.at = object ? Instance::Of(*object) : Instance();
    return static_cast<bool>(cursor.at);
}

// A reference is followed at the start of the next step, not when it is reached. A path that ends
// on a reference therefore yields the reference itself.
bool Step(Cursor& cursor, const std::string& element, const std::optional<int32_t>& index) {
    if (!Dereference(cursor)) return false;
    const TypeInfo& type = *cursor.at.Type();
    if (index) {
        // The sign is checked before the cast, which would turn -1 into a huge position.
        if (!type.IsContainer() || *index < 0) return false;
        void* item = type.ElementAt(cursor.at.Pointer(), static_cast<std::size_t>(*index));
        if (!item) return false;
        cursor.at = Instance(item, *type.ElementType());
        return true;
    }
    const MemberInfo* member = Extensions::detail::FindFieldOrProperty(type, element);
    if (!member) return false;
    void* owner = Extensions::detail::OwnerOf(cursor.at, *member);
    if (!member->IsProperty()) {
        cursor.at = Instance(member->Address(owner), member->Type());
        return true;
    }
    // Read into a local first, because owner may lie inside the current holder, which the
    // assignment below replaces.
    Value copy = member->Get(owner);
    if (copy.IsEmpty()) return false;
    cursor.holder = std::move(copy);
    // Taken from the holder after the move; a pointer into the local copy would not outlast this
    // call.
    cursor.at = Instance(cursor.holder.Data(), *cursor.holder.Type());
    return true;
}

// `steps` must not exceed the number of elements. On failure the cursor stays wherever the walk
// stopped.
bool Walk(Cursor& cursor, const IDataPathReadOnly& path, std::size_t steps) {
    const auto& elements = path._pElements();
    const auto& indices = path._pIndices();
    for (std::size_t i = 0; i < steps; ++i)
        if (!Step(cursor, elements[i], i < indices.size() ? indices[i] : std::nullopt)) return false;
    return true;
}

}  // namespace

std::string GetLastElement(const IDataPathReadOnly& dataPath) {
    if (dataPath._pElements().empty()) {
        platform::Log::Error(std::string(DataPath::LOG_TAG) + "GetLastElement: the path is empty");
        return {};
    }
    return dataPath._pElements().back();
}

std::optional<int32_t> GetLastIndex(const IDataPathReadOnly& dataPath) {
    if (dataPath._pIndices().empty()) {
        platform::Log::Error(std::string(DataPath::LOG_TAG) + "GetLastIndex: the path is empty");
        return std::nullopt;
    }
    return dataPath._pIndices().back();
}

const TypeInfo* GetType(const IDataPathReadOnly& dataPath, const TypeInfo* rootType) {
    const TypeInfo* type = rootType;
    const auto& elements = dataPath._pElements();
    const auto& indices = dataPath._pIndices();
    for (std::size_t i = 0; i < elements.size() && type; ++i) {
        // Uses the declared target, not the dynamic type of an object, so a null reference does
        // not matter here. Index values are not checked either: "items[9]" has a type however
        // short the list is.
        if (type->IsReference()) type = type->Target();
        if (i < indices.size() && indices[i])
            type = Extensions::GetArrayOrListElementType(type);
        else
            type = Extensions::HasFieldOrProperty(type, elements[i], nullptr, nullptr)
                       ? Extensions::GetFieldOrPropertyType(type, elements[i], false)
                       : nullptr;
    }
    return type;
}

Value GetValue(const IDataPathReadOnly& dataPath, const Instance& rootObject) {
    Cursor cursor{{}, rootObject};
    if (!rootObject || !Walk(cursor, dataPath, dataPath._pElements().size())) return {};
    const TypeInfo& type = *cursor.at.Type();
    // Reached for the root itself with an empty path. The object is handed back by reference, not
    // duplicated.
    if (type.Kind() == ValueKind::Class)
        return Value(static_cast<platform::Object*>(type.CastTo(cursor.at.Pointer(), TypeInfo::Of<platform::Object>())));
    // The copy is needed because the value may sit in the cursor's holder, which is gone after the
    // return.
    return Value::Copy(type, cursor.at.Pointer());
}

void SetValue(const IDataPathReadOnly& dataPath, const Instance& rootObject, const Value& newValue) {
    const std::size_t count = dataPath._pElements().size();
    if (count == 0) {
        platform::Log::Error(std::string(DataPath::LOG_TAG) + "SetValue: the path is empty");
        return;
    }
    Cursor cursor{{}, rootObject};
    // The walk leaves a reference unfollowed, so for "next.holder" the extra Dereference moves
    // from `next` to the object that owns `holder`.
    if (!rootObject || !Walk(cursor, dataPath, count - 1) || !Dereference(cursor)) return;
    const std::optional<int32_t> index = count - 1 < dataPath._pIndices().size() ? dataPath._pIndices()[count - 1] : std::nullopt;
    const TypeInfo& type = *cursor.at.Type();
    if (index) {
        // Writes to existing elements only and does not grow the container.
        if (type.IsContainer() && *index >= 0 && static_cast<std::size_t>(*index) < type.Count(cursor.at.Pointer()))
            type.SetElement(cursor.at.Pointer(), static_cast<std::size_t>(*index), newValue);
        return;
    }
    // The lookup comes first so that a missing member ends quietly. If the walk went through a
    // property, the write lands in the holder's copy and is dropped on return.
    if (Extensions::detail::FindFieldOrProperty(type, dataPath._pElements().back()))
        Extensions::SetFieldOrProperty(cursor.at, dataPath._pElements().back(), newValue, false);
}

}  // namespace VexloEngine::DataPathExtensions
