#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The scheme and host of a URL as libcurl reads it, which is where a request to it goes: user
// info is not the host, percent-escapes and the short and numeric IPv4 forms are resolved, the
// scheme is in lower case and an IPv6 host is written without brackets.
struct UrlHost {
    std::string scheme;
    std::string host;
};

// None when libcurl cannot read the URL.
std::optional<UrlHost> ParseUrlHost(std::string_view url);

// Whether the host is this machine without any name look-up: a 127.x.x.x or ::1 literal, or the
// name "localhost" in any case (libcurl answers that name itself, with loopback addresses).
bool IsLoopbackHost(std::string_view host);

}  // namespace platform
