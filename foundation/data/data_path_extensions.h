#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/data/data_path.h"
#include "platform/core/types.h"

// Walks data paths through live objects by reflection. A member step reads a field or property
// (base-first, as Extensions::GetFieldInfo finds it), an index step an array or list element,
// and a reference is followed to the object it names. Fields and elements are reached in
// place, so writes below a record field land in the root object; a property's value is a copy.
// A step that cannot be followed (a missing member, an index on something that is no container
// or outside it, a null reference) gives none, null or no change, without logging.
namespace VexloEngine::DataPathExtensions {

// The path must not be empty (logged; the empty text or none then).
std::string GetLastElement(const IDataPathReadOnly& dataPath);
std::optional<int32_t> GetLastIndex(const IDataPathReadOnly& dataPath);

const platform::TypeInfo* GetType(const IDataPathReadOnly& dataPath, const platform::TypeInfo* rootType);
// An engine object comes back as a reference value; the empty path gives the root itself.
platform::Value GetValue(const IDataPathReadOnly& dataPath, const platform::Instance& rootObject);
void SetValue(const IDataPathReadOnly& dataPath, const platform::Instance& rootObject, const platform::Value& newValue);

}  // namespace VexloEngine::DataPathExtensions
