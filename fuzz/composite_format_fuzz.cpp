// Format texts from outside (translated strings carry them): a composite format over
// arguments of every kind, and the part before the first NUL as a number and date format.
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/text/composite_format.h"
#include "platform/text/date_time.h"
#include "platform/text/number_format.h"

using namespace platform::text;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input = fuzz::Text(data, size);
    const Culture& culture = fuzz::CultureFor(fuzz::TakeByte(input));
    const std::string_view itemFormat = fuzz::TakePart(input);

    for (const double value : {0.0, -1234.5678, 1e300, 5e-324, 0.1})
        (void)ToString(value, itemFormat, culture);
    (void)ToString(-2147483647 - 1, itemFormat, culture);
    (void)ToString(uint64_t{18446744073709551615u}, itemFormat, culture);
    (void)ToString(3.5f, itemFormat, culture);
    (void)DateTime(2024, 2, 29, 23, 59, 58).ToString(itemFormat, culture);
    (void)DateTime::MaxValue().ToString(itemFormat, culture);

    (void)FormatComposite(culture, input,
                          {int32_t{-7}, uint64_t{42}, 2.5, 1.25f, true, 'c', std::string_view("text"),
                           DateTime(2001, 1, 2, 3, 4, 5)});
    return 0;
}
