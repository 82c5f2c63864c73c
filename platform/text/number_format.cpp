/*
 * Turns integers and floating-point values into text under .NET-style format strings and a
 * culture's number settings. A value first becomes a Number, a short run of decimal digits with a
 * scale and a sign. Then AppendStandard, for a letter with an optional precision, or AppendCustom,
 * for a picture such as "#,##0.00", rounds that Number in place and appends to the caller's
 * string. Rounding has to come before the sign is read, since a value rounded to zero loses it.
 * Unknown letters and precisions above the limit are logged, and the value is written as for an
 * empty format.
 */
#include "platform/text/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/log.h"

namespace platform::text {
namespace {

constexpr int kMaxDigits = 20;  // a 64-bit integer; doubles use at most 18

// A number in the shape .NET formats from: significant decimal digits (no trailing zeros,
// NUL-terminated), the position of the decimal point relative to them, and the sign.
// value = 0.d1d2d3... * 10^scale
struct Number {
    // 123.45 is held as "12345" with scale 3, and 0.05 as "5" with scale -1. Zero is an empty
    // digit string with scale 0, which is what the tests of dig[0] look for.
    char dig[kMaxDigits + 1];
    int scale = 0;
    bool negative = false;
};

// Significant decimal digits that survive the trip from text to a double or a float and back.
// AppendFloatingPoint also compares with the double's value to tell the two types apart.
constexpr int kDoublePrecision = 15;
constexpr int kSinglePrecision = 7;
// A larger precision is logged and the value is written as for an empty format.
constexpr int kMaxPrecision = 999;

// Ends the string after the last non-zero digit among the first count, so that 1.5 and 1.50 share
// one representation. When nothing remains, the scale returns to 0, the form zero has elsewhere.
void TrimTrailingZeros(Number& n, int count) {
    while (count > 0 && n.dig[count - 1] == '0') --count;
    n.dig[count] = '\0';
    if (count == 0) n.scale = 0;
}

// Digits from std::to_chars' scientific form "d.ddde+XX", at most maxDigits of them.
void ParseScientific(Number& n, const char* begin, const char* end, int maxDigits) {
    // Scans back from the end for the 'e': "1.2345e+02" yields the digits 12345 and the exponent
    // 2, so the scale becomes 3 and the value reads 0.12345 * 10^3.
    const char* e = end;
    while (e > begin && e[-1] != 'e') --e;
    const char* exponentEnd = end;
    end = e > begin ? e - 1 : end;
    int count = 0;
    for (const char* p = begin; p < end && count < maxDigits; ++p) {
        if (*p != '.') n.dig[count++] = *p;
    }
    int exponent = 0;
    // std::from_chars does not accept a leading plus sign, so that is stepped over; a minus sign
    // is left for it to read.
    if (e > begin) std::from_chars(e + (*e == '+' ? 1 : 0), exponentEnd, exponent);
    // Set before trimming, which resets the scale when no digit is left.
    n.scale = exponent + 1;
    TrimTrailingZeros(n, count);
}

void SetZero(Number& n) {
    n.dig[0] = '\0';
    n.scale = 0;
    n.negative = false;  // negative zero prints as zero
}

// The shortest digits that read back as the same value.
template <typename F>
void FromShortest(Number& n, F value) {
    n.negative = std::signbit(value);
    const F magnitude = std::fabs(value);
    if (magnitude == 0) return SetZero(n);
    char buffer[64];
    // Without a precision, std::to_chars writes the fewest digits that read back exactly, at most
    // 17 for a double, so they fit both the buffer and dig.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    ParseScientific(n, buffer, result.ptr, kMaxDigits);
}

// Keeps pos digits, rounding half away from zero on the decimal digits; a result of zero loses
// its sign (so -0.04 with "0.#" is "0").
void RoundNumber(Number& n, int pos) {
    char* dig = n.dig;
    // pos may be negative or lie past the digits. A negative one keeps nothing: 0.004 (scale -2)
    // rounded to one decimal has pos -1 and becomes zero. One past the end changes nothing, since
    // the scan stops at the NUL.
    int i = 0;
    while (i < pos && dig[i] != '\0') ++i;
    if (i == pos && dig[i] >= '5') {
        while (i > 0 && dig[i - 1] == '9') --i;
        if (i > 0) {
            ++dig[i - 1];
        } else {
            // No kept digit could take the carry. 9.996 to two decimals, "9996" with scale 1 and
            // pos 3, becomes "1" with scale 2, which is 10. With pos 0, 0.5 becomes "1" with scale
            // 1, which is 1.
            ++n.scale;
            dig[0] = '1';
            i = 1;
        }
    } else {
        while (i > 0 && dig[i - 1] == '0') --i;
    }
    if (i == 0) {
        n.scale = 0;
        n.negative = false;
    }
    dig[i] = '\0';
}

// The value's first `precision` significant digits, rounded half away from zero on its exact
// binary value (floats arrive widened exactly).
void FromFloatingPoint(Number& n, double value, int precision) {
    n.negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (magnitude == 0) return SetZero(n);
    // Up to 15 digits the shortest digits of a normal double decide alike, being correctly
    // rounded: a midpoint of the coarser grid strictly between them and the value would read
    // back too and be shorter or closer. They fail only where they are that midpoint.
    if (precision <= kDoublePrecision && magnitude >= std::numeric_limits<double>::min()) {
        FromShortest(n, value);
        const int count = static_cast<int>(std::strlen(n.dig));
        if (count <= precision) return;
        // Falls through when the shortest digits end in a 5 one place past the cut. With precision
        // 1, 0.15 gives "15", yet the stored double lies slightly below 0.15, so its exact digits
        // must decide, and they give 0.1.
        if (count > precision + 1 || n.dig[precision] != '5') return RoundNumber(n, precision);
    }
    // std::to_chars rounds to nearest with ties to even, so it is asked for a few guard digits
    // more: unless they come out as a 5 and zeros, the value lies on the same side of the
    // midpoint as they do. Where they do, the exact expansion (a double has at most 767
    // significant digits) tells whether it is an exact half.
    constexpr int kGuardDigits = 8;
    constexpr int kExactDigits = 767;
    char buffer[kExactDigits + 16];
    const auto format = std::chars_format::scientific;
    auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, format, precision + kGuardDigits).ptr;
    const char* guard = buffer + precision + 1;  // the digit after the cut; buffer is "d.ddd...e+XX"
    // A 5 followed by eight zeros may come from a value just under, on or just over the half,
    // because std::to_chars has already rounded at the last guard digit. The full expansion
    // involves no rounding.
    if (guard[0] == '5' && std::all_of(guard + 1, guard + 1 + kGuardDigits, [](char c) { return c == '0'; }))
        end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, format, kExactDigits - 1).ptr;
    // One digit past the cut is enough for RoundNumber. ParseScientific truncates there, so a 4
    // followed by nines stays a 4 and is rounded down.
    ParseScientific(n, buffer, end, precision + 1);
    RoundNumber(n, precision);
}

