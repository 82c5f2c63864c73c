/*
 * Runs download requests against a loopback HTTP server and real files, and checks how often the
 * server is asked, which callback is raised with which status, and what is left on disk. The
 * fixture wires both callbacks of a request to its counters, a test starts the request and ticks
 * the world until a counter moves, then compares the results. The counters and the server's
 * request log are shared by the requests of one test, so a test that runs several resets the
 * counters or counts requests from an earlier total. Stall windows run on the wall clock while
 * frames run on simulated time, so tests about timing drive their own frame loops.
 */
#include "online/downloads/download_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/app_test_support.h"
#include "online/downloads/global_download_queue.h"
#include "online/online_types.h"
#include "platform/core/application.h"
#include "platform/core/scene.h"
#include "platform/net/loopback_http_server.h"
#include "platform/testing/world.h"
#include "platform/text/date_time.h"

using namespace VexloEngine;
using platform::testing::LoopbackHttpServer;
using platform::text::DateTime;

namespace {

// Binary mode keeps the CRLF line ends that the header file is compared against. A file that does
// not exist reads as an empty string, not as an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the text is on disk before the
// caller goes on; an existing file is replaced.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Gives each test its own world, server and counters. The members are built before the constructor
// body runs, so the online types are registered with the world already up.
class DownloadRequestTest : public ::testing::Test {
protected:
    DownloadRequestTest() { RegisterOnlineTypes(); }

    bool TickUntil(const std::function<bool()>& condition) { return VexloEngine::testing::TickUntil(world, condition); }

    // Counts the callbacks and records the status each one saw.
    template <typename T>
    std::shared_ptr<T> Make(const std::string& path) {
        // Has to be a shared pointer: a running request holds on to itself through
        // shared_from_this.
        auto request = std::make_shared<T>();
        // A full http or file URL is taken as it is; anything else is a route on the test server,
        // so "/slow" becomes that server's address followed by "/slow".
        request->requestUrl(path.starts_with("http") || path.starts_with("file") ? path : server.Url(path));
        request->onSuccessCallBack.Add([this](DownloadRequest& r) { seen.push_back(r._pCurrentStatus()); ++successes; });
        request->onFailCallback.Add([this](DownloadRequest& r) { seen.push_back(r._pCurrentStatus()); ++failures; });
        return request;
    }
    // True from the first callback on, so the counters must go back to zero before a second
    // request is waited for; otherwise the wait ends at once.
    bool Ended() const { return successes + failures > 0; }
    // The total since the test began, retries included.
    std::size_t ServerCount() const { return server.Requests().size(); }

