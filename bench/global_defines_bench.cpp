/*
 * Times the formatting of money values and counts its heap allocations per call, once into a
 * caller's string and once as a returned text. Both benchmarks walk the same series of values
 * through NextMoney, so their counters can be compared directly.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "foundation/core/global_defines.h"
#include "bench/allocation_counter.h"

namespace {

using GameDefines::GlobalDefines;

// Money values across the suffixes the game shows: 1.2K up to the T range.
double NextMoney(double value) { return value > 5e13 ? 1234.5678 : value * 1.37 + 0.37; }

// The string is reserved before the count starts, and clear() keeps its capacity, so text of up to
// 64 characters needs no allocation by the builder itself.
void BM_MoneyTextIntoBuilder(benchmark::State& state) {
    std::string builder;
    builder.reserve(64);
    double value = 1234.5678;
    const long long before = bench::Allocations();
    for (auto _ : state) {
        builder.clear();
        benchmark::DoNotOptimize(GlobalDefines::DoubleToFormattedString(value, std::nullopt, &builder));
        benchmark::DoNotOptimize(builder.data());
        value = NextMoney(value);
    }
    state.counters["allocs/call"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_MoneyTextIntoBuilder);

// With no builder passed, the text comes back in the result, whose storage is made and dropped
// within each pass.
void BM_MoneyTextReturned(benchmark::State& state) {
    double value = 1234.5678;
    const long long before = bench::Allocations();
    for (auto _ : state) {
        auto text = GlobalDefines::DoubleToFormattedString(value);
        benchmark::DoNotOptimize(text->data());
        value = NextMoney(value);
    }
    state.counters["allocs/call"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_MoneyTextReturned);

}  // namespace
