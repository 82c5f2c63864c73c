// Save store: a typed read and write of a known key of "global" through the facade (goal: under
// 200 ns each), and 1,000 new keys in one group followed by a whole-store save (goal: 20 ms).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/prefs/prefs.h"
#include "platform/testing/world.h"
#include "save/save_data_facade.h"

namespace {

using VexloEngine::SaveDataFacade;

class Store {
public:
    Store() {
        SaveDataFacade::InitOnLoad();
        SaveDataFacade::SetInt("KNOWN", 1);
        SaveDataFacade::Save();
    }

private:
    platform::testing::World _world;
};

void BM_FacadeGetInt(benchmark::State& state) {
    Store store;
    for (auto _ : state) benchmark::DoNotOptimize(SaveDataFacade::GetInt("KNOWN", 0));
}
BENCHMARK(BM_FacadeGetInt);

void BM_FacadeSetInt(benchmark::State& state) {
    Store store;
    int value = 0;
    for (auto _ : state) SaveDataFacade::SetInt("KNOWN", ++value);
}
BENCHMARK(BM_FacadeSetInt);

void BM_ThousandNewKeysThenSave(benchmark::State& state) {
    Store store;
    std::vector<std::string> keys;
    for (int i = 0; i < 1000; ++i) keys.push_back("KEY" + std::to_string(i));
    int round = 0;
    for (auto _ : state) {
        auto group = SaveDataFacade::CreateSaveDataGroup("G" + std::to_string(++round));
        for (int i = 0; i < 1000; ++i) SaveDataFacade::SetInt(keys[static_cast<size_t>(i)], i, group);
        SaveDataFacade::Save();
    }
}
BENCHMARK(BM_ThousandNewKeysThenSave)->Unit(benchmark::kMillisecond);

}  // namespace
