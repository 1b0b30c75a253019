/*
 * Tests the text and number helpers. numericValue and isNumericText read a leading decimal number.
 * trimBlanks and upperAscii touch ASCII bytes only. roundHalfAway first takes the value at 15
 * significant digits. plainNumber writes at most 15 significant digits with no exponent, and
 * formatNumber and formatText apply digit masks. A comma-decimal locale must change none of these
 * results, and isUtf8 and utf8CharacterCount are checked on broken byte runs.
 */
#include "platform/values/value_text.h"
#include "platform/values/utf8_text.h"
#include "support/comma_decimal_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace kelvora::values;

// numericValue reads a sign, digits and one point after leading blanks, without exponent or
// thousands comma: "1e3" gives 1 and "1,234" gives 1. The ideographic space is no blank, so its
// case gives 0. isNumericText also requires that nothing but blanks follows the number.
TEST(NumericValue, LeadingNumberOrZero)
{
    struct Case { const char* text; double value; bool numeric; };
    const Case cases[] = {
        {"12abc", 12, false}, {"abc", 0, false}, {"", 0, false}, {" -3.5", -3.5, true},
        {"+7", 7, true}, {".5", 0.5, true}, {"-.25x", -0.25, false}, {"1.", 1, true},
        {"  42  ", 42, true}, {"1,234", 1, false}, {"-", 0, false}, {".", 0, false},
        {"0012", 12, true}, {"3.14.15", 3.14, false}, {"\t8\r\n", 8, true},
        {"1e3", 1, false}, {"\xE3\x80\x80" "5", 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(numericValue(c.text), c.value) << '"' << c.text << '"';
        EXPECT_EQ(isNumericText(c.text), c.numeric) << '"' << c.text << '"';
    }
}

// Only ASCII blanks are trimmed, so the three-byte ideographic space stays. Only a to z are
// upper-cased, so multibyte bytes pass through unchanged.
TEST(TextHelpers, TrimBlanksKeepsIdeographicSpaceAndUpperIsAscii)
{
    EXPECT_EQ(trimBlanks(" \t a b \r\n"), "a b");
    EXPECT_EQ(trimBlanks("\xE3\x80\x80x\xE3\x80\x80 "), "\xE3\x80\x80x\xE3\x80\x80");
    EXPECT_EQ(trimBlanks("   "), "");
    EXPECT_EQ(upperAscii("ab\xC3\xA9z-\xE5\xB7\xA5"), "AB\xC3\xA9Z-\xE5\xB7\xA5");
}

// 2.675 is stored slightly below the half, yet it gives 2.68 because it is first read at 15
// digits. 2.4999999999999995 becomes 2.50000000000000 and so gives 3. Negative decimals round to
// tens or hundreds: 1250 at -2 gives 1300.
TEST(RoundHalfAway, OnFifteenDigitForm)
{
    struct Case { double value; int decimals; double expected; };
    const Case cases[] = {
        {2.675, 2, 2.68}, {-2.675, 2, -2.68}, {2.5, 0, 3}, {-2.5, 0, -3}, {0.5, 0, 1},
        {2.4999999999999995, 0, 3}, {2.4999999, 0, 2}, {1.005, 2, 1.01}, {0.285, 2, 0.29},
        {1234.5, 0, 1235}, {99.995, 2, 100}, {0.0004, 3, 0}, {0.0005, 3, 0.001},
        {1e-20, 2, 0}, {123456789012.345, 2, 123456789012.35}, {1250, -2, 1300}, {-1249, -2, -1200},
        {0, 2, 0}, {7, 3, 7},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(roundHalfAway(c.value, c.decimals), c.expected)
            << c.value << " at " << c.decimals;
    }
}

// 123456789.123456789 keeps 15 significant digits, giving 123456789.123457. Neither 1e20 nor 1e-20
// takes an exponent, and -0.0 prints as "0".
TEST(PlainNumber, FifteenDigitsNoExponentNoNegativeZero)
{
    struct Case { double value; const char* text; };
    const Case cases[] = {
        {1, "1"}, {0, "0"}, {-0.0, "0"}, {0.1 + 0.2, "0.3"}, {-12.5, "-12.5"},
        {1e15, "1000000000000000"}, {1e20, "100000000000000000000"}, {1.5e-7, "0.00000015"},
        {123456789.123456789, "123456789.123457"}, {2499.9999999999995, "2500"},
        {-1e-20, "-0.00000000000000000001"}, {100, "100"}, {0.000001, "0.000001"},
    };
    for (const Case& c : cases) EXPECT_EQ(plainNumber(c.value), c.text) << c.value;
}

TEST(FormatNumber, VbMasks)
{
    struct Case { double value; const char* mask; const char* text; };
    const Case cases[] = {
        {1234567, "#,##0", "1,234,567"}, {0, "#,##0", "0"}, {-1234.5, "#,##0", "-1,235"},
        {999.5, "#,##0", "1,000"}, {12, "###,###,##0", "12"}, {1234567890, "###,###,##0", "1,234,567,890"},
        {1151216, "###/##/##", "115/12/16"}, {991231, "###/##/##", "99/12/31"},
        {11151216, "###/##/##", "1115/12/16"}, {2.675, "0.00", "2.68"}, {-0.001, "0.00", "0.00"},
        {3, "0.00", "3.00"}, {-12.3456, "0.000", "-12.346"}, {1.23456, "0.0000", "1.2346"},
        {7, "000", "007"}, {1234, "000", "1234"}, {1150101, "0000000", "1150101"},
        {12345.678, "#,##0.00", "12,345.68"}, {0.5, "#,##0.00", "0.50"}, {-0.005, "#,##0.00", "-0.01"},
        {0.5, "#.##", ".5"}, {2, "0.##", "2."}, {0.125, "0.00%", "12.50%"}, {0, "###", ""},
        {2.4999999999999995, "0", "3"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatNumber(c.value, c.mask), c.text) << c.value << " " << c.mask;
}

// Only text that isNumericText accepts is formatted, blanks around it allowed. Empty text and
// "12abc" come back unchanged.
TEST(FormatText, NumericTextFormattedOtherTextUnchanged)
{
    EXPECT_EQ(formatText("1151216", "###/##/##"), "115/12/16");
    EXPECT_EQ(formatText(" 1234.5 ", "#,##0.00"), "1,234.50");
    EXPECT_EQ(formatText("", "0.00"), "");
    EXPECT_EQ(formatText("abc", "0.00"), "abc");
    EXPECT_EQ(formatText("12abc", "0.00"), "12abc");
}

TEST(LocaleFree, CommaDecimalLocaleChangesNothing)
{
    kelvora::test::ScopedCommaDecimalLocale locale;
    // A false switched() means the locale could not be set, and why() says why.
    ASSERT_TRUE(locale.switched()) << locale.why();
    EXPECT_EQ(plainNumber(1234.5), "1234.5");
    EXPECT_EQ(plainNumber(-0.125), "-0.125");
    EXPECT_EQ(formatNumber(1234.5, "#,##0.00"), "1,234.50");
    EXPECT_DOUBLE_EQ(numericValue("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(numericValue("1,5"), 1);
    EXPECT_TRUE(isNumericText("2.25"));
}

// The count is the number of bytes that are not continuation bytes (10xxxxxx). "caf\xE9" counts 4,
// "a\x80b" counts 2, and each broken sequence below counts 1.
TEST(Utf8Text, WellFormedTextOnly)
{
    struct Case { const char* name; std::string text; bool utf8; std::size_t characters; };
    const Case cases[] = {
        {"ASCII", "Tk8x2Qa9", true, 8},
        {"CJK", "成本分析", true, 4},
        {"four-byte form", "\xF0\xA0\x80\x80", true, 1},
        {"empty", "", true, 0},
        {"Latin-1 e acute", "caf\xE9", false, 4},
        {"a lone continuation byte", "a\x80" "b", false, 2},
        {"a sequence cut short", "\xE6\x88", false, 1},
        {"an overlong slash", "\xC0\xAF", false, 1},
        {"a surrogate", "\xED\xA0\x80", false, 1},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isUtf8(c.text), c.utf8);
        EXPECT_EQ(utf8CharacterCount(c.text), c.characters);
    }
}