void FromInteger(Number& n, uint64_t magnitude, bool negative) {
    if (magnitude == 0) return SetZero(n);
    n.negative = negative;
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    const int count = static_cast<int>(result.ptr - buffer);
    std::memcpy(n.dig, buffer, static_cast<size_t>(count));
    // The scale counts the digits before trimming: 1200 becomes "12" with scale 4.
    n.scale = count;
    TrimTrailingZeros(n, count);
}

// Whether the digits read back as `value` in its own type.
template <typename F>
bool ReadsBack(const Number& n, F value) {
    // Builds "0.", the digits, 'e' and the scale, so "12345" with scale 3 is read as 0.12345e3.
    // The sign is left out, hence the comparison with the magnitude. If rounding pushed the digits
    // past the largest finite value, parsed keeps its 0 and the answer is false.
    char buffer[64] = "0.";
    char* p = buffer + 2;
    for (const char* d = n.dig; *d != '\0'; ++d) *p++ = *d;
    *p++ = 'e';
    p = std::to_chars(p, buffer + sizeof buffer, n.scale).ptr;
    F parsed{};
    std::from_chars(buffer, p, parsed);
    return parsed == std::fabs(value);
}

// Whether a group separator follows a digit that has `remaining` integer digits to its right.
bool IsGroupBoundary(const std::vector<int>& sizes, int remaining) {
    if (remaining <= 0) return false;
    // With sizes {3, 2}, separators fall where 3, 5 and 7 digits remain, as in 12,34,56,789. A
    // size of zero or less ends the grouping, so {3, 0} separates only once.
    int sum = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const int size = sizes[i];
        if (size <= 0) return false;
        sum += size;
        if (sum == remaining) return true;
        if (sum > remaining) return false;
        if (i + 1 == sizes.size()) return (remaining - sum) % size == 0;  // the last size repeats
    }
    return false;
}

// minDigits is a lower bound: longer numbers are written in full, and the -1 that stands for a
// missing precision adds no padding.
void AppendUnsigned(std::string& out, uint64_t value, int minDigits) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const int count = static_cast<int>(result.ptr - buffer);
    if (minDigits > count) out.append(static_cast<size_t>(minDigits - count), '0');
    out.append(buffer, result.ptr);
}

void AppendExponent(std::string& out, const NumberFormatInfo& info, int exponent, char expChar, int minDigits,
                    bool positiveSign) {
    out += expChar;
    if (exponent < 0) {
        out += info.negativeSign;
        // The sign is already written, so minDigits counts digits alone: -5 with two digits gives
        // "E-05".
        exponent = -exponent;
    } else if (positiveSign) {
        out += info.positiveSign;
    }
    AppendUnsigned(out, static_cast<uint64_t>(exponent), minDigits);
}

