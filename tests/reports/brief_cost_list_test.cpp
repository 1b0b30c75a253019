// rptKelvora11, the brief cost list: its lines, margins, totals and title
// block, laid out through the output run on a small database.
#include "reports/brief_cost_list/brief_cost_list.h"
#include "report_layouts_fixture.h"

namespace kelvora::reports::layouts {
namespace {

class BriefCostListTest : public LayoutFixture {
protected:
    void SetUp() override
    {
        LayoutFixture::SetUp();
        // Every test here runs the brief list, the 成本分析簡表 choice, so the choice is set once before
        // any test adds its orders.
        screen.s.reportChoice = query::choice::Brief;
    }
    const report::PageModel& runBrief() { return run("rptKelvora11", makeRptKelvora11); }
};

TEST_F(BriefCostListTest, OneLinePerWorkOrderWithMarginsAndRunTotals)
{
    // W2 is inserted first but the list prints W1|W2|W3, so the rows come out in work-order order
    // and not in insert order.
    order({.po = "W2", .amt1 = "100", .cost = "200", .qty = "1234.5"});
    order({.po = "W1", .amt1 = "1000", .cost = "800", .qty = "1000"});
    order({.po = "W3", .amt1 = "500", .cost = "0", .qty = "null"});
    const report::PageModel& m = runBrief();

    ASSERT_EQ(m.pageCount(), 1);
    EXPECT_EQ(all("txtPO"), "W1|W2|W3");
    // W3's null quantity prints as an empty cell, not as 0; 1234.5 keeps its decimal while 1000
    // gets a thousands separator.
    EXPECT_EQ(all("txtQTY"), "1,000|1,234.5|");
    EXPECT_EQ(all("txtAMT"), "1,000|100|500");
    EXPECT_EQ(all("txt利潤"), "200|-100|500");
    // On sales (ProfitPercentOption 1): 200/1000, -100/100, 500/500.
    EXPECT_EQ(all("txt毛利百分比"), "20|-100|100");
    // The run totals add the rows: sales 1000+100+500 = 1600, cost 800+200+0 = 1000, profit 600.
    EXPECT_EQ(all("txtAMT_S"), "1,600");
    EXPECT_EQ(all("txtSUM_S"), "1,000");
    EXPECT_EQ(all("txt利潤_S"), "600");
    // From the sums, not the rows: 600 / 1600.
    EXPECT_EQ(all("txt毛利百分比總計"), "37.5");
    writePdf("brief_cost_list.pdf");
}

TEST_F(BriefCostListTest, MarginOnCostAndZeroBases)
{
    // ProfitPercentOption "0" divides the margin by cost instead of sales: W1 200/800 = 25, and
    // W2's zero cost prints 0 rather than failing.
    startup::shared().ProfitPercentOption = "0";
    order({.po = "W1", .amt1 = "1000", .cost = "800"});
    order({.po = "W2", .amt1 = "500", .cost = "0"});
    runBrief();
    EXPECT_EQ(all("txt毛利百分比"), "25|0");
    EXPECT_EQ(all("txt毛利百分比總計"), "87.5");   // 700 / 800
}

TEST_F(BriefCostListTest, TotalMarginOfTheRunFromItsSums)
{
    order({.po = "W1", .amt1 = "1000", .cost = "800"});
    order({.po = "W2", .amt1 = "100", .cost = "200"});
    runBrief();
    EXPECT_EQ(all("txt毛利百分比"), "20|-100");
    // Profit 200-100 = 100 over sales 1100 gives 9.09, which is not the mean of the row margins,
    // (20-100)/2 = -40.
    EXPECT_EQ(all("txt毛利百分比總計"), "9.09");
}

TEST_F(BriefCostListTest, TitleBlockWithCompanyLineProfitRangeAndClosingDateCaption)
{
    order({.po = "W1", .closed = "1130201"});
    screen.s.closingDate = true;
    screen.s.workOrderDate = false;
    screen.s.profitFrom = "-999999";
    screen.s.profitTo = "999999";
    screen.s.profitAsAmount = true;
    screen.s.dateFrom = "1130101";
    // dateTo is left empty and prints as 999/99/99; profitAsAmount switches the caption to 毛利金額,
    // and closingDate switches the date caption to 結案日期.
    runBrief();
    EXPECT_EQ(text(0, "txt公司名稱"), "Kelvora Print");
    EXPECT_EQ(text(0, "Label1"), "成本分析簡表");
    EXPECT_EQ(text(0, "lbl工單日期"), "結案日期：");
    EXPECT_EQ(text(0, "txt日期1"), "113/01/01");
    EXPECT_EQ(text(0, "txt日期2"), "999/99/99");
    EXPECT_EQ(text(0, "lbl毛利"), "毛利金額：");
    EXPECT_EQ(text(0, "fld毛利"), "-999999");
    EXPECT_EQ(text(0, "fld毛利1"), "999999");
    EXPECT_EQ(text(0, "fld頁次"), "1");
    EXPECT_EQ(text(0, "txt列印日期"), "113/12/14");
    EXPECT_EQ(report->pageSettings().orientation, report::Orientation::Portrait);
    // With a company line the top margin is 500, and the title sits 555 twips below it.
    EXPECT_EQ(report->pageModel().page(0).findText(q("Label1"))->box.top, 500 + 555);
}

TEST_F(BriefCostListTest, WithoutCompanyNameNoCompanyLineAndATopMarginOf200)
{
    order({.po = "W1"});
    screen.s.noCompanyName = true;
    const report::PageModel& m = runBrief();
    EXPECT_FALSE(m.contains(0, q("txt公司名稱")));
    EXPECT_EQ(text(0, "Label1"), "成本分析簡表");
    EXPECT_EQ(report->pageSettings().margins.top, 200);
    EXPECT_EQ(m.page(0).findText(q("Label1"))->box.top, 200 + 555);
    // Without profitAsAmount the caption reads as a percentage.
    EXPECT_EQ(text(0, "lbl毛利"), "毛利(％)：");
}

TEST_F(BriefCostListTest, LongRunRepeatsTheTitleBlockAndTotalsOnceAtTheEnd)
{
    for (int i = 0; i < 60; ++i) order({.po = "W" + std::to_string(100 + i)});
    const report::PageModel& m = runBrief();
    ASSERT_GT(m.pageCount(), 1);
    for (int p = 0; p < m.pageCount(); ++p) {
        EXPECT_EQ(text(p, "Label1"), "成本分析簡表");
        EXPECT_EQ(text(p, "fld頁次"), std::to_string(p + 1));
        // The totals band prints only on the last page, while the title block and page number
        // repeat on every page.
        EXPECT_EQ(m.contains(p, q("txtAMT_S")), p == m.pageCount() - 1) << "page " << p + 1;
    }
    EXPECT_EQ(m.texts(q("txtPO")).size(), 60);
    // Each default order contributes 1000 of sales, so sixty of them total 60,000.
    EXPECT_EQ(all("txtAMT_S"), "60,000");
}

}  // namespace
}  // namespace kelvora::reports::layouts
