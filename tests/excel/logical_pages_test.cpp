// Where the rows of an export go, and the sheet's last row.
#include "excel/gross_margin.h"
#include "excel/logical_pages.h"
#include "platform/sheet/cell_area.h"
#include "platform/sheet/sheet_error.h"

#include <gtest/gtest.h>

namespace kelvora::excel {
namespace {

TEST(LogicalPages, BreaksToTheLastHeaderRowOfTheNextPage)
{
    // Table five: 41 rows, 5 header rows, 35 records a page.
    LogicalPages pages(41, 5);
    EXPECT_EQ(pages.currentRow(), 5);
    EXPECT_EQ(pages.line(), 5);
    int records = 0;
    while (!pages.isFull()) {
        pages.advance();
        ++records;
    }
    EXPECT_EQ(records, 35);
    EXPECT_EQ(pages.currentRow(), 40);
    pages.beginNextPage();
    EXPECT_EQ(pages.currentRow(), 46);
    EXPECT_EQ(pages.line(), 5);
    pages.advance();
    EXPECT_EQ(pages.currentRow(), 47);

    // Tables two and three: 28 rows, 3 header rows.
    LogicalPages three(28, 3);
    three.setPosition(27, 27);
    EXPECT_TRUE(three.isFull());
    three.beginNextPage();
    EXPECT_EQ(three.currentRow(), 31);
    EXPECT_EQ(three.line(), 3);
}

TEST(LogicalPages, NoRowPastTheSheetsLastRow)
{
    LogicalPages pages(41, 5);
    pages.setPosition(sheet::kMaxRows - 1, 39);
    pages.advance();
    EXPECT_EQ(pages.currentRow(), sheet::kMaxRows);
    try {
        pages.advance();
        FAIL() << "went past the last row";
    } catch (const sheet::SheetError& e) {
        EXPECT_NE(e.description().find("1048576"), std::string::npos) << e.description();
    }
    EXPECT_EQ(pages.currentRow(), sheet::kMaxRows);   // unchanged by the refused step

    LogicalPages full(41, 5);
    full.setPosition(sheet::kMaxRows - 1, 40);
    EXPECT_THROW(full.beginNextPage(), sheet::SheetError);
    // Past what a 16-bit row could hold, nothing is special.
    EXPECT_EQ(checkedRowSum(32767, 41), 32808);
    EXPECT_THROW(checkedRowSum(sheet::kMaxRows, 1), sheet::SheetError);
}

TEST(GrossMargin, BaseChosenBySettingRoundedToHundredths)
{
    struct Case {
        double sales, cost;
        const char* option;
        double expected;
    };
    const Case cases[] = {
        {1000, 750, "1", 25},        // on sales
        {1000, 750, "0", 33.33},     // on cost
        {4, 3, "", 33.33},           // 1 on 3
        {0, 500, "1", 0},            // zero base
        {500, 0, "0", 0},
        {100, -50, "0", 300},        // negative base: divided by its magnitude
        {-100, 50, "2abc", -150},    // the setting's leading number counts
        {1, 0.5, "0", 100},
        {2, 3, "0", -33.33},
        {3, 2, "0", 50},
        {2.0, 1.5, "0", 33.33},
        {200, 100.009, "1", 50},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(grossMarginPercent(c.sales, c.cost, c.option), c.expected)
            << c.sales << " " << c.cost << " " << c.option;
}

}  // namespace
}  // namespace kelvora::excel
