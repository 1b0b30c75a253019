// The amount text.
#include "startup/format_amount.h"

#include <gtest/gtest.h>

#include <clocale>

using kelvora::startup::FormatAmount;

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
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    EXPECT_EQ(FormatAmount("1234.5"), "1,234.5");
    std::setlocale(LC_ALL, saved.c_str());
}
