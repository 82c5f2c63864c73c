/*
 * Turns infix text into a flat token list once, at construction, and then runs that list on a
 * fresh value stack for every evaluation. The parser drives the first step through callbacks:
 * numbers and variables go straight to the output, while operators and brackets wait on a local
 * operator stack until precedence releases them. Evaluation reads the finished list without
 * changing the object, so one expression can be evaluated repeatedly with different handlers. The
 * operator lookup, in contrast, updates a one-entry cache and is therefore not const.
 */
#include "foundation/text/simple_math_expression.h"

#include <stdexcept>

#include "platform/math/mathf.h"
#include "platform/text/convert.h"

namespace VexloEngine {

using platform::Mathf;
using SimpleMathParser::EParseOptions;

namespace {

using UnaryFn = float (*)(float);
using BinaryFn = float (*)(float, float);

struct UnaryBuiltIn {
    std::string_view name;
    UnaryFn fn;
};
struct BinaryBuiltIn {
    std::string_view name;
    BinaryFn fn;
};

// Names are matched exactly, including case. "~" is the token that CreateRpn writes for a prefix
// minus; the parser does not accept it as input.
constexpr UnaryBuiltIn kUnaryBuiltIns[] = {
    {"~", [](float a) { return -a; }},
    {"abs", [](float a) { return Mathf::Abs(a); }},
    {"sign", [](float a) { return Mathf::Sign(a); }},
    {"sqrt", [](float a) { return Mathf::Sqrt(a); }},
    // Saturates outside the 32-bit range; not-a-number gives 0.
    {"int", [](float a) { return static_cast<float>(platform::text::SaturateCast<int32_t>(a)); }},
    {"sin", [](float a) { return Mathf::Sin(a); }},
    {"cos", [](float a) { return Mathf::Cos(a); }},
    {"tan", [](float a) { return Mathf::Tan(a); }},
    {"asin", [](float a) { return Mathf::Asin(a); }},
    {"acos", [](float a) { return Mathf::Acos(a); }},
    {"atan", [](float a) { return Mathf::Atan(a); }},
};

// The left operand is a, so 2-3 calls "-" with a = 2 and b = 3. When a comparison in min or max
// involves not-a-number it is false and b is returned: min(NaN, 3) is 3, but min(3, NaN) is NaN.
constexpr BinaryBuiltIn kBinaryBuiltIns[] = {
    {"+", [](float a, float b) { return a + b; }},
    {"-", [](float a, float b) { return a - b; }},
    {"*", [](float a, float b) { return a * b; }},
    {"/", [](float a, float b) { return a / b; }},
    {"^", [](float a, float b) { return Mathf::Pow(a, b); }},
    {"min", [](float a, float b) { return a < b ? a : b; }},
    {"max", [](float a, float b) { return a > b ? a : b; }},
    {"atan2", [](float a, float b) { return Mathf::Atan2(a, b); }},
};

template <typename T, size_t N>
const T* FindBuiltIn(const T (&table)[N], std::string_view name) {
    for (const T& entry : table)
        if (entry.name == name) return &entry;
    return nullptr;
}

}  // namespace

void SimpleMathExpression::ValueStack::PushValues(std::span<const float> values) {
    _values.insert(_values.end(), values.begin(), values.end());
}

// Both sizes are checked before anything is copied, so a false result leaves the stack and the
// array as they were.
bool SimpleMathExpression::ValueStack::PopValues(int32_t popCount, std::span<float> values) {
    if (popCount < 0 || static_cast<size_t>(popCount) > _values.size() || static_cast<size_t>(popCount) > values.size())
        return false;
    // With 1, 2, 3 on the stack and popCount 2, first is 1: the values 2, 3 are copied out in push
    // order and 1 stays.
    size_t first = _values.size() - static_cast<size_t>(popCount);
    std::copy(_values.begin() + static_cast<std::ptrdiff_t>(first), _values.end(), values.begin());
    _values.resize(first);
    return true;
}

float SimpleMathExpression::ValueStack::Pop(std::string_view token) {
    if (_values.empty())
        throw std::runtime_error("Missing operand for \"" + std::string(token) + "\": the value stack is empty");
    float value = _values.back();
    _values.pop_back();
    return value;
}

// A higher number binds tighter. The table is a function-local static, so pointers to its entries
// stay valid for the rest of the program, also in copies of an expression that carry the cached
// pointer along.
const std::array<SimpleMathExpression::Operator, 6>& SimpleMathExpression::_sOperators() {
    static const std::array<Operator, 6> operators{{
        {"+", 1, true},
        {"-", 1, true},
        {"*", 2, true},
        {"/", 2, true},
        {"^", 3, false},
        {"~", 4, false},
    }};
    return operators;
}

SimpleMathExpression::SimpleMathExpression(std::string expr, EParseOptions parseOptions)
    : _expr(std::move(expr)), _parseOptions(parseOptions) {
    CreateRpn();
}

// Remembers the last hit, so asking for the same operator again skips the scan. A miss leaves the
// cache alone and returns null.
const SimpleMathExpression::Operator* SimpleMathExpression::FindOperator(std::string_view opStr) {
    if (_cachedOp != nullptr && _cachedOpStr == opStr) return _cachedOp;
    for (const Operator& op : _sOperators()) {
        if (op._str == opStr) {
            _cachedOpStr = op._str;
            _cachedOp = &op;
            return &op;
        }
    }
    return nullptr;
}

const SimpleMathExpression::Operator& SimpleMathExpression::RequireOperator(std::string_view op) {
    const Operator* found = FindOperator(op);
    if (found == nullptr) throw std::invalid_argument("Unknown operator: " + std::string(op));
    return *found;
}

// Shunting-yard. For "max(1,2*3)-x" the entry max waits on the stack while 1, 2 and 3 go out; the
// closing bracket releases "*" and then max, and the final loop releases "-", giving 1 2 3 * max x
// -.
void SimpleMathExpression::CreateRpn() {
    _rpnTokens.clear();
    std::vector<Operator> stack;
    auto popToOutput = [&] {
        _rpnTokens.push_back({std::move(stack.back()._str), std::nullopt});
        stack.pop_back();
    };
    // Leaves the bracket entry itself on the stack. An empty stack afterwards means that no
    // bracket was open, which is what the separator and closing callbacks test for.
    auto popToOpenBracket = [&] {
        while (!stack.empty() && stack.back()._prec != OPERATOR_PRECEDENCE_OPEN_BRACKET) popToOutput();
    };

    SimpleMathParser::ParseCallbacks callbacks;
    callbacks.onNumber = [&](std::string_view text, float value) { _rpnTokens.push_back({std::string(text), value}); };
    callbacks.onVariable = [&](std::string_view name) { _rpnTokens.push_back({std::string(name), std::nullopt}); };
    callbacks.onOpenParenthesis = [&](std::optional<std::string_view> functionName) {
        // A function name and its bracket share one entry, so closing the bracket also finds the
        // function to emit.
        stack.push_back({functionName ? std::string(*functionName) : std::string("("), OPERATOR_PRECEDENCE_OPEN_BRACKET,
                         false});
    };
    callbacks.onOperator = [&](std::string_view text, int32_t arity) {
        // In "2^-x" the waiting "^" must stay on the stack, because its right operand has not been
        // written yet; the result is 2 x ~ ^.
        if (arity == -1) {
            // The prefix minus binds tighter than anything and pops nothing.
            stack.push_back(RequireOperator("~"));
            return;
        }
        // The parser also reports "%", which has no table entry and ends up here as an error.
        const Operator* op = FindOperator(text);
        if (op == nullptr)
            throw std::invalid_argument("Unsupported operator \"" + std::string(text) + "\" in expression: " + _expr);
        // The bracket test has to be explicit: its precedence of 10 exceeds that of the operators
        // and would otherwise let them pop through it. On equal precedence "/" pops, so 8/4/2
        // becomes 8 4 / 2 / = 1, whereas "^" waits, so 2^3^2 becomes 2 3 2 ^ ^ = 512.
        while (!stack.empty() && stack.back()._prec != OPERATOR_PRECEDENCE_OPEN_BRACKET &&
               (stack.back()._prec > op->_prec || (stack.back()._prec == op->_prec && stack.back()._left)))
            popToOutput();
        stack.push_back(*op);
    };
    callbacks.onSeparator = [&] {
        popToOpenBracket();
        if (stack.empty())
            throw std::invalid_argument("Argument separator outside a function call in expression: " + _expr);
    };
    callbacks.onCloseParenthesis = [&] {
        popToOpenBracket();
        if (stack.empty()) throw std::invalid_argument("Unmatched closing parenthesis in expression: " + _expr);
        Operator open = std::move(stack.back());
        stack.pop_back();
        // A plain bracket leaves no token. A function follows its arguments, and their number is
        // not recorded, so a wrong count shows up at evaluation.
        if (open._str != "(") _rpnTokens.push_back({std::move(open._str), std::nullopt});
    };

    if (!SimpleMathParser::ParseExpression(_expr, callbacks, _parseOptions))
        throw std::invalid_argument("Failed to parse expression: " + _expr);
    // An unclosed "(" stays a token of its own, which no evaluation knows.
    while (!stack.empty()) popToOutput();
}

// Built-in names are tried before the handler, so a handler cannot redefine them. When an
// exception leaves this method, result has not been written.
bool SimpleMathExpression::EvaluateRpn(const DNamedTokenHandler& namedTokenHandler, float& result) const {
    // Numbers and built-ins push at most one value per token, so this capacity suffices for them;
    // a handler that pushes more makes the vector grow.
    ValueStack stack(_rpnTokens.size());
    std::array<float, 2> operands{};
    for (const RpnToken& token : _rpnTokens) {
        if (token._value) {
            stack.Push(*token._value);
        } else if (const UnaryBuiltIn* unary = FindBuiltIn(kUnaryBuiltIns, token._str)) {
            stack.Push(unary->fn(stack.Pop(token._str)));
        } else if (const BinaryBuiltIn* binary = FindBuiltIn(kBinaryBuiltIns, token._str)) {
            if (!stack.PopValues(2, operands)) {
                result = 0.0f;
                return false;
            }
            stack.Push(binary->fn(operands[0], operands[1]));
        } else if (!namedTokenHandler || !namedTokenHandler(token._str, stack)) {
            throw std::runtime_error("Unhandled token: " + token._str);
        }
    }
    // An empty expression leaves no value and "(1,2)" leaves two; both are reported as false.
    if (stack.Count() != 1) {
        result = 0.0f;
        return false;
    }
    result = stack.Pop("");
    return true;
}

bool SimpleMathExpression::TryEvaluate(const DNamedTokenHandler& namedTokenHandler, float& result) const {
    return EvaluateRpn(namedTokenHandler, result);
}

float SimpleMathExpression::Evaluate(const DNamedTokenHandler& namedTokenHandler) const {
    float result = 0.0f;
    if (!EvaluateRpn(namedTokenHandler, result)) throw std::runtime_error("Failed to evaluate expression: " + _expr);
    return result;
}

float SimpleMathExpression::EvaluateForX(float x) const {
    return Evaluate([x](const std::string& name, IValueStack& valueStack) {
        // Throwing here instead of returning false replaces the general "Unhandled token" message
        // with one that names the variable.
        if (name != "x" && name != "X") throw std::runtime_error("Unexpected variable: " + name);
        valueStack.PushValues(std::span<const float>(&x, 1));
        return true;
    });
}

// A parse error still throws std::invalid_argument, because the temporary is constructed before
// evaluation starts.
bool SimpleMathExpression::TryEvaluate(std::string expr, EParseOptions parseOptions,
                                       const DNamedTokenHandler& namedTokenHandler, float& result) {
    return SimpleMathExpression(std::move(expr), parseOptions).TryEvaluate(namedTokenHandler, result);
}

float SimpleMathExpression::Evaluate(std::string expr, EParseOptions parseOptions,
                                     const DNamedTokenHandler& namedTokenHandler) {
    return SimpleMathExpression(std::move(expr), parseOptions).Evaluate(namedTokenHandler);
}

float SimpleMathExpression::EvaluateForX(std::string expr, float x) {
    return SimpleMathExpression(std::move(expr), EParseOptions::ALGEBRA).EvaluateForX(x);
}

}  // namespace VexloEngine
