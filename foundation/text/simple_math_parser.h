#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace VexloEngine::SimpleMathParser {

inline constexpr std::string_view LOG_TAG = "[SimpleMathParser] ";

// A set of bits.
enum class EParseOptions : int32_t {
    NONE = 0,
    // Where an operator is expected but a number, a name or "(" follows, a "*" is reported first.
    IMPLICIT_MULTIPLICATION = 1,
    // A name not followed by "(" is one letter long; names may not begin with an underscore.
    SINGLE_LETTER_VARIABLES = 2,
    ALGEBRA = 3,
    PROGRAM = 0,
};

constexpr EParseOptions operator|(EParseOptions a, EParseOptions b) {
    return static_cast<EParseOptions>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr EParseOptions operator&(EParseOptions a, EParseOptions b) {
    return static_cast<EParseOptions>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr bool HasOption(EParseOptions options, EParseOptions option) { return (options & option) == option; }

// A number at start: an optional minus, digits and at most one period, read with the period as
// the decimal mark whatever the culture.
bool IsNumber(std::string_view str, int32_t start, int32_t& length, float& value);
// When an operator is expected: one of % * + - / ^ (arity 0, infix); when an operand is
// expected: only the prefix minus (arity -1).
bool IsOperator(std::string_view str, int32_t start, bool isExpectingInfixOrPostfix, int32_t& length,
                int32_t& arity);
// A name at start; isFunction when "(" follows it.
bool IsName(std::string_view str, int32_t start, int32_t& length, std::string& name, bool& isFunction,
            EParseOptions options);

struct ParseCallbacks {
    std::function<void(std::string_view text, float value)> onNumber;
    std::function<void(std::string_view op, int32_t arity)> onOperator;
    // The function name, or nullopt for a plain "(".
    std::function<void(std::optional<std::string_view> functionName)> onOpenParenthesis;
    std::function<void()> onCloseParenthesis;
    std::function<void(std::string_view name)> onVariable;
    std::function<void()> onSeparator;
    // The index (in the text without its white space) where reading stopped.
    std::function<void(int32_t index)> onEnd;
};

// Walks expr once and reports its tokens; checks only the order of operands and operators.
// True when the whole text was read. A text with a space has all its white space removed first.
bool ParseExpression(std::string_view expr, const ParseCallbacks& callbacks, EParseOptions parseOptions);

}  // namespace VexloEngine::SimpleMathParser
