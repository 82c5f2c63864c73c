#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/simple_math_parser.h"

namespace VexloEngine {

// An arithmetic expression over floats ("2*x^2 - max(a, 3)"), compiled once into reverse Polish
// order (shunting-yard) and evaluated as often as wanted. Names that are not built in are
// answered by a caller-supplied handler working on the value stack. Trigonometry is in radians.
// Parse errors throw std::invalid_argument, evaluation errors std::runtime_error.
class SimpleMathExpression {
public:
    static constexpr std::string_view LOG_TAG = "[SimpleMathExpression] ";
    // Open parentheses and function entries on the operator stack; they stop every popping loop.
    static constexpr int32_t OPERATOR_PRECEDENCE_OPEN_BRACKET = 10;

    struct Operator {
        std::string _str;
        int32_t _prec = 0;
        bool _left = false;  // left-associative
    };

    struct RpnToken {
        std::string _str;
        std::optional<float> _value;  // numbers only
    };

    class IValueStack {
    public:
        virtual ~IValueStack() = default;
        // Pushes values[0], values[1], ... in that order.
        virtual void PushValues(std::span<const float> values) = 0;
        // Pops popCount values into values[0 .. popCount - 1], the top last; false (and nothing
        // popped) when the stack or the array is too small.
        virtual bool PopValues(int32_t popCount, std::span<float> values) = 0;
    };

    class ValueStack : public IValueStack {
    public:
        explicit ValueStack(size_t capacity) { _values.reserve(capacity); }
        void PushValues(std::span<const float> values) override;
        bool PopValues(int32_t popCount, std::span<float> values) override;
        void Push(float value) { _values.push_back(value); }
        // Throws std::runtime_error naming the token that needed the value when the stack is empty.
        float Pop(std::string_view token);
        size_t Count() const { return _values.size(); }

    private:
        std::vector<float> _values;
    };

    // Pops what it needs, pushes its result and answers true; false rejects the name.
    using DNamedTokenHandler = std::function<bool(const std::string& name, IValueStack& valueStack)>;

    // Throws std::invalid_argument when the expression does not parse.
    SimpleMathExpression(std::string expr, SimpleMathParser::EParseOptions parseOptions);

    // False (result 0) when a two-operand built-in lacks operands or more than one value is
    // left; a one-operand built-in without its operand, or a name the handler rejects, throws
    // std::runtime_error.
    bool TryEvaluate(const DNamedTokenHandler& namedTokenHandler, float& result) const;
    float Evaluate(const DNamedTokenHandler& namedTokenHandler) const;
    // Answers the names "x" and "X" with x; any other name throws "Unexpected variable: ".
    float EvaluateForX(float x) const;

    static bool TryEvaluate(std::string expr, SimpleMathParser::EParseOptions parseOptions,
                            const DNamedTokenHandler& namedTokenHandler, float& result);
    static float Evaluate(std::string expr, SimpleMathParser::EParseOptions parseOptions,
                          const DNamedTokenHandler& namedTokenHandler);
    // Compiled with ALGEBRA.
    static float EvaluateForX(std::string expr, float x);

    // The table entry, or null.
    const Operator* FindOperator(std::string_view opStr);
    bool IsOperator(std::string_view token) { return FindOperator(token) != nullptr; }
    // Throw std::invalid_argument for a text that is not an operator.
    int32_t GetOperatorPrecedence(std::string_view op) { return RequireOperator(op)._prec; }
    bool IsOperatorLeftAssociative(std::string_view op) { return RequireOperator(op)._left; }

    const std::string& Expression() const { return _expr; }
    const std::vector<RpnToken>& RpnTokens() const { return _rpnTokens; }

private:
    static const std::array<Operator, 6>& _sOperators();
    const Operator& RequireOperator(std::string_view op);
    void CreateRpn();
    bool EvaluateRpn(const DNamedTokenHandler& namedTokenHandler, float& result) const;

    std::string _expr;
    SimpleMathParser::EParseOptions _parseOptions;
    std::vector<RpnToken> _rpnTokens;
    std::string _cachedOpStr;
    const Operator* _cachedOp = nullptr;
};

}  // namespace VexloEngine