// "F"-style body: integer digits (grouped when a separator is given), then decimals digits.
void AppendFixed(std::string& out, const Number& n, int decimals, const std::vector<int>* groupSizes,
                 const std::string& decimalSeparator, const std::string* groupSeparator) {
    const char* dig = n.dig;
    int digPos = n.scale;
    if (digPos > 0) {
        for (int i = 0; i < digPos; ++i) {
            // Trimmed trailing zeros are put back here: 1200, stored as "12" with scale 4, is
            // written as 1, 2, 0, 0.
            out += *dig != '\0' ? *dig++ : '0';
            // The digits still to come are digPos - 1 - i. groupSeparator is read only when
            // groupSizes is set, so callers pass both or neither.
            if (groupSizes && IsGroupBoundary(*groupSizes, digPos - 1 - i)) out += *groupSeparator;
        }
    } else {
        out += '0';
    }
    if (decimals > 0) {
        out += decimalSeparator;
        if (digPos < 0) {
            // 0.05 has scale -1 and needs one zero between the separator and its 5. The min keeps
            // decimals from dropping below zero.
            const int zeros = std::min(-digPos, decimals);
            out.append(static_cast<size_t>(zeros), '0');
            decimals -= zeros;
        }
        for (; decimals > 0; --decimals) out += *dig != '\0' ? *dig++ : '0';
    }
}

// digits includes the one before the separator: 1234.5 with "E2" arrives as "123" with digits 3
// and is written as 1.23E+003.
void AppendScientific(std::string& out, const Number& n, int digits, const NumberFormatInfo& info, char expChar) {
    const char* dig = n.dig;
    out += *dig != '\0' ? *dig++ : '0';
    if (digits != 1) out += info.decimalSeparator;
    while (--digits > 0) out += *dig != '\0' ? *dig++ : '0';
    // The scale is one more than the exponent, as the digits start after the point. Zero has scale
    // 0, which would give -1, so its exponent is set apart.
    AppendExponent(out, info, n.dig[0] == '\0' ? 0 : n.scale - 1, expChar, 3, true);
}

void AppendGeneral(std::string& out, const Number& n, int maxDigits, const NumberFormatInfo& info, char expChar) {
    int digPos = n.scale;
    bool scientific = false;
    // Scales from -3 to maxDigits stay plain: 0.0001 (scale -3) is written out, while 0.00001
    // becomes 1E-05, and with 15 digits 1e15 (scale 16) becomes 1E+15. Setting digPos to 1 leaves
    // a single digit before the separator.
    if (digPos > maxDigits || digPos < -3) {
        digPos = 1;
        scientific = true;
    }
    const char* dig = n.dig;
    if (digPos > 0) {
        do {
            out += *dig != '\0' ? *dig++ : '0';
        } while (--digPos > 0);
    } else {
        out += '0';
    }
    if (*dig != '\0' || digPos < 0) {
        out += info.decimalSeparator;
        for (; digPos < 0; ++digPos) out += '0';
        while (*dig != '\0') out += *dig++;
    }
    if (scientific) AppendExponent(out, info, n.scale - 1, expChar, 2, true);
}

// Writes a pattern such as "-# %": '#' is the number, '-' the negative sign, '$' the currency
// symbol, '%' the percent symbol.
void AppendPattern(std::string& out, std::string_view pattern, const Number& n, int decimals,
                   const NumberFormatInfo& info) {
    for (char ch : pattern) {
        switch (ch) {
            // AppendFixed writes the magnitude alone, so a negative value is marked only by the
            // pattern's '-' or parentheses.
            case '#': AppendFixed(out, n, decimals, &info.groupSizes, info.decimalSeparator, &info.groupSeparator); break;
            case '-': out += info.negativeSign; break;
            case '$': out += info.currencySymbol; break;
            case '%': out += info.percentSymbol; break;
            default: out += ch; break;
        }
    }
}

// An index outside the table selects the fallback entry instead of reading past the array.
template <size_t N>
std::string_view PatternAt(const std::string_view (&patterns)[N], int index, int fallback) {
    return patterns[index >= 0 && static_cast<size_t>(index) < N ? index : fallback];
}

// The position of an entry in these tables is the value of the matching culture field, so the
// order must not change. With numberNegativePattern 0, -5 under "N0" is written (5).
constexpr std::string_view kNegativeNumberPatterns[] = {"(#)", "-#", "- #", "#-", "# -"};
constexpr std::string_view kPositiveCurrencyPatterns[] = {"$#", "#$", "$ #", "# $"};
constexpr std::string_view kNegativeCurrencyPatterns[] = {"($#)", "-$#",  "$-#",  "$#-",  "(#$)", "-#$",
                                                          "#-$",  "#$-",  "-# $", "-$ #", "# $-", "$ #-",
                                                          "$ -#", "#- $", "($ #)", "(# $)", "$- #"};
constexpr std::string_view kPositivePercentPatterns[] = {"# %", "#%", "%#", "% #"};
constexpr std::string_view kNegativePercentPatterns[] = {"-# %", "-#%", "-%#", "%-#", "%#-", "-% #",
                                                         "# %-", "# -%", "%- #", "% #-", "% -#", "#- %"};

