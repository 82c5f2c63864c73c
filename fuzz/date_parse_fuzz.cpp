// Date and time-span texts from outside: free parsing, and exact parsing against a format
// that is itself outside text (the part before the first NUL), under the culture and styles
// the first byte chooses. A parsed date must format without failing.
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/text/date_time.h"
#include "platform/text/time_span.h"

using namespace platform::text;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input = fuzz::Text(data, size);
    const uint8_t choice = fuzz::TakeByte(input);
    const Culture& culture = fuzz::CultureFor(choice);
    constexpr DateTimeStyles kStyles[] = {
        DateTimeStyles::None, DateTimeStyles::AssumeUniversal | DateTimeStyles::AdjustToUniversal,
        DateTimeStyles::RoundtripKind, DateTimeStyles::AssumeLocal};
    const DateTimeStyles styles = kStyles[(choice / 4) % 4];

    const std::string_view format = fuzz::TakePart(input);
    DateTime date;
    if (DateTime::TryParse(input, date, culture, styles)) (void)date.ToString("o", Culture::Invariant());
    if (DateTime::TryParseExact(input, format, culture, styles, date)) (void)date.ToString(format, culture);
    TimeSpan span;
    if (TimeSpan::TryParse(input, span, culture)) (void)span.ToString();
    return 0;
}
