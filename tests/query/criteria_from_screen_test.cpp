// What an output run writes into the shared criteria from the screen.
#include "query/criteria_from_screen.h"

#include <gtest/gtest.h>

namespace kelvora::query {
namespace {

TEST(CriteriaFromScreenTest, TrimsAndDefaultsEmptyUpperBounds)
{
    ScreenState s;
    s.reportChoice = choice::CostList2;
    s.customer = "  C01 ";
    s.salesperson = "\tE02";
    s.kind = " 彩盒 ";
    s.poTo = "  ";
    s.codeTo = "";
    s.dateFrom = " 1131201 ";
    s.dateTo = "";
    s.closingDate = true;
    s.workOrderDate = false;
    s.noCompanyName = true;
    s.noInvoice = false;
    s.printRemarks = true;
    s.pageBySalesperson = true;
    QueryCriteria c;
    // The two date choices are independent fields: a run for CostList2 writes DateRangeOption and
    // leaves YearDateOption at whatever was there before.
    c.YearDateOption = 7;   // the other choice's value stays
    writeCriteria(s, c);
    EXPECT_EQ(c.CustomerFilter, "C01");
    EXPECT_EQ(c.SalespersonFilter, "E02");
    EXPECT_EQ(c.KindFilter, "彩盒");
    EXPECT_EQ(c.PoFrom, "");
    // An upper bound left blank (all spaces) or empty becomes its widest value: ten 'z' for the
    // order number, fifteen for the product code and "9999999" for the date.
    EXPECT_EQ(c.PoTo, "zzzzzzzzzz");
    EXPECT_EQ(c.CodeTo, "zzzzzzzzzzzzzzz");
    EXPECT_EQ(c.RangeFrom, "1131201");
    EXPECT_EQ(c.RangeTo, "9999999");
    EXPECT_EQ(c.DateRangeOption, 1);
    EXPECT_EQ(c.YearDateOption, 7);
    // The screen's "no" boxes are written inverted: noCompanyName true gives PrintCompanyName
    // false.
    EXPECT_FALSE(c.PrintCompanyName);
    EXPECT_TRUE(c.PrintInvoice);
    EXPECT_TRUE(c.PrintRemarks);
    // A ticked page-by-salesperson box is written as 2, not 1.
    EXPECT_EQ(c.PageBySalesperson, 2);
    EXPECT_EQ(c.ReportChoice, choice::CostList2);

    // The same criteria object is reused, so this run for Turnover overwrites RangeFrom and
    // RangeTo from the year boxes, where an empty yearTo becomes "999", and sets YearDateOption,
    // while DateRangeOption keeps the 1 from the first run.
    s.reportChoice = choice::Turnover;
    s.yearFrom = "109";
    s.yearTo = "";
    s.workOrderDate = true;
    writeCriteria(s, c);
    EXPECT_EQ(c.RangeFrom, "109");
    EXPECT_EQ(c.RangeTo, "999");
    EXPECT_EQ(c.YearDateOption, 1);
    EXPECT_EQ(c.DateRangeOption, 1);
}

// A value of 5 in a row means writeCheckCriteria left that field alone for that choice: Turnover
// and Summary touch neither field, while CostList2 and SameProduct write only OnlyCompleted.
TEST(CriteriaFromScreenTest, CheckValuesOnlyForTheirChoices)
{
    struct Row { int choice; const char* profitTo; int profitAsAmount; int onlyCompleted; };
    // Start: ProfitAsAmount 5 and OnlyCompleted 5 mark "kept".
    const Row rows[] = {
        {choice::Turnover, "10", 5, 5},  {choice::CostList1, "10", 1, 2},
        {choice::CostList2, "", 5, 2},   {choice::Summary, "10", 5, 5},
        {choice::Brief, " 3 ", 1, 2},    {choice::SameProduct, "10", 5, 2},
    };
    for (const Row& r : rows) {
        ScreenState s;
        s.reportChoice = r.choice;
        s.profitTo = r.profitTo;
        s.profitAsAmount = true;
        s.onlyCompleted = true;
        QueryCriteria c;
        c.ProfitAsAmount = 5;
        c.OnlyCompleted = 5;
        writeCheckCriteria(s, c);
        EXPECT_EQ(c.ProfitAsAmount, r.profitAsAmount) << r.choice;
        EXPECT_EQ(c.OnlyCompleted, r.onlyCompleted) << r.choice;
    }
}

TEST(CriteriaFromScreenTest, YearText)
{
    // A single digit is padded to three: "9" becomes "009"; empty and non-numeric text pass
    // through unchanged.
    EXPECT_EQ(formatYearText("9"), "009");
    EXPECT_EQ(formatYearText("113"), "113");
    EXPECT_EQ(formatYearText(""), "");
    EXPECT_EQ(formatYearText("-"), "-");
}

}  // namespace
}  // namespace kelvora::query
