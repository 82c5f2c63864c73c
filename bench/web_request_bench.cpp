// 200 small GETs against a loopback server, four in flight at a time, one poll per frame. The
// longest single PollAll is the figure that matters: a frame must never wait on the network
// (goal: under 1 ms). The very first send of the process also loads libcurl and its TLS library;
// that one-off cost is reported on its own as first_send_us.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/loopback_http_server.h"
#include "platform/net/web_request.h"

namespace {

using platform::WebRequest;
using platform::testing::LoopbackHttpServer;
using Clock = std::chrono::steady_clock;

constexpr int kRequests = 200;
constexpr std::size_t kInFlight = 4;

// A floating-point duration keeps the fraction that an integer cast would cut: 1500 ns becomes
// 1.5.
double Microseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::micro>(duration).count();
}

void SmallGetsFourAtATime(benchmark::State& state) {
    LoopbackHttpServer server;
    server.Route("/small", LoopbackHttpServer::Reply("HTTP/1.1 200 OK", {{"Content-Type", "application/json"}},
                                                     std::string(512, 's')));
    const std::string url = server.Url("/small");
    // The clock starts before Get, so creating the request counts towards the first send. Waiting
    // for the reply does not, because the time is taken as soon as SendWebRequest returns.
    const Clock::time_point firstStart = Clock::now();
    auto first = WebRequest::Get(url);
    first->SendWebRequest();
    const double firstSend = Microseconds(Clock::now() - firstStart);
    while (!first->IsDone()) WebRequest::PollAll();

    // These run across all iterations and are not reset, so each maximum is the worst of the whole
    // benchmark.
    double longestPoll = 0;
    double longestFrame = 0;
    double frames = 0;

    for (auto _ : state) {
        std::vector<std::shared_ptr<WebRequest>> running;
        int started = 0;
        int finished = 0;
        while (finished < kRequests) {
            const Clock::time_point frameStart = Clock::now();
            // Tops up to four in flight but stops at 200 started; after that the outer loop only
            // drains what is still running.
            while (running.size() < kInFlight && started < kRequests) {
                running.push_back(WebRequest::Get(url));
                running.back()->SendWebRequest();
                ++started;
            }
            const Clock::time_point pollStart = Clock::now();
            WebRequest::PollAll();
            const Clock::time_point pollEnd = Clock::now();
            // Results are checked before the removal below, since remove_if leaves unspecified
            // values behind its new end. SkipWithError does not leave the loop by itself, hence
            // the return.
            for (const auto& request : running) {
                if (request->IsDone() && request->Result() != platform::WebRequestResult::Success) {
                    state.SkipWithError(request->Error().c_str());
                    WebRequest::Reset();
                    return;
                }
            }
            const auto done = std::remove_if(running.begin(), running.end(),
                                             [](const auto& request) { return request->IsDone(); });
            // The tail left by remove_if is as long as the number of finished requests, so it must
            // be counted before the erase.
            finished += static_cast<int>(running.end() - done);
            running.erase(done, running.end());
            longestPoll = std::max(longestPoll, Microseconds(pollEnd - pollStart));
            longestFrame = std::max(longestFrame, Microseconds(Clock::now() - frameStart));
            ++frames;
        }
    }
    WebRequest::Reset();
    state.counters["first_send_us"] = firstSend;
    state.counters["longest_poll_us"] = longestPoll;
    state.counters["longest_frame_us"] = longestFrame;
    // Divided by the iteration count: 1000 frames over 10 iterations are reported as 100.
    state.counters["frames_per_200"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["requests_per_s"] =
        benchmark::Counter(static_cast<double>(kRequests), benchmark::Counter::kIsIterationInvariantRate);
}

// Real time is used because the replies are awaited, which CPU time would not fully show. Ten
// iterations make 2000 timed requests.
BENCHMARK(SmallGetsFourAtATime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
