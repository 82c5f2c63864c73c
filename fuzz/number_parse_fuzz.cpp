// Number texts from outside: every parser, with the styles and culture the first two bytes
// choose. A parsed value must read back from its own round-trip text.
#include <cmath>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/text/number_format.h"
#include "platform/text/number_parse.h"

using namespace platform::text;

namespace {

// The first input byte picks an entry by remainder: 9 % 8 = 1 gives Integer. Reordering or adding
// entries changes what saved inputs test.
constexpr NumberStyles kStyles[] = {
    NumberStyles::None,    NumberStyles::Integer, NumberStyles::Float, NumberStyles::Number,
    NumberStyles::Any,     NumberStyles::Currency, NumberStyles::HexNumber,
    NumberStyles::Float | NumberStyles::AllowThousands,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = fuzz::Text(data, size);
    // Styles are taken before the culture. An empty input yields 0 for both, hence None and the
    // invariant culture.
    const NumberStyles styles = kStyles[fuzz::TakeByte(text) % std::size(kStyles)];
    const bool hex = styles == NumberStyles::HexNumber;
    const Culture& culture = fuzz::CultureFor(fuzz::TakeByte(text));

    int32_t i32 = 0;
    int64_t i64 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    double d = 0;
    float f = 0;
    bool b = false;
    (void)TryParseInt32(text, i32, styles, culture);
    (void)TryParseInt64(text, i64, styles, culture);
    (void)TryParseUInt32(text, u32, styles, culture);
    (void)TryParseUInt64(text, u64, styles, culture);
    (void)TryParseBool(text, b);
    // Infinities and NaN are left out; NaN never equals itself, so the comparison below would trap
    // on it.
    if (!hex && TryParseDouble(text, d, styles, culture) && std::isfinite(d)) {
        double back = 0;
        // Both directions use the invariant culture, whichever one read the input, and the value
        // must match exactly.
        if (!TryParseDouble(ToString(d, "R", Culture::Invariant()), back, NumberStyles::Float, Culture::Invariant()) ||
            back != d)
            __builtin_trap();
    }
    if (!hex) (void)TryParseFloat(text, f, styles, culture);
    return 0;
}
