#pragma once
#include <string>
#include <string_view>

namespace platform::text {

// RFC 3986 percent-encoding: the unreserved characters A-Z a-z 0-9 - . _ ~ stay, every other
// byte (space included) becomes %XX with upper-case hexadecimal digits.
std::string EscapeURL(std::string_view text);

// The escape of form data and stored texts: a blank becomes "+", and every byte below 32 or above
// 126, and each of @ " ` & ; : < > = ? ' / \ ! # % + $ , { } | ^ [ ], becomes %xx with lower-case
// hexadecimal digits. UnEscapeURL reads it back.
std::string EscapeFormText(std::string_view text);

// The reverse, lenient as form data needs: "+" is a space, %XX in either case is the byte XX,
// and a '%' not followed by two hexadecimal digits stays as it stands.
std::string UnEscapeURL(std::string_view text);

}  // namespace platform::text
