#pragma once
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/text/culture.h"

namespace platform::text {

// Integer types written as numbers (bool and the character types are not numbers here).
template <typename T>
concept NumericInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                         !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
                         !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

// .NET-compatible number formatting. Standard formats: "G"/"Gn", "R", "Fn", "Nn", "Dn" (integers),
// "Xn"/"xn" (integers), "En"/"en", "Pn", "Cn"; anything else is a custom format ("0.#", "#,##0.00",
// "0.0;(0.0);zero", "0%", quoted literals, \ escapes). The default format ("", "G") is "G15" for
// doubles and "G7" for floats; "R" is that text where it reads back as the same value, else
// "G17" ("G9"). Every cut of digits rounds half away from zero on the exact binary value: first
// to 15 significant digits (floats 7; 17 and 9 where "Gn" or "En" asks for more), then at the
// requested digit. A value that rounds to zero, and negative zero, print without a sign.
// Where .NET throws (an unknown letter, "D" or "X" on a floating-point value, "R" on an integer)
// and for precisions above 999, the error is logged and the value written in the default format.
// None of these is meant to be read back: stored numbers use AppendRoundTrip.
void AppendNumber(std::string& out, double value, std::string_view format = {},
                  const Culture& culture = Culture::Current());
void AppendNumber(std::string& out, float value, std::string_view format = {},
                  const Culture& culture = Culture::Current());

namespace detail {
// bits: the value in two's complement, zero-extended from byteWidth bytes.
void AppendInteger(std::string& out, uint64_t bits, bool isSigned, int byteWidth, std::string_view format,
                   const Culture& culture);
}  // namespace detail

template <NumericInteger T>
void AppendNumber(std::string& out, T value, std::string_view format = {},
                  const Culture& culture = Culture::Current()) {
    using U = std::make_unsigned_t<T>;
    detail::AppendInteger(out, static_cast<uint64_t>(static_cast<U>(value)), std::is_signed_v<T>,
                          static_cast<int>(sizeof(T)), format, culture);
}

std::string ToString(double value, std::string_view format = {}, const Culture& culture = Culture::Current());
std::string ToString(float value, std::string_view format = {}, const Culture& culture = Culture::Current());

template <NumericInteger T>
std::string ToString(T value, std::string_view format = {}, const Culture& culture = Culture::Current()) {
    std::string out;
    AppendNumber(out, value, format, culture);
    return out;
}

// The shortest text that reads back as the same value, culture-free, for numbers that are stored
// and read again (preferences, JSON, saved values): "0.1", "0.30000000000000004", "1E+15",
// "5E-324", and "-0" for negative zero.
void AppendRoundTrip(std::string& out, double value);
void AppendRoundTrip(std::string& out, float value);
std::string RoundTripText(double value);
std::string RoundTripText(float value);

// "True" / "False", as .NET writes bools.
std::string ToString(bool value);

// Decimal digits of value, zero-padded to at least minDigits, with a leading '-' for negatives
// (culture-free: dates and times use it for "dd", "HH", "fff" and the like).
void AppendPaddedInt(std::string& out, int64_t value, int minDigits);

}  // namespace platform::text
