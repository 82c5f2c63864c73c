/*
 * Times number formatting, composite formatting and parsing from platform::text, one case per
 * benchmark. The append cases write into one string reserved outside the timed loop, so they
 * measure the formatting work and not the growth of a buffer. The ToString and Format cases
 * receive a new string on each pass. The formatting cases change their value after each pass,
 * while the parse case reads one fixed text. DoNotOptimize keeps the compiler from dropping
 * results that nothing else reads.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "platform/text/composite_format.h"
#include "platform/text/number_format.h"
#include "platform/text/number_parse.h"

namespace {

using platform::text::Culture;

// Money as the game writes it: a double with at most one decimal.
void BM_AppendDoubleOneDecimal(benchmark::State& state) {
    // Clearing a string keeps its capacity in practice, so after this one reserve a result of up
    // to 64 characters needs no reallocation inside the loop.
    std::string out;
    out.reserve(64);
    double value = 1234.5678;
    for (auto _ : state) {
        out.clear();
        platform::text::AppendNumber(out, value, "0.#", Culture::Invariant());
        benchmark::DoNotOptimize(out.data());
        // The step changes the digits on each pass: 1234.5678, 1234.9378 and 1235.3078 come out as
        // 1234.6, 1234.9 and 1235.3.
        value += 0.37;
    }
}
BENCHMARK(BM_AppendDoubleOneDecimal);

void BM_ToStringDoubleOneDecimal(benchmark::State& state) {
    double value = 1234.5678;
    for (auto _ : state) {
        // Values and pattern equal those of BM_AppendDoubleOneDecimal, so the two results can be
        // compared to see what a returned string costs.
        std::string text = platform::text::ToString(value, "0.#", Culture::Invariant());
        benchmark::DoNotOptimize(text.data());
        value += 0.37;
    }
}
BENCHMARK(BM_ToStringDoubleOneDecimal);

void BM_AppendDoubleDefault(benchmark::State& state) {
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
BENCHMARK(BM_AppendDoubleDefault);

// A stored number.
void BM_AppendRoundTrip(benchmark::State& state) {
    std::string out;
    out.reserve(64);
    double value = 0.1;
    for (auto _ : state) {
        out.clear();
        // Start and step match BM_AppendDoubleDefault. Neither 0.1 nor 0.37 is exact in binary, so
        // many of the sums need a long run of digits to be read back unchanged.
        platform::text::AppendRoundTrip(out, value);
        benchmark::DoNotOptimize(out.data());
        value += 0.37;
    }
}
BENCHMARK(BM_AppendRoundTrip);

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

// Doubles in the standard formats, each over a spread of values (ties included).
void BM_AppendDoubleFormat(benchmark::State& state, const char* format) {
    std::string out;
    out.reserve(64);
    double value = 0.125;
    for (auto _ : state) {
        out.clear();
        platform::text::AppendNumber(out, value, format, Culture::Invariant());
        benchmark::DoNotOptimize(out.data());
        // Grows the value roughly geometrically, 0.125, 0.67125, 1.4196125 and so on, to cover
        // many magnitudes. Starting again above 1e15 keeps it finite however many passes run. The
        // start value 0.125 is an exact tie at two decimals.
        value = value * 1.37 + 0.5;
        if (value > 1e15) value = 0.125;
    }
}
// The second argument only names the case in the output; the third is the format handed to the
// function.
BENCHMARK_CAPTURE(BM_AppendDoubleFormat, G, "G");
BENCHMARK_CAPTURE(BM_AppendDoubleFormat, R, "R");
BENCHMARK_CAPTURE(BM_AppendDoubleFormat, G17, "G17");
BENCHMARK_CAPTURE(BM_AppendDoubleFormat, F2, "F2");
BENCHMARK_CAPTURE(BM_AppendDoubleFormat, E3, "E3");

void BM_AppendFloatDefault(benchmark::State& state) {
    std::string out;
    out.reserve(64);
    float value = 0.1f;
    for (auto _ : state) {
        out.clear();
        platform::text::AppendNumber(out, value, "", Culture::Invariant());
        benchmark::DoNotOptimize(out.data());
        value += 0.37f;
    }
}
BENCHMARK(BM_AppendFloatDefault);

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
        // The alignment -10 pads "physics" on the right to ten columns, so the first pass gives
        // "physics   :3.25ms".
        std::string text = platform::text::Format(inv, "{0,-10}:{1:F2}ms", "physics", value);
        benchmark::DoNotOptimize(text.data());
        value += 0.01;
    }
}
BENCHMARK(BM_Composite);

void BM_ParseDouble(benchmark::State& state) {
    double value = 0;
    for (auto _ : state) {
        // The text has outer spaces, a thousands separator, a fraction and an exponent. Float
        // alone does not admit the separator, hence the added flag. The parsed value is 12.345678.
        platform::text::TryParseDouble(" 1,234.5678e-2 ", value, platform::text::NumberStyles::Float |
                                       platform::text::NumberStyles::AllowThousands, Culture::Invariant());
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ParseDouble);

}  // namespace
