/*
 * Holds the text built so far together with the kind of its last part. Each append checks that
 * kind before it writes, so a refused call changes neither. An existing URL enters through SetUrl,
 * which works out the kind from the text, and appending goes on from there.
 */
#include "online/url_builder.h"

#include <stdexcept>

#include "platform/text/number_format.h"
#include "platform/text/url.h"

namespace VexloEngine {

UrlBuilder& UrlBuilder::SetUrl(std::string_view url) {
    Reset();
    // Runs after the reset and may throw, in which case the builder is left empty and does not
    // keep its earlier URL.
    _lastPart = GetLastPart(url);
    _sb = std::string(url);
    return *this;
}

void UrlBuilder::Reset() {
    _sb.clear();
    _lastPart = EPart::NULL_;
}

UrlBuilder::EPart UrlBuilder::GetLastPart(std::string_view url) {
    if (url.find('?') != std::string_view::npos) return EPart::QUERY;
    const std::size_t slash = url.rfind('/');
    if (slash == std::string_view::npos)
        return url.find(':') != std::string_view::npos ? EPart::SCHEME : EPart::NULL_;
    // This also keeps the index slash - 1 below valid.
    if (slash < 2)
        throw std::logic_error("Invalid slash placement: " +
                               platform::text::ToString(static_cast<int>(slash), {}, platform::text::Culture::Invariant()));
    return url[slash - 1] == '/' ? EPart::AUTH : EPart::PATH;
}

void UrlBuilder::Require(bool allowed) const {
    if (!allowed) throw std::logic_error("Invalid call. _lastPart = " + platform::ToString(_lastPart));
}

UrlBuilder& UrlBuilder::AppendScheme(std::string_view scheme) {
    Require(_lastPart == EPart::NULL_);
    _sb += scheme;
    _sb += ':';
    _lastPart = EPart::SCHEME;
    return *this;
}

UrlBuilder& UrlBuilder::AppendAuthority(std::string_view host, std::string_view user, int port) {
    Require(_lastPart == EPart::SCHEME);
    _sb += "//";
    if (!user.empty()) {
        _sb += user;
        _sb += '@';
    }
    _sb += host;
    // Port 0 is written out as ":0"; only negative values leave it out.
    if (port >= 0) {
        _sb += ':';
        platform::text::AppendNumber(_sb, port, {}, platform::text::Culture::Invariant());
    }
    _lastPart = EPart::AUTH;
    return *this;
}

UrlBuilder& UrlBuilder::AppendPath(std::string_view path) {
    Require(_lastPart == EPart::SCHEME || _lastPart == EPart::AUTH || _lastPart == EPart::PATH);
    // An empty path therefore adds a single "/".
    if (!path.starts_with('/')) _sb += '/';
    _sb += path;
    _lastPart = EPart::PATH;
    return *this;
}

UrlBuilder& UrlBuilder::AppendQuery(std::string_view key, std::string_view value, bool doUrlEncode) {
    Require(_lastPart == EPart::PATH || _lastPart == EPart::QUERY);
    // The first parameter after a path opens the query with "?"; later ones are joined with "&".
    _sb += _lastPart == EPart::PATH ? '?' : '&';
    _sb += doUrlEncode ? UrlEncode(key) : std::string(key);
    _sb += '=';
    _sb += doUrlEncode ? UrlEncode(value) : std::string(value);
    _lastPart = EPart::QUERY;
    return *this;
}

std::string UrlBuilder::UrlEncode(std::string_view text) { return platform::text::EscapeURL(text); }

}  // namespace VexloEngine