// A standard format: one letter and an optional precision of up to nine digits.
bool ParseStandardFormat(std::string_view format, char& letter, int& precision) {
    if (format.empty()) {
        letter = 'G';
        precision = -1;
        return true;
    }
    const char c = format[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    int value = 0;
    size_t i = 1;
    for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i) {
        // Tested before multiplying: the largest value let through is 99,999,999, which grows to
        // at most 999,999,999 and fits an int. With more digits the callers treat the text as a
        // custom format.
        if (value >= 100'000'000) return false;
        value = value * 10 + (format[i] - '0');
    }
    if (i != format.size()) return false;
    letter = c;
    // -1 separates a bare letter from an explicit zero: "F" takes the culture's decimals, "F0"
    // writes none.
    precision = format.size() == 1 ? -1 : value;
    return true;
}

// Standard formats shared by integers and floating-point values; false for an unknown letter.
bool AppendStandard(std::string& out, Number& n, char letter, int precision, const NumberFormatInfo& info) {
    switch (letter) {
        case 'C':
        case 'c': {
            const int decimals = precision < 0 ? info.currencyDecimalDigits : precision;
            // The scale plus the decimals is the number of digits to keep: 1234.567 has scale 4,
            // so "C2" keeps six and gives 1234.57. Rounding precedes the choice of pattern because
            // -0.001 turns into an unsigned zero and must take the positive one.
            RoundNumber(n, n.scale + decimals);
            const std::string_view pattern =
                n.negative ? PatternAt(kNegativeCurrencyPatterns, info.currencyNegativePattern, 0)
                           : PatternAt(kPositiveCurrencyPatterns, info.currencyPositivePattern, 0);
            AppendPattern(out, pattern, n, decimals, info);
            return true;
        }
        case 'F':
        case 'f': {
            const int decimals = precision < 0 ? info.numberDecimalDigits : precision;
            RoundNumber(n, n.scale + decimals);
            if (n.negative) out += info.negativeSign;
            AppendFixed(out, n, decimals, nullptr, info.decimalSeparator, nullptr);
            return true;
        }
        case 'N':
        case 'n': {
            const int decimals = precision < 0 ? info.numberDecimalDigits : precision;
            RoundNumber(n, n.scale + decimals);
            const std::string_view pattern =
                n.negative ? PatternAt(kNegativeNumberPatterns, info.numberNegativePattern, 1) : "#";
            AppendPattern(out, pattern, n, decimals, info);
            return true;
        }
        case 'E':
        case 'e': {
            // One digit stands before the separator, so the count to keep is one above the
            // precision.
            const int digits = (precision < 0 ? 6 : precision) + 1;
            RoundNumber(n, digits);
            if (n.negative) out += info.negativeSign;
            AppendScientific(out, n, digits, info, letter);
            return true;
        }
        case 'G':
        case 'g': {
            // precision is above zero here: AppendFloatingPoint replaces a missing or zero one,
            // and AppendInteger writes such formats itself.
            RoundNumber(n, precision);
            if (n.negative) out += info.negativeSign;
            AppendGeneral(out, n, precision, info, letter == 'G' ? 'E' : 'e');
            return true;
        }
        case 'P':
        case 'p': {
            const int decimals = precision < 0 ? info.percentDecimalDigits : precision;
            // Raising the scale by two multiplies by 100 without touching the digits: 0.1234,
            // "1234" with scale 0, now reads 12.34. Zero keeps its scale of 0.
            if (n.dig[0] != '\0') n.scale += 2;
            RoundNumber(n, n.scale + decimals);
            const std::string_view pattern =
                n.negative ? PatternAt(kNegativePercentPatterns, info.percentNegativePattern, 0)
                           : PatternAt(kPositivePercentPatterns, info.percentPositivePattern, 0);
            AppendPattern(out, pattern, n, decimals, info);
            return true;
        }
        // Nothing has been appended at this point, so the caller can still write its fallback into
        // the same string.
        default: return false;
    }
}

// The three bytes are the UTF-8 form of U+2030. Close to the end of the format the compared slice
// is shorter and does not match.
bool IsPerMille(std::string_view format, size_t i) {
    return format.compare(i, 3, "\xE2\x80\xB0") == 0;
}

// Start of section `section` (0: positive, 1: negative, 2: zero) of a custom format; the first
// section when that one is missing or empty.
size_t FindSection(std::string_view format, int section) {
    if (section == 0) return 0;
    // Semicolons that are quoted or escaped do not separate sections. In "0;;z" section 1 is
    // empty, so negative values get 0, the start of the first section, while section 2 starts at
    // index 3.
    size_t src = 0;
    while (src < format.size()) {
        const char ch = format[src++];
        if (ch == '\'' || ch == '"') {
            while (src < format.size() && format[src++] != ch) {
            }
        } else if (ch == '\\') {
            if (src < format.size()) ++src;
        } else if (ch == ';') {
            if (--section != 0) continue;
            if (src < format.size() && format[src] != ';') return src;
            return 0;
        }
    }
    return 0;
}

