// Section profiler: a begin/end pair with a counter (goal: 150 ns), a frame of 100 sections and
// its dump (goal: 50 us), and a call on a disabled profiler (goal: 5 ns). Warm frames allocate
// nothing but the dump.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/app_types.h"
#include "devtools/devtools_types.h"
#include "devtools/profiler/debug_profiler_base.h"
#include "platform/testing/world.h"

namespace {

using VexloEngine::DebugProfiler;

void BM_BeginEndWithCounter(benchmark::State& state) {
    platform::testing::World world;
    DebugProfiler profiler(128);
    profiler.Reset();
    for (auto _ : state) {
        profiler.BeginSection("physics");
        profiler.Increment("bodies");
        profiler.EndSection();
    }
}
BENCHMARK(BM_BeginEndWithCounter);

void BM_HundredSectionsAndDump(benchmark::State& state) {
    platform::testing::World world;
    DebugProfiler profiler(128);
    std::vector<std::string> labels;
    for (int i = 0; i < 100; ++i) labels.push_back("section " + std::to_string(i));
    for (auto _ : state) {
        profiler.Reset();
        for (const std::string& label : labels) {
            profiler.BeginSection(label);
            profiler.SetInt("n", 3);
            profiler.EndSection();
        }
        profiler.FinalizeFrame();
        benchmark::DoNotOptimize(profiler.Dump().size());
    }
}
BENCHMARK(BM_HundredSectionsAndDump)->Unit(benchmark::kMicrosecond);

void BM_DisabledProfilerCall(benchmark::State& state) {
    platform::testing::World world;
    VexloEngine::RegisterAppTypes();
    VexloEngine::RegisterDevtoolsTypes();
    VexloEngine::MainProfiler* profiler = VexloEngine::MainProfiler::_pInstance();  // made inactive
    for (auto _ : state) profiler->BeginSection("physics");
}
BENCHMARK(BM_DisabledProfilerCall);

}  // namespace
