// Save store: a typed read and write of a known key of "global" through the facade (goal: under
// 200 ns each), 1,000 new keys in one group followed by a whole-store save (goal: 20 ms), and a
// save event with a 1,000-item dictionary and 100 timers, and the dictionary's reload (1 ms each).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/prefs/prefs.h"
#include "platform/testing/world.h"
#include "platform/text/number_parse.h"
#include "save/save_data_facade.h"
#include "save/timers/safe_timer.h"
#include "save/values/save_data_dictionary.h"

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

bool ParseInt(std::string_view text, int& value) { return platform::text::TryParseInt32(text, value); }

struct DictionaryAndTimers {
    DictionaryAndTimers() {
        SaveDataFacade::Load();  // loaded: the dictionary reads, and so writes
        for (int i = 0; i < 1000; ++i) dictionary.Set(i, i * 7);
        for (int i = 0; i < 100; ++i) timers.push_back(std::make_unique<VexloEngine::SafeTimer>("t" + std::to_string(i), false, false));
        saveEvent = VexloEngine::SaveDataFacade::_pOnSave().Add([] { VexloEngine::SafeTimer::SaveTimers(); });
    }
    Store store;
    VexloEngine::SaveData::SaveDataDictionary<int, int> dictionary{"D", "G", ParseInt, ParseInt};
    std::vector<std::unique_ptr<VexloEngine::SafeTimer>> timers;
    platform::Subscription saveEvent;
};

void BM_SaveEventWithDictionaryAndTimers(benchmark::State& state) {
    DictionaryAndTimers fixture;
    int round = 0;
    for (auto _ : state) {
        ++round;
        fixture.dictionary.Set(round % 1000, round);  // a change, so the text is written again
        for (auto& timer : fixture.timers) timer->AddTime(0.25);
        SaveDataFacade::_pOnSave().Raise();
    }
}
BENCHMARK(BM_SaveEventWithDictionaryAndTimers)->Unit(benchmark::kMicrosecond);

void BM_DictionaryReload(benchmark::State& state) {
    DictionaryAndTimers fixture;
    SaveDataFacade::_pOnSave().Raise();
    if (fixture.dictionary._pSaveDataString().value_or("").size() < 5000) state.SkipWithError("nothing stored");
    for (auto _ : state) fixture.dictionary.LoadList();
}
BENCHMARK(BM_DictionaryReload)->Unit(benchmark::kMicrosecond);

}  // namespace
