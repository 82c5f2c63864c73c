#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace VexloEngine {

// A function of x authored as a sum of terms multiplier × x^power.
class FunctionOfX {
public:
    class FunctionSegment {
    public:
        float _multiplier = 0.0f;
        std::int32_t _powerInt = 0;
        // Use _powerFloat instead of _powerInt.
        bool _doUsePowerFloat = false;
        float _powerFloat = 0.0f;

        float Power() const { return _doUsePowerFloat ? _powerFloat : static_cast<float>(_powerInt); }
    };

    FunctionOfX() = default;

    // The sum of the terms at forX. An integer power multiplies forX by itself that many times;
    // a negative one gives the reciprocal of that.
    float Run(float forX);

    // "3x^2 -2x + 1"; "0" without terms. Sorts the terms, highest power first.
    static std::string MakeFunctionDescriptionString(std::vector<FunctionSegment>& segments);
    // Negative when segA has the higher power (it comes first), 0 for equal powers.
    static int sortSegmentByPower(const FunctionSegment& segA, const FunctionSegment& segB);

    static void RegisterType();

    std::vector<FunctionSegment> _segments;
    // The description the editor shows.
    std::string _functionDescriptionString;

private:
    // Work fields of the last evaluation: the sum, the last power, the next term's index and the
    // multiplication count of an integer power.
    float returnValue = 0.0f;
    float tempPow = 0.0f;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

}  // namespace VexloEngine
