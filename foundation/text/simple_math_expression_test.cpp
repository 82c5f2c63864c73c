/*
 * Checks the expression class and the parser beneath it from the outside in. Table-driven tests
 * run whole expressions from text to value and compare the exact messages of parse and evaluation
 * errors. Further tests look at the compiled token order, the value stack, custom handlers and the
 * operator lookup. The last two call the parser functions directly and record the callback events.
 * Two helpers serve the expression tests: one builds a variable handler from a map, the other
 * turns an expected exception into its message.
 */
#include "foundation/text/simple_math_expression.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text/culture.h"

namespace VexloEngine {
namespace {

using Options = SimpleMathParser::EParseOptions;

// Answers the given variables; rejects every other name.
SimpleMathExpression::DNamedTokenHandler Variables(std::map<std::string, float> values) {
    // The map is captured by value, so the handler stays usable after the temporary map at the
    // call site is gone.
    return [values](const std::string& name, SimpleMathExpression::IValueStack& stack) {
        auto it = values.find(name);
        // Returning false makes the evaluation throw "Unhandled token: " followed by the name.
        if (it == values.end()) return false;
        stack.PushValues(std::span<const float>(&it->second, 1));
        return true;
    };
}

// The message of the exception of type E that f throws, or "" when it throws none.
template <typename E, typename F>
std::string ThrownMessage(F f) {
    // An exception of a type other than E is not caught here; it escapes and fails the test, so
    // the type is checked along with the message.
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "";
}

// Covers grouping, sign handling, built-ins and implicit multiplication. In "-x^2" the waiting "~"
// outranks "^" and goes out first: x ~ 2 ^, which for x = 2 is (-2)^2 = 4. In "--2" the first
// minus is an operator, because no digit follows it directly, and "-2" is then read as a number,
// so the result is 2.
TEST(SimpleMathExpressionTest, EvaluatesWholeExpressions) {
    struct Case {
        const char* expr;
        Options options;
        std::map<std::string, float> variables;
        float expected;
    };
    const Case cases[] = {
        {"1+2*3", Options::NONE, {}, 7.0f},
        {"(1+2)*3", Options::NONE, {}, 9.0f},
        {"2^3^2", Options::NONE, {}, 512.0f},  // power groups from the right
        {"8/4/2", Options::NONE, {}, 1.0f},
        {"2-3-4", Options::NONE, {}, -5.0f},
        {"-2^2", Options::NONE, {}, 4.0f},  // -2 is a number
        {"-x^2", Options::NONE, {{"x", 2.0f}}, 4.0f},  // negation binds tighter than power
        {"2^-1", Options::NONE, {}, 0.5f},
        {"--2", Options::NONE, {}, 2.0f},
        {"-(1+2)", Options::NONE, {}, -3.0f},
        {"max(1,2)", Options::NONE, {}, 2.0f},
        {"min(4,max(1,3))", Options::NONE, {}, 3.0f},
        {"atan2(1,0)", Options::NONE, {}, static_cast<float>(M_PI / 2)},
        {"int(-2.7)", Options::NONE, {}, -2.0f},
        {"sign(0)", Options::NONE, {}, 1.0f},
        {"abs(-3)+sqrt(16)", Options::NONE, {}, 7.0f},
        {"2x", Options::ALGEBRA, {{"x", 3.0f}}, 6.0f},
        {"2(3)", Options::ALGEBRA, {}, 6.0f},
        {"(2)(3)", Options::ALGEBRA, {}, 6.0f},
        {"x(2)", Options::ALGEBRA, {{"x", 5.0f}}, 10.0f},
        {"xy", Options::ALGEBRA, {{"x", 2.0f}, {"y", 3.0f}}, 6.0f},
        {"width*2", Options::NONE, {{"width", 4.0f}}, 8.0f},
        {"_a+1", Options::NONE, {{"_a", 1.0f}}, 2.0f},
        {"1 + 2", Options::NONE, {}, 3.0f},
        {" 1\t+\n2 ", Options::NONE, {}, 3.0f},  // a space strips every white space
        {"1.5", Options::NONE, {}, 1.5f},
        {"1/0", Options::NONE, {}, INFINITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        SimpleMathExpression expression(c.expr, c.options);
        // Compared exactly, without a tolerance. This works for infinity too, which equals itself.
        EXPECT_EQ(expression.Evaluate(Variables(c.variables)), c.expected);
    }
}

// The upper limit 2147483647 has no exact float form and rounds to 2147483648, hence the expected
// value. The lower limit -2147483648 is a power of two and converts exactly. The square root of -1
// is not-a-number, which becomes 0.
TEST(SimpleMathExpressionTest, IntegerConversionSaturates) {
    EXPECT_EQ(SimpleMathExpression::Evaluate("int(3000000000)", Options::NONE, nullptr), 2147483648.0f);
    EXPECT_EQ(SimpleMathExpression::Evaluate("int(-3000000000)", Options::NONE, nullptr), -2147483648.0f);
    EXPECT_EQ(SimpleMathExpression::Evaluate("int(sqrt(-1))", Options::NONE, nullptr), 0.0f);
}

// German notation writes the decimal separator as a comma, so reading "1.5" by the current culture
// could give another value. The parser passes the invariant culture explicitly.
TEST(SimpleMathExpressionTest, NumbersIgnoreTheCurrentCulture) {
    platform::text::Culture::SetCurrent(platform::text::Culture::Named("de-DE"));
    float result = SimpleMathExpression::Evaluate("1.5*2", Options::NONE, nullptr);
    platform::text::Culture::ResetCurrent();
    EXPECT_EQ(result, 3.0f);
}

// The brackets and the comma leave no tokens of their own.
TEST(SimpleMathExpressionTest, CompilesToReversePolishOrder) {
    SimpleMathExpression expression("max(1,2*3)-x", Options::NONE);
    std::vector<std::string> tokens;
    for (const auto& token : expression.RpnTokens()) tokens.push_back(token._str);
    EXPECT_THAT(tokens, ::testing::ElementsAre("1", "2", "3", "*", "max", "x", "-"));
    // Token 0 is the number 1 and carries its value; token 4 is max, which has none and is looked
    // up by name at evaluation.
    EXPECT_TRUE(expression.RpnTokens()[0]._value.has_value());
    EXPECT_FALSE(expression.RpnTokens()[4]._value.has_value());
}

// Errors arise in two ways. "Failed to parse" means that the parser stopped before the end of the
// text: "2x" stops at x without implicit multiplication, and "atan2()" stops at ")" because an
// operand is expected there. The other messages are thrown from inside the callbacks while parsing
// is still under way, as for the second ")" in "max(1,2))", which finds the operator stack empty.
TEST(SimpleMathExpressionTest, ParseFailuresThrowOnConstruction) {
    struct Case {
        const char* expr;
        Options options;
        const char* message;
    };
    const Case cases[] = {
        {"2x", Options::NONE, "Failed to parse expression: 2x"},
        {"1\t+2", Options::NONE, "Failed to parse expression: 1\t+2"},  // tabs without a space stay
        {"*2", Options::NONE, "Failed to parse expression: *2"},
        {"atan2()", Options::NONE, "Failed to parse expression: atan2()"},
        {"1+#", Options::NONE, "Failed to parse expression: 1+#"},
        {"7%2", Options::NONE, "Unsupported operator \"%\" in expression: 7%2"},
        {"1+2)", Options::NONE, "Unmatched closing parenthesis in expression: 1+2)"},
        {"max(1,2))", Options::NONE, "Unmatched closing parenthesis in expression: max(1,2))"},
        {"1,2", Options::NONE, "Argument separator outside a function call in expression: 1,2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(ThrownMessage<std::invalid_argument>([&] { SimpleMathExpression(c.expr, c.options); }), c.message);
    }
}

// These texts parse but do not reduce to one value. "1+" and "max(1)" lack a second operand, ""
// leaves nothing on the stack, and "(1,2)" leaves two values, since a separator is accepted within
// any open bracket.
TEST(SimpleMathExpressionTest, IncompleteExpressionsFailToEvaluate) {
    for (const char* expr : {"1+", "", "max(1)", "(1,2)"}) {
        SCOPED_TRACE(expr);
        SimpleMathExpression expression(expr, Options::NONE);
        // A start value other than 0 shows that the failing call really writes the result.
        float result = 99.0f;
        EXPECT_FALSE(expression.TryEvaluate(nullptr, result));
        EXPECT_EQ(result, 0.0f);
        EXPECT_EQ(ThrownMessage<std::runtime_error>([&] { expression.Evaluate(nullptr); }),
                  std::string("Failed to evaluate expression: ") + expr);
    }
    float result = 99.0f;
    EXPECT_FALSE(SimpleMathExpression::TryEvaluate("2+", Options::NONE, nullptr, result));
    EXPECT_EQ(result, 0.0f);
}

TEST(SimpleMathExpressionTest, EvaluationErrorsThrow) {
    // An unclosed parenthesis reaches the handler as the name "(".
    EXPECT_EQ(ThrownMessage<std::runtime_error>([] { SimpleMathExpression::Evaluate("(1+2", Options::NONE, nullptr); }),
              "Unhandled token: (");
    EXPECT_EQ(ThrownMessage<std::runtime_error>(
                  [] { SimpleMathExpression::Evaluate("a+b", Options::NONE, Variables({{"a", 1.0f}})); }),
              "Unhandled token: b");
    // A lone minus: negation finds an empty value stack.
    float result = 0.0f;
    // Construction succeeds, as the parser accepts text that ends while an operand is still
    // expected. TryEvaluate then throws instead of returning false, because one-operand built-ins
    // use Pop.
    SimpleMathExpression minus("-", Options::NONE);
    EXPECT_EQ(ThrownMessage<std::runtime_error>([&] { minus.TryEvaluate(nullptr, result); }),
              "Missing operand for \"~\": the value stack is empty");
}

// "3x^2" compiles to 3 x 2 ^ *, so x = 2 gives 3 * 4 = 12.
TEST(SimpleMathExpressionTest, EvaluateForXAnswersOnlyX) {
    EXPECT_EQ(SimpleMathExpression::EvaluateForX("3x^2", 2.0f), 12.0f);
    EXPECT_EQ(SimpleMathExpression::EvaluateForX("X+1", 1.0f), 2.0f);
    SimpleMathExpression expression("x*x-1", Options::ALGEBRA);
    EXPECT_EQ(expression.EvaluateForX(3.0f), 8.0f);
    EXPECT_EQ(expression.EvaluateForX(-2.0f), 3.0f);  // evaluated again from the same tokens
    EXPECT_EQ(ThrownMessage<std::runtime_error>([] { SimpleMathExpression::EvaluateForX("y", 1.0f); }),
              "Unexpected variable: y");
    // With ALGEBRA a single letter before "(" is a variable times a bracket, so f is looked up as
    // a variable and rejected before x is reached.
    EXPECT_EQ(ThrownMessage<std::runtime_error>([] { SimpleMathExpression::EvaluateForX("f(x)", 1.0f); }),
              "Unexpected variable: f");
}

TEST(SimpleMathExpressionTest, HandlerImplementsFurtherFunctions) {
    // hypot(a, b) popped as a pair: the deepest value first.
    auto handler = [](const std::string& name, SimpleMathExpression::IValueStack& stack) {
        if (name != "hypot") return false;
        float ab[2];
        // For hypot(3,4) this stores 3 in ab[0] and 4 in ab[1]; the pushed 5 is then doubled to
        // 10. With fewer than two values it returns false, which the evaluation reports as an
        // unhandled token.
        if (!stack.PopValues(2, ab)) return false;
        const float result[1] = {std::sqrt(ab[0] * ab[0] + ab[1] * ab[1])};
        stack.PushValues(result);
        return true;
    };
    EXPECT_EQ(SimpleMathExpression::Evaluate("hypot(3,4)*2", Options::NONE, handler), 10.0f);
}

TEST(SimpleMathExpressionTest, ValueStackPopsInPushOrderOrNotAtAll) {
    SimpleMathExpression::ValueStack stack(4);
    const float pushed[] = {1.0f, 2.0f, 3.0f};
    stack.PushValues(pushed);
    float out[3] = {};
    EXPECT_FALSE(stack.PopValues(4, out));   // more than the stack holds
    EXPECT_FALSE(stack.PopValues(3, std::span<float>(out, 2)));  // more than the array holds
    // Neither failed pop removed anything.
    EXPECT_EQ(stack.Count(), 3u);
    // Asserted, because the checks below read what this call writes.
    ASSERT_TRUE(stack.PopValues(2, out));
    EXPECT_EQ(out[0], 2.0f);
    EXPECT_EQ(out[1], 3.0f);
    EXPECT_EQ(stack.Count(), 1u);
}

// The expression text is irrelevant here; the object merely gives access to the lookups, which are
// not static because they use its cache.
TEST(SimpleMathExpressionTest, OperatorTableLookups) {
    SimpleMathExpression expression("1", Options::NONE);
    EXPECT_TRUE(expression.IsOperator("^"));
    EXPECT_FALSE(expression.IsOperator("%"));
    EXPECT_EQ(expression.GetOperatorPrecedence("*"), 2);
    EXPECT_EQ(expression.GetOperatorPrecedence("~"), 4);
    EXPECT_FALSE(expression.IsOperatorLeftAssociative("^"));
    EXPECT_TRUE(expression.IsOperatorLeftAssociative("-"));
    // Equal pointers show that the scan and the cache yield the same table entry.
    EXPECT_EQ(expression.FindOperator("/"), expression.FindOperator("/"));
    EXPECT_EQ(ThrownMessage<std::invalid_argument>([&] { expression.GetOperatorPrecedence("%"); }),
              "Unknown operator: %");
}

TEST(SimpleMathParserTest, TokenPrimitives) {
    int32_t length = -1;
    float value = -1.0f;
    // Starts at the minus and stops at the second period, so "-12.5" is taken: 5 characters.
    EXPECT_TRUE(SimpleMathParser::IsNumber("x-12.5.3", 1, length, value));
    EXPECT_EQ(length, 5);
    EXPECT_EQ(value, -12.5f);
    // A sign or a period without a digit is not a number, and length is reset to 0 even though the
    // previous call set it to 5.
    EXPECT_FALSE(SimpleMathParser::IsNumber("-", 0, length, value));
    EXPECT_FALSE(SimpleMathParser::IsNumber("-.", 0, length, value));
    EXPECT_EQ(length, 0);
    // A start index just past the end is refused without reading the text.
    EXPECT_FALSE(SimpleMathParser::IsNumber("1", 1, length, value));
    EXPECT_TRUE(SimpleMathParser::IsNumber(".5", 0, length, value));
    EXPECT_EQ(value, 0.5f);

    int32_t arity = 9;
    // The same character can differ by position: "-" is infix after an operand and prefix before
    // one, while "+" has no prefix form. The 9 above proves that arity is overwritten.
    EXPECT_TRUE(SimpleMathParser::IsOperator("%", 0, true, length, arity));
    EXPECT_EQ(arity, 0);
    EXPECT_FALSE(SimpleMathParser::IsOperator("+", 0, false, length, arity));
    EXPECT_TRUE(SimpleMathParser::IsOperator("-", 0, false, length, arity));
    EXPECT_EQ(arity, -1);

    std::string name;
    bool isFunction = false;
    ASSERT_TRUE(SimpleMathParser::IsName("sin(x)", 0, length, name, isFunction, Options::ALGEBRA));
    EXPECT_EQ(name, "sin");
    EXPECT_TRUE(isFunction);
    // With single-letter variables just the s is taken; the caller reads the rest as further
    // tokens.
    ASSERT_TRUE(SimpleMathParser::IsName("sinx", 0, length, name, isFunction, Options::ALGEBRA));
    EXPECT_EQ(name, "s");
    EXPECT_FALSE(isFunction);
    ASSERT_TRUE(SimpleMathParser::IsName("x(2)", 0, length, name, isFunction, Options::SINGLE_LETTER_VARIABLES));
    EXPECT_TRUE(isFunction);  // without implicit multiplication a one-letter name may be a function
    // A leading underscore is accepted only when names may be longer than one letter.
    EXPECT_FALSE(SimpleMathParser::IsName("_a", 0, length, name, isFunction, Options::ALGEBRA));
    ASSERT_TRUE(SimpleMathParser::IsName("_a1 ", 0, length, name, isFunction, Options::NONE));
    EXPECT_EQ(name, "_a1");
    EXPECT_EQ(length, 3);
}

// Records the callbacks as short strings so that their order can be compared as one list.
TEST(SimpleMathParserTest, ParseReportsWhereItStopped) {
    std::vector<std::string> events;
    int32_t end = -1;
    SimpleMathParser::ParseCallbacks callbacks;
    callbacks.onNumber = [&](std::string_view text, float) { events.push_back("n:" + std::string(text)); };
    callbacks.onOperator = [&](std::string_view op, int32_t arity) {
        events.push_back("o:" + std::string(op) + (arity == -1 ? "prefix" : ""));
    };
    callbacks.onOpenParenthesis = [&](std::optional<std::string_view> fn) {
        events.push_back("(" + std::string(fn.value_or("")));
    };
    callbacks.onCloseParenthesis = [&] { events.push_back(")"); };
    callbacks.onVariable = [&](std::string_view name) { events.push_back("v:" + std::string(name)); };
    callbacks.onSeparator = [&] { events.push_back(","); };
    callbacks.onEnd = [&](int32_t index) { end = index; };

    // The 2 and the x are each followed by an operand, so "*" is reported twice without being in
    // the text. The parser passes on the comma without checking that it belongs to a function;
    // CreateRpn makes that check.
    EXPECT_TRUE(SimpleMathParser::ParseExpression("2x(- y, 1)", callbacks, Options::ALGEBRA));
    EXPECT_THAT(events, ::testing::ElementsAre("n:2", "o:*", "v:x", "o:*", "(", "o:-prefix", "v:y", ",", "n:1", ")"));
    EXPECT_EQ(end, 8);  // in the text without its spaces

    events.clear();
    // An operand is expected at index 3, where ")" stands, and that index is reported. Empty text
    // counts as fully read.
    EXPECT_FALSE(SimpleMathParser::ParseExpression("1+()", callbacks, Options::NONE));
    EXPECT_EQ(end, 3);
    EXPECT_TRUE(SimpleMathParser::ParseExpression("", callbacks, Options::NONE));
    EXPECT_EQ(end, 0);
}

}  // namespace
}  // namespace VexloEngine
