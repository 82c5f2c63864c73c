// Preference storage: a read from memory (goal: under 100 ns), a buffered write, and a save
// of 10 changed keys (goal: under 2 ms).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/prefs/prefs.h"
#include "platform/testing/temp_folder.h"

namespace {

// A store on disk in a temporary folder, filled like a game's: 100 keys of mixed types.
class StoreOnDisk {
public:
    StoreOnDisk() {
        platform::Prefs::Open(_folder.Path());
        for (int i = 0; i < 100; ++i) keys.push_back("AREA_DATA_" + std::string(1, static_cast<char>('A' + i % 26)) +
                                                     std::string(1, static_cast<char>('a' + i / 26)));
        for (size_t i = 0; i < keys.size(); ++i) {
            if (i % 3 == 0) platform::Prefs::SetInt(keys[i], static_cast<int32_t>(i));
            if (i % 3 == 1) platform::Prefs::SetFloat(keys[i], static_cast<float>(i) * 0.5f);
            if (i % 3 == 2) platform::Prefs::SetString(keys[i], "value of some length");
        }
        platform::Prefs::Save();
    }
    ~StoreOnDisk() { platform::Prefs::Reset(); }
    std::vector<std::string> keys;

private:
    platform::testing::TempFolder _folder;
};

void BM_PrefsGetInt(benchmark::State& state) {
    StoreOnDisk store;
    const std::string& key = store.keys[48];
    for (auto _ : state) benchmark::DoNotOptimize(platform::Prefs::GetInt(key));
}
BENCHMARK(BM_PrefsGetInt);

void BM_PrefsSetInt(benchmark::State& state) {
    StoreOnDisk store;
    const std::string& key = store.keys[48];
    int32_t value = 0;
    for (auto _ : state) platform::Prefs::SetInt(key, ++value);
}
BENCHMARK(BM_PrefsSetInt);

void BM_PrefsSave10ChangedKeys(benchmark::State& state) {
    StoreOnDisk store;
    int32_t value = 0;
    for (auto _ : state) {
        ++value;
        for (size_t i = 0; i < 10; ++i) platform::Prefs::SetInt(store.keys[i * 7], value);
        if (!platform::Prefs::Save()) state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_PrefsSave10ChangedKeys)->Unit(benchmark::kMicrosecond);

}  // namespace
