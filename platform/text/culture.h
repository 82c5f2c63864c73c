#pragma once
#include <array>
#include <string>
#include <vector>

namespace platform::text {

// Number symbols of a culture, as .NET's NumberFormatInfo names them.
struct NumberFormatInfo {
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
    std::vector<int> groupSizes{3};
    std::string negativeSign = "-";
    std::string positiveSign = "+";
    std::string percentSymbol = "%";
    std::string perMilleSymbol = "\xE2\x80\xB0";
    std::string nanSymbol = "NaN";
    std::string positiveInfinitySymbol = "Infinity";
    std::string negativeInfinitySymbol = "-Infinity";
    int numberDecimalDigits = 2;
    int percentDecimalDigits = 2;
    // .NET's NumberNegativePattern: 1 is "-n".
    int numberNegativePattern = 1;
    // .NET's PercentPositivePattern / PercentNegativePattern (0: "n %", 1: "n%").
    int percentPositivePattern = 0;
    int percentNegativePattern = 0;
    std::string currencySymbol = "\xC2\xA4";
    int currencyDecimalDigits = 2;
    // .NET's CurrencyPositivePattern (0: "$n", 1: "n$", 2: "$ n", 3: "n $") and
    // CurrencyNegativePattern (0: "($n)", 1: "-$n", 5: "-n$", 8: "-n $", ... as .NET numbers them).
    int currencyPositivePattern = 0;
    int currencyNegativePattern = 0;
};

// Date and time patterns and names of a culture, as .NET's DateTimeFormatInfo names them.
struct DateTimeFormatInfo {
    std::string shortDatePattern = "MM/dd/yyyy";
    std::string longDatePattern = "dddd, dd MMMM yyyy";
    std::string shortTimePattern = "HH:mm";
    std::string longTimePattern = "HH:mm:ss";
    std::string fullDateTimePattern = "dddd, dd MMMM yyyy HH:mm:ss";
    std::string monthDayPattern = "MMMM dd";
    std::string yearMonthPattern = "yyyy MMMM";
    std::string dateSeparator = "/";
    std::string timeSeparator = ":";
    std::string amDesignator = "AM";
    std::string pmDesignator = "PM";
    std::array<std::string, 7> dayNames{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    std::array<std::string, 7> abbreviatedDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 12> monthNames{"January", "February", "March",     "April",   "May",      "June",
                                           "July",    "August",   "September", "October", "November", "December"};
    std::array<std::string, 12> abbreviatedMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
};

// A culture: its name and the symbols numbers and dates are written with. The invariant
// culture has the empty name; one process-wide current culture, invariant by default.
struct Culture {
    std::string name;
    NumberFormatInfo number;
    DateTimeFormatInfo dateTime;

    static const Culture& Invariant();
    static const Culture& Current();
    static void SetCurrent(const Culture& culture);
    static void ResetCurrent();  // back to invariant
    // The few named cultures tests and players use ("en-US", "en-GB", "de-DE", "fr-FR");
    // an unknown name gives the invariant culture with that name.
    static Culture Named(const std::string& name);
};

}  // namespace platform::text
