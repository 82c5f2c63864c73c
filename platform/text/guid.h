#pragma once
#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/culture.h"

namespace platform::text {

// A 128-bit identifier. The bytes are kept in the order the text shows them, so comparing
// them in order compares the text.
class Guid {
public:
    using Bytes = std::array<uint8_t, 16>;

    constexpr Guid() = default;
    constexpr explicit Guid(const Bytes& bytes) : _bytes(bytes) {}

    static constexpr Guid Empty() { return Guid(); }
    // A random version-4 GUID.
    static Guid NewGuid();

    const Bytes& GetBytes() const { return _bytes; }

    // Lower-case hexadecimal. "D" (also ""): 8-4-4-4-12 digits joined by hyphens; "N": 32 digits;
    // "B": "D" in braces; "P": "D" in parentheses. The letter may be either case; any other
    // format is logged and gives "". The culture plays no part.
    std::string ToString(std::string_view format = "D", const Culture& culture = Culture::Current()) const;

    // The D, N, B and P forms in either case, surrounding white space allowed. False otherwise.
    static bool TryParse(std::string_view text, Guid& result);

    friend constexpr bool operator==(const Guid&, const Guid&) = default;
    friend constexpr auto operator<=>(const Guid&, const Guid&) = default;

private:
    Bytes _bytes{};
};

}  // namespace platform::text
