// Math expressions as typed by people: parsed with the options the first byte chooses, then
// evaluated with every name standing for 2. The documented errors are exceptions: text that does
// not parse, and a one-operand built-in without its operand.
#include <stdexcept>
#include <string>

#include "foundation/text/simple_math_expression.h"
#include "fuzz/fuzz_support.h"

using VexloEngine::SimpleMathExpression;
using VexloEngine::SimpleMathParser::EParseOptions;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input = fuzz::Text(data, size);
    const auto options = static_cast<EParseOptions>(fuzz::TakeByte(input) % 4);
    try {
        const SimpleMathExpression expression{std::string(input), options};
        float result = 0;
        expression.TryEvaluate(
            [](const std::string&, SimpleMathExpression::IValueStack& stack) {
                const float two = 2.0f;
                stack.PushValues({&two, 1});
                return true;
            },
            result);
    } catch (const std::invalid_argument&) {
    } catch (const std::runtime_error&) {
    }
    return 0;
}
