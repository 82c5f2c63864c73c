#pragma once
#include <cstdint>
#include <string_view>

#include "platform/text/culture.h"

namespace platform::text {

// Which parts a number text may have, as .NET's NumberStyles flags.
enum class NumberStyles : uint32_t {
    None = 0,
    AllowLeadingWhite = 0x1,
    AllowTrailingWhite = 0x2,
    AllowLeadingSign = 0x4,
    AllowTrailingSign = 0x8,
    AllowParentheses = 0x10,
    AllowDecimalPoint = 0x20,
    AllowThousands = 0x40,
    AllowExponent = 0x80,
    AllowCurrencySymbol = 0x100,
    AllowHexSpecifier = 0x200,
    Integer = AllowLeadingWhite | AllowTrailingWhite | AllowLeadingSign,
    HexNumber = AllowLeadingWhite | AllowTrailingWhite | AllowHexSpecifier,
    Number = Integer | AllowTrailingSign | AllowDecimalPoint | AllowThousands,
    Float = Integer | AllowDecimalPoint | AllowExponent,
    Currency = Number | AllowParentheses | AllowCurrencySymbol,
    Any = Currency | AllowExponent,
};

constexpr NumberStyles operator|(NumberStyles a, NumberStyles b) {
    return static_cast<NumberStyles>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr NumberStyles operator&(NumberStyles a, NumberStyles b) {
    return static_cast<NumberStyles>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr NumberStyles operator~(NumberStyles a) { return static_cast<NumberStyles>(~static_cast<uint32_t>(a)); }
constexpr bool HasFlag(NumberStyles styles, NumberStyles flag) { return (styles & flag) == flag; }

// Parsers for a culture, as .NET's TryParse: false (and a result of 0) when the text is not a
// number of the style or does not fit the type. A fraction that is not zero does not fit an
// integer ("1.5" fails, "1.0" gives 1 where the style allows a decimal point). Hexadecimal texts
// ("FF", "ffffffff") give the bits of the type and combine only with white space; other
// combinations, and hexadecimal for floating-point types, are logged as errors.
bool TryParseInt32(std::string_view text, int32_t& result, NumberStyles styles = NumberStyles::Integer,
                   const Culture& culture = Culture::Current());
bool TryParseInt64(std::string_view text, int64_t& result, NumberStyles styles = NumberStyles::Integer,
                   const Culture& culture = Culture::Current());
bool TryParseUInt32(std::string_view text, uint32_t& result, NumberStyles styles = NumberStyles::Integer,
                    const Culture& culture = Culture::Current());
bool TryParseUInt64(std::string_view text, uint64_t& result, NumberStyles styles = NumberStyles::Integer,
                    const Culture& culture = Culture::Current());

// Floating-point texts are rounded correctly to the nearest value of the type; the culture's
// NaN and infinity symbols are accepted (case-insensitively). A finite text beyond the type's
// range fails; one below its smallest value gives zero.
bool TryParseDouble(std::string_view text, double& result,
                    NumberStyles styles = NumberStyles::Float | NumberStyles::AllowThousands,
                    const Culture& culture = Culture::Current());
bool TryParseFloat(std::string_view text, float& result,
                   NumberStyles styles = NumberStyles::Float | NumberStyles::AllowThousands,
                   const Culture& culture = Culture::Current());

// "True" / "False" in any letter case, white space around them allowed.
bool TryParseBool(std::string_view text, bool& result);

}  // namespace platform::text
