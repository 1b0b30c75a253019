// rptKelvora6, the customer summary by category: customer sums, the
// per-customer category amounts over kind, period and work-order range, the
// own-records limit, the totals and the title.
#include "reports/customer_summary_by_category/customer_summary_by_category.h"
#include "report_layouts_fixture.h"

namespace kelvora::reports::layouts {
namespace {

// Every test here runs rptKelvora6 with the summary choice and the split by category switched on,
// so each test only adds work orders, payables and the criteria it varies.
class CustomerSummaryByCategoryTest : public LayoutFixture {
protected:
    void SetUp() override
    {
        LayoutFixture::SetUp();
        screen.s.reportChoice = query::choice::Summary;
        screen.s.splitByCategory = true;
    }
    const report::PageModel& runSummary() { return run("rptKelvora6", makeRptKelvora6); }
};

// Costs, traced: C1 is W2's -1234 plus W3's 34 + 10, which is -1190; C2 is 300 + 200.4 + 999 + 77
// = 1576.4, printed 1,576, so purchasing and the line without a category still count in the cost;
// C3 has no payables and keeps its own 40.
TEST_F(CustomerSummaryByCategoryTest, OneBlockPerCustomerWithCategoryAmountsAndTotals)
{
    order({.po = "W1", .cust = "C2", .amt1 = "1000"});
    payable("W1", "印 前", "300");
    payable("W1", "印 前", "200.4");
    payable("W1", "採 購", "999");       // purchasing never counts
    payable("W1", "印前", "77");          // no category
    order({.po = "W2", .cust = "C1", .amt1 = "2000"});
    payable("W2", "燙 金", "-1234");
    order({.po = "W3", .cust = "C1", .amt1 = "500"});
    payable("W3", "燙 金", "34");
    payable("W3", "其 它", "10");
    order({.po = "W4", .cust = "C3", .amt1 = "100", .cost = "40"});   // no payables
    const report::PageModel& m = runSummary();
    ASSERT_EQ(m.pageCount(), 1);

    // Customers print in code order, one block each, whatever order the work orders were added in.
    EXPECT_EQ(all("txtCUST"), "C1|C2|C3");
    EXPECT_EQ(all("txtSNAME"), "Acme|Best|Cole");
    EXPECT_EQ(all("txtAMT"), "2,500|1,000|100");
    // The cost repair put each work order's payables into its cost.
    EXPECT_EQ(all("txtSUM"), "-1,190|1,576|40");
    EXPECT_EQ(all("txt印前"), "|500|");            // 500.4 in whole units
    // -1234 from W2 and 34 from W3 both land in C1's 燙金 column.
    EXPECT_EQ(all("txt燙金"), "-1,200||");
    EXPECT_EQ(all("txt其它"), "10||");
    // A category with no payables prints blank per customer, while its total on the footer prints
    // 0.
    EXPECT_EQ(all("txt印刷"), "||");
    // The category total keeps the fraction that the per-customer cell drops.
    EXPECT_EQ(all("txt印前_S"), "500.4");
    EXPECT_EQ(all("txt燙金_S"), "-1,200");
    EXPECT_EQ(all("txt印刷_S"), "0");
    EXPECT_EQ(all("txt筆數"), "3");
    EXPECT_EQ(all("txtAMT_S"), "3,600");
    // 3600 - (-1190 + 1576.4 + 40) = 3173.6, printed 3,174.
    EXPECT_EQ(all("txt利潤_S"), "3,174");
    EXPECT_EQ(text(0, "txt公司名稱"), "Kelvora Print - 成本分析總表");
    EXPECT_EQ(text(0, "fld頁次"), "1");
    // This layout prints neither a print date nor Label1.
    EXPECT_FALSE(m.contains(0, q("txt列印日期")));
    EXPECT_FALSE(m.contains(0, q("Label1")));
    writePdf("customer_summary_by_category.pdf");
}

// Only W1 and W4 fall inside the kind, the period from 1130101 and the W to W9 range, so X9, W2
// and W3 leave both the cost and the category columns.
TEST_F(CustomerSummaryByCategoryTest, CategoryAmountsKeepToTheKindPeriodAndWorkOrderRangeOfTheRun)
{
    order({.po = "W1", .cust = "C1", .kind = "一般"});
    payable("W1", "印 刷", "100");
    order({.po = "X9", .cust = "C1", .kind = "一般"});              // outside the range
    payable("X9", "印 刷", "40");
    order({.po = "W2", .cust = "C1", .kind = "急件"});              // another kind
    payable("W2", "印 刷", "5");
    order({.po = "W3", .cust = "C1", .kind = "一般", .odate = "1120101"});   // outside the period
    payable("W3", "印 刷", "7");
    // These criteria are read when the run starts, so orders added before or after this point
    // count alike.
    screen.s.poFrom = "W";
    screen.s.poTo = "W9";
    screen.s.kind = "一般";
    screen.s.dateFrom = "1130101";
    order({.po = "W4", .cust = "C2", .kind = "一般"});
    // A category with a leading or trailing blank still counts as 印刷, so W4 adds 60 + 1 = 61.
    payable("W4", " 印 刷", "60");
    payable("W4", "印 刷 ", "1");
    runSummary();
    // The category amounts stand beside the cost of the same work orders.
    EXPECT_EQ(all("txtCUST"), "C1|C2");
    EXPECT_EQ(all("txtSUM"), "100|61");
    EXPECT_EQ(all("txt印刷"), "100|61");
    EXPECT_EQ(all("txt印刷_S"), "161");
    EXPECT_EQ(all("txtSUM_S"), "161");
}

// A customer code stored with blanks finds its work orders' payables.
TEST_F(CustomerSummaryByCategoryTest, ACustomerCodeWithBlanksIsBoundAsRead)
{
    // The trailing blank is part of the stored code and must match the order's customer as given.
    db.exec("insert into CUST (ID, SNAME) values ('C9 ', 'Nine')");
    order({.po = "W1", .cust = "C9 "});
    payable("W1", "紙 品", "25");
    runSummary();
    EXPECT_EQ(all("txtSNAME"), "Nine");
    EXPECT_EQ(all("txt紙品"), "25");
    EXPECT_EQ(all("txt紙品_S"), "25");
}

TEST_F(CustomerSummaryByCategoryTest, ARestrictedUserCountsOnlyOwnWorkOrders)
{
    // With user ann, employee S1 and these rights, only S1's work orders count toward the cost and
    // the category amounts.
    auto& sv = startup::shared();
    sv.CurrentUserName = "ann";
    sv.EmployeeId = "S1";
    sv.CostRights = "000000001";
    order({.po = "W1", .cust = "C1", .empNo = "S1"});
    payable("W1", "印 前", "100");
    order({.po = "W2", .cust = "C1", .empNo = "S2"});
    payable("W2", "印 前", "40");
    runSummary();
    EXPECT_EQ(all("txt印前"), "100");
    EXPECT_EQ(all("txtSUM"), "100");

    // Changing the user name to admin, with the rights left as they are, lifts the limit: 100 + 40
    // = 140.
    sv.CurrentUserName = "admin";
    runSummary();
    EXPECT_EQ(all("txt印前"), "140");
}

// Even with the closing date chosen, this layout keeps the work order date caption; without the
// company name, only the bare title remains.
TEST_F(CustomerSummaryByCategoryTest, BareTitleWithoutCompanyAndNoClosingDateCase)
{
    order({.po = "W1"});
    screen.s.noCompanyName = true;
    screen.s.closingDate = true;
    screen.s.workOrderDate = false;
    runSummary();
    EXPECT_EQ(text(0, "txt公司名稱"), "成本分析總表");
    EXPECT_EQ(text(0, "lbl工單日期"), "工單日期：");
}

}  // namespace
}  // namespace kelvora::reports::layouts
