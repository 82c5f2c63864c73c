#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/types.h"

namespace VexloEngine {

// What reflection knows of a function a class offers for listing texts.
struct StringSetMethodInfo {
    std::string name;
    bool isStatic = true;
    const platform::TypeInfo* returnType = nullptr;
    int parameterCount = 0;
    // Called without arguments; nullopt stands for a null array.
    std::function<std::optional<std::vector<std::string>>()> invoke;
};

// Marks a text field whose allowed values a named static function of a class lists.
class StringSetAttribute {
public:
    static constexpr const char* LOG_TAG = "[StringSetAttribute] ";

    // Makes a class's function findable by the attribute (a later one of the same name wins).
    static void RegisterMethod(const platform::TypeInfo& methodClass, StringSetMethodInfo method);

    // Throws std::invalid_argument when the class has no such function or it has the wrong
    // form (see IsValidGetStringSetMethod).
    StringSetAttribute(const platform::TypeInfo& getStringSetMethodClass, std::string_view getStringSetMethodName);

    // The function's texts; nullopt when it gives none.
    std::optional<std::vector<std::string>> _pStringSet() const;

    // A static function without parameters that returns an array of texts.
    static bool IsValidGetStringSetMethod(const StringSetMethodInfo* methodInfo);

private:
    const StringSetMethodInfo* _getStringSetMethodInfo = nullptr;
};

}  // namespace VexloEngine
