#include "platform/net/url_host.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/net/web_request.h"

namespace {

// The decision alone: nothing here connects anywhere.
TEST(UrlHost, TheHostIsTheOneLibcurlWouldConnectTo) {
    struct Case {
        const char* url;
        std::optional<std::string> host;  // none: not a URL
        bool loopback;
    };
    const std::vector<Case> cases = {
        {"http://127.0.0.1:8080/x", "127.0.0.1", true},
        {"http://127.255.1.2/", "127.255.1.2", true},
        {"http://localhost/x", "localhost", true},
        // User info is not the host.
        {"http://127.0.0.1@192.0.2.1:18100/x", "192.0.2.1", false},
        {"http://localhost:1@192.0.2.1/x", "192.0.2.1", false},
        {"http://user:pass@[::1]/", "::1", true},
        {"http://127.0.0.1:80\\@192.0.2.1/", "192.0.2.1", false},
        {"http://192.0.2.1?@127.0.0.1/", "192.0.2.1", false},
        {"http://192.0.2.1#@127.0.0.1/", "192.0.2.1", false},
        // IPv6 literals.
        {"http://[::1]:80/x", "::1", true},
        {"http://[0:0:0:0:0:0:0:1]/", "::1", true},
        {"http://[::ffff:127.0.0.1]/", "::ffff:127.0.0.1", false},
        {"http://[2001:db8::1]/", "2001:db8::1", false},
        // Percent-escapes and other spellings of an address.
        {"http://%31%32%37.0.0.1/x", "127.0.0.1", true},
        {"http://%6c%6fcalhost/x", "localhost", true},
        {"http://%31%39%32.0.2.1/x", "192.0.2.1", false},
        {"http://0x7f.1/x", "127.0.0.1", true},
        {"http://2130706433/", "127.0.0.1", true},
        {"http://3221225985/", "192.0.2.1", false},
        // Upper case.
        {"HTTP://LOCALHOST/x", "LOCALHOST", true},
        // A trailing dot is a name for the resolver.
        {"http://localhost./x", "localhost.", false},
        {"http://127.0.0.1./x", "127.0.0.1.", false},
        {"http://localhost.example/", "localhost.example", false},
        {"http://example.com/", "example.com", false},
        {"http://127.0.0.1 /", std::nullopt, false},
        {"no scheme at all", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::optional<platform::UrlHost> parts = platform::ParseUrlHost(c.url);
        ASSERT_EQ(parts.has_value(), c.host.has_value());
        if (parts) {
            EXPECT_EQ(parts->scheme, "http");
            EXPECT_EQ(parts->host, *c.host);
            EXPECT_EQ(platform::IsLoopbackHost(parts->host), c.loopback);
        }
    }
    EXPECT_EQ(platform::ParseUrlHost("HtTpS://Example.COM/")->scheme, "https");
    EXPECT_FALSE(platform::ParseUrlHost(std::string("http://127.0.0.1\0@192.0.2.1/", 27)));
}

// Loopback-only requests decide on the same host, and fail before connecting.
TEST(UrlHost, LoopbackOnlyRequestsRefuseAnOutsideHostBehindUserInfo) {
    platform::WebRequest::SetLoopbackOnly(true);
    for (const char* url : {"http://127.0.0.1@192.0.2.1:18100/x", "http://localhost:1@192.0.2.1/x",
                            "http://localhost./x"}) {
        SCOPED_TRACE(url);
        auto request = platform::WebRequest::Get(url);
        request->SendWebRequest();
        EXPECT_TRUE(request->IsDone());
        EXPECT_EQ(request->Error(), "Outside address refused");
    }
    platform::WebRequest::Reset();
}

}  // namespace
