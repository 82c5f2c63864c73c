// The JSON token reader and the small JSON tree on top of it, over any text.
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/data/json_reader.h"
#include "platform/data/json_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    platform::data::JsonReader reader(text);
    size_t tokens = 0;
    while (reader.Read()) {
        // Every accessor is defined for every token.
        (void)reader.StringValue();
        (void)reader.IntValue();
        (void)reader.LongValue();
        (void)reader.DoubleValue();
        (void)reader.BoolValue();
        if (reader.Depth() < 0 || reader.Depth() > platform::data::JsonReader::MaxDepth + 1) __builtin_trap();
        ++tokens;
    }
    if (reader.HasError() && reader.ErrorOffset() > size) __builtin_trap();

    platform::data::JsonTree tree;
    std::string error;
    const bool parsed = platform::data::JsonTree::Parse(text, tree, error);
    if (parsed == !error.empty()) __builtin_trap();
    return 0;
}
