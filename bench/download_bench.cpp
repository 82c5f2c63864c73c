#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "online/downloads/download_request.h"
#include "online/downloads/global_download_queue.h"
#include "online/encryption/basic_encryption.h"
#include "online/online_types.h"
#include "platform/testing/world.h"

namespace {

using namespace VexloEngine;

// 200 local files of 10 KB through the program-wide queue, four at a time; reports the longest
// frame and how many frames the lot took.
void BM_TwoHundredLocalDownloadsFourAtATime(benchmark::State& state) {
    constexpr int kFiles = 200;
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
        int ended = 0;
        for (const std::string& url : urls) {
            auto request = std::make_shared<DownloadRequest_LocalOnly>();
            request->requestUrl(url);
            request->onSuccessCallBack.Add([&](DownloadRequest&) { ++ended; });
            request->onFailCallback.Add([&](DownloadRequest&) { ++ended; });
            queue->Download(request);
        }
        int frameCount = 0;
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

void BM_EncryptImmediateFastOneKilobyte(benchmark::State& state) {
    platform::testing::World world;
    RegisterOnlineTypes();
    std::string text;
    while (text.size() < 1024) text += "event=level_up&user=1234&amount=17&";
    text.resize(1024);
    BasicEncryption::EncryptImmediateFast(text);  // loads the settings
    for (auto _ : state) benchmark::DoNotOptimize(BasicEncryption::EncryptImmediateFast(text));
}
BENCHMARK(BM_EncryptImmediateFastOneKilobyte)->Unit(benchmark::kMicrosecond);

}  // namespace
