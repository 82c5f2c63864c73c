#pragma once
#include <string>
#include <string_view>

#include "platform/core/enum_names.h"

namespace VexloEngine {

// Builds a URL part by part (scheme, authority, path, query parameters) and refuses parts out of
// order with std::logic_error; it can also go on from an existing URL.
class UrlBuilder {
public:
    static constexpr std::string_view LOG_TAG = "[UrlBuilder] ";
    // NULL_ is written "NULL" (the plain name is taken by the language).
    enum class EPart : int { NULL_ = 0, SCHEME = 1, AUTH = 2, PATH = 3, QUERY = 4 };
    friend const platform::EnumTable& PlatformEnumTable(EPart*) {
        static const platform::EnumTable table(
            "EPart", {{"NULL", 0}, {"SCHEME", 1}, {"AUTH", 2}, {"PATH", 3}, {"QUERY", 4}}, false);
        return table;
    }

    UrlBuilder() = default;
    explicit UrlBuilder(std::string_view url) { SetUrl(url); }

    UrlBuilder& SetUrl(std::string_view url);
    void Reset();
    // What the URL ends with; a last "/" at index 0 or 1 is refused.
    static EPart GetLastPart(std::string_view url);

    UrlBuilder& AppendScheme(std::string_view scheme);
    // A negative port leaves the port out; an empty user leaves the user out.
    UrlBuilder& AppendAuthority(std::string_view host, std::string_view user, int port);
    UrlBuilder& AppendPath(std::string_view path);
    UrlBuilder& AppendQuery(std::string_view key, std::string_view value, bool doUrlEncode);
    static std::string UrlEncode(std::string_view text);

    const std::string& ToString() const { return _sb; }
    EPart _pLastPart() const { return _lastPart; }

private:
    void Require(bool allowed) const;

    std::string _sb;
    EPart _lastPart = EPart::NULL_;
};

}  // namespace VexloEngine
