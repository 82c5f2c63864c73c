/*
 * Turns text into integers, floating-point numbers and booleans by .NET's number styles and a
 * culture's symbols. Decimal text first goes through one scanner that yields significant digits, a
 * power of ten and a sign; integers are then built digit by digit with overflow checks, and
 * floating-point values are handed to std::from_chars in a normalised form. Hexadecimal integers
 * and the NaN and infinity symbols have their own paths. The public functions clear the result
 * first, so a failed parse leaves zero or false.
 */
#include "platform/text/number_parse.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "platform/core/log.h"
#include "platform/text/ascii.h"

namespace platform::text {
namespace {

// Enough digits to round any double correctly; a non-zero digit beyond them only matters as
// "above the tie", which one sticky digit keeps.
constexpr int kMaxDigits = 800;
// Digits stop being added to an exponent once it reaches this cap, so it stays below 10^10 and
// sums with the scale cannot overflow int64_t, however long the text is.
constexpr int64_t kExponentCap = 1'000'000'000;

// value = 0.d1d2...dn * 10^scale
struct ParsedNumber {
    // Characters '0' to '9' without a terminator. Leading and trailing zeros are dropped: "1200"
    // becomes "12" with scale 4, and "0.0125" becomes "125" with scale -1. A count of 0 means the
    // value is zero.
    char digits[kMaxDigits + 1];
    int count = 0;
    int64_t scale = 0;
    bool negative = false;
};

// Space and the range from tab to carriage return. Plain comparisons do not depend on the C locale
// and accept negative char values, which occur in UTF-8 text.
bool IsWhite(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Length of `symbol` matched at text[pos], or 0. A no-break space in the culture's symbol also
// matches a plain space, as people type one.
size_t Match(std::string_view text, size_t pos, std::string_view symbol) {
    // An empty symbol would match everywhere with length 0, which callers read as no match.
    if (symbol.empty()) return 0;
    size_t p = pos;
    for (size_t s = 0; s < symbol.size();) {
        const std::string_view rest = symbol.substr(s);
        // The UTF-8 lengths of U+00A0 and U+202F. A plain space in the text stands for the whole
        // sequence, so the two positions advance by different amounts.
        const size_t spaceLength = rest.starts_with("\xC2\xA0") ? 2 : rest.starts_with("\xE2\x80\xAF") ? 3 : 0;
        if (spaceLength != 0 && p < text.size() && text[p] == ' ') {
            ++p;
            s += spaceLength;
        } else if (p < text.size() && text[p] == symbol[s]) {
            ++p;
            ++s;
        } else {
            return 0;
        }
    }
    // Counts bytes of the text, not of the symbol: a plain space matched against U+202F returns 1,
    // not 3.
    return p - pos;
}

// .NET's number grammar: [ws][sign|(][currency] digits [.digits] [e[sign]digits] [ws][sign|)][currency]
// in the orders it allows. True when the whole text is one number of the style.
bool ParseNumber(std::string_view text, NumberStyles styles, const NumberFormatInfo& info, ParsedNumber& number) {
    // Flags for what has been seen so far. kSign is also set by an opening parenthesis, so a
    // number cannot have both.
    constexpr int kSign = 0x1, kParens = 0x2, kDigits = 0x4, kNonZero = 0x8, kDecimal = 0x10, kCurrency = 0x20;
    std::string_view currency =
        HasFlag(styles, NumberStyles::AllowCurrencySymbol) ? std::string_view(info.currencySymbol) : std::string_view();
    int state = 0;
    size_t p = 0;
    size_t next = 0;
    // Reading past the end gives '\0', which is no digit, white space or bracket, so the loops
    // need no bounds checks of their own.
    auto at = [&](size_t i) { return i < text.size() ? text[i] : '\0'; };

    for (;; ++p) {
        const char ch = at(p);
        // After a sign, white space is refused until a currency symbol follows, unless the
        // culture's negative pattern is 2. So "- 5" fails with pattern 1.
        const bool skipWhite = IsWhite(ch) && HasFlag(styles, NumberStyles::AllowLeadingWhite) &&
                               !((state & kSign) != 0 && (state & kCurrency) == 0 && info.numberNegativePattern != 2);
        if (skipWhite) continue;
        if (HasFlag(styles, NumberStyles::AllowLeadingSign) && (state & kSign) == 0 &&
            ((next = Match(text, p, info.positiveSign)) != 0 ||
             ((next = Match(text, p, info.negativeSign)) != 0 && (number.negative = true)))) {
            state |= kSign;
            // The loop step adds the last byte, hence next - 1. The assignment to negative inside
            // the condition runs only after the negative sign has matched.
            p += next - 1;
        } else if (ch == '(' && HasFlag(styles, NumberStyles::AllowParentheses) && (state & kSign) == 0) {
            state |= kSign | kParens;
            number.negative = true;
        } else if (!currency.empty() && (next = Match(text, p, currency)) != 0) {
            state |= kCurrency;
            // Emptying the view makes a second currency symbol fail, here and in the trailing
            // loop.
            currency = {};
            p += next - 1;
        } else {
            break;
        }
    }

    bool nonZeroTail = false;
    for (;; ++p) {
        const char ch = at(p);
        if (IsDigit(ch)) {
            state |= kDigits;
            // Leading zeros are not stored but do set kDigits, so "000" is a valid number with no
            // significant digits.
            if (ch != '0' || (state & kNonZero) != 0) {
                // Stores at most 799 digits, which leaves room for the sticky one. The scale below
                // still grows for integer digits that are not stored, so the magnitude stays
                // right.
                if (number.count < kMaxDigits - 1)
                    number.digits[number.count++] = ch;
                else if (ch != '0')
                    nonZeroTail = true;
                if ((state & kDecimal) == 0 && number.scale < kExponentCap) ++number.scale;
                state |= kNonZero;
            } else if ((state & kDecimal) != 0 && number.scale > -kExponentCap) {
                --number.scale;
            }
        } else if (HasFlag(styles, NumberStyles::AllowDecimalPoint) && (state & kDecimal) == 0 &&
                   (next = Match(text, p, info.decimalSeparator)) != 0) {
            state |= kDecimal;
            p += next - 1;
        } else if (HasFlag(styles, NumberStyles::AllowThousands) && (state & kDigits) != 0 &&
                   (state & kDecimal) == 0 && (next = Match(text, p, info.groupSeparator)) != 0) {
            // Group sizes are not checked: with a comma as separator, "1,2,3" reads as 123.
            p += next - 1;
        } else {
            break;
        }
    }
    if (nonZeroTail) number.digits[number.count++] = '1';
    while (number.count > 0 && number.digits[number.count - 1] == '0') --number.count;
    // A lone sign or decimal point ends here, while "5." and ".5" pass.
    if ((state & kDigits) == 0) return false;

    const char e = at(p);
    if ((e == 'E' || e == 'e') && HasFlag(styles, NumberStyles::AllowExponent)) {
        // A separate position looks ahead, and p moves only if a digit follows. In "5e" the letter
        // stays unread, and the final length check rejects it.
        size_t q = p + 1;
        bool negativeExponent = false;
        if ((next = Match(text, q, info.positiveSign)) != 0) {
            q += next;
        } else if ((next = Match(text, q, info.negativeSign)) != 0) {
            q += next;
            negativeExponent = true;
        }
        if (IsDigit(at(q))) {
            int64_t exponent = 0;
            for (; IsDigit(at(q)); ++q) {
                if (exponent < kExponentCap) exponent = exponent * 10 + (at(q) - '0');
            }
            // "1.5e3" has digits "15" and scale 1; adding 3 gives 0.15 * 10^4, which is 1500.
            number.scale += negativeExponent ? -exponent : exponent;
            p = q;
        }
    }

    for (;; ++p) {
        const char ch = at(p);
        if (IsWhite(ch) && HasFlag(styles, NumberStyles::AllowTrailingWhite)) continue;
        if (HasFlag(styles, NumberStyles::AllowTrailingSign) && (state & kSign) == 0 &&
            ((next = Match(text, p, info.positiveSign)) != 0 ||
             ((next = Match(text, p, info.negativeSign)) != 0 && (number.negative = true)))) {
            state |= kSign;
            p += next - 1;
        } else if (ch == ')' && (state & kParens) != 0) {
            // Clearing the flag accepts exactly one closing parenthesis; kSign stays set, so no
            // trailing sign can follow.
            state &= ~kParens;
        } else if (!currency.empty() && (next = Match(text, p, currency)) != 0) {
            currency = {};
            p += next - 1;
        } else {
            break;
        }
    }
    if ((state & kParens) != 0 || p != text.size()) return false;
    // "0.000" would otherwise keep scale -3. The sign is left alone, so a floating-point caller
    // can return negative zero.
    if (number.count == 0) number.scale = 0;
    return true;
}

// Reports a bad styles argument; text that merely does not parse returns false without a log
// entry.
void LogBadStyles(const char* operation) {
    std::string message = "[NumberParse] ";
    message += operation;
    message += ": invalid number styles";
    Log::Error(message);
}

// No unknown flags are allowed, and the hex flag may be combined only with the other flags in
// HexNumber.
bool ValidIntegerStyles(NumberStyles styles) {
    if ((styles & ~NumberStyles::Any & ~NumberStyles::AllowHexSpecifier) != NumberStyles::None) return false;
    return !HasFlag(styles, NumberStyles::AllowHexSpecifier) ||
           (styles & ~NumberStyles::HexNumber) == NumberStyles::None;
}

// Hexadecimal digits, white space around them as the style allows; the bits of a width-bit type.
bool ParseHex(std::string_view text, NumberStyles styles, int bitWidth, uint64_t& bits) {
    size_t begin = 0, end = text.size();
    if (HasFlag(styles, NumberStyles::AllowLeadingWhite))
        while (begin < end && IsWhite(text[begin])) ++begin;
    if (HasFlag(styles, NumberStyles::AllowTrailingWhite))
        while (end > begin && IsWhite(text[end - 1])) --end;
    if (begin == end) return false;
    bits = 0;
    for (size_t i = begin; i < end; ++i) {
        const char ch = text[i];
        int digit;
        if (ch >= '0' && ch <= '9')
            digit = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            digit = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            digit = ch - 'A' + 10;
        else
            return false;
        // Tests the top four bits before they are shifted out. For 32 bits "FFFFFFFF" passes and a
        // ninth significant digit fails, while extra leading zeros do no harm.
        if ((bits >> (bitWidth - 4)) != 0) return false;
        bits = (bits << 4) | static_cast<uint64_t>(digit);
    }
    return true;
}

template <typename T>
bool TryParseInteger(std::string_view text, T& result, NumberStyles styles, const Culture& culture,
                     const char* operation) {
    result = 0;
    if (!ValidIntegerStyles(styles)) {
        LogBadStyles(operation);
        return false;
    }
    constexpr int bitWidth = std::numeric_limits<std::make_unsigned_t<T>>::digits;
    if (HasFlag(styles, NumberStyles::AllowHexSpecifier)) {
        uint64_t bits = 0;
        if (!ParseHex(text, styles, bitWidth, bits)) return false;
        // Going through the unsigned type keeps the bits, so "FFFFFFFF" read as int32_t is -1.
        result = static_cast<T>(static_cast<std::make_unsigned_t<T>>(bits));
        return true;
    }
    ParsedNumber number;
    if (!ParseNumber(text, styles, culture.number, number)) return false;
    // Comes before the sign check, so "-0" is accepted for unsigned types as well.
    if (number.count == 0) return true;
    // A fraction that is not zero, or more than 20 integer digits, cannot fit.
    if (number.scale > 20 || number.scale < number.count) return false;
    uint64_t magnitude = 0;
    for (int64_t i = 0; i < number.scale; ++i) {
        // Positions after the stored digits are the dropped zeros: "1e3" has one digit and scale
        // 4, giving 1000. Twenty digits can still exceed 64 bits, hence the overflow checks.
        const uint64_t digit = i < number.count ? static_cast<uint64_t>(number.digits[i] - '0') : 0;
        if (__builtin_mul_overflow(magnitude, uint64_t{10}, &magnitude) ||
            __builtin_add_overflow(magnitude, digit, &magnitude))
            return false;
    }
    if constexpr (std::is_signed_v<T>) {
        // The negative range reaches one further, so -2147483648 fits int32_t but 2147483648 does
        // not. Negating in unsigned arithmetic avoids overflow for that value.
        const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<T>::max()) + (number.negative ? 1 : 0);
        if (magnitude > limit) return false;
        result = number.negative ? static_cast<T>(0 - magnitude) : static_cast<T>(magnitude);
    } else {
        if (number.negative || magnitude > std::numeric_limits<T>::max()) return false;
        result = static_cast<T>(magnitude);
    }
    return true;
}

std::string_view TrimWhite(std::string_view text) {
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    return text;
}

// An empty sign never counts as present.
bool StartsWithSign(std::string_view text, std::string_view sign) {
    return !sign.empty() && StartsWithIgnoreCase(text, sign);
}

// The culture's NaN and infinity symbols, with an optional sign as .NET accepts them.
template <typename F>
bool ParseSymbol(std::string_view text, const NumberFormatInfo& info, F& result) {
    // White space is trimmed here whatever the styles say.
    const std::string_view trimmed = TrimWhite(text);
    constexpr F infinity = std::numeric_limits<F>::infinity();
    constexpr F nan = std::numeric_limits<F>::quiet_NaN();
    if (EqualsIgnoreCase(trimmed, info.positiveInfinitySymbol)) {
        result = infinity;
    } else if (EqualsIgnoreCase(trimmed, info.negativeInfinitySymbol)) {
        // Negative infinity must match its own symbol as a whole; the sign branches below add a
        // signed NaN and an explicitly positive infinity.
        result = -infinity;
    } else if (EqualsIgnoreCase(trimmed, info.nanSymbol)) {
        result = nan;
    } else if (StartsWithSign(trimmed, info.positiveSign)) {
        const std::string_view rest = trimmed.substr(info.positiveSign.size());
        if (EqualsIgnoreCase(rest, info.positiveInfinitySymbol))
            result = infinity;
        else if (EqualsIgnoreCase(rest, info.nanSymbol))
            result = nan;
        else
            return false;
    } else if (StartsWithSign(trimmed, info.negativeSign) &&
               EqualsIgnoreCase(trimmed.substr(info.negativeSign.size()), info.nanSymbol)) {
        result = nan;
    } else {
        return false;
    }
    return true;
}

template <typename F>
bool TryParseFloatingPoint(std::string_view text, F& result, NumberStyles styles, const Culture& culture,
                           const char* operation) {
    result = 0;
    if (!ValidIntegerStyles(styles) || HasFlag(styles, NumberStyles::AllowHexSpecifier)) {
        LogBadStyles(operation);
        return false;
    }
    ParsedNumber number;
    // Symbols are tried only when the text is no number, and a failure there leaves the result at
    // 0.
    if (!ParseNumber(text, styles, culture.number, number)) return ParseSymbol(text, culture.number, result);
    const F zero = number.negative ? -F{0} : F{0};
    constexpr int maxExponent10 = std::numeric_limits<F>::max_exponent10 + 1;
    // For double the limits are 309 and -325. A scale of 310 means at least 10^309, too large; a
    // scale of -326 means less than 10^-326, which rounds to zero.
    constexpr int minExponent10 = std::numeric_limits<F>::min_exponent10 - std::numeric_limits<F>::max_digits10 - 1;
    if (number.count == 0 || number.scale < minExponent10) {
        result = zero;
        return true;
    }
    if (number.scale > maxExponent10) return false;
    // Normalised copy "DIGITSe<exponent>" for the correctly rounding reader.
    char buffer[kMaxDigits + 16];
    // "12.5" has digits "125" and scale 2, so it is written as "125e-1". The scale limits above
    // keep the exponent short enough for the 16 spare bytes.
    int length = 0;
    for (int i = 0; i < number.count; ++i) buffer[length++] = number.digits[i];
    buffer[length++] = 'e';
    const auto written = std::to_chars(buffer + length, buffer + sizeof buffer, number.scale - number.count);
    F value = 0;
    const auto read = std::from_chars(buffer, written.ptr, value);
    if (read.ec == std::errc::result_out_of_range) {
        // from_chars reports overflow and underflow with the same code, and the scale tells them
        // apart: too large fails, too small succeeds as a zero with the right sign.
        if (number.scale > 0) return false;
        result = zero;
        return true;
    }
    if (read.ec != std::errc() || !std::isfinite(value)) return false;
    result = number.negative ? -value : value;
    return true;
}

}  // namespace

// The type of result selects the width and range checks in the shared template; the name is used
// in the log message.
bool TryParseInt32(std::string_view text, int32_t& result, NumberStyles styles, const Culture& culture) {
    return TryParseInteger(text, result, styles, culture, "TryParseInt32");
}

bool TryParseInt64(std::string_view text, int64_t& result, NumberStyles styles, const Culture& culture) {
    return TryParseInteger(text, result, styles, culture, "TryParseInt64");
}

bool TryParseUInt32(std::string_view text, uint32_t& result, NumberStyles styles, const Culture& culture) {
    return TryParseInteger(text, result, styles, culture, "TryParseUInt32");
}

bool TryParseUInt64(std::string_view text, uint64_t& result, NumberStyles styles, const Culture& culture) {
    return TryParseInteger(text, result, styles, culture, "TryParseUInt64");
}

bool TryParseDouble(std::string_view text, double& result, NumberStyles styles, const Culture& culture) {
    return TryParseFloatingPoint(text, result, styles, culture, "TryParseDouble");
}

bool TryParseFloat(std::string_view text, float& result, NumberStyles styles, const Culture& culture) {
    return TryParseFloatingPoint(text, result, styles, culture, "TryParseFloat");
}

bool TryParseBool(std::string_view text, bool& result) {
    result = false;
    const std::string_view trimmed = TrimWhite(text);
    if (EqualsIgnoreCase(trimmed, "True")) {
        result = true;
        return true;
    }
    // "False" returns true with result still false, so callers must test the return value to tell
    // it from unreadable text such as "0".
    return EqualsIgnoreCase(trimmed, "False");
}

}  // namespace platform::text
