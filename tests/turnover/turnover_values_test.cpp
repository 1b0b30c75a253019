// Whole thousands and margin texts of the turnover summary.
#include "turnover/margin_text.h"
#include "turnover/whole_thousands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelvora::turnover {
namespace {

TEST(WholeThousands, RoundsHalfAwayFromZeroOnTheFifteenDigitForm)
{
    struct Case { db::Value sum; double expected; };
    // 2499 gives 2, but 2499.9999999999995 gives 3 because the sum is first written to fifteen
    // significant digits, which makes it 2500; a null becomes 0 and the text "1500" gives 2.
    const Case cases[] = {
        {2500.0, 3}, {2499.0, 2}, {-2500.0, -3}, {499.0, 0}, {-499.0, 0},
        {1234500.0, 1235}, {1234499.0, 1234}, {-1500.0, -2}, {300.0, 0},
        // A sum of 2,500 reached through binary fractions.
        {2499.9999999999995, 3}, {-2499.9999999999995, -3},
        {db::Value::null(), 0}, {db::Value("1500"), 2},
    };
    for (const Case& c : cases) {
        const double got = wholeThousands(c.sum);
        EXPECT_EQ(got, c.expected) << c.sum.toText();
        // A small negative sum such as -499 must come out as plain 0, never as negative zero.
        EXPECT_FALSE(std::signbit(got) && got == 0) << "-0 for " << c.sum.toText();
    }
}

TEST(WholeThousands, ASumThatIsNoFiniteNumberCannotBeStored)
{
    // A sum that is not a finite number throws instead of being stored.
    EXPECT_THROW(wholeThousands(std::numeric_limits<double>::infinity()), std::runtime_error);
}

TEST(MarginText, ShortestFormWithPercentAndEmptyForAZeroBase)
{
    struct Case { double profit, base; const char* expected; };
    // The result is profit over base as a percent, rounded to two decimals with trailing zeros
    // dropped. The sign follows the profit, not the quotient: -50 over -200 gives "-25%", while 10
    // over -40 gives "25%". A zero base gives the empty text.
    const Case cases[] = {
        {150, 1200, "12.5%"}, {300, 1200, "25%"}, {1, 3, "33.33%"}, {2, 3, "66.67%"},
        {40, 40, "100%"}, {-29, 400, "-7.25%"}, {0, 40, "0%"},
        {-50, -200, "-25%"}, {50, -200, "25%"}, {10, -40, "25%"},
        {-1, 300000, "0%"},          // -0.0003% rounds to 0, never "-0%"
        {1, 8, "12.5%"}, {1, 0.008, "12500%"},
        {8, 0, ""}, {0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(marginText(c.profit, c.base), c.expected) << c.profit << " / " << c.base;
}

}  // namespace
}  // namespace kelvora::turnover
