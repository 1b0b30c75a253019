// ROC date texts on an injected clock.
#include "platform/os/clock.h"
#include "startup/roc_dates.h"

#include <gtest/gtest.h>

using namespace kelvora::startup;

// Checks the ROC date helpers on a fixed clock. The compact form is the Gregorian year minus 1911,
// padded to three digits, followed by month and day, and the month-end value uses the same form.
// The printed form leaves the year unpadded and puts slashes between the parts.
TEST(RocDates, TodayMonthEndAndPrintedFormOnTheClock)
{
    struct Case { QDate date; const char* today; const char* text; const char* monthEnd; };
    // Year 2911 gives ROC year 1000, so the compact forms grow to eight characters instead of
    // being cut to seven.
    const Case cases[] = {
        {QDate(2010, 5, 3), "0990503", "99/05/03", "0990531"},
        {QDate(2024, 12, 14), "1131214", "113/12/14", "1131231"},
        {QDate(2011, 1, 1), "1000101", "100/01/01", "1000131"},      // first day of ROC 100
        {QDate(2010, 12, 31), "0991231", "99/12/31", "0991231"},     // last day before it
        {QDate(2024, 2, 10), "1130210", "113/02/10", "1130229"},     // leap year
        {QDate(2023, 2, 10), "1120210", "112/02/10", "1120228"},
        {QDate(2000, 2, 1), "0890201", "89/02/01", "0890229"},       // century leap year
        {QDate(2100, 2, 1), "1890201", "189/02/01", "1890228"},      // century, not leap
        {QDate(2024, 4, 30), "1130430", "113/04/30", "1130430"},     // month end is today
        {QDate(1912, 3, 5), "0010305", "1/03/05", "0010331"},
        {QDate(2911, 6, 1), "10000601", "1000/06/01", "10000630"},   // 8 digits, nothing cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        // The fixed clock holds only while this object lives, so each pass sees just its own day.
        kelvora::os::ScopedFixedClock clock(c.date);
        EXPECT_EQ(GetRocToday(), c.today);
        EXPECT_EQ(GetRocTodayText(), c.text);
        EXPECT_EQ(GetRocMonthEnd(), c.monthEnd);
    }
}

TEST(RocDates, ClockIsRestoredWhenTheFakeGoes)
{
    {
        kelvora::os::ScopedFixedClock clock(QDate(2001, 1, 1));
        // 2001 minus 1911 is 90, padded to 090, followed by 0101.
        EXPECT_EQ(GetRocToday(), "0900101");
    }
    // Once the scoped clock is gone, the helpers follow the real current date again.
    EXPECT_EQ(GetRocToday(), rocDate(QDate::currentDate()));
}

TEST(RocDates, PadCompletesADateTypedWithoutItsLeadingZero)
{
    struct Case { const char* text; int length; const char* expected; };
    // A length of zero or less acts as seven. A zero is added only when the text is all digits and
    // exactly one character short of that length, so five digits, a dash, "1" against three and
    // the empty text all come back unchanged.
    const Case cases[] = {
        {"990503", 0, "0990503"}, {"990503", -3, "0990503"}, {"990503", 7, "0990503"},
        {"1131214", 0, "1131214"}, {"13121", 0, "13121"},     {"", 0, ""},
        {"99-503", 0, "99-503"},   {"12", 3, "012"},          {"1", 3, "1"},
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(padRocDate(c.text, c.length), c.expected);
    }
}
