/*
 * Scans the text from left to right and reports tokens through callbacks, building no tree and
 * leaving bracket matching to the receiver. The scan alternates between two states, expecting an
 * operand or expecting what may follow one, and the state decides how a character such as "-" is
 * read. The token functions work on a position in the text and hand back a length, by which the
 * loop advances. String views passed to the callbacks point into local buffers, so a receiver must
 * copy what it wants to keep.
 */
#include "foundation/text/simple_math_parser.h"

#include <cstdint>

#include "platform/text/number_parse.h"

namespace VexloEngine::SimpleMathParser {

namespace {

// Plain range tests keep these checks independent of the locale, and bytes outside ASCII match
// none of them.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool InRange(std::string_view str, int32_t index) { return index >= 0 && static_cast<size_t>(index) < str.size(); }

// Unset callbacks are skipped, so a receiver fills in just those it needs.
template <typename F>
void Call(const F& callback, auto&&... args) {
    if (callback) callback(args...);
}

}  // namespace

// Takes an optional minus, digits and at most one period. An exponent is not read: "1e5" gives
// length 1.
bool IsNumber(std::string_view str, int32_t start, int32_t& length, float& value) {
    length = 0;
    value = 0.0f;
    if (!InRange(str, start)) return false;
    int32_t i = start;
    if (str[static_cast<size_t>(i)] == '-') {
        ++i;
        if (!InRange(str, i)) return false;
    }
    bool hasDigit = false;
    bool hasPeriod = false;
    for (; InRange(str, i); ++i) {
        char c = str[static_cast<size_t>(i)];
        if (IsDigit(c)) hasDigit = true;
        else if (c == '.' && !hasPeriod) hasPeriod = true;
        else break;
    }
    if (!hasDigit) return false;
    length = i - start;
    return platform::text::TryParseFloat(str.substr(static_cast<size_t>(start), static_cast<size_t>(length)), value,
                                         platform::text::NumberStyles::Float, platform::text::Culture::Invariant());
}

// Arity is 0 for an infix operator and -1 for the prefix minus. Whether an operator is supported
// is left to the receiver.
bool IsOperator(std::string_view str, int32_t start, bool isExpectingInfixOrPostfix, int32_t& length,
                int32_t& arity) {
    length = 0;
    arity = 0;
    if (!InRange(str, start)) return false;
    char c = str[static_cast<size_t>(start)];
    if (isExpectingInfixOrPostfix) {
        if (std::string_view("%*+-/^").find(c) == std::string_view::npos) return false;
        length = 1;
        return true;
    }
    if (c != '-') return false;
    length = 1;
    arity = -1;
    return true;
}

bool IsName(std::string_view str, int32_t start, int32_t& length, std::string& name, bool& isFunction,
            EParseOptions options) {
    length = 0;
    name.clear();
    isFunction = false;
    if (!InRange(str, start)) return false;
    bool singleLetters = HasOption(options, EParseOptions::SINGLE_LETTER_VARIABLES);
    char first = str[static_cast<size_t>(start)];
    if (!IsLetter(first) && !(first == '_' && !singleLetters)) return false;
    int32_t end = start + 1;
    // The whole run is scanned even for single-letter variables, because the character after it
    // decides whether this is a function.
    while (InRange(str, end)) {
        char c = str[static_cast<size_t>(end)];
        if (c != '_' && !IsDigit(c) && !IsLetter(c)) break;
        ++end;
    }
    isFunction = InRange(str, end) && str[static_cast<size_t>(end)] == '(';
    int32_t taken = end - start;
    // A longer name before "(" stays whole, so "xy(2)" calls xy, while "x2" is cut to x and the 2
    // follows as a factor.
    if (singleLetters) {
        // x(2) multiplies when multiplication may be implicit; sinx is s, then more tokens.
        if (taken == 1 && isFunction && HasOption(options, EParseOptions::IMPLICIT_MULTIPLICATION)) isFunction = false;
        else if (taken > 1 && !isFunction) taken = 1;
    }
    length = taken;
    name.assign(str.substr(static_cast<size_t>(start), static_cast<size_t>(taken)));
    return true;
}

bool ParseExpression(std::string_view expr, const ParseCallbacks& callbacks, EParseOptions parseOptions) {
    std::string text(expr);
    // Without a space, tabs and line breaks stay in the text and stop the scan.
    if (text.find(' ') != std::string::npos) std::erase_if(text, IsWhitespace);
    // Positions are int32_t, so a longer text could not be indexed.
    if (text.size() > static_cast<size_t>(INT32_MAX)) {
        Call(callbacks.onEnd, 0);
        return false;
    }
    const int32_t size = static_cast<int32_t>(text.size());
    const bool implicitMultiplication = HasOption(parseOptions, EParseOptions::IMPLICIT_MULTIPLICATION);

    int32_t index = 0;
    // True at the start and after an operator, a separator or an opening bracket; false after a
    // number, a variable or a closing bracket.
    bool expectingOperand = true;
    std::string name;
    while (index < size) {
        char c = text[static_cast<size_t>(index)];
        int32_t length = 0;
        int32_t arity = 0;
        float value = 0.0f;
        bool isFunction = false;
        if (expectingOperand) {
            // Numbers are tried before the prefix minus, so "-2" is one number. In "1-2" the minus
            // comes up in the other state and is an operator.
            if (IsNumber(text, index, length, value)) {
                Call(callbacks.onNumber, std::string_view(text).substr(static_cast<size_t>(index),
                                                                       static_cast<size_t>(length)),
                     value);
                expectingOperand = false;
                index += length;
            } else if (IsName(text, index, length, name, isFunction, parseOptions)) {
                if (isFunction) {
                    Call(callbacks.onOpenParenthesis, std::optional<std::string_view>(name));
                    // The extra 1 skips the "(" already reported with the name. An operand is
                    // still expected, so "f()" stops at the ")".
                    index += length + 1;
                } else {
                    Call(callbacks.onVariable, std::string_view(name));
                    expectingOperand = false;
                    index += length;
                }
            } else if (c == '(') {
                Call(callbacks.onOpenParenthesis, std::optional<std::string_view>());
                ++index;
            } else if (IsOperator(text, index, false, length, arity)) {
                Call(callbacks.onOperator, std::string_view(text).substr(static_cast<size_t>(index), 1), arity);
                ++index;
            } else {
                break;
            }
        } else {
            if (IsOperator(text, index, true, length, arity)) {
                Call(callbacks.onOperator, std::string_view(text).substr(static_cast<size_t>(index), 1), arity);
                expectingOperand = true;
                ++index;
            } else if (c == ')') {
                Call(callbacks.onCloseParenthesis);
                ++index;
            } else if (c == ',') {
                Call(callbacks.onSeparator);
                expectingOperand = true;
                ++index;
            } else if (implicitMultiplication && (IsNumber(text, index, length, value) ||
                                                  IsName(text, index, length, name, isFunction, parseOptions) ||
                                                  c == '(')) {
                // Read the same characters again, as an operand.
                Call(callbacks.onOperator, std::string_view("*"), 0);
                // The index stays put. The tests that led here are repeated in the operand state
                // and succeed there, so the next pass does advance.
                expectingOperand = true;
            } else {
                break;
            }
        }
    }
    // Reported on success and failure alike; on failure it is the position of the first character
    // that did not fit, counted after white space was removed.
    Call(callbacks.onEnd, index);
    // Reaching the end is enough: "1+" returns true although its last operand is absent.
    return index >= size;
}

}  // namespace VexloEngine::SimpleMathParser