    // Runs a request whose tries stall, in frames of a simulated second: the stall window is
    // wall-clock time.
    void RunStalling(DownloadRequest& request) {
        // At 512 bytes per second a window of 0.2 s needs about 103 bytes to count as alive.
        request._requestTimeout = 0.2f;
        request.download();
        // Four tries of 0.2 s take about 0.8 s, well inside this limit, which only keeps a request
        // that never ends from hanging the test.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!Ended() && std::chrono::steady_clock::now() < limit) {
            // If stalls were measured in frame time, a single frame of 1.0 would already be longer
            // than the 0.2 s window.
            world.Tick(1.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Declared before the server, so the server is torn down first, while the world still exists.
    platform::testing::World world;
    LoopbackHttpServer server;
    int successes = 0;
    int failures = 0;
    // One entry per callback in the order raised, so comparing it with a one-element list also
    // proves that no second callback came.
    std::vector<DownloadStatus> seen;
};

// How the request meets servers that misbehave: how often it goes out, how it ends, and whether
// anything is left on disk. Frames are a simulated second each, far faster than the network.
TEST_F(DownloadRequestTest, ServerBehaviours) {
    using namespace std::chrono_literals;
    // Promises 100 body bytes. Followed by the full body it makes a complete answer; followed by
    // "half" it leaves 96 bytes owing, which is how the cut short cases are built.
    const std::string head = LoopbackHttpServer::Head("HTTP/1.1 200 OK", {}, 100);
    const std::string body(100, 'b');
    struct Case {
        const char* name;
        LoopbackHttpServer::Response response;
        bool post;
        std::size_t tries;
        bool succeeds;
        bool cached;
        // Only the drip shortens it: 0.3 s at 512 bytes per second asks for about 154 bytes, more
        // than the whole 100-byte body, so a steady trickle still counts as a stall.
        float stallWindow = DownloadRequest::DEFAULT_TIMEOUT;
    };
    // Four tries are the first send plus MAX_RETRYS = 3 more. Failures that would only repeat
    // (302, the redirect to plain http, 404, a body over the limit) go out once; those that may
    // pass (429, 206, 500, a cut or contradictory body, a stall) use up all the tries. The same
    // 500 or cut body goes out once for a post, because the server may already have acted on it.
    const std::vector<Case> cases = {
        {"an answer", LoopbackHttpServer::Reply("HTTP/1.1 200 OK", {}, body), false, 1, true, true},
        {"an answer after a while", {{{head + body, {}, 300ms}}}, false, 1, true, true},
        {"no-store", LoopbackHttpServer::Reply("HTTP/1.1 200 OK", {{"Cache-Control", "private, No-Store"}}, body), false,
         1, true, false},
        {"a 3xx not followed", LoopbackHttpServer::Reply("HTTP/1.1 302 Found", {}, "a redirect page"), false, 1, false,
         false},
        {"a redirect to plain http",
         LoopbackHttpServer::Reply("HTTP/1.1 301 Moved Permanently", {{"Location", server.Url("/elsewhere")}}, ""), false,
         1, false, false},
        {"not found", LoopbackHttpServer::Reply("HTTP/1.1 404 Not Found", {}, ""), false, 1, false, false},
        {"over the size limit", LoopbackHttpServer::Reply("HTTP/1.1 200 OK", {}, std::string(4096, 'x')), false, 1,
         false, false},
        {"lengths that disagree",
         {{{"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 100\r\n\r\n" + body, {}}}, true}, false, 4,
         false, false},
        {"too many requests", LoopbackHttpServer::Reply("HTTP/1.1 429 Too Many Requests", {}, ""), false, 4, false,
         false},
        {"partial content", LoopbackHttpServer::Reply("HTTP/1.1 206 Partial Content", {}, "part"), false, 4, false,
         false},
        {"body cut short", {{{head + "half", {}}}, true}, false, 4, false, false},
        {"server error", LoopbackHttpServer::Reply("HTTP/1.1 500 Internal Server Error", {}, ""), false, 4, false,
         false},
        {"a drip", LoopbackHttpServer::Drip("HTTP/1.1 200 OK", body, 40ms), false, 4, false, false, 0.3f},
        {"server error to a post", LoopbackHttpServer::Reply("HTTP/1.1 500 Internal Server Error", {}, ""), true, 1,
         false, false},
        {"cut short to a post", {{{head + "half", {}}}, true}, true, 1, false, false},
    };
    // Lets the 100-byte bodies through and stops the 4096-byte one. It is a static setting, not
    // one of a single request.
    platform::WebRequest::SetMaxResponseBytes(1024);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // A path per case gives a cache file per case, so a copy kept by one case cannot make the
        // check for files pass or fail in another.
        const std::string path = "/case" + std::to_string(i);
        server.Route(path, c.response);
        const std::size_t before = ServerCount();
        successes = failures = 0;
        seen.clear();
        auto request = Make<DownloadRequest_RemoteWCaching>(path);
        request->_requestTimeout = c.stallWindow;
        // Form data is what turns the request into a post.
        if (c.post) request->formData.emplace_back("k", "v", false);
        request->download();
        const auto limit = std::chrono::steady_clock::now() + 10s;
        // With about a millisecond per simulated second, the answer that takes 300 ms spans a
        // great many frames and must still succeed on its first try.
        while (!Ended() && std::chrono::steady_clock::now() < limit) {
            world.Tick(1.0);
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(Ended());
        // Leaves time for a send too many to reach the server or for a second callback to be
        // raised, which the exact comparisons below would then catch.
        std::this_thread::sleep_for(50ms);
        world.Tick(0.0);
        EXPECT_EQ(ServerCount() - before, c.tries);
        // The status recorded inside the callback must already be the final one, not DOWNLOADING.
        EXPECT_EQ(seen, (std::vector<DownloadStatus>{c.succeeds ? DownloadStatus::SUCCEEDED : DownloadStatus::FAILED}));
        // Only an accepted body without no-store is kept. After a failure there must be neither a
        // body nor a header file, since a later request would take them for a usable copy.
        EXPECT_EQ(request->hasLocalFile(), c.cached);
        EXPECT_EQ(request->hasLocalHeaderFile(), c.cached);
        if (c.cached) {
            EXPECT_EQ(ReadFile(request->_pLocalFilePath()), body);
        }
    }
}

TEST_F(DownloadRequestTest, AStalledTryIsAbortedAndOnlyAGetGoesOutAgain) {
    const std::string head = LoopbackHttpServer::Head("HTTP/1.1 200 OK", {}, 100);
    // Sends 3 of the 100 promised bytes and holds the other 97 behind the gate "never", which is
    // not opened, so the connection stays up but goes quiet.
    server.Route("/slow", {{{head + "abc", {}}, {std::string(97, 'x'), "never"}}, false});

    auto get = Make<DownloadRequest_RemoteOnly>("/slow");
    RunStalling(*get);
    // The first try and three retries, each ended by its own stall window.
    EXPECT_EQ(ServerCount(), 4u);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(get->_pErrorString(), "Download request timed out");

    failures = 0;
    auto post = Make<DownloadRequest_RemoteOnly>("/slow");
    post->formData.emplace_back("event", "start", true);
    RunStalling(*post);
    // Gives a wrongly repeated post time to arrive before the requests are counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    world.Tick(0.0);
    // The four gets from before and a single post: the stall came after the server had the
    // request, so it may not go again.
    EXPECT_EQ(ServerCount(), 5u);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(seen.back(), DownloadStatus::FAILED);
}

// The counterpart of the stalled post: when the connection is refused no server can have acted on
// the request, so repeating it is harmless and the tries are used up.
TEST_F(DownloadRequestTest, APostThatNeverReachedAServerIsSentAgain) {
    int port = 0;
    {
        // Borrows a free port and gives it up at the end of the block, so connecting to it is
        // refused.
        LoopbackHttpServer closed;  // a port nothing listens on any more
        port = closed.Port();
    }
    auto post = Make<DownloadRequest_RemoteOnly>("http://127.0.0.1:" + std::to_string(port) + "/x");
    post->formData.emplace_back("k", "v", true);
    post->download();
    ASSERT_TRUE(TickUntil([&] { return Ended(); }));
    // Counts the retries after the first send, not the sends.
    EXPECT_EQ(post->_pNumAttempts(), DownloadRequest::MAX_RETRYS);
    EXPECT_EQ(failures, 1);
}

TEST_F(DownloadRequestTest, AnEightByEightTextureCountsAsFailedWhenAsked) {
    // A binary PPM: the header names 8 by 8 pixels with a maximum of 255, followed by 8 * 8 * 3 =
    // 192 bytes of colour.
    std::string ppm = "P6\n8 8\n255\n" + std::string(8 * 8 * 3, '\x7f');
    server.Route("/tiny.ppm", LoopbackHttpServer::Reply("HTTP/1.1 200 OK", {}, ppm));
    auto request = Make<DownloadRequest_RemoteOnly>("/tiny.ppm");
    request->SetAssetType(EDownloadAssetType::TEXTURE);
    request->doFail8x8Textures = true;
    request->download();
    ASSERT_TRUE(TickUntil([&] { return Ended(); }));
    EXPECT_EQ(failures, 1);
    // A texture turned down for its size is treated like a failed try, so the same good answer is
    // fetched four times.
    EXPECT_EQ(ServerCount(), 4u);

    failures = 0;
    // The same bytes with the check left off, its default, are accepted, so the failures above
    // came from the size and not from decoding.
    auto accepted = Make<DownloadRequest_RemoteOnly>("/tiny.ppm");
    accepted->SetAssetType(EDownloadAssetType::TEXTURE);
    accepted->download();
    ASSERT_TRUE(TickUntil([&] { return Ended(); }));
    EXPECT_EQ(successes, 1);
    ASSERT_NE(accepted->_pResponseTexture(), nullptr);
    EXPECT_EQ(accepted->_pResponseTexture()->width, 8);
}

TEST_F(DownloadRequestTest, ALocalOnlyRequestWithoutACopyFailsOnce) {
    auto request = Make<DownloadRequest_LocalOnly>("http://127.0.0.1:1/none.json");
    request->download();
    ASSERT_TRUE(TickUntil([&] { return Ended(); }));
    // One more frame, in which a second failure would show.
    world.Tick(0.0);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(seen, (std::vector<DownloadStatus>{DownloadStatus::FAILED}));
    EXPECT_EQ(ServerCount(), 0u);
}

TEST_F(DownloadRequestTest, TransportsThatAreNotThereFailAtOnce) {
    for (EDownloadLibrary library : {EDownloadLibrary::ENGINE_LEGACY, EDownloadLibrary::PLUGIN_HTTP}) {
        failures = 0;
        seen.clear();
        auto request = Make<DownloadRequest_RemoteOnly>("/any");
        request->_downloadLibrary = library;
        request->download();
        // Checked without a single tick: the failure is raised inside download() itself, so
        // callers must have subscribed before they call it.
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(seen, (std::vector<DownloadStatus>{DownloadStatus::FAILED}));
    }
}

// The file named by the URL takes the place of the persistent copy: its path is reported as the
// local path and the result as LOCAL_PERSISTANT. Being started by the queue must not change that.
TEST_F(DownloadRequestTest, ALocalFileUrlReadsThatFile) {
    const std::string path = world.DataPath() + "/bundle.assetbundle";
    WriteFile(path, "contents");
    auto request = Make<DownloadRequest_LocalOnly>("file://" + path);
    EXPECT_EQ(request->_pLocalFilePath(), path);
    std::shared_ptr<DownloadRequest> queued = request;
    ASSERT_GE(GlobalDownloadQueue::_pInstance()->Download(queued), 0);
    ASSERT_TRUE(TickUntil([&] { return Ended(); }));
    EXPECT_EQ(seen, (std::vector<DownloadStatus>{DownloadStatus::SUCCEEDED}));
    EXPECT_EQ(request->_pResponseString(), "contents");
    EXPECT_EQ(request->_pDownloadLocation(), DownloadLocation::LOCAL_PERSISTANT);
}

TEST_F(DownloadRequestTest, TheUrlHookRunsOncePerNewUrlAndResultHandlersCannotBeRemoved) {
    // May live on the stack only because it is never sent.
    DownloadRequest request;
    int hooks = 0;
    request._pOnParseUrl.Add([&](std::string& url) {
        ++hooks;
        url += "?v=2";
    });
    request.requestUrl("http://127.0.0.1/game.bundle");
    // Compared with the URL as it was given, not as rewritten; otherwise the hook would run again.
    request.requestUrl("http://127.0.0.1/game.bundle");
    EXPECT_EQ(hooks, 1);
    // The bundle extension is exchanged for the mobile one, and the query added by the hook stays
    // behind it.
    EXPECT_EQ(request.requestUrl(), "http://127.0.0.1/game.assetbundle?v=2");
    // Only checks that the unsupported call is harmless; the handler stays subscribed.
    request.RemoveOnResult(request.AddOnResult([] {}));
    // Changing the folder after the URL must rebuild the paths already derived from it.
    request.dataPath("/elsewhere");
    EXPECT_TRUE(request._pLocalFilePath().starts_with("/elsewhere/"));
}

TEST_F(DownloadRequestTest, CopiesOfDifferentUrlsNeverShareAFile) {
    DownloadRequest a, b;
    a.requestUrl("https://a.invalid/b.c");
    b.requestUrl("https://a.invalid.b/c");
    // Both flatten to "https_a_invalid_b_c", because "." and "/" turn into the same character.
    // Local copies therefore need more than this name to stay apart.
    EXPECT_EQ(a._pFileName(), b._pFileName());  // the packaged name stays flattened
    EXPECT_NE(a._pLocalFilePath(), b._pLocalFilePath());
    EXPECT_EQ(DownloadRequest::GenerateFileNameFromURL("file:///data/list.json?v=2"), "file__data_list_json_v_2");
    EXPECT_EQ(DownloadRequest::makeLocalHeaderFilePath("/d/x.json"), "/d/x_headerInfo.txt");
    // A dot in a folder name is not an extension, so nothing is cut here.
    EXPECT_EQ(DownloadRequest::makeLocalHeaderFilePath("/d.e/x"), "/d.e/x_headerInfo.txt");
}

TEST_F(DownloadRequestTest, ACachedCopyKeepsOnlyItsFreshnessHeadersAndServesLaterRequests) {
    // The "r" format is the one HTTP dates use, so the same text can serve as the header and as
    // the expected file content.
    const std::string date = DateTime::UtcNow().ToString("r");
    server.Route("/list.json", LoopbackHttpServer::Reply("HTTP/1.1 200 OK",
                                                         {{"Date", date},
                                                          {"Set-Cookie", "session=secret"},
                                                          {"Cache-Control", "public, max-age=3600"},
                                                          {"X-Note", "a \"quoted\" value"}},
                                                         "[1,2,3]"));
    auto first = Make<DownloadRequest_RemoteWCaching>("/list.json");
    first->download();
    ASSERT_TRUE(TickUntil([&] { return Ended(); }));
    ASSERT_EQ(successes, 1);
    // Read right after the callback without another tick: success is held back until the copy
    // written off the main thread is complete.
    EXPECT_EQ(ReadFile(first->_pLocalFilePath()), "[1,2,3]");
    // The exact text matters because later requests parse this file. The cookie and the X-Note
    // header must not reach the disk.
    EXPECT_EQ(ReadFile(first->_pPersistantHeaderInfoFilePath()),
              "{\r\n\t\"Date\":\"" + date + "\",\r\n\t\"Cache-Control\":\"public, max-age=3600\"\r\n}");

    // Taken from the copy, without the network; the status waits for the header file.
    successes = 0;
    seen.clear();
    // The plain request looks for local copies first, unlike the one above, which goes to the
    // network even when a copy exists.
    auto second = Make<DownloadRequest>("/list.json");
    std::vector<DownloadStatus> whileRunning;
    second->_pOnUpdateDownload.Add([&] { whileRunning.push_back(second->_pCurrentStatus()); });
    second->download();
    ASSERT_TRUE(TickUntil([&] { return Ended(); }));
    EXPECT_EQ(ServerCount(), 1u);
    EXPECT_EQ(second->_pDownloadLocation(), DownloadLocation::LOCAL_PERSISTANT);
    EXPECT_EQ(second->_pResponseString(), "[1,2,3]");
    // Comes from the header file on disk, as this request had no answer from a server.
    EXPECT_EQ(second->_pCacheTimeout(), platform::text::TimeSpan::FromSeconds(3600));
    EXPECT_EQ(seen, (std::vector<DownloadStatus>{DownloadStatus::SUCCEEDED}));
    for (DownloadStatus status : whileRunning) EXPECT_EQ(status, DownloadStatus::DOWNLOADING);
}

TEST_F(DownloadRequestTest, APackagedCopyIsReadFromTheStreamingAssetsAndAStaleOneFailsAsFailed) {
    VexloEngine::testing::ContentFolder content;
    auto fresh = Make<DownloadRequest_LocalOnly>("https://cdn.test/data/list.json");
    // Packaged copies go by the flattened name alone, here "https_cdn_test_data_list_json".
    const std::string packaged = "streaming/" + fresh->_pFileName();
    content.Write(packaged, "packaged");
    EXPECT_TRUE(fresh->hasLocalStreamingFile());
    fresh->download();
    ASSERT_TRUE(TickUntil([&] { return Ended(); }));
    EXPECT_EQ(seen, (std::vector<DownloadStatus>{DownloadStatus::SUCCEEDED}));
    EXPECT_EQ(fresh->_pDownloadLocation(), DownloadLocation::LOCAL_STREAMING);
    EXPECT_EQ(fresh->_pResponseString(), "packaged");

    // Out of date, with no persistent copy and no network allowed: a failure, and it says so.
    seen.clear();
    successes = failures = 0;
    // The flattened name has no dot left, so there is no extension to cut and the suffix goes
    // straight after it. no-cache makes the copy stale whatever its age.
    content.Write(packaged + std::string(DownloadRequest::HEADER_INFO_SUFFIX), "{\"Cache-Control\":\"no-cache\"}");
    auto stale = Make<DownloadRequest_LocalOnly>("https://cdn.test/data/list.json");
    stale->download();
    ASSERT_TRUE(TickUntil([&] { return Ended(); }));
    EXPECT_EQ(seen, (std::vector<DownloadStatus>{DownloadStatus::FAILED}));
    EXPECT_EQ(successes, 0);
}

// Each case puts a copy reading "local" next to a header file, while the server offers "remote";
// the body that comes back shows whether the copy was judged fresh.
TEST_F(DownloadRequestTest, FreshnessOfACopyFromItsHeaderFile) {
    server.Route("/item", LoopbackHttpServer::Reply("HTTP/1.1 200 OK", {}, "remote"));
    const auto hoursAgo = [](double hours) {
        return (DateTime::UtcNow() - platform::text::TimeSpan::FromHours(hours)).ToString("r");
    };
    const auto headers = [](const std::string& members) { return "{\r\n" + members + "\r\n}"; };
    struct Case {
        const char* name;
        std::string headerFile;  // none written when empty
        double fileAgeHours;
        bool local;
    };
    // The age counts from Date, or from the file's own time when Date is absent or unreadable:
    // with max-age=3600 a file 2 hours old is stale and a new one is not. When directives conflict
    // the later one wins. A Cache-Control without a usable max-age, such as s-maxage=600, makes
    // the copy stale, while no Cache-Control at all, or no readable header file, leaves it fresh
    // at any age tried here.
    const std::vector<Case> cases = {
        {"max-age within", headers("\t\"Date\":\"" + hoursAgo(0.5) + "\",\t\"Cache-Control\":\"max-age=3600\""), 0,
         true},
        {"max-age past", headers("\t\"Date\":\"" + hoursAgo(2) + "\",\t\"Cache-Control\":\"max-age=3600\""), 0, false},
        {"names in any case", headers("\"date\":\"" + hoursAgo(0.5) + "\",\"CACHE-control\":\"max-age=3600\""), 0,
         true},
        {"no-cache", headers("\"Date\":\"" + hoursAgo(0) + "\",\"Cache-Control\":\"no-cache\""), 0, false},
        {"max-age=0", headers("\"Date\":\"" + hoursAgo(0) + "\",\"Cache-Control\":\"max-age=0\""), 0, false},
        {"later no-cache wins", headers("\"Date\":\"" + hoursAgo(0) + "\",\"Cache-Control\":\"max-age=60, no-cache\""),
         0, false},
        {"later max-age wins", headers("\"Date\":\"" + hoursAgo(0) + "\",\"Cache-Control\":\"no-cache, max-age=60\""),
         0, true},
        {"s-maxage alone", headers("\"Date\":\"" + hoursAgo(0) + "\",\"Cache-Control\":\"s-maxage=600\""), 0, false},
        {"no cache-control", headers("\"Date\":\"" + hoursAgo(100) + "\""), 0, true},
        {"no date, new file", headers("\"Cache-Control\":\"max-age=3600\""), 0, true},
        {"no date, old file", headers("\"Cache-Control\":\"max-age=3600\""), 2, false},
        {"unreadable date, old file", headers("\"Date\":\"soon\",\"Cache-Control\":\"max-age=3600\""), 2, false},
        {"unreadable header file", "{\"Date\":", 2, true},
        {"no header file", "", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        successes = failures = 0;
        auto request = Make<DownloadRequest>("/item");
        WriteFile(request->_pLocalFilePath(), "local");
        // All cases use the same URL and so the same files; a header file left by the case before
        // would otherwise decide this one.
        std::filesystem::remove(request->_pPersistantHeaderInfoFilePath());
        if (!c.headerFile.empty()) WriteFile(request->_pPersistantHeaderInfoFilePath(), c.headerFile);
        // Has to come after the write, which sets the time to now. The age is in fractional hours
        // and needs the cast to the whole ticks of the file clock.
        std::filesystem::last_write_time(
            request->_pLocalFilePath(),
            std::filesystem::file_time_type::clock::now() -
                std::chrono::duration_cast<std::filesystem::file_time_type::duration>(
                    std::chrono::duration<double, std::ratio<3600>>(c.fileAgeHours)));
        request->download();
        ASSERT_TRUE(TickUntil([&] { return Ended(); }));
        // Stale or fresh, the request succeeds; only the source of the body differs.
        EXPECT_EQ(successes, 1);
        EXPECT_EQ(request->_pResponseString(), c.local ? "local" : "remote");
        // A copy found stale is replaced by the remote body.
        EXPECT_EQ(ReadFile(request->_pLocalFilePath()), c.local ? "local" : "remote");
    }
}

TEST_F(DownloadRequestTest, ARequestInFlightGoesOnAcrossASceneChangeAndTheQueueMovesOn) {
    const std::string head = LoopbackHttpServer::Head("HTTP/1.1 200 OK", {}, 4);
    // The head is sent at once, and the four bytes it promises wait behind the gate "answer", so
    // the request stays in flight for as long as the test wants.
    server.Route("/late", {{{head, {}}, {"late", "answer"}}, false});
    server.Route("/next", LoopbackHttpServer::Reply("HTTP/1.1 200 OK", {}, "next"));
    GlobalDownloadQueue* queue = GlobalDownloadQueue::_pInstance();
    ASSERT_NE(queue, nullptr);
    auto late = Make<DownloadRequest_RemoteOnly>("/late");
    auto next = Make<DownloadRequest_RemoteOnly>("/next");
    queue->Download(late);
    queue->Download(next);
    // Makes sure a request is on its way before the scene goes; otherwise the unload would prove
    // nothing.
    ASSERT_TRUE(TickUntil([&] { return ServerCount() >= 1; }));
    // Taken before the new scene becomes active, since ActiveScene would then return the new one.
    platform::Scene* first = platform::Scenes::ActiveScene();
    platform::Scenes::SetActiveScene(platform::Scenes::CreateScene("Next"));
    ASSERT_TRUE(platform::Scenes::UnloadScene(first));
    // Frames with the old scene gone and the answer still held back: if the tick object had gone
    // with the scene, nothing would be left to receive the answer.
    for (int i = 0; i < 5; ++i) world.Tick();
    server.OpenGate("answer");
    // Waits for both, not for Ended(), which would be satisfied by the first.
    ASSERT_TRUE(TickUntil([&] { return successes == 2; }));
    EXPECT_EQ(late->_pResponseString(), "late");
    EXPECT_EQ(next->_pResponseString(), "next");
}

}  // namespace