// The common pictures ("0.#", "0.00", "#,##0.##", "00") take a shorter road than the general
// interpreter below, with the same result: only '0', '#', '.' and ',' between placeholders.
struct SimplePicture {
    int minInteger = 0;   // '0's from the first one to the decimal point
    int minFraction = 0;  // decimals up to the last '0'
    int maxFraction = 0;  // decimal placeholders
    bool grouping = false;
};

// Refuses semicolons, literals and any comma not between two placeholders, since "0," scales the
// value; the caller then ignores the partly filled picture. "#,#00.0#" gives minInteger 2,
// minFraction 1, maxFraction 2 and grouping.
bool ParseSimplePicture(std::string_view format, SimplePicture& picture) {
    int integerPlaceholders = 0;
    int firstZero = -1;
    bool inFraction = false;
    char previous = '\0';
    for (size_t i = 0; i < format.size(); ++i) {
        const char ch = format[i];
        if (ch == '0' || ch == '#') {
            if (inFraction) {
                ++picture.maxFraction;
                if (ch == '0') picture.minFraction = picture.maxFraction;
            } else {
                if (ch == '0' && firstZero < 0) firstZero = integerPlaceholders;
                ++integerPlaceholders;
            }
        } else if (ch == '.' && !inFraction) {
            inFraction = true;
        } else if (ch == ',' && !inFraction && (previous == '0' || previous == '#') && i + 1 < format.size() &&
                   (format[i + 1] == '0' || format[i + 1] == '#')) {
            picture.grouping = true;
        } else {
            return false;
        }
        previous = ch;
    }
    if (integerPlaceholders + picture.maxFraction == 0) return false;
    picture.minInteger = firstZero < 0 ? 0 : integerPlaceholders - firstZero;
    return true;
}

void AppendSimplePicture(std::string& out, Number& n, const SimplePicture& picture, const NumberFormatInfo& info) {
    if (n.dig[0] != '\0') RoundNumber(n, n.scale + picture.maxFraction);
    if (n.negative) out += info.negativeSign;
    const int count = static_cast<int>(std::strlen(n.dig));
    // A negative index means a zero in front of the digits, and '\0' means past their end. 5 with
    // "000" has scale 1, so positions 3, 2 and 1 read indexes -2, -1 and 0 and give 005.
    auto digitAt = [&](int index) { return index < 0 ? '0' : index < count ? n.dig[index] : '\0'; };
    const bool grouping = picture.grouping && !info.groupSeparator.empty();
    // Starting from the larger of the two writes integer digits that exceed the picture. Zero with
    // "#" has neither, so nothing is written.
    for (int position = std::max(n.scale, picture.minInteger); position > 0; --position) {
        const char digit = digitAt(n.scale - position);
        out += digit != '\0' ? digit : '0';
        if (grouping && IsGroupBoundary(info.groupSizes, position - 1)) out += info.groupSeparator;
    }
    if (picture.minFraction == 0 && count <= n.scale) return;  // no decimals to write
    out += info.decimalSeparator;
    for (int j = 0; j < picture.maxFraction; ++j) {
        const char digit = digitAt(n.scale + j);
        // Optional decimals end with the digits: with "0.0##", 1.5 stays 1.5, while 2 still gets
        // its required zero and becomes 2.0.
        if (digit == '\0' && j >= picture.minFraction) break;
        out += digit != '\0' ? digit : '0';
    }
}

