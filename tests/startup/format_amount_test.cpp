// The amount text.
#include "startup/format_amount.h"
#include "support/comma_decimal_locale.h"

#include <gtest/gtest.h>


using kelvora::startup::FormatAmount;

// The cases show how FormatAmount treats its text. Zeros after the point are dropped, and "-0.00"
// loses its sign. Digits past fifteen significant ones are rounded, so 12.3456789012345678 becomes
// 12.3456789012346. Any text that is not wholly a plain dot-decimal number, including "", "12abc"
// and "1,234", comes back unchanged.
TEST(FormatAmount, GroupsThousandsAndKeepsTheNumbersOwnDecimals)
{
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"1234567", "1,234,567"},
        {"1234.50", "1,234.5"},
        {"12.00", "12"},
        {"0.00", "0"},
        {"-1234.5", "-1,234.5"},
        {"-0.25", "-0.25"},
        {"0.125", "0.125"},
        {"12.3456789012345678", "12.3456789012346"},
        {"999999999999", "999,999,999,999"},
        {"-1234567.891", "-1,234,567.891"},
        {"-0.00", "0"},
        {"", ""},
        {"abc", "abc"},
        {"12abc", "12abc"},
        {"1,234", "1,234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatAmount(c.text), c.expected);
    }
}

TEST(FormatAmount, UserLocaleChangesNothing)
{
    kelvora::test::ScopedCommaDecimalLocale locale;
    // Without the comma-decimal locale this test would only repeat the first one, so it stops
    // here; why() gives the reason the switch failed.
    ASSERT_TRUE(locale.switched()) << locale.why();
    EXPECT_EQ(FormatAmount("1234.5"), "1,234.5");
    EXPECT_EQ(FormatAmount("-1234567.891"), "-1,234,567.891");
    EXPECT_EQ(FormatAmount("12,5"), "12,5");  // no number in this locale's sense either
}
