#pragma once
#include <optional>
#include <string>

namespace VexloEngine {

// One form field of a download request.
class FormDataEntry {
public:
    FormDataEntry(std::string key, std::optional<std::string> value, bool doEncrypt);

    std::string key;
    // None is logged when the entry is made; such a field is sent with an empty value.
    std::optional<std::string> value;
    bool doEncrypt = false;
};

}  // namespace VexloEngine
