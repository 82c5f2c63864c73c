// Tokenising a 1 MB JSON text (goal: at least 200 MB/s).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/data/json_reader.h"
#include "platform/data/json_writer.h"

namespace {

// Records shaped like saved game state: names, integers, doubles, texts, flags, small arrays.
std::string MakeText(size_t size) {
    platform::data::JsonWriter w(true);
    w.WriteArrayStart();
    for (int32_t i = 0; w.Text().size() < size; ++i) {
        w.WriteObjectStart();
        w.WritePropertyName("id");
        w.Write(i);
        w.WritePropertyName("name");
        w.Write("Ticket window area");
        w.WritePropertyName("money");
        w.Write(12345.678 * i);
        w.WritePropertyName("serial");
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
        platform::data::JsonReader reader(text);
        size_t tokens = 0;
        double sum = 0;
        while (reader.Read()) {
            ++tokens;
            sum += reader.DoubleValue();
            benchmark::DoNotOptimize(reader.StringValue().data());
        }
        if (reader.HasError()) state.SkipWithError("the text did not tokenise");
        benchmark::DoNotOptimize(tokens);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonTokens1MB)->Unit(benchmark::kMillisecond);

}  // namespace
