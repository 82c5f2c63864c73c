// Tokenising a 1 MB JSON text (goal: at least 200 MB/s, and at least 0.8 times the throughput
// of rapidjson's SAX reader with the settings the token reader had when it ran on it).
#include <benchmark/benchmark.h>

#include <rapidjson/reader.h>

#include <string>
#include <vector>

#include "platform/data/json_reader.h"
#include "platform/data/json_writer.h"

namespace {

// Records shaped like saved game state: names, integers, doubles, texts, flags, small arrays.
std::string MakeText(size_t size) {
    platform::data::JsonWriter w(true);
    w.WriteArrayStart();
    // The size is tested between records, so the text overshoots `size` by up to one record and
    // the closing bracket. The benchmarks therefore report `text.size()`, not the nominal 1 MB.
    for (int32_t i = 0; w.Text().size() < size; ++i) {
        w.WriteObjectStart();
        w.WritePropertyName("id");
        w.Write(i);
        w.WritePropertyName("name");
        w.Write("Ticket window area");
        w.WritePropertyName("money");
        w.Write(12345.678 * i);
        w.WritePropertyName("serial");
        // 5,000,000,000 does not fit in 32 bits, so this value makes a reader take its 64-bit
        // integer path, unlike the small numbers in "id" and "levels".
        w.Write(int64_t{5000000000} + i);
        w.WritePropertyName("unlocked");
        w.Write(i % 2 == 0);
        w.WritePropertyName("levels");
        w.WriteArrayStart();
        for (int32_t level = 0; level < 5; ++level) w.Write(level * i);
        w.WriteArrayEnd();
        w.WritePropertyName("note");
        w.WriteNull();
        w.WriteObjectEnd();
    }
    w.WriteArrayEnd();
    return w.Text();
}

void BM_JsonTokens1MB(benchmark::State& state) {
    const std::string text = MakeText(1 << 20);
    for (auto _ : state) {
        // A reader is used up by one pass over the text, so each iteration makes a new one.
        platform::data::JsonReader reader(text);
        size_t tokens = 0;
        double sum = 0;
        while (reader.Read()) {
            ++tokens;
            // Number and string are asked for on every token without looking at its kind, so the
            // loop relies on both accessors accepting any token. The sum keeps the conversions
            // from being optimised away.
            sum += reader.DoubleValue();
            benchmark::DoNotOptimize(reader.StringValue().data());
        }
        // A false `Read` ends the loop, so an error is looked for afterwards; otherwise a text
        // that broke off early would be credited with bytes that were not read.
        if (reader.HasError()) state.SkipWithError("the text did not tokenise");
        benchmark::DoNotOptimize(tokens);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonTokens1MB)->Unit(benchmark::kMillisecond);

// The reference: counts the tokens and sums the numbers, as the loop above does.
struct CountingHandler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, CountingHandler> {
    size_t tokens = 0;
    double sum = 0;
    // Returning false from a handler method would make the parser stop with an error.
    bool Default() {
        ++tokens;
        return true;
    }
    bool Int(int value) { return Number(value); }
    // rapidjson reports non-negative integers as unsigned, so "id" arrives here and "serial" in
    // `Uint64`; the signed methods serve negative numbers, which `MakeText` does not write.
    bool Uint(unsigned value) { return Number(value); }
    bool Int64(int64_t value) { return Number(static_cast<double>(value)); }
    bool Uint64(uint64_t value) { return Number(static_cast<double>(value)); }
    bool Double(double value) { return Number(value); }
    bool Number(double value) {
        sum += value;
        return Default();
    }
    bool String(const char* text, rapidjson::SizeType, bool) {
        benchmark::DoNotOptimize(text);
        return Default();
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return String(text, length, copy); }
    bool EndObject(rapidjson::SizeType) { return Default(); }
    bool EndArray(rapidjson::SizeType) { return Default(); }
};

// In situ (on a copy of the text), iterative, with comments and exact numbers.
void BM_RapidJsonSaxSameSettings1MB(benchmark::State& state) {
    constexpr unsigned flags = rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag |
                               rapidjson::kParseCommentsFlag | rapidjson::kParseFullPrecisionFlag;
    const std::string text = MakeText(1 << 20);
    // One char more than the text, for the terminating null: the in-situ stream has no length and
    // stops there.
    std::vector<char> buffer(text.size() + 1);
    for (auto _ : state) {
        // In-situ parsing writes decoded strings over its input, so the buffer must be refilled
        // before each pass. The copy is inside the timed part.
        std::copy(text.begin(), text.end(), buffer.begin());
        buffer.back() = '\0';
        rapidjson::InsituStringStream stream(buffer.data());
        CountingHandler handler;
        rapidjson::Reader reader;
        if (reader.Parse<flags>(stream, handler).IsError()) state.SkipWithError("the text did not tokenise");
        benchmark::DoNotOptimize(handler.tokens);
        benchmark::DoNotOptimize(handler.sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_RapidJsonSaxSameSettings1MB)->Unit(benchmark::kMillisecond);

// By default rapidjson leaves its input untouched, so one constant text serves all iterations
// without a copy.
void BM_RapidJsonSaxDefaults1MB(benchmark::State& state) {
    const std::string text = MakeText(1 << 20);
    for (auto _ : state) {
        rapidjson::StringStream stream(text.c_str());
        CountingHandler handler;
        rapidjson::Reader reader;
        if (reader.Parse(stream, handler).IsError()) state.SkipWithError("the text did not tokenise");
        benchmark::DoNotOptimize(handler.tokens);
        benchmark::DoNotOptimize(handler.sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_RapidJsonSaxDefaults1MB)->Unit(benchmark::kMillisecond);

}  // namespace