// Custom formats, digit placement as .NET's picture formatting does it.
void AppendCustom(std::string& out, Number& n, std::string_view format, const NumberFormatInfo& info) {
    if (SimplePicture picture; ParseSimplePicture(format, picture)) {
        AppendSimplePicture(out, n, picture, info);
        return;
    }
    size_t section = FindSection(format, n.dig[0] == '\0' ? 2 : n.negative ? 1 : 0);
    int digitCount, decimalPos, firstDigit, lastDigit, scaleAdjust;
    bool thousandSeps, scientific;
    // Measures the section before anything is written. It repeats when a value rounds to zero and
    // the zero section is a different one: 0.004 with "0.00;-0.00;nil" moves to the third section.
    // The digits are empty by then, so the second round takes the else branch below and leaves the
    // loop.
    for (;;) {
        digitCount = 0;
        decimalPos = -1;
        // Stands for no '0' seen yet; being larger than any decimalPos, it turns into 0 after the
        // loop.
        firstDigit = 0x7FFFFFFF;
        lastDigit = 0;
        scaleAdjust = 0;
        thousandSeps = false;
        scientific = false;
        int thousandPos = -1;
        int thousandCount = 0;
        size_t src = section;
        while (src < format.size() && format[src] != ';') {
            const char ch = format[src++];
            switch (ch) {
                case '#': ++digitCount; break;
                case '0':
                    if (firstDigit == 0x7FFFFFFF) firstDigit = digitCount;
                    ++digitCount;
                    lastDigit = digitCount;
                    break;
                case '.':
                    if (decimalPos < 0) decimalPos = digitCount;
                    break;
                case ',':
                    // A comma counts only after a placeholder and before the point. Repeats at one
                    // spot are counted together, as in "0,,". A comma at a later spot shows that
                    // the earlier one stood between digits, which means grouping.
                    if (digitCount > 0 && decimalPos < 0) {
                        if (thousandPos >= 0) {
                            if (thousandPos == digitCount) {
                                ++thousandCount;
                                break;
                            }
                            thousandSeps = true;
                        }
                        thousandPos = digitCount;
                        thousandCount = 1;
                    }
                    break;
                case '%': scaleAdjust += 2; break;
                case '\'':
                case '"':
                    while (src < format.size() && format[src++] != ch) {
                    }
                    break;
                case '\\':
                    if (src < format.size()) ++src;
                    break;
                case 'E':
                case 'e':
                    // The letter starts an exponent only if a zero follows, directly or after a
                    // sign; otherwise it is literal text. The inner loop steps over the zeros so
                    // that they are not counted as placeholders.
                    if ((src < format.size() && format[src] == '0') ||
                        (src + 1 < format.size() && (format[src] == '+' || format[src] == '-') &&
                         format[src + 1] == '0')) {
                        while (++src < format.size() && format[src] == '0') {
                        }
                        scientific = true;
                    }
                    break;
                default:
                    if (IsPerMille(format, src - 1)) {
                        scaleAdjust += 3;
                        src += 2;
                    }
                    break;
            }
        }
        if (decimalPos < 0) decimalPos = digitCount;
        if (thousandPos >= 0) {
            // Each comma directly before the point divides by a thousand. With "0,," 12345678 gets
            // a scaleAdjust of -6, its scale drops from 8 to 2, and it prints as 12.
            if (thousandPos == decimalPos)
                scaleAdjust -= thousandCount * 3;
            else
                thousandSeps = true;
        }
        if (n.dig[0] != '\0') {
            n.scale += scaleAdjust;
            // In scientific form each placeholder takes one significant digit. Otherwise
            // digitCount - decimalPos is the number of decimals, added to the scale as in
            // AppendStandard.
            RoundNumber(n, scientific ? digitCount : n.scale + digitCount - decimalPos);
            if (n.dig[0] == '\0') {
                const size_t zeroSection = FindSection(format, 2);
                if (zeroSection != section) {
                    section = zeroSection;
                    continue;
                }
            }
        } else {
            n.negative = false;
            n.scale = 0;
        }
        break;
    }

    // Places now count down towards the point: integer places are 1 and up, decimals 0 and below.
    // For "00.0#" firstDigit becomes 2 and lastDigit -1, so zeros are filled in from place 2 down
    // to place 0.
    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
    int digPos, adjust;
    if (scientific) {
        // The first significant digit goes to the first placeholder, and the exponent makes up the
        // difference.
        digPos = decimalPos;
        adjust = 0;
    } else {
        digPos = n.scale > decimalPos ? n.scale : decimalPos;
        // Positive when the value has more integer digits than the section has placeholders,
        // negative when placeholders come before the first digit.
        adjust = n.scale - decimalPos;
    }
    const bool grouping = thousandSeps && !info.groupSeparator.empty();
    auto appendDigit = [&](char digit) {
        out += digit;
        // digPos must still be the place of the digit just written, so it is lowered only after
        // this call.
        if (grouping && digPos > 1 && IsGroupBoundary(info.groupSizes, digPos - 1)) out += info.groupSeparator;
    };

    // A section written for negative values carries its own sign as literal text, so the minus is
    // added only for the first section.
    if (n.negative && section == 0) out += info.negativeSign;
    bool decimalWritten = false;
    const char* cur = n.dig;
    size_t src = section;
    while (src < format.size() && format[src] != ';') {
        const char ch = format[src++];
        // Surplus integer digits all go out at the first placeholder or point. 12345 with "(0-0)"
        // has adjust 3, so 123 is written here and the result is (1234-5).
        if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
            for (; adjust > 0; --adjust, --digPos) appendDigit(*cur != '\0' ? *cur++ : '0');
        }
        switch (ch) {
            case '#':
            case '0': {
                char digit;
                // This place lies before the first digit, so it prints a zero only from the first
                // '0' onwards or after the point. 0.05 with "x#.##" gives x.05: nothing for the
                // integer place, then a zero for the first decimal.
                if (adjust < 0) {
                    ++adjust;
                    digit = digPos <= firstDigit ? '0' : '\0';
                } else {
                    // Once the digits run out, zeros continue as far as the last '0' placeholder,
                    // and later '#' places stay empty.
                    digit = *cur != '\0' ? *cur++ : digPos > lastDigit ? '0' : '\0';
                }
                if (digit != '\0') appendDigit(digit);
                --digPos;
                break;
            }
            case '.':
                // Repeated decimal points are not echoed.
                if (digPos != 0 || decimalWritten) break;
                // The separator is written only if a decimal will follow: either a '0' stands
                // after the point, or digits are left for the '#' places.
                if (lastDigit < 0 || (decimalPos < digitCount && *cur != '\0')) {
                    out += info.decimalSeparator;
                    decimalWritten = true;
                }
                break;
            case '%': out += info.percentSymbol; break;
            case ',': break;
            case '\'':
            case '"':
                while (src < format.size() && format[src] != ch) out += format[src++];
                if (src < format.size()) ++src;
                break;
            case '\\':
                if (src < format.size()) out += format[src++];
                break;
            case 'E':
            case 'e': {
                bool positiveSign = false;
                int minDigits = 0;
                if (scientific) {
                    if (src < format.size() && format[src] == '0') {
                        ++minDigits;
                    } else if (src + 1 < format.size() && format[src] == '+' && format[src + 1] == '0') {
                        positiveSign = true;
                    } else if (!(src + 1 < format.size() && format[src] == '-' && format[src + 1] == '0')) {
                        out += ch;
                        break;
                    }
                    while (++src < format.size() && format[src] == '0') ++minDigits;
                    if (minDigits > 10) minDigits = 10;
                    // 12345 with "0.00E+00" keeps "123" and scale 5. One place stands before the
                    // point, so the exponent is 4 and the text 1.23E+04.
                    const int exponent = n.dig[0] == '\0' ? 0 : n.scale - decimalPos;
                    AppendExponent(out, info, exponent, ch, minDigits, positiveSign);
                    // Cleared so that a second exponent in the same section is copied as text.
                    scientific = false;
                } else {
                    out += ch;
                    // The sign and zeros after a literal E are copied here, in step with the
                    // measuring pass, which did not count those zeros as placeholders.
                    if (src < format.size()) {
                        if (format[src] == '+' || format[src] == '-') out += format[src++];
                        while (src < format.size() && format[src] == '0') out += format[src++];
                    }
                }
                break;
            }
            default:
                if (IsPerMille(format, src - 1)) {
                    out += info.perMilleSymbol;
                    src += 2;
                } else {
                    out += ch;
                }
                break;
        }
    }
}

