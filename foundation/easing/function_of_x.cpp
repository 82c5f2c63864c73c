/*
 * Evaluates a sum of multiplier times power terms and writes the same terms out as text. Run reads
 * _segments in their current order and leaves them alone, while the description sorts the list it
 * is given, using sortSegmentByPower. Neither calls the other, and Run does not refresh
 * _functionDescriptionString.
 */
#include "foundation/easing/function_of_x.h"

#include <algorithm>

#include "platform/core/types.h"
#include "platform/math/mathf.h"
#include "platform/text/number_format.h"

namespace VexloEngine {

// Overwrites the object's work fields as it goes, so two calls on one object must not overlap.
// Without terms the result is 0.
float FunctionOfX::Run(float forX) {
    returnValue = 0.0f;
    for (x = 0; x < static_cast<std::int32_t>(_segments.size()); ++x) {
        const FunctionSegment& segment = _segments[static_cast<std::size_t>(x)];
        if (segment._doUsePowerFloat) {
            if (segment._powerFloat == 0.0f)
                tempPow = 1.0f;
            else if (segment._powerFloat == 1.0f)
                tempPow = forX;
            else
                tempPow = platform::Mathf::Pow(forX, segment._powerFloat);
        } else {
            // Widened to 64 bits before negating, because the lowest 32-bit power, -2147483648,
            // has no positive 32-bit counterpart.
            const std::int64_t count = segment._powerInt < 0 ? -std::int64_t{segment._powerInt} : segment._powerInt;
            tempPow = 1.0f;
            std::int64_t multiplications = 0;
            for (; multiplications < count; ++multiplications) tempPow *= forX;
            // That same power takes 2147483648 multiplications, one more than y can hold, so the
            // count is capped.
            y = static_cast<std::int32_t>(std::min<std::int64_t>(multiplications, INT32_MAX));
            // With forX = 0 this divides by zero, which gives infinity in IEEE floats.
            if (segment._powerInt < 0) tempPow = 1.0f / tempPow;
        }
        returnValue += segment._multiplier * tempPow;
    }
    return returnValue;
}

int FunctionOfX::sortSegmentByPower(const FunctionSegment& segA, const FunctionSegment& segB) {
    // Both kinds of power are compared as floats, so an integer 2 and a float 2.0 tie.
    const float a = segA.Power();
    const float b = segB.Power();
    if (a > b) return -1;
    if (a < b) return 1;
    return 0;
}

std::string FunctionOfX::MakeFunctionDescriptionString(std::vector<FunctionSegment>& segments) {
    if (segments.empty()) return "0";
    // A stable sort keeps terms of equal power in the order they were authored.
    std::stable_sort(segments.begin(), segments.end(), [](const FunctionSegment& a, const FunctionSegment& b) {
        return sortSegmentByPower(a, b) < 0;
    });
    std::string text;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const FunctionSegment& segment = segments[i];
        const float power = segment.Power();
        // A negative multiplier brings its own minus sign, so only the others need a plus.
        if (i > 0 && segment._multiplier >= 0.0f) text += "+ ";
        // A multiplier of 1 is left out before x but kept for a constant, which would otherwise
        // print nothing.
        if (segment._multiplier != 1.0f || power == 0.0f) platform::text::AppendNumber(text, segment._multiplier);
        if (power != 0.0f) {
            text += 'x';
            if (power != 1.0f) {
                text += '^';
                if (segment._doUsePowerFloat)
                    platform::text::AppendNumber(text, segment._powerFloat);
                else
                    platform::text::AppendNumber(text, segment._powerInt);
            }
        }
        if (i + 1 < segments.size()) text += ' ';
    }
    return text;
}

void FunctionOfX::RegisterType() {
    platform::Types::Record<FunctionSegment>("VexloEngine.FunctionOfX+FunctionSegment")
        .Field("_multiplier", &FunctionSegment::_multiplier)
        .Field("_powerInt", &FunctionSegment::_powerInt)
        .Field("_doUsePowerFloat", &FunctionSegment::_doUsePowerFloat)
        .Field("_powerFloat", &FunctionSegment::_powerFloat);
    // The work fields are left out, as Run never depends on values from an earlier call.
    platform::Types::Record<FunctionOfX>("VexloEngine.FunctionOfX")
        .Field("_segments", &FunctionOfX::_segments)
        .Field("_functionDescriptionString", &FunctionOfX::_functionDescriptionString);
}

}  // namespace VexloEngine
