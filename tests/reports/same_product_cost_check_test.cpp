// rptKelvora12, the same-product cost check: which work orders it lists,
// the code and name on each product's first row only, the product footers,
// and a new page numbered from 1 for each salesperson.
#include "reports/same_product_cost_check/product_rows.h"
#include "reports/same_product_cost_check/same_product_cost_check.h"
#include "report_layouts_fixture.h"

namespace kelvora::reports::layouts {
namespace {

TEST(ProductRowsTest, CodeAndNameOnTheFirstRowOfEachProductOfASalesperson)
{
    ProductRows rows("A");
    EXPECT_TRUE(rows.next("A"));
    EXPECT_FALSE(rows.next("A"));
    EXPECT_TRUE(rows.next("B"));
    EXPECT_FALSE(rows.next("B"));
    rows.closeSalesperson();
    EXPECT_TRUE(rows.next("B"));   // the first row after a salesperson's group closed
    EXPECT_FALSE(rows.next("B"));
}

class SameProductCostCheckTest : public LayoutFixture {
protected:
    void SetUp() override
    {
        LayoutFixture::SetUp();
        screen.s.reportChoice = query::choice::SameProduct;
    }
    const report::PageModel& runCheck() { return run("rptKelvora12", makeRptKelvora12); }
    // Texts of a control on one page, joined with "|".
    std::string onPage(int pageIndex, const char* name) const
    {
        QStringList out;
        for (const report::TextItem* t : report->pageModel().page(pageIndex).findTexts(q(name))) out << t->text();
        return out.join(QLatin1Char('|')).toStdString();
    }
};

TEST_F(SameProductCostCheckTest, RepeatedProductsPerSalespersonWithFootersAndPagesFromOne)
{
    // Ann: two work orders without a code, three of P1, one of P2 (not listed).
    order({.po = "WA", .empNo = "S1", .qty = "0", .code = "", .desc = "Flyer", .amt = "10"});
    order({.po = "WB", .empNo = "S1", .qty = "null", .code = "", .desc = "Flyer", .amt = "20"});
    order({.po = "W1", .empNo = "S1", .qty = "1", .code = "P1", .amt = "1000", .price = "1000"});
    order({.po = "W2", .empNo = "S1", .qty = "1", .code = "P1", .amt = "0"});
    order({.po = "W3", .empNo = "S1", .qty = "1", .code = "P1", .amt = "0"});
    order({.po = "W4", .empNo = "S1", .code = "P2"});
    // Bob: P1 twice, P3 twice.
    order({.po = "W5", .empNo = "S2", .qty = "4", .code = "P1", .amt = "500"});
    order({.po = "W6", .empNo = "S2", .qty = "4", .code = "P1", .amt = "500"});
    order({.po = "W7", .empNo = "S2", .qty = "1500", .code = "P3", .amt = "3000"});
    order({.po = "W8", .empNo = "S2", .qty = "0", .code = "P3", .amt = "0"});
    // Another workstation's row never makes Ann's P2 a repeated product.
    db.exec("insert into Kelvora_tmp (PID, PKEY, EMPNO, NAME, PO, CODE) "
            "values ('PC2\\bob', 'S1' || char(31) || 'P2', 'S1', 'Ann', 'W4', 'P2')");

    const report::PageModel& m = runCheck();
    ASSERT_EQ(m.pageCount(), 2);

    EXPECT_EQ(onPage(0, "txtEMPNO"), "S1");
    EXPECT_EQ(onPage(0, "Field2"), "Ann");
    EXPECT_EQ(onPage(0, "fld頁次"), "1");
    EXPECT_EQ(onPage(0, "txtPO"), "WA|WB|W1|W2|W3");
    EXPECT_EQ(onPage(0, "txtCODE"), "|P1");
    EXPECT_EQ(onPage(0, "txtDESC"), "Flyer|Card");
    EXPECT_EQ(onPage(0, "txtQTY"), "0|0|1|1|1");
    EXPECT_EQ(onPage(0, "txtPRICE"), "0|0|1,000|0|0");
    EXPECT_EQ(onPage(0, "Field7"), "2|3");
    EXPECT_EQ(onPage(0, "txtQTY1"), "0|3");
    EXPECT_EQ(onPage(0, "txtPRICE1"), "0|333.3333");
    EXPECT_EQ(onPage(0, "txtAMT1"), "30|1,000");

    EXPECT_EQ(onPage(1, "txtEMPNO"), "S2");
    EXPECT_EQ(onPage(1, "fld頁次"), "1");
    EXPECT_EQ(onPage(1, "txtPO"), "W5|W6|W7|W8");
    EXPECT_EQ(onPage(1, "txtCODE"), "P1|P3");
    EXPECT_EQ(onPage(1, "txtQTY"), "4|4|1,500|0");
    EXPECT_EQ(onPage(1, "txtQTY1"), "8|1,500");
    EXPECT_EQ(onPage(1, "txtPRICE1"), "125|2");
    EXPECT_EQ(onPage(1, "Field6"), "400|400");   // 利潤 1000 - 800 on each work order
    writePdf("same_product_cost_check.pdf");
}

TEST_F(SameProductCostCheckTest, AProductRunningOverAPageBreakPrintsNoCodeOnTheNewPage)
{
    for (int i = 0; i < 40; ++i) order({.po = "W" + std::to_string(100 + i), .empNo = "S1", .code = "P9"});
    const report::PageModel& m = runCheck();
    ASSERT_EQ(m.pageCount(), 2);
    EXPECT_EQ(onPage(0, "txtCODE"), "P9");
    EXPECT_EQ(onPage(1, "txtCODE"), "");
    EXPECT_EQ(onPage(1, "txtEMPNO"), "S1");
    EXPECT_EQ(onPage(1, "fld頁次"), "2");
    EXPECT_EQ(onPage(1, "Field7"), "40");
}

// A salesperson whose code older rows spell in another case: every page of
// the group is headed by the code and name of its first row.
TEST_F(SameProductCostCheckTest, EveryPageOfASalespersonIsHeadedByTheCodeOfTheGroupsFirstRow)
{
    db.exec("insert into EMPLOYEE (ID, NAME) values ('s9', 'Sue')");
    for (int i = 0; i < 40; ++i)
        order({.po = "W" + std::to_string(100 + i), .empNo = i < 20 ? "S9" : "s9", .code = "P9"});
    const report::PageModel& m = runCheck();
    ASSERT_EQ(m.pageCount(), 2);
    // Page 2 begins with a row spelled "s9" (W120 onwards).
    EXPECT_GE(std::stoi(onPage(1, "txtPO").substr(1, 3)), 120) << onPage(1, "txtPO");
    EXPECT_EQ(onPage(0, "txtEMPNO"), "S9");
    EXPECT_EQ(onPage(1, "txtEMPNO"), "S9");
    EXPECT_EQ(onPage(0, "Field2"), "Sue");
    EXPECT_EQ(onPage(1, "Field2"), "Sue");
    EXPECT_EQ(onPage(1, "fld頁次"), "2");
}

// Products are grouped on the key they are counted by: codes that differ
// only in case are one product, and so are a null and an empty code, each
// printed together with its code and name on its first row.
TEST_F(SameProductCostCheckTest, CodesThatDifferInCaseAndANullAndAnEmptyCodeAreOneProductEach)
{
    order({.po = "W1", .empNo = "S1", .qty = "1", .code = "P3", .desc = "Box", .amt = "100"});
    order({.po = "W2", .empNo = "S1", .qty = "1", .code = "p3", .desc = "Box", .amt = "200"});
    order({.po = "W3", .empNo = "S1", .qty = "1", .code = "P3", .desc = "Box", .amt = "300"});
    order({.po = "W4", .empNo = "S1", .qty = "1", .code = "", .desc = "Flyer", .amt = "10"});
    order({.po = "W5", .empNo = "S1", .qty = "1", .code = "", .desc = "Flyer", .amt = "20"});
    db.exec("update PWORK set CODE = null where PO = 'W4'");
    order({.po = "W6", .empNo = "s1", .qty = "1", .code = "P3", .desc = "Box", .amt = "400"});

    const report::PageModel& m = runCheck();
    ASSERT_EQ(m.pageCount(), 1);
    EXPECT_EQ(onPage(0, "txtEMPNO"), "S1");
    EXPECT_EQ(onPage(0, "txtPO"), "W4|W5|W1|W2|W3|W6");
    EXPECT_EQ(onPage(0, "txtCODE"), "|P3");
    EXPECT_EQ(onPage(0, "txtDESC"), "Flyer|Box");
    EXPECT_EQ(onPage(0, "Field7"), "2|4");
    EXPECT_EQ(onPage(0, "txtAMT1"), "30|1,000");
}

TEST_F(SameProductCostCheckTest, TitleBlockAndMarginsWithoutCompanyName)
{
    order({.po = "W1", .code = "P1", .closed = "1130201"});
    order({.po = "W2", .code = "P1", .closed = "1130202"});
    screen.s.noCompanyName = true;
    screen.s.closingDate = true;
    screen.s.workOrderDate = false;
    const report::PageModel& m = runCheck();
    EXPECT_FALSE(m.contains(0, q("txt公司名稱")));
    EXPECT_EQ(text(0, "Label1"), "相同品名成本");
    EXPECT_EQ(text(0, "lbl工單日期"), "結案日期：");
    EXPECT_EQ(text(0, "txt列印日期"), "113/12/14");
    EXPECT_EQ(text(0, "txtODATE"), "113/01/05");
    EXPECT_FALSE(m.contains(0, q("lbl毛利")));
    EXPECT_EQ(report->pageSettings().margins.top, 200);
    EXPECT_EQ(report->pageSettings().margins.bottom, 800);
    EXPECT_EQ(report->pageSettings().orientation, report::Orientation::Landscape);
}

}  // namespace
}  // namespace kelvora::reports::layouts
