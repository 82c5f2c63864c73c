/*
 * Exercises WebRequest end to end against an HTTP server on the loopback interface and against
 * files in scratch folders. Tests that talk to the server set a route, send a request, drive it to
 * its end through PollUntil or Finish, then compare the request's view with the replies set up or
 * with what the server recorded. Nothing advances unless the test polls, so a check placed right
 * after sending sees the state before the first poll. Timeouts, the size limit and loopback-only
 * mode are static settings shared by all requests, so the fixture resets them after each test.
 */
#include "platform/net/web_request.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/application.h"
#include "platform/net/loopback_http_server.h"
#include "platform/testing/temp_folder.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackHttpServer;

// Polls once per "frame" until the condition holds or the deadline passes.
bool PollUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5000ms) {
    // The steady clock keeps the limit right when the system time is changed during a run.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the first poll, so a request that ended inside SendWebRequest
    // returns true without PollAll being called.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        WebRequest::PollAll();
        // PollAll never waits, so without this pause the loop would spin at full speed while the
        // reply or the decoding is still under way.
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// True means that the request ended within five seconds, not that it succeeded: a refused or
// failed request is done as well, so tests look at Result separately.
bool Finish(const WebRequest& request) {
    return PollUntil([&] { return request.IsDone(); });
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A 1 by 2 pixel 24-bit BMP: red on top, sky blue below (stored bottom row first, rows padded
// to four bytes).
std::string TwoPixelBmp() {
    const unsigned char bytes[] = {
        'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                    // file header
        40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,      // info header
        8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,        //
        255, 128, 0, 0,                                                    // bottom: B G R pad
        0, 0, 255, 0,                                                      // top
    };
    // The size is passed along because the array holds zero bytes, and a string built from the
    // pointer alone would end at the first of them.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Gives each test a server of its own and a clean set of request settings afterwards. TearDown
// runs before the members are destroyed, so requests still in flight are aborted while the server
// exists. Without the reset, a setting such as the ten-byte size limit would carry over into
// whichever test runs next.
class WebRequestTest : public ::testing::Test {
protected:
    void TearDown() override { WebRequest::Reset(); }

    LoopbackHttpServer server;
};

void WriteFile(const std::filesystem::path& file, std::string_view contents) {
    // Opening a file for writing does not create folders, and callers pass nested names such as
    // "/sub/level.assetbundle".
    std::filesystem::create_directories(file.parent_path());
    if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
        std::fwrite(contents.data(), 1, contents.size(), out);
        std::fclose(out);
    }
}

// A scratch folder removed with the test, with a way to put files in it.
class ScratchFolder : public platform::testing::TempFolder {
public:
    std::filesystem::path Dir() const { return Path(); }

    std::string Write(const std::string& relative, std::string_view contents) const {
        WriteFile(Dir() / relative, contents);
        return (Dir() / relative).string();
    }
};

TEST_F(WebRequestTest, ReportsStatusCodesAndKeepsTheBody) {
    struct Case {
        std::string statusLine;
        WebRequestResult result;
        long code;
        std::string error;
    };
    // The 404 and 499 rows belong together: a known code gets its standard phrase, while 499 has
    // none, so the server's own words are kept.
    const std::vector<Case> cases = {
        {"HTTP/1.1 200 OK", WebRequestResult::Success, 200, ""},
        // The standard phrase wins over the server's.
        {"HTTP/1.1 404 Gone Fishing", WebRequestResult::ProtocolError, 404, "HTTP/1.1 404 Not Found"},
        {"HTTP/1.1 500 Internal Server Error", WebRequestResult::ProtocolError, 500,
         "HTTP/1.1 500 Internal Server Error"},
        {"HTTP/1.1 499 Client Went Away", WebRequestResult::ProtocolError, 499, "HTTP/1.1 499 Client Went Away"},
        // Only a 2xx succeeds: a 3xx without a Location is not an answer to take.
        {"HTTP/1.1 302 Found", WebRequestResult::ProtocolError, 302, "HTTP/1.1 302 Found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statusLine);
        // The same path is routed again in each round, so the test relies on the newest reply
        // being the one served.
        server.Route("/status", LoopbackHttpServer::Reply(c.statusLine, {}, "body text"));
        auto request = WebRequest::Get(server.Url("/status"));
        ASSERT_TRUE(request->SendWebRequest());
        // Sending only starts the request. Even a quick local answer is not seen before the first
        // poll.
        EXPECT_FALSE(request->IsDone());
        ASSERT_TRUE(Finish(*request));
        EXPECT_EQ(request->Result(), c.result);
        EXPECT_EQ(request->ResponseCode(), c.code);
        EXPECT_EQ(request->Error(), c.error);
        // The body is kept for failed statuses too, so a caller can read an error page. Progress
        // likewise reaches 1 because the whole response arrived, whatever its status.
        EXPECT_EQ(request->DownloadedText(), "body text");
        EXPECT_EQ(request->DownloadProgress(), 1.0f);
    }
}

TEST_F(WebRequestTest, ResponseHeadersKeepOrderAndFirstDuplicateWins) {
    server.Route("/headers", LoopbackHttpServer::Reply("HTTP/1.1 200 OK",
                                                       {{"Date", "Mon, 06 Jan 2025 12:00:05 GMT"},
                                                        {"X-Dup", "first"},
                                                        {"x-dup", "second"},
                                                        {"Cache-Control", "max-age=60, public"}},
                                                       ""));
    auto request = WebRequest::Get(server.Url("/headers"));
    request->SendWebRequest();
    ASSERT_TRUE(Finish(*request));

    EXPECT_EQ(request->GetResponseHeader("DATE"), "Mon, 06 Jan 2025 12:00:05 GMT");
    EXPECT_EQ(request->GetResponseHeader("x-DUP"), "first");
    EXPECT_EQ(request->GetResponseHeader("cache-control"), "max-age=60, public");
    EXPECT_EQ(request->GetResponseHeader("X-Missing"), std::nullopt);
    // Both spellings of the duplicate stay in the list, though a lookup returns just the first.
    // Content-Length is not among the routed headers: the server's Reply adds it after them, hence
    // its place at the end.
    const NameValueList expected = {{"Date", "Mon, 06 Jan 2025 12:00:05 GMT"},
                                    {"X-Dup", "first"},
                                    {"x-dup", "second"},
                                    {"Cache-Control", "max-age=60, public"},
                                    {"Content-Length", "0"}};
    EXPECT_EQ(request->ResponseHeaders(), expected);
}

TEST_F(WebRequestTest, FormPostSendsEscapedFieldsInOrder) {
    server.Route("/form", LoopbackHttpServer::Reply("HTTP/1.1 200 OK", {}, "ok"));
    auto request = WebRequest::Post(server.Url("/form"),
                                    {{"z", "last=first"}, {"a&b", "x y"}, {"empty", ""}, {"\xC3\xBC", "\xC3\xA9"}});
    request->SendWebRequest();
    ASSERT_TRUE(Finish(*request));
    EXPECT_EQ(request->Result(), WebRequestResult::Success);

    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    // Names and values are both escaped: "=" becomes %3D, "&" becomes %26 and a space becomes %20
    // rather than "+". Non-ASCII letters are escaped byte by byte, so the two UTF-8 bytes C3 BC
    // give %C3%BC. An empty value keeps its "=", and "z" stays ahead of "a&b" because fields are
    // not sorted.
    EXPECT_EQ(seen[0].body, "z=last%3Dfirst&a%26b=x%20y&empty=&%C3%BC=%C3%A9");
}

TEST_F(WebRequestTest, RawPostSendsBodyContentTypeAndHeaders) {
    server.Route("/raw", LoopbackHttpServer::Reply("HTTP/1.1 200 OK", {}, ""));
    auto request = WebRequest::PostRaw(server.Url("/raw"), "{\"a\":1}", "application/json");
    EXPECT_TRUE(request->SetRequestHeader("X-Token", "old"));
    EXPECT_TRUE(request->SetRequestHeader("x-token", "new"));  // replaces, whatever the case
    EXPECT_TRUE(request->SetRequestHeader("X-Empty", ""));
    EXPECT_EQ(request->UploadProgress(), 0.0f);
    request->SendWebRequest();
    ASSERT_TRUE(Finish(*request));
    EXPECT_EQ(request->UploadProgress(), 1.0f);

    // An empty content type means that no such header is sent. libcurl adds the form type to a
    // POST by itself, so the request has to suppress it.
    auto bare = WebRequest::PostRaw(server.Url("/raw"), "plain", "");
    bare->SendWebRequest();
    ASSERT_TRUE(Finish(*bare));

    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "{\"a\":1}");
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(seen[0].Header("X-Token"), "new");
    // Header returns an optional, so "" shows that the header was sent with an empty value, where
    // nullopt would mean that it was absent. libcurl drops a header written as a bare "Name:", so
    // an empty value needs its special form.
    EXPECT_EQ(seen[0].Header("X-Empty"), "");
    // libcurl can add "Expect: 100-continue" to a POST and then hold the body back for the
    // server's go-ahead.
    EXPECT_EQ(seen[0].Header("Expect"), std::nullopt);
    EXPECT_EQ(seen[1].body, "plain");
    EXPECT_EQ(seen[1].Header("Content-Type"), std::nullopt);  // no form type slipped in
}

TEST_F(WebRequestTest, RefusesUnsafeHeadersAndLateChanges) {
    server.Route("/ok", LoopbackHttpServer::Reply("HTTP/1.1 200 OK", {}, ""));
    auto request = WebRequest::Get(server.Url("/ok"));
    // The line break would end this header and start a second one in the request, so the whole
    // value is refused rather than cut at the break.
    EXPECT_FALSE(request->SetRequestHeader("X-A", "b\r\nX-Injected: 1"));
    EXPECT_FALSE(request->SetRequestHeader("Bad Name", "v"));
    EXPECT_FALSE(request->SetRequestHeader("", "v"));
    EXPECT_FALSE(request->SetTimeout(-1));
    // The refused calls above leave the request usable: it is sent without those headers, which
    // the checks on the server's record confirm.
    ASSERT_TRUE(request->SendWebRequest());
    EXPECT_FALSE(request->SendWebRequest());
    EXPECT_FALSE(request->SetRequestHeader("X-Late", "v"));
    EXPECT_FALSE(request->SetDownloadHandler(DownloadHandlerKind::Texture));
    ASSERT_TRUE(Finish(*request));
    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Header("X-A"), std::nullopt);
    EXPECT_EQ(seen[0].Header("X-Injected"), std::nullopt);
}

TEST_F(WebRequestTest, SlowBodyShowsProgressAndStall) {
    struct Case {
        const char* name;
        bool knownLength;
        float progressAtStall;
    };
    // Of 20000 bytes, 5000 have arrived at the stall: 5000 / 20000 = 0.25 when the length is
    // announced. Without a length there is nothing to divide by, so progress stays at 0 until the
    // end.
    for (const Case& c : {Case{"known length", true, 0.25f}, Case{"unknown length", false, 0.0f}}) {
        SCOPED_TRACE(c.name);
        // The gate's name contains the case's name, so opening it in the first round cannot
        // release the second round's body.
        const std::string gate = std::string("rest of ") + c.name;
        LoopbackHttpServer::Response response;
        // The first step goes out at once with the headers and 5000 bytes; the second waits until
        // the test opens its gate.
        response.steps.push_back({LoopbackHttpServer::Head("HTTP/1.1 200 OK", {},
                                                           c.knownLength ? std::optional<std::size_t>(20000)
                                                                         : std::nullopt) +
                                      std::string(5000, 'a'),
                                  {}});
        response.steps.push_back({std::string(15000, 'b'), gate});
        response.close = true;  // without a length the end of the body is the end of the connection
        server.Route("/slow", response);

        auto request = WebRequest::Get(server.Url("/slow"));
        request->SendWebRequest();
        ASSERT_TRUE(PollUntil([&] { return request->DownloadedByteCount() == 5000; }));
        EXPECT_EQ(request->DownloadProgress(), c.progressAtStall);
        // The server holds back the rest: the count stops moving while the request runs on.
        for (int frame = 0; frame < 20; ++frame) {
            WebRequest::PollAll();
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_FALSE(request->IsDone());
        EXPECT_EQ(request->DownloadedByteCount(), 5000u);

        server.OpenGate(gate);
        ASSERT_TRUE(Finish(*request));
        EXPECT_EQ(request->Result(), WebRequestResult::Success);
        EXPECT_EQ(request->DownloadedByteCount(), 20000u);
        EXPECT_EQ(request->DownloadProgress(), 1.0f);
    }
}

TEST_F(WebRequestTest, ConnectionFailuresEndWithErrorText) {
    // A port nobody listens on: bind one, note it, let it go.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed structure leaves the port at 0, which asks the system to pick a free one.
    // getsockname then tells which, and after the close a connection to it is refused as long as
    // nothing else takes the port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    std::string closedUrl = "http://127.0.0.1:";
    // The socket address holds the port in network byte order, so ntohs has to convert it before
    // it is written as digits.
    text::AppendNumber(closedUrl, ntohs(address.sin_port), {}, text::Culture::Invariant());
    closedUrl += "/x";

    // With no steps and the close flag set, the server ends the connection without sending a byte.
    // The next route announces 100 bytes, sends 10 and then closes.
    server.Route("/silent", LoopbackHttpServer::Response{{}, true});
    server.Route("/cut", LoopbackHttpServer::Response{
                             {{LoopbackHttpServer::Head("HTTP/1.1 200 OK", {}, 100) + "only ten b", {}}}, true});

    struct Case {
        std::string url;
        std::string error;
    };
    // A length that does not parse, or one beyond any integer, is no length at all: the body
    // that ends early is still cut short.
    for (const char* length : {"abc", "12abc", "99999999999999999999999", "-5", "18446744073709551616"})
        server.Route(std::string("/length/") + length,
                     LoopbackHttpServer::Response{
                         {{std::string("HTTP/1.1 200 OK\r\nContent-Length: ") + length + "\r\n\r\nonly ten b", {}}}, true});

    // Bad lengths are caught in two places. libcurl itself rejects values that do not start with a
    // digit ("abc", "-5"), while "12abc" and numbers too large for it get the request's own error
    // text. The last one, 18446744073709551616, is 2^64, one more than a 64-bit unsigned integer
    // can hold. All rows end as ConnectionError, although most of them carry a 200 status line.
    const std::vector<Case> cases = {
        {server.Url("/silent"), "Received no data in response"},
        {server.Url("/cut"), "Failed to receive data"},
        {server.Url("/length/abc"), "Weird server reply"},  // refused by libcurl itself
        {server.Url("/length/12abc"), "Invalid Content-Length"},
        {server.Url("/length/99999999999999999999999"), "Invalid Content-Length"},
        {server.Url("/length/-5"), "Weird server reply"},
        {server.Url("/length/18446744073709551616"), "Invalid Content-Length"},
        {closedUrl, "Cannot connect to destination host"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = WebRequest::Get(c.url);
        request->SendWebRequest();
        ASSERT_TRUE(Finish(*request));
        EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
        EXPECT_EQ(request->Error(), c.error);
    }
}

TEST_F(WebRequestTest, TimeoutsEndAStalledRequest) {
    // The headers promise ten bytes that wait behind a gate this test does not open, so the time
    // limit is what ends the request.
    server.Route("/stall", LoopbackHttpServer::Response{
                               {{LoopbackHttpServer::Head("HTTP/1.1 200 OK", {}, 10), {}}, {"0123456789", "never"}},
                               false});
    // The first entry limits one request, the second changes the default for requests sent later.
    // The default comes last because it stays in force until TearDown and would otherwise hide a
    // SetTimeout that had no effect.
    const std::vector<std::function<void(WebRequest&)>> limits = {
        [](WebRequest& request) { EXPECT_TRUE(request.SetTimeout(0.2)); },
        [](WebRequest&) { WebRequest::SetDefaultTimeouts(0.2, 1); },
    };
    for (const auto& limit : limits) {
        auto request = WebRequest::Get(server.Url("/stall"));
        // Has to run before sending: SetTimeout is refused afterwards, and new defaults do not
        // reach a request already sent.
        limit(*request);
        request->SendWebRequest();
        ASSERT_TRUE(Finish(*request));
        EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
        EXPECT_EQ(request->Error(), "Request timeout");
    }
}

// Redirects are followed to https only; one to plain http ends the request with the 3xx kept.
TEST_F(WebRequestTest, RedirectToPlainHttpIsNotFollowed) {
    // The target really answers, so a redirect followed by mistake would show up as a success and
    // as a second entry in the server's record.
    server.Route("/target", LoopbackHttpServer::Reply("HTTP/1.1 200 OK", {}, "target"));
    server.Route("/moved", LoopbackHttpServer::Reply("HTTP/1.1 302 Found", {{"Location", server.Url("/target")}}, ""));
    auto request = WebRequest::Get(server.Url("/moved"));
    request->SendWebRequest();
    ASSERT_TRUE(Finish(*request));
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request->Error(), "Redirect to a non-https URL refused");
    EXPECT_EQ(request->ResponseCode(), 302);
    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/moved");
}

// Refused outside addresses end in SendWebRequest itself, before any poll could connect.
TEST_F(WebRequestTest, LoopbackOnlyRefusesEveryOtherHostBeforeAnyLookUp) {
    WebRequest::SetLoopbackOnly(true);
    // The last two names look local but are not accepted: one has a trailing dot, the other merely
    // begins with a loopback address. The host must therefore be judged as a whole, not by its
    // prefix. The numeric addresses come from ranges reserved for documentation, and ".invalid" is
    // a reserved ending that does not resolve.
    for (const char* url : {"https://192.0.2.1/", "http://[2001:db8::1]:8080/", "https://example.invalid/",
                            "http://localhost./", "http://127.0.0.1.example.invalid/"}) {
        SCOPED_TRACE(url);
        auto request = WebRequest::Get(url);
        // True means that the request was accepted for sending. The refusal is reported through
        // IsDone and Error, so callers must not take the return value for success.
        ASSERT_TRUE(request->SendWebRequest());
        EXPECT_TRUE(request->IsDone());
        EXPECT_EQ(request->Error(), "Outside address refused");
        request->Dispose();
    }
    // The mode is still on here, which shows that it leaves requests to this machine working.
    server.Route("/here", LoopbackHttpServer::Reply("HTTP/1.1 200 OK", {}, "here"));
    auto request = WebRequest::Get(server.Url("/here"));
    request->SendWebRequest();
    ASSERT_TRUE(Finish(*request));
    EXPECT_EQ(request->DownloadedText(), "here");
}

TEST_F(WebRequestTest, RefusesSchemesOtherThanHttpAndFiles) {
    for (const char* url : {"ftp://127.0.0.1/file", "gopher://127.0.0.1/", "127.0.0.1/index.html", ""}) {
        SCOPED_TRACE(url);
        auto request = WebRequest::Get(url);
        ASSERT_TRUE(request->SendWebRequest());
        EXPECT_TRUE(request->IsDone());  // at once, without a poll
        EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
        EXPECT_EQ(request->Error(), "Unsupported protocol");
    }
}

TEST_F(WebRequestTest, ReadsLocalFilesInChunksOverPolls) {
    ScratchFolder folder;
    // 4 << 20 is 4194304 bytes, or four chunks of 1 MiB. The distinct first and last bytes make a
    // lost or misplaced end visible in the comparison below.
    std::string contents(4u << 20, 'x');
    contents.front() = 'F';
    contents.back() = 'L';
    const std::string path = folder.Write("big.bin", contents);

    auto request = WebRequest::Get("file://" + path);
    request->SendWebRequest();
    EXPECT_FALSE(request->IsDone());  // read from the next poll on
    WebRequest::PollAll();
    EXPECT_FALSE(request->IsDone());
    // After one poll 1 MiB of 4 has been read, giving 0.25. A larger chunk size would change this
    // value and might finish the file within the single poll.
    EXPECT_EQ(request->DownloadProgress(), 0.25f);  // one 1 MiB chunk per poll
    ASSERT_TRUE(Finish(*request));
    EXPECT_EQ(request->Result(), WebRequestResult::Success);
    EXPECT_EQ(request->ResponseCode(), 0);
    EXPECT_TRUE(request->DownloadedBytes() == Bytes(contents));
    EXPECT_TRUE(request->ResponseHeaders().empty());

    // The percent signs are part of the file's real name. Decoding the URL would look for a name
    // with a space and "=" in it and find nothing.
    const std::string small = folder.Write("name%20with%3Descapes_headerInfo.txt", "\xEF\xBB\xBF{}");
    // "localhost" is accepted as the host of a file URL and leads to the same path as an empty
    // host; the next test shows another host being refused.
    auto escaped = WebRequest::Get("file://localhost" + small);
    escaped->SendWebRequest();
    ASSERT_TRUE(Finish(*escaped));
    EXPECT_EQ(escaped->DownloadedText(), "{}");  // names are taken as written; the mark is dropped
}

TEST_F(WebRequestTest, LocalFileFailuresEndAtOnce) {
    ScratchFolder folder;
    struct Case {
        std::string url;
        std::string error;
    };
    // The package rows cover a ".." segment in the middle, a "." segment, a ".." at the very end
    // with no slash after it, and a URL lacking the "!" that separates the package from its
    // assets.
    const std::vector<Case> cases = {
        {"file://" + (folder.Dir() / "missing.txt").string(), "Cannot open local file"},
        {"file://" + folder.Path(), "Cannot open local file"},  // a folder
        {"file://otherhost/etc/hostname", "Malformed file URL"},
        {"jar:file:///app.apk!/assets/../secret.txt", "Path outside the package assets"},
        {"jar:file:///app.apk!/assets/sub/./file.txt", "Path outside the package assets"},
        {"jar:file:///app.apk!/assets/sub/..", "Path outside the package assets"},
        {"jar:file:///app.apk/assets/file.txt", "Path outside the package assets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = WebRequest::Get(c.url);
        request->SendWebRequest();
        // Checked without a single poll: opening the file and vetting the path happen inside
        // SendWebRequest, and just the reading is left to later polls.
        EXPECT_TRUE(request->IsDone());
        EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
        EXPECT_EQ(request->Error(), c.error);
    }
}

TEST_F(WebRequestTest, PackageAssetsMapToTheStreamingAssetsFolder) {
    ScratchFolder folder;
    // The content path is global to the application, so the old value is saved here and put back
    // before the results are checked.
    const std::string previous = Application::ContentPath();
    // Must come before the file is written and the URL is built, since both ask Application for
    // their paths.
    Application::SetContentPath(folder.Path());
    WriteFile(Application::StreamingAssetsPath() + "/sub/level.assetbundle", "bundle bytes");

    auto request = WebRequest::Get("jar:file://" + Application::DataPath() + "!/assets/sub/level.assetbundle");
    request->SetDownloadHandler(DownloadHandlerKind::Bundle);
    request->SendWebRequest();
    // EXPECT rather than ASSERT, because ASSERT would leave the test at once and skip restoring
    // the content path on the next line.
    EXPECT_TRUE(Finish(*request));
    Application::SetContentPath(previous);

    EXPECT_EQ(request->Result(), WebRequestResult::Success);
    EXPECT_TRUE(request->IsBundle());
    EXPECT_EQ(request->DownloadedText(), "bundle bytes");
}

TEST_F(WebRequestTest, TextureHandlerDecodesOffTheMainThread) {
    struct Case {
        const char* name;
        std::string statusLine;
        std::string body;
        WebRequestResult result;
        bool hasTexture;
    };
    // The last row sends a valid image with a 404. The status decides first, so the request ends
    // as ProtocolError without a texture instead of as a decoded success.
    const std::vector<Case> cases = {
        {"image", "HTTP/1.1 200 OK", TwoPixelBmp(), WebRequestResult::Success, true},
        {"not an image", "HTTP/1.1 200 OK", "<html>", WebRequestResult::DataProcessingError, false},
        {"error page", "HTTP/1.1 404 Not Found", TwoPixelBmp(), WebRequestResult::ProtocolError, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Route("/image.bmp", LoopbackHttpServer::Reply(c.statusLine, {}, c.body));
        auto request = WebRequest::Get(server.Url("/image.bmp"));
        request->SetDownloadHandler(DownloadHandlerKind::Texture);
        request->SendWebRequest();
        ASSERT_TRUE(Finish(*request));
        EXPECT_EQ(request->Result(), c.result);
        EXPECT_EQ(request->DownloadedBytes(), Bytes(c.body));  // kept for the cache
        ASSERT_EQ(request->Texture().has_value(), c.hasTexture);
        // Cases without a texture stop here, as the checks below dereference the optional.
        if (!c.hasTexture) continue;
        EXPECT_EQ(request->Texture()->width, 1);
        EXPECT_EQ(request->Texture()->height, 2);
        // Pixels come out top row first, as R G B A. The stored bottom pixel 255, 128, 0 in B G R
        // order becomes 0, 128, 255, and both pixels gain an alpha of 255 because the file has no
        // alpha channel.
        const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 128, 255, 255};
        EXPECT_EQ(request->Texture()->rgba, rgba);
    }
}

TEST_F(WebRequestTest, ResponsesOverTheSizeLimitFail) {
    ScratchFolder folder;
    // The limit is inclusive: a body of exactly 10 bytes passes and one of 11 fails, over HTTP and
    // from a file alike. It applies to requests sent afterwards, so it is set first.
    WebRequest::SetMaxResponseBytes(10);
    server.Route("/ten", LoopbackHttpServer::Reply("HTTP/1.1 200 OK", {}, "0123456789"));
    server.Route("/eleven", LoopbackHttpServer::Reply("HTTP/1.1 200 OK", {}, "0123456789A"));
    struct Case {
        std::string url;
        WebRequestResult result;
    };
    const std::vector<Case> cases = {
        {server.Url("/ten"), WebRequestResult::Success},
        {server.Url("/eleven"), WebRequestResult::DataProcessingError},
        {"file://" + folder.Write("ten", "0123456789"), WebRequestResult::Success},
        {"file://" + folder.Write("eleven", "0123456789A"), WebRequestResult::DataProcessingError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = WebRequest::Get(c.url);
        request->SendWebRequest();
        ASSERT_TRUE(Finish(*request));
        EXPECT_EQ(request->Result(), c.result);
        EXPECT_EQ(request->Error(), c.result == WebRequestResult::Success ? "" : "Response exceeds the size limit");
    }
}

TEST_F(WebRequestTest, AbortDisposeDropAndResetEndRequestsInFlight) {
    // Four bytes are announced but held behind a gate that stays shut, so these requests cannot
    // finish by themselves and whatever ends them is the call under test.
    const LoopbackHttpServer::Response held{
        {{LoopbackHttpServer::Head("HTTP/1.1 200 OK", {}, 4), {}}, {"late", "never"}}, false};
    server.Route("/held", held);
    server.Route("/ok", LoopbackHttpServer::Reply("HTTP/1.1 200 OK", {}, "fine"));

    auto aborted = WebRequest::Get(server.Url("/held"));
    auto disposed = WebRequest::Get(server.Url("/held"));
    auto dropped = WebRequest::Get(server.Url("/held"));
    auto reset = WebRequest::Get(server.Url("/held"));
    for (auto* request : {&aborted, &disposed, &dropped, &reset}) (*request)->SendWebRequest();
    // Waits until the server has seen all four requests, so that the calls below hit transfers
    // really under way and not ones still connecting.
    ASSERT_TRUE(PollUntil([&] { return server.Requests().size() == 4; }));

    aborted->Abort();
    // Abort takes effect within the call, with no poll needed to see the result.
    EXPECT_TRUE(aborted->IsDone());
    EXPECT_EQ(aborted->Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(aborted->Error(), "Request aborted");

    disposed->Dispose();
    EXPECT_EQ(disposed->Error(), "Request aborted");
    // A disposed request has released its body and cannot be started again.
    EXPECT_FALSE(disposed->SendWebRequest());

    dropped.reset();  // mid-flight: its transfer goes with it
    // A fresh request has to run to its end while others have just left the poll list, and "reset"
    // must still be in flight afterwards: ending one request leaves its neighbours alone.
    auto after = WebRequest::Get(server.Url("/ok"));
    after->SendWebRequest();
    ASSERT_TRUE(Finish(*after));
    EXPECT_EQ(after->DownloadedText(), "fine");
    EXPECT_FALSE(reset->IsDone());

    WebRequest::Reset();
    EXPECT_EQ(reset->Error(), "Request aborted");
    aborted->Abort();  // a finished request stays as it ended
    EXPECT_EQ(aborted->Error(), "Request aborted");
    // A last poll with nothing in flight checks that no aborted, disposed or destroyed request is
    // still reached from the poll list.
    WebRequest::PollAll();
}

}  // namespace
}  // namespace platform