void LogBadFormat(std::string_view format) {
    std::string message = "[NumberFormat] Format: invalid format \"";
    message.append(format);
    message += '"';
    Log::Error(message);
}

void AppendSpecial(std::string& out, double value, const NumberFormatInfo& info) {
    if (std::isnan(value))
        out += info.nanSymbol;
    else
        out += value > 0 ? info.positiveInfinitySymbol : info.negativeInfinitySymbol;
}

template <typename F>
void AppendFloatingPoint(std::string& out, F value, std::string_view format, const Culture& culture,
                         int precisionDigits) {
    const NumberFormatInfo& info = culture.number;
    // Infinities and NaN are written as the culture's symbols before the format is looked at, so a
    // bad format is not logged for them.
    if (!std::isfinite(value)) {
        AppendSpecial(out, static_cast<double>(value), info);
        return;
    }
    Number n;
    char letter = 0;
    int precision = -1;
    if (!ParseStandardFormat(format, letter, precision)) {
        // A picture sees at most 15 digits of a double or 7 of a float; places beyond those become
        // zeros or stay empty.
        FromFloatingPoint(n, static_cast<double>(value), precisionDigits);
        AppendCustom(out, n, format, info);
        return;
    }
    // Precisions beyond the type's own digits come from the round-trip digit count.
    const int roundTripDigits = precisionDigits == kDoublePrecision ? 17 : 9;
    // Tries the short digit count first and widens only if the text would not read back: 0.1
    // passes with 15 digits, while 0.1 + 0.2 needs 17 and prints 0.30000000000000004. A precision
    // after the letter is ignored.
    if (letter == 'R' || letter == 'r') {
        FromFloatingPoint(n, static_cast<double>(value), precisionDigits);
        int digits = precisionDigits;
        if (!ReadsBack(n, value)) {
            digits = roundTripDigits;
            FromFloatingPoint(n, static_cast<double>(value), digits);
        }
        if (n.negative) out += info.negativeSign;
        AppendGeneral(out, n, digits, info, letter == 'r' ? 'e' : 'E');
        return;
    }
    if (precision > kMaxPrecision) {
        LogBadFormat(format);
        // The empty format parses as 'G' without a precision, which is accepted, so this recursion
        // goes one level deep.
        AppendFloatingPoint(out, value, {}, culture, precisionDigits);
        return;
    }
    if ((letter == 'G' || letter == 'g') && precision <= 0) precision = precisionDigits;
    // "E" writes one digit more than its precision, so "E15" on a double already needs the wider
    // count, while "G" needs it from "G16". The other letters keep the narrower count, and places
    // past it are written as zeros.
    const bool wide = ((letter == 'E' || letter == 'e') && precision >= precisionDigits) ||
                      ((letter == 'G' || letter == 'g') && precision > precisionDigits);
    FromFloatingPoint(n, static_cast<double>(value), wide ? roundTripDigits : precisionDigits);
    if (!AppendStandard(out, n, letter, precision, info)) {
        LogBadFormat(format);
        AppendFloatingPoint(out, value, {}, culture, precisionDigits);
    }
}

