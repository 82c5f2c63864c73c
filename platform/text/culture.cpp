/*
 * Builds the known cultures in code and holds the process-wide current one. A named culture starts
 * from the member defaults, which are the invariant culture, and overrides what differs, so a
 * field left out keeps its invariant value. Looking up a name builds a new object on each call,
 * while the invariant and the current culture are function-local statics handed out by reference.
 */
#include "platform/text/culture.h"
#include "platform/text/ascii.h"

#include <cctype>

namespace platform::text {
namespace {

// Built on first use, which guarantees that the invariant culture it copies exists by then,
// whatever the order of static initialisation.
Culture& CurrentSlot() {
    static Culture current = Culture::Invariant();
    return current;
}

Culture EnglishUS() {
    Culture c;
    c.name = "en-US";
    // Pattern 1 writes "12%", without the blank that the default 0 puts before the sign.
    c.number.percentPositivePattern = 1;
    c.number.percentNegativePattern = 1;
    c.number.currencySymbol = "$";
    c.number.currencyNegativePattern = 1;
    auto& d = c.dateTime;
    d.shortDatePattern = "M/d/yyyy";
    d.longDatePattern = "dddd, MMMM d, yyyy";
    d.shortTimePattern = "h:mm tt";
    d.longTimePattern = "h:mm:ss tt";
    d.fullDateTimePattern = "dddd, MMMM d, yyyy h:mm:ss tt";
    d.monthDayPattern = "MMMM d";
    d.yearMonthPattern = "MMMM yyyy";
    return c;
}

Culture EnglishGB() {
    Culture c;
    c.name = "en-GB";
    c.number.percentPositivePattern = 1;
    c.number.percentNegativePattern = 1;
    c.number.currencySymbol = "\xC2\xA3";
    c.number.currencyNegativePattern = 1;
    auto& d = c.dateTime;
    d.shortDatePattern = "dd/MM/yyyy";
    d.longDatePattern = "dd MMMM yyyy";
    d.shortTimePattern = "HH:mm";
    d.longTimePattern = "HH:mm:ss";
    d.fullDateTimePattern = "dd MMMM yyyy HH:mm:ss";
    d.monthDayPattern = "d MMMM";
    d.yearMonthPattern = "MMMM yyyy";
    d.amDesignator = "am";
    d.pmDesignator = "pm";
    return c;
}

// Continental cultures share the shape "1.234,5" / "1 234,5", "n %" and "n €".
void SetEuro(NumberFormatInfo& n, const char* decimalSeparator, const char* groupSeparator) {
    n.decimalSeparator = decimalSeparator;
    n.groupSeparator = groupSeparator;
    n.positiveInfinitySymbol = "\xE2\x88\x9E";
    n.negativeInfinitySymbol = "-\xE2\x88\x9E";
    n.currencySymbol = "\xE2\x82\xAC";
    n.currencyPositivePattern = 3;
    n.currencyNegativePattern = 8;
}

Culture GermanDE() {
    Culture c;
    c.name = "de-DE";
    SetEuro(c.number, ",", ".");
    auto& d = c.dateTime;
    d.shortDatePattern = "dd.MM.yyyy";
    d.longDatePattern = "dddd, d. MMMM yyyy";
    d.shortTimePattern = "HH:mm";
    d.longTimePattern = "HH:mm:ss";
    d.fullDateTimePattern = "dddd, d. MMMM yyyy HH:mm:ss";
    d.monthDayPattern = "d. MMMM";
    d.yearMonthPattern = "MMMM yyyy";
    d.dateSeparator = ".";
    // Index 0 is Sunday even where the week starts on Monday, because the date formatter indexes
    // these arrays by weekday number.
    d.dayNames = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    d.abbreviatedDayNames = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    d.monthNames = {"Januar", "Februar", "M\xC3\xA4rz", "April",   "Mai",      "Juni",
                    "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    d.abbreviatedMonthNames = {"Jan", "Feb", "M\xC3\xA4r", "Apr", "Mai", "Jun",
                               "Jul", "Aug", "Sep",        "Okt", "Nov", "Dez"};
    return c;
}

Culture FrenchFR() {
    Culture c;
    c.name = "fr-FR";
    SetEuro(c.number, ",", "\xE2\x80\xAF");  // narrow no-break space
    auto& d = c.dateTime;
    d.shortDatePattern = "dd/MM/yyyy";
    d.longDatePattern = "dddd d MMMM yyyy";
    d.shortTimePattern = "HH:mm";
    d.longTimePattern = "HH:mm:ss";
    d.fullDateTimePattern = "dddd d MMMM yyyy HH:mm:ss";
    d.monthDayPattern = "d MMMM";
    d.yearMonthPattern = "MMMM yyyy";
    d.dayNames = {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"};
    d.abbreviatedDayNames = {"dim.", "lun.", "mar.", "mer.", "jeu.", "ven.", "sam."};
    // The literal for December is split because a hex escape takes all hex digits that follow, and
    // the "ce" of "cembre" would be read as part of it.
    d.monthNames = {"janvier", "f\xC3\xA9vrier", "mars",    "avril",   "mai",      "juin",
                    "juillet", "ao\xC3\xBBt",    "septembre", "octobre", "novembre", "d\xC3\xA9" "cembre"};
    d.abbreviatedMonthNames = {"janv.", "f\xC3\xA9vr.", "mars", "avr.", "mai",  "juin",
                               "juil.", "ao\xC3\xBBt",  "sept.", "oct.", "nov.", "d\xC3\xA9" "c."};
    return c;
}

}  // namespace

// Everything comes from the member defaults, so changing a default changes this culture and also
// the fields that the named cultures leave alone.
const Culture& Culture::Invariant() {
    static const Culture invariant;
    return invariant;
}

// The current culture is process-wide and meant to be switched from the main thread only.
const Culture& Culture::Current() { return CurrentSlot(); }

// Assigns into the one slot, so a reference obtained earlier from Current stays valid but shows
// the new culture.
void Culture::SetCurrent(const Culture& culture) {
    if (&culture != &CurrentSlot()) CurrentSlot() = culture;
}

void Culture::ResetCurrent() { CurrentSlot() = Invariant(); }

// A known name comes back in its canonical spelling, "de-DE" for "de-de", while an unknown one
// keeps the caller's spelling.
Culture Culture::Named(const std::string& name) {
    if (EqualsIgnoreCase(name, "en-US")) return EnglishUS();
    if (EqualsIgnoreCase(name, "en-GB")) return EnglishGB();
    if (EqualsIgnoreCase(name, "de-DE")) return GermanDE();
    if (EqualsIgnoreCase(name, "fr-FR")) return FrenchFR();
    Culture culture;
    culture.name = name;
    return culture;
}

}  // namespace platform::text
