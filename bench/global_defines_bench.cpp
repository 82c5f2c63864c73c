#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "foundation/core/global_defines.h"

// Counts heap allocations so the benchmarks can report them per call.
namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

// The replacements pair malloc with free; GCC cannot see that and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using GameDefines::GlobalDefines;

// Money values across the suffixes the game shows: 1.2K up to the T range.
double NextMoney(double value) { return value > 5e13 ? 1234.5678 : value * 1.37 + 0.37; }

void BM_MoneyTextIntoBuilder(benchmark::State& state) {
    std::string builder;
    builder.reserve(64);
    double value = 1234.5678;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        builder.clear();
        benchmark::DoNotOptimize(GlobalDefines::DoubleToFormattedString(value, std::nullopt, &builder));
        benchmark::DoNotOptimize(builder.data());
        value = NextMoney(value);
    }
    state.counters["allocs/call"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_MoneyTextIntoBuilder);

void BM_MoneyTextReturned(benchmark::State& state) {
    double value = 1234.5678;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        auto text = GlobalDefines::DoubleToFormattedString(value);
        benchmark::DoNotOptimize(text->data());
        value = NextMoney(value);
    }
    state.counters["allocs/call"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_MoneyTextReturned);

}  // namespace