template <typename F>
void AppendShortest(std::string& out, F value, int precisionDigits) {
    const NumberFormatInfo& info = Culture::Invariant().number;
    if (!std::isfinite(value)) return AppendSpecial(out, static_cast<double>(value), info);
    // FromShortest drops the sign of zero, so negative zero has to be written before it is called.
    if (value == 0 && std::signbit(value)) {
        out += "-0";
        return;
    }
    Number n;
    FromShortest(n, value);
    if (n.negative) out += info.negativeSign;
    const int digits = static_cast<int>(std::strlen(n.dig));
    // Raising the limit to the digit count keeps integers plain when all their digits are needed:
    // 16777216 as a float has eight digits, one above the usual seven, and is still written
    // without an exponent.
    AppendGeneral(out, n, std::max(digits, precisionDigits), info, 'E');
}

}  // namespace

void AppendRoundTrip(std::string& out, double value) { AppendShortest(out, value, kDoublePrecision); }

void AppendRoundTrip(std::string& out, float value) { AppendShortest(out, value, kSinglePrecision); }

std::string RoundTripText(double value) {
    std::string out;
    AppendRoundTrip(out, value);
    return out;
}

std::string RoundTripText(float value) {
    std::string out;
    AppendRoundTrip(out, value);
    return out;
}

void AppendNumber(std::string& out, double value, std::string_view format, const Culture& culture) {
    AppendFloatingPoint(out, value, format, culture, kDoublePrecision);
}

void AppendNumber(std::string& out, float value, std::string_view format, const Culture& culture) {
    AppendFloatingPoint(out, value, format, culture, kSinglePrecision);
}

namespace detail {

// The value sits in the low byteWidth bytes of bits, in two's complement if signed; higher bits
// are masked off. One byte 0xFF, signed, gives magnitude 1, and 0x80 gives 128, which the unsigned
// type holds without overflow.
void AppendInteger(std::string& out, uint64_t bits, bool isSigned, int byteWidth, std::string_view format,
                   const Culture& culture) {
    const NumberFormatInfo& info = culture.number;
    const int bitWidth = byteWidth * 8;
    // Shifting a 64-bit value by 64 is undefined, so the full width gets its mask separately.
    const uint64_t mask = bitWidth >= 64 ? ~uint64_t{0} : (uint64_t{1} << bitWidth) - 1;
    bits &= mask;
    const bool negative = isSigned && (bits >> (bitWidth - 1)) != 0;
    const uint64_t magnitude = negative ? ((~bits + 1) & mask) : bits;

    char letter = 0;
    int precision = -1;
    Number n;
    if (!ParseStandardFormat(format, letter, precision)) {
        FromInteger(n, magnitude, negative);
        AppendCustom(out, n, format, info);
        return;
    }
    if (precision > kMaxPrecision) {
        LogBadFormat(format);
        AppendInteger(out, bits, isSigned, byteWidth, {}, culture);
        return;
    }
    switch (letter) {
        case 'G':
        case 'g':
            // Without a positive precision "G" writes all digits, just like "D". With one, it goes
            // on to AppendStandard, which rounds to that many significant digits.
            if (precision > 0) break;
            [[fallthrough]];
        case 'D':
        case 'd':
            if (negative) out += info.negativeSign;
            AppendUnsigned(out, magnitude, precision);
            return;
        case 'X':
        // Hexadecimal shows the masked bits and not the magnitude, so -1 in one byte prints as FF.
        // A 64-bit value needs 16 digits at most, which is the size of the buffer.
        case 'x': {
            char buffer[16];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, bits, 16);
            const int count = static_cast<int>(result.ptr - buffer);
            if (precision > count) out.append(static_cast<size_t>(precision - count), '0');
            for (const char* p = buffer; p < result.ptr; ++p)
                out += letter == 'X' && *p >= 'a' ? static_cast<char>(*p - 'a' + 'A') : *p;
            return;
        }
        default: break;
    }
    FromInteger(n, magnitude, negative);
    if (!AppendStandard(out, n, letter, precision, info)) {
        LogBadFormat(format);
        // Reached for letters with no meaning for integers, 'R' among them; the empty format then
        // writes the plain decimal number.
        AppendInteger(out, bits, isSigned, byteWidth, {}, culture);
    }
}

}  // namespace detail

std::string ToString(double value, std::string_view format, const Culture& culture) {
    std::string out;
    AppendNumber(out, value, format, culture);
    return out;
}

std::string ToString(float value, std::string_view format, const Culture& culture) {
    std::string out;
    AppendNumber(out, value, format, culture);
    return out;
}

std::string ToString(bool value) { return value ? "True" : "False"; }

// Takes no culture: the sign is a plain '-', and minDigits does not count it, so -5 with two
// digits gives -05.
void AppendPaddedInt(std::string& out, int64_t value, int minDigits) {
    if (value < 0) out += '-';
    // Complementing and adding one in the unsigned type also works for the smallest int64_t, whose
    // negation would overflow.
    const uint64_t magnitude = value < 0 ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
    AppendUnsigned(out, magnitude, minDigits);
}

}  // namespace platform::text
