/*
 * Holds general game helpers: shortening large numbers for display, a resettable low-memory
 * switch, space removal and approximate comparison.
 */
#include "foundation/core/global_defines.h"

#include <cmath>

#include "platform/core/runtime.h"
#include "platform/text/number_format.h"

namespace GameDefines {

namespace {
// 1000^1 .. 1000^20, each the double nearest the exact power: limits grown by repeated
// multiplication drift off the exact powers and put 1e33 or 1e60 on the wrong step.
constexpr std::array<double, 20> kPowersOf1000{1e3,  1e6,  1e9,  1e12, 1e15, 1e18, 1e21, 1e24, 1e27, 1e30,
                                               1e33, 1e36, 1e39, 1e42, 1e45, 1e48, 1e51, 1e54, 1e57, 1e60};
}  // namespace

// With sb the text is appended there and nullopt is returned; without it the text itself is
// returned. "MAXIMUM" is always returned and never appended, so callers passing sb must still look
// at the result.
std::optional<std::string> GlobalDefines::DoubleToFormattedString(double value,
                                                                  std::optional<platform::Color> valueColour,
                                                                  std::string* sb) {
    // For 1,500,000 the limits 1e3 and 1e6 are passed, so step is 2 and the value is divided by
    // 1e6 to give 1.5.
    std::size_t step = 0;
    // NaN is below no limit and ends as "MAXIMUM" too.
    while (!(value < kPowersOf1000[step]))
        if (++step == kPowersOf1000.size()) return std::string("MAXIMUM");
    const double shortened = step == 0 ? value : value / kPowersOf1000[step - 1];

    std::string local;
    std::string& out = sb ? *sb : local;
    platform::text::AppendNumber(out, shortened, "0.#");
    if (valueColour) {
        out += "<#";
        out += valueColour->ToHtmlRGBA();
        out += '>';
    }
    // step is at most 19 here, so the table needs an entry for each of 0 to 19.
    out += _doubleToStringValueAppends[step];
    if (sb) return std::nullopt;
    return local;
}

void GlobalDefines::_pUseLowMemGameplay(bool value) {
    // Keeps repeated calls from adding the same hook again.
    static bool resetInstalled = false;
    if (!resetInstalled) {
        resetInstalled = true;
        platform::Runtime::AddResetHook([] { _lowMemGameplay = false; });
    }
    _lowMemGameplay = value;
}

std::string GlobalDefines::RemoveSpaces(std::string_view stringWithSpacesMaybe) {
    std::string kept;
    kept.reserve(stringWithSpacesMaybe.size());
    for (char c : stringWithSpacesMaybe)
        if (c != ' ') kept += c;
    return kept;
}

// The comparison is strict, so a tolerance of 0 rejects even equal values.
bool GlobalDefines::IsApproximately(float a, float b, float tolerance) { return std::fabs(a - b) < tolerance; }

// Each axis is tested separately, so the distance between the points may exceed the tolerance.
bool GlobalDefines::IsApproximately(platform::Vector3 a, platform::Vector3 b, float tolerance) {
    return IsApproximately(a.x, b.x, tolerance) && IsApproximately(a.y, b.y, tolerance) &&
           IsApproximately(a.z, b.z, tolerance);
}

}  // namespace GameDefines
