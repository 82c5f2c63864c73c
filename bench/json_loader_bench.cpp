// Loading JSON text into a JSON tree, beside rapidjson's Document::Parse of the same text (goal:
// at most twice its time at every size), on two kinds of document: a localisation table (long
// texts) and a mixed document shaped like our scene and data files (numbers, nesting, short
// texts). Also writing the localisation tree back to text (goal: under 10 ms).
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include <cstdint>
#include <string>

#include "foundation/json/extensions_json.h"
#include "platform/data/json_writer.h"
#include "platform/text/number_format.h"

namespace {

namespace Extensions = VexloEngine::Extensions;

std::string Number(int64_t value) { return platform::text::ToString(value, {}, platform::text::Culture::Invariant()); }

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
        const std::string number = Number(i);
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

// Written by hand, one-space indents as in content/, so that doubles can carry exponents:
// {"records": [{"id": 17, "name": "Area_17", "level": 3, "price": 1.375e+3, "rate": 2.5e-2,
//   "offset": -0.125, "unlocked": true, "position": [x, y, z],
//   "grid": [[[[1, 2.5e-1], [3, 4]], [[5]]], [[[6, 7]]]]}, ...]}
class MixedText {
public:
    std::string Make(size_t size) {
        _text = "{\n \"records\": [";
        for (int64_t i = 0; _text.size() < size; ++i) {
            _text += i == 0 ? "\n  {" : ",\n  {";
            Field("id"), _text += Number(i);
            Field("name"), _text += "\"Area_" + Number(i) + "\"";
            Field("level"), _text += Number(Next(60));
            Field("price"), Exponent(Next(4) + 1);
            Field("rate"), Exponent(-static_cast<int64_t>(Next(6)) - 1);
            Field("offset"), Plain();
            Field("unlocked"), _text += Next(2) ? "true" : "false";
            Field("position"), _text += "[", Plain(), _text += ", ", Plain(), _text += ", ", Plain(), _text += "]";
            Field("grid");
            _text += "[[[[" + Number(Next(100)) + ", ", Exponent(-1), _text += "], [" + Number(Next(1000)) + ", ";
            _text += Number(Next(10)) + "]], [[" + Number(Next(100000)) + "]]], [[[";
            Plain(), _text += ", " + Number(static_cast<int64_t>(Next(1u << 31)) - (int64_t{1} << 30)) + "]]]]";
            _text += "\n  }";
        }
        _text += "\n ]\n}\n";
        return std::move(_text);
    }

private:
    void Field(const char* name) {
        _text += _text.back() == '{' ? "\n   \"" : ",\n   \"";
        _text += name;
        _text += "\": ";
    }
    // "d.ddde+E": three decimals and an exponent.
    void Exponent(int64_t exponent) {
        _text += Number(Next(9) + 1) + ".";
        platform::text::AppendPaddedInt(_text, Next(1000), 3);
        _text += exponent < 0 ? "e-" : "e+";
        _text += Number(exponent < 0 ? -exponent : exponent);
    }
    // "-12.375": a fraction in eighths, like an authored position.
    void Plain() {
        static const char* const kEighths[] = {"0", "125", "25", "375", "5", "625", "75", "875"};
        if (Next(2)) _text += "-";
        _text += Number(Next(100)) + "." + kEighths[Next(8)];
    }
    uint64_t Next(uint64_t bound) {
        _seed = _seed * 6364136223846793005u + 1442695040888963407u;
        return (_seed >> 33) % bound;
    }

    std::string _text;
    uint64_t _seed = 1;
};

std::string MakeMixedText(size_t size) { return MixedText().Make(size); }

void LoadJson(benchmark::State& state, std::string (*make)(size_t)) {
    const std::string text = make(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        VexloEngine::JsonNodePtr root = Extensions::LoadJson(text);
        if (!root) state.SkipWithError("the text did not load");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The reference: a whole document, built and dropped each time as above.
void RapidJsonDocumentParse(benchmark::State& state, std::string (*make)(size_t)) {
    const std::string text = make(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        if (document.HasParseError()) state.SkipWithError("the text did not load");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Each loader is followed by its reference at the same size, so the pair runs close together.
#define JSON_LOAD_PAIR(document, make, size)                                                   \
    BENCHMARK_CAPTURE(LoadJson, document, make)->Arg(size)->Unit(benchmark::kMicrosecond);   \
    BENCHMARK_CAPTURE(RapidJsonDocumentParse, document, make)->Arg(size)->Unit(benchmark::kMicrosecond)

JSON_LOAD_PAIR(Localisation, MakeLocalisationText, 10 << 10);
JSON_LOAD_PAIR(Localisation, MakeLocalisationText, 1 << 20);
JSON_LOAD_PAIR(Localisation, MakeLocalisationText, 10 << 20);
JSON_LOAD_PAIR(Mixed, MakeMixedText, 10 << 10);
JSON_LOAD_PAIR(Mixed, MakeMixedText, 1 << 20);
JSON_LOAD_PAIR(Mixed, MakeMixedText, 10 << 20);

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
