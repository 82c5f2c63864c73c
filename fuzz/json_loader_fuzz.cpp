// The framework's JSON loader: text to node tree, and the tree written back and read again.
#include <string>

#include "foundation/json/extensions_json.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SharedWorld();
    const VexloEngine::JsonNodePtr node = VexloEngine::Extensions::LoadJson(fuzz::Text(data, size));
    if (!node) return 0;
    const std::string written = VexloEngine::Extensions::SafeToJson(node, [](const std::string&) {});
    (void)VexloEngine::Extensions::PrettyPrint(node);
    if (!written.empty()) (void)VexloEngine::Extensions::LoadJson(written);
    return 0;
}
