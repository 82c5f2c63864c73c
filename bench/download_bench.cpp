/*
 * Measures how much of a frame the download code takes, and how fast a short text is encrypted.
 * The two download benchmarks start their requests, then tick a world by hand until the callbacks
 * report the end, timing each tick to find the longest. Their results are in the counters, since
 * the time of an iteration also includes building the world and, for local files, writing them.
 * The encryption benchmark is a plain timed call.
 */
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "online/downloads/download_request.h"
#include "online/downloads/global_download_queue.h"
#include "online/encryption/basic_encryption.h"
#include "online/internet_time.h"
#include "online/online_types.h"
#include "platform/net/loopback_http_server.h"
#include "platform/testing/world.h"

namespace {

using namespace VexloEngine;

// 200 local files of 10 KB through the program-wide queue, four at a time; reports the longest
// frame and how many frames the lot took.
void BM_TwoHundredLocalDownloadsFourAtATime(benchmark::State& state) {
    constexpr int kFiles = 200;
    // The longest frame is taken over all iterations, while the frame count is that of the last
    // one.
    double longestFrameMs = 0.0;
    double frames = 0.0;
    for (auto _ : state) {
        platform::testing::World world;
        RegisterOnlineTypes();
        const std::string body(10 * 1024, 'b');
        std::vector<std::string> urls;
        for (int i = 0; i < kFiles; ++i) {
            const std::string path = world.DataPath() + "/file" + std::to_string(i) + ".bin";
            std::ofstream(path, std::ios::binary) << body;
            urls.push_back("file://" + path);
        }
        GlobalDownloadQueue* queue = GlobalDownloadQueue::_pInstance();
        queue->_pDownloadQueue()->SetMaxConcurrentDownloads(4);
        // Success and failure both count as an end, so a failed file cannot keep the loop below
        // waiting.
        int ended = 0;
        for (const std::string& url : urls) {
            auto request = std::make_shared<DownloadRequest_LocalOnly>();
            request->requestUrl(url);
            request->onSuccessCallBack.Add([&](DownloadRequest&) { ++ended; });
            request->onFailCallback.Add([&](DownloadRequest&) { ++ended; });
            queue->Download(request);
        }
        int frameCount = 0;
        // The frame limit stops the wait if some download never ends; the check after the loop
        // then reports an error.
        while (ended < kFiles && frameCount < 100000) {
            const auto start = std::chrono::steady_clock::now();
            world.Tick();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            longestFrameMs = std::max(longestFrameMs, ms);
            ++frameCount;
        }
        frames = frameCount;
        if (ended < kFiles) state.SkipWithError("not every download ended");
    }
    state.counters["longest_frame_ms"] = longestFrameMs;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_TwoHundredLocalDownloadsFourAtATime)->Unit(benchmark::kMillisecond)->Iterations(5);

// This thread's processor time: on a loaded machine a frame's wall time also counts the time the
// thread waited for a processor.
double ThreadCpuMs() {
    // Seconds and nanoseconds are joined into milliseconds: 2 s and 500000000 ns give 2500. Only
    // the difference of two readings on the same thread is of use.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A 100 MB body from a loopback server, kept in the cache, and a time fetch from a server that
// would send the same body: the longest frame is the network's share of a frame (goal: 2 ms), in
// wall time and in this thread's processor time.
void BM_HundredMegabyteBodyAndTimeFetchPerFrame(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr std::size_t kBodyBytes = 100u << 20;
    // Server and body are made once and shared by all iterations, so the 100 MB string is not
    // rebuilt for each.
    platform::testing::LoopbackHttpServer server;
    const std::string body(kBodyBytes, 'b');
    // One route serves both requests: the download takes the body, and the reply also carries a
    // Date header for the time fetch.
    server.Route("/big", platform::testing::LoopbackHttpServer::Reply(
                             "HTTP/1.1 200 OK", {{"Date", "Mon, 06 Jan 2025 12:00:05 GMT"}}, body));
    double longestFrameMs = 0.0;
    double longestFrameCpuMs = 0.0;
    double frames = 0.0;
    double seconds = 0.0;
    for (auto _ : state) {
        platform::testing::World world;
        RegisterOnlineTypes();
        // The server must be set before _pEnsureInstance below, which starts the fetch.
        InternetTime::SetTimeServer(server.Url("/big"));
        auto request = std::make_shared<DownloadRequest_RemoteWCaching>();
        request->requestUrl(server.Url("/big"));
        bool ended = false;
        request->onSuccessCallBack.Add([&](DownloadRequest&) { ended = true; });
        request->onFailCallback.Add([&](DownloadRequest&) {
            ended = true;
            state.SkipWithError("the download failed");
        });
        request->download();
        InternetTime::_pEnsureInstance();  // fetches at once
        int frameCount = 0;
        const auto start = Clock::now();
        // Runs until the download has ended and the time has arrived, whichever is later, or until
        // the frame limit is reached.
        while ((!ended || !InternetTime::_pHasInternetTime()) && frameCount < 1000000) {
            const auto frameStart = Clock::now();
            const double cpuStart = ThreadCpuMs();
            world.Tick();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
            longestFrameMs = std::max(longestFrameMs, ms);
            longestFrameCpuMs = std::max(longestFrameCpuMs, ThreadCpuMs() - cpuStart);
            ++frameCount;
        }
        // Covers the whole wait, so a time fetch that outlasts the download lowers the reported
        // rate.
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        frames = frameCount;
        if (!InternetTime::_pHasInternetTime()) state.SkipWithError("no server time");
    }
    state.counters["longest_frame_ms"] = longestFrameMs;
    state.counters["longest_frame_cpu_ms"] = longestFrameCpuMs;
    state.counters["frames"] = frames;
    // The body is 100 units of 2^20 bytes, so 2 seconds give 50. The test avoids dividing by zero
    // when no time was measured.
    state.counters["MB_per_s"] = seconds > 0.0 ? 100.0 / seconds : 0.0;
}
BENCHMARK(BM_HundredMegabyteBodyAndTimeFetchPerFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EncryptImmediateFastOneKilobyte(benchmark::State& state) {
    platform::testing::World world;
    RegisterOnlineTypes();
    std::string text;
    while (text.size() < 1024) text += "event=level_up&user=1234&amount=17&";
    // The 35-character piece is added 30 times, giving 1050 characters, and the surplus is cut to
    // leave exactly 1024.
    text.resize(1024);
    BasicEncryption::EncryptImmediateFast(text);  // loads the settings
    for (auto _ : state) benchmark::DoNotOptimize(BasicEncryption::EncryptImmediateFast(text));
}
BENCHMARK(BM_EncryptImmediateFastOneKilobyte)->Unit(benchmark::kMicrosecond);

}  // namespace
