#include "platform/net/url_host.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>

#include "platform/text/ascii.h"

namespace platform {

std::optional<UrlHost> ParseUrlHost(std::string_view url) {
    if (url.find('\0') != std::string_view::npos) return std::nullopt;
    const std::string text(url);
    CURLU* parts = curl_url();
    char* scheme = nullptr;
    char* host = nullptr;
    const bool parsed = parts && curl_url_set(parts, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK &&
                        curl_url_get(parts, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                        curl_url_get(parts, CURLUPART_HOST, &host, 0) == CURLUE_OK;
    std::optional<UrlHost> result;
    if (parsed) {
        std::string name = host;
        if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
        result = UrlHost{text::ToLowerAscii(std::string_view(scheme)), std::move(name)};
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parts);
    return result;
}

bool IsLoopbackHost(std::string_view host) {
    if (text::EqualsIgnoreCase(host, "localhost")) return true;
    const std::string name(host);
    in_addr v4{};
    in6_addr v6{};
    if (inet_pton(AF_INET, name.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    return inet_pton(AF_INET6, name.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

}  // namespace platform
