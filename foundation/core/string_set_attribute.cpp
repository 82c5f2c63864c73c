/*
 * Lets a text field take its allowed values from a function registered under a class and a name.
 * RegisterMethod has to run before an attribute naming that function is constructed, because the
 * constructor looks it up once, checks its form and keeps a pointer to the table entry.
 * _pStringSet then calls through that pointer each time, so the texts are not cached.
 */
#include "foundation/core/string_set_attribute.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

namespace VexloEngine {

namespace {
// Methods by class and name; entries are never removed, so handles stay valid.
using MethodTable = std::map<std::pair<const platform::TypeInfo*, std::string>, std::unique_ptr<StringSetMethodInfo>>;

MethodTable& Methods() {
    // Built on first use, so a registration made during static initialisation cannot reach the
    // table before it exists.
    static MethodTable methods;
    return methods;
}
}  // namespace

void StringSetAttribute::RegisterMethod(const platform::TypeInfo& methodClass, StringSetMethodInfo method) {
    // A new key yields an empty slot. An existing entry is overwritten in place, so attributes
    // already pointing at it call the new function.
    auto& slot = Methods()[{&methodClass, method.name}];
    if (slot)
        *slot = std::move(method);
    else
        slot = std::make_unique<StringSetMethodInfo>(std::move(method));
}

StringSetAttribute::StringSetAttribute(const platform::TypeInfo& getStringSetMethodClass,
                                       std::string_view getStringSetMethodName) {
    auto& methods = Methods();
    auto it = methods.find(std::make_pair(&getStringSetMethodClass, std::string(getStringSetMethodName)));
    const StringSetMethodInfo* method = it == methods.end() ? nullptr : it->second.get();
    if (!IsValidGetStringSetMethod(method))
        throw std::invalid_argument(std::string(LOG_TAG) + "Invalid getStringSetMethod '" +
                                    std::string(getStringSetMethodName) + "' in type '" +
                                    getStringSetMethodClass.FullName() + "'");
    _getStringSetMethodInfo = method;
}

std::optional<std::vector<std::string>> StringSetAttribute::_pStringSet() const {
    if (!_getStringSetMethodInfo) return std::nullopt;
    return _getStringSetMethodInfo->invoke();
}

bool StringSetAttribute::IsValidGetStringSetMethod(const StringSetMethodInfo* methodInfo) {
    return methodInfo && methodInfo->isStatic && methodInfo->parameterCount == 0 && methodInfo->invoke &&
           methodInfo->returnType == &platform::TypeInfo::Of<std::vector<std::string>>();
}

}  // namespace VexloEngine
