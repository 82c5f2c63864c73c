#include <benchmark/benchmark.h>

#include <string>

#include "platform/text/composite_format.h"
#include "platform/text/number_format.h"
#include "platform/text/number_parse.h"

namespace {

using platform::text::Culture;

// Money as the game writes it: a double with at most one decimal.
void BM_AppendDoubleOneDecimal(benchmark::State& state) {
    std::string out;
    out.reserve(64);
    double value = 1234.5678;
    for (auto _ : state) {
        out.clear();
        platform::text::AppendNumber(out, value, "0.#", Culture::Invariant());
        benchmark::DoNotOptimize(out.data());
        value += 0.37;
    }
}
BENCHMARK(BM_AppendDoubleOneDecimal);

void BM_ToStringDoubleOneDecimal(benchmark::State& state) {
    double value = 1234.5678;
    for (auto _ : state) {
        std::string text = platform::text::ToString(value, "0.#", Culture::Invariant());
        benchmark::DoNotOptimize(text.data());
        value += 0.37;
    }
}
BENCHMARK(BM_ToStringDoubleOneDecimal);

void BM_AppendDoubleShortest(benchmark::State& state) {
    std::string out;
    out.reserve(64);
    double value = 0.1;
    for (auto _ : state) {
        out.clear();
        platform::text::AppendNumber(out, value, "", Culture::Invariant());
        benchmark::DoNotOptimize(out.data());
        value += 0.37;
    }
}
BENCHMARK(BM_AppendDoubleShortest);

void BM_AppendDoubleF2Grouped(benchmark::State& state) {
    std::string out;
    out.reserve(64);
    double value = 1234567.891;
    for (auto _ : state) {
        out.clear();
        platform::text::AppendNumber(out, value, "N2", Culture::Invariant());
        benchmark::DoNotOptimize(out.data());
        value += 0.37;
    }
}
BENCHMARK(BM_AppendDoubleF2Grouped);

void BM_AppendInt(benchmark::State& state) {
    std::string out;
    out.reserve(64);
    int value = 12345;
    for (auto _ : state) {
        out.clear();
        platform::text::AppendNumber(out, value, "", Culture::Invariant());
        benchmark::DoNotOptimize(out.data());
        ++value;
    }
}
BENCHMARK(BM_AppendInt);

void BM_Composite(benchmark::State& state) {
    const Culture& inv = Culture::Invariant();
    double value = 3.25;
    for (auto _ : state) {
        std::string text = platform::text::Format(inv, "{0,-10}:{1:F2}ms", "physics", value);
        benchmark::DoNotOptimize(text.data());
        value += 0.01;
    }
}
BENCHMARK(BM_Composite);

void BM_ParseDouble(benchmark::State& state) {
    double value = 0;
    for (auto _ : state) {
        platform::text::TryParseDouble(" 1,234.5678e-2 ", value, platform::text::NumberStyles::Float |
                                       platform::text::NumberStyles::AllowThousands, Culture::Invariant());
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ParseDouble);

}  // namespace
