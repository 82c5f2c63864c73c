/*
 * Times the lookup of one two-level key among 2,000 keys with three languages each. The table is
 * built in memory as a node tree and handed to the shared facade once, before timing, so the loop
 * measures nothing but `GetString`.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/json/json_node.h"
#include "platform/testing/world.h"
#include "platform/text/number_format.h"
#include "presentation/localisation/localisation_facade.h"

namespace {

using VexloEngine::JsonNode;
using VexloEngine::Localisation::LocalisationFacade;

// A table of 100 groups of 20 keys, each with three languages.
VexloEngine::JsonNodePtr LargeTable() {
    auto table = JsonNode::MakeObject();
    auto languages = JsonNode::MakeObject();
    languages->Set("list", JsonNode::Make("en|fr|de"));
    table->Set("Languages", languages);
    for (int g = 0; g < 100; ++g) {
        auto group = JsonNode::MakeObject();
        for (int k = 0; k < 20; ++k) {
            auto texts = JsonNode::MakeObject();
            // The number is unique over the whole table: group 73, key 11 gives 73 * 20 + 11 =
            // 1471, so the benchmark's key has the English text "Text 1471".
            const std::string id = platform::text::ToString(g * 20 + k);
            texts->Set("en", JsonNode::Make("Text " + id));
            texts->Set("fr", JsonNode::Make("Texte " + id));
            texts->Set("de", JsonNode::Make("Text " + id + " (de)"));
            group->Set("KEY_" + platform::text::ToString(k), texts);
        }
        table->Set("GROUP_" + platform::text::ToString(g), group);
    }
    auto root = JsonNode::MakeObject();
    root->Set("localisation", table);
    return root;
}

// The text of a two-level key in the current language.
void BM_GetStringTwoLevelKey(benchmark::State& state) {
    platform::testing::World world;
    LocalisationFacade& facade = LocalisationFacade::Instance();
    facade.Initialise(LargeTable());
    const std::string key = "GROUP_73.KEY_11";
    // Checked once before timing, because a failed lookup would also yield a time, but for the
    // wrong path.
    if (!facade.GetString(key)) state.SkipWithError("the key is missing");
    for (auto _ : state) benchmark::DoNotOptimize(facade.GetString(key));
}
BENCHMARK(BM_GetStringTwoLevelKey);

}  // namespace
