// Loading a 1 MB localisation table into a JSON tree (goal: under 15 ms) and writing the tree
// back to text (goal: under 10 ms). Loading takes at most twice as long as rapidjson's
// Document::Parse of the same text.
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include <string>

#include "foundation/json/extensions_json.h"
#include "platform/data/json_writer.h"
#include "platform/text/number_format.h"

namespace {

namespace Extensions = VexloEngine::Extensions;

// {"localisation": {"Languages": {"list": [...]}, "<Screen>/<Key>": {"en": text, ...}, ...}}
std::string MakeLocalisationText(size_t size) {
    static const char* const kLanguages[] = {"en", "de", "fr", "es", "it", "pt", "ja", "zh"};
    platform::data::JsonWriter w(true);
    w.WriteObjectStart();
    w.WritePropertyName("localisation");
    w.WriteObjectStart();
    w.WritePropertyName("Languages");
    w.WriteObjectStart();
    w.WritePropertyName("list");
    w.WriteArrayStart();
    for (const char* language : kLanguages) w.Write(language);
    w.WriteArrayEnd();
    w.WriteObjectEnd();
    for (int32_t i = 0; w.Text().size() < size; ++i) {
        const std::string number = platform::text::ToString(i, {}, platform::text::Culture::Invariant());
        w.WritePropertyName("Screens/Station/Upgrade_" + number);
        w.WriteObjectStart();
        for (const char* language : kLanguages) {
            w.WritePropertyName(language);
            w.Write("Upgrade the ticket window to level " + number + " (" + language + ")");
        }
        w.WriteObjectEnd();
    }
    w.WriteObjectEnd();
    w.WriteObjectEnd();
    return w.Text();
}

void BM_LoadJsonLocalisation1MB(benchmark::State& state) {
    const std::string text = MakeLocalisationText(1 << 20);
    for (auto _ : state) {
        VexloEngine::JsonNodePtr root = Extensions::LoadJson(text);
        if (!root) state.SkipWithError("the text did not load");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LoadJsonLocalisation1MB)->Unit(benchmark::kMillisecond);

// The reference: a whole document, built and dropped each time as above.
void BM_RapidJsonDocumentParse1MB(benchmark::State& state) {
    const std::string text = MakeLocalisationText(1 << 20);
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        if (document.HasParseError()) state.SkipWithError("the text did not load");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_RapidJsonDocumentParse1MB)->Unit(benchmark::kMillisecond);

void BM_WriteJsonDataLocalisation1MB(benchmark::State& state) {
    const VexloEngine::JsonNodePtr root = Extensions::LoadJson(MakeLocalisationText(1 << 20));
    for (auto _ : state) {
        platform::data::JsonWriter writer;
        const bool written = Extensions::WriteJsonData(writer, root, nullptr);
        if (!written) state.SkipWithError("the tree was not written");
        benchmark::DoNotOptimize(writer.Text().data());
    }
}
BENCHMARK(BM_WriteJsonDataLocalisation1MB)->Unit(benchmark::kMillisecond);

}  // namespace
