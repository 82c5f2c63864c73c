/*
 * Covers switching the current culture and looking cultures up by name. The first test changes
 * process-wide state, so it has to end on the invariant culture for the tests that run after it.
 */
#include "platform/text/culture.h"

#include <gtest/gtest.h>

namespace platform::text {
namespace {

TEST(CultureTest, CurrentIsInvariantUntilSet) {
    EXPECT_EQ(Culture::Current().name, "");
    EXPECT_EQ(Culture::Current().number.decimalSeparator, ".");
    Culture::SetCurrent(Culture::Named("fr-FR"));
    EXPECT_EQ(Culture::Current().name, "fr-FR");
    // Current returns a reference to the stored culture itself, so source and target of this
    // assignment are the same object.
    Culture::SetCurrent(Culture::Current());  // setting it to itself keeps it
    EXPECT_EQ(Culture::Current().number.decimalSeparator, ",");
    Culture::ResetCurrent();
    EXPECT_EQ(Culture::Current().name, "");
    EXPECT_EQ(Culture::Invariant().number.decimalSeparator, ".");
}

TEST(CultureTest, NamedCultures) {
    const Culture us = Culture::Named("en-US");
    EXPECT_EQ(us.dateTime.shortDatePattern, "M/d/yyyy");
    EXPECT_EQ(us.dateTime.shortTimePattern, "h:mm tt");
    EXPECT_EQ(us.number.decimalSeparator, ".");
    const Culture gb = Culture::Named("en-GB");
    EXPECT_EQ(gb.dateTime.shortDatePattern, "dd/MM/yyyy");
    const Culture de = Culture::Named("de-de");  // names compare without letter case
    EXPECT_EQ(de.name, "de-DE");
    EXPECT_EQ(de.number.decimalSeparator, ",");
    EXPECT_EQ(de.number.groupSeparator, ".");
    EXPECT_EQ(de.dateTime.shortDatePattern, "dd.MM.yyyy");
    // Month arrays count from zero, so index 2 is March. The bytes written in the table have to
    // equal the UTF-8 form of this escape.
    EXPECT_EQ(de.dateTime.monthNames[2], "M\u00E4rz");
    const Culture fr = Culture::Named("fr-FR");
    EXPECT_EQ(fr.number.groupSeparator, "\u202F");
    EXPECT_EQ(fr.dateTime.dayNames[0], "dimanche");
    const Culture unknown = Culture::Named("xx-YY");
    EXPECT_EQ(unknown.name, "xx-YY");
    // An unknown name changes the name alone, and the patterns stay invariant.
    EXPECT_EQ(unknown.dateTime.shortDatePattern, Culture::Invariant().dateTime.shortDatePattern);
}

}  // namespace
}  // namespace platform::text
