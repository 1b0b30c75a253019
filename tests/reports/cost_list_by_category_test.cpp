// rptKelvora3 and rptKelvora3_1, the cost list by category: the category
// rule, the cells and totals, the unit prices, the mark and the title.
#include "reports/frame/category_cells.h"
#include "reports/cost_list_by_category/without_cost_price.h"
#include "reports/cost_list_by_category/with_cost_price.h"
#include "report_layouts_fixture.h"

namespace kelvora::reports::layouts {
namespace {

TEST(CategoryCellTest, CellsAndTotalBoxesAreNamedForTheCategoryWithoutItsBlank)
{
    // A cell or total box takes the category's caption with its blank dropped, so 印 前 becomes
    // txt印前, and index 13 gives the 其它 total.
    EXPECT_EQ(categoryCellName(0), q("txt印前"));
    EXPECT_EQ(categoryTotalName(13), q("txt其它_S"));
    EXPECT_EQ(categoryCaption(3), q("印 刷"));
}

class CostListByCategoryTest : public LayoutFixture {
protected:
    void SetUp() override
    {
        LayoutFixture::SetUp();
        screen.s.reportChoice = query::choice::CostList2;
    }
    const report::PageModel& runList(bool noCostPrice)
    {
        screen.s.noCostPrice = noCostPrice;
        // noCostPrice picks rptKelvora3, and otherwise rptKelvora3_1, the wider layout with the
        // 成本單價 column.
        if (noCostPrice) return run("rptKelvora3", makeRptKelvora3);
        return run("rptKelvora3_1", makeRptKelvora3_1);
    }
    // The fixture's three work orders and their payables.
    void shop()
    {
        // The kind 重印 shows in txtKIND as its mark 重; the other orders leave it empty.
        order({.po = "W1", .amt1 = "1000", .qty = "3", .kind = "重印"});
        payable("W1", "印 前", "100");
        payable("W1", "印 刷", "1234.6");
        // Only payables whose kind is exactly a category caption, with a single ASCII blank, land
        // in a cell; these three still count toward W1's cost.
        payable("W1", "採 購", "999");      // purchasing: no category
        payable("W1", "印前", "50");         // no blank: no category
        payable("W1", "印　前", "70");       // full-width blank: no category
        // W2 has cost 0 and quantity 0, so it tests the zero-quantity unit prices.
        order({.po = "W2", .amt1 = "500", .cost = "0", .qty = "0"});
        order({.po = "W3", .amt1 = "1000", .qty = "8"});
        payable("W3", "其 它", "-1234");
        // A zero payable still fills its cell with 0, whereas a category without payables stays
        // empty.
        payable("W3", "製 版", "0");
    }
};

TEST_F(CostListByCategoryTest, CellsTotalsCountAndUnitPricesInBothLayouts)
{
    for (bool noCostPrice : {true, false}) {
        SCOPED_TRACE(noCostPrice ? "rptKelvora3" : "rptKelvora3_1");
        // Both tables are emptied so that each layout runs on the same three orders.
        db.exec("delete from PWORK; delete from VENDERAC;");
        shop();
        const report::PageModel& m = runList(noCostPrice);
        ASSERT_EQ(m.pageCount(), 1);

        EXPECT_EQ(all("txtPO"), "W1|W2|W3");
        EXPECT_EQ(all("txtKIND"), "重||");
        // The cost repair set W1's cost to all its payables, 2453.6.
        EXPECT_EQ(all("txtSUM"), "2,454|0|-1,234");
        // The unit price is sales over quantity, 1000/3 = 333.3333 and 1000/8 = 125; W2's zero
        // quantity gives 0.
        EXPECT_EQ(all("txtPRICE"), "333.3333|0|125");
        EXPECT_EQ(all("txt印前"), "100||");
        // Cells round to whole numbers (1234.6 becomes 1,235), but the total below keeps 1,234.6.
        EXPECT_EQ(all("txt印刷"), "1,235||");
        EXPECT_EQ(all("txt製版"), "||0");
        EXPECT_EQ(all("txt其它"), "||-1,234");
        EXPECT_EQ(all("txt紙品"), "||");

        EXPECT_EQ(all("txt印前_S"), "100");
        EXPECT_EQ(all("txt製版_S"), "0");
        EXPECT_EQ(all("txt印刷_S"), "1,234.6");
        EXPECT_EQ(all("txt其它_S"), "-1,234");
        EXPECT_EQ(all("txt運送_S"), "0");
        EXPECT_EQ(all("txt筆數"), "3");
        // Quantities 3+0+8 = 11 and sales 1000+500+1000 = 2,500.
        EXPECT_EQ(all("txtQTY_S"), "11");
        EXPECT_EQ(all("txtAMT_S"), "2,500");
        if (noCostPrice) {
            EXPECT_FALSE(m.contains(0, q("txt成本單價")));
            EXPECT_EQ(report->pageSettings().paper, report::Paper::Printer);
        } else {
            // The cost unit price is cost over quantity: 2453.6/3 = 817.867 and -1234/8 = -154.25,
            // with 0 for W2.
            EXPECT_EQ(all("txt成本單價"), "817.867|0|-154.25");
            EXPECT_EQ(report->pageSettings().paper, report::Paper::A4);
        }
        EXPECT_EQ(report->pageSettings().orientation, report::Orientation::Landscape);
    }
}

// Kinds that trim to one category add up in its cell, so every column of
// cells adds up to its total.
TEST_F(CostListByCategoryTest, ACellShowsTheSumOfItsMatchingPayablesAndAColumnAddsUpToItsTotal)
{
    order({.po = "W1"});
    payable("W1", "印 前", "100");
    payable("W1", " 印 前 ", "30");
    payable("W1", "印 前  ", "5");
    order({.po = "W2"});
    payable("W2", "  印 前", "20");
    payable("W2", "印 刷", "7");
    payable("W2", "印 刷 ", "3");
    for (bool noCostPrice : {true, false}) {
        SCOPED_TRACE(noCostPrice ? "rptKelvora3" : "rptKelvora3_1");
        runList(noCostPrice);
        // W1's kinds with leading and trailing blanks all trim to 印 前, so 100+30+5 = 135; the
        // column total is 135+20 = 155.
        EXPECT_EQ(all("txt印前"), "135|20");
        EXPECT_EQ(all("txt印前_S"), "155");
        EXPECT_EQ(all("txt印刷"), "|10");
        EXPECT_EQ(all("txt印刷_S"), "10");
    }
}

// A work-order number stored with blanks finds its payables.
TEST_F(CostListByCategoryTest, AWorkOrderNumberWithBlanksIsBoundAsRead)
{
    order({.po = "W1 "});
    payable("W1 ", "裝 訂", "45");
    payable("W1", "裝 訂", "1");   // another work order's number
    // Only the payable keyed "W1 " with its trailing blank counts; the one keyed "W1" belongs to
    // another order and is left out.
    runList(true);
    EXPECT_EQ(all("txt裝訂"), "45");
    EXPECT_EQ(all("txt裝訂_S"), "45");
}

TEST_F(CostListByCategoryTest, CategoryColumnsOfTheWiderLayoutLie960TwipsFurtherRight)
{
    order({.po = "W1"});
    runList(true);
    const int narrow = report->pageModel().page(0).findText(q("txt其它"))->box.left;
    runList(false);
    // The same category cell sits 960 twips further right in rptKelvora3_1.
    EXPECT_EQ(report->pageModel().page(0).findText(q("txt其它"))->box.left, narrow + 960);
    EXPECT_EQ(text(0, "fld頁次"), "1");
}

TEST_F(CostListByCategoryTest, TitleWithAndWithoutCompanyAndPagesNumberedThroughTheRun)
{
    // Thirty orders are enough to spill onto a second page.
    for (int i = 0; i < 30; ++i) order({.po = "W" + std::to_string(100 + i)});
    const report::PageModel& m = runList(true);
    ASSERT_GT(m.pageCount(), 1);
    for (int p = 0; p < m.pageCount(); ++p) {
        EXPECT_EQ(text(p, "txt公司名稱"), "Kelvora Print - 成本分析");
        EXPECT_EQ(text(p, "fld頁次"), std::to_string(p + 1));
    }
    // This layout has no separate Label1 title; the title is joined to the company name in
    // txt公司名稱.
    EXPECT_FALSE(m.contains(0, q("Label1")));
    EXPECT_EQ(all("txt筆數"), "30");
    writePdf("cost_list_by_category.pdf");

    screen.s.noCompanyName = true;
    runList(false);
    // With noCompanyName the title line keeps only 成本分析.
    EXPECT_EQ(text(0, "txt公司名稱"), "成本分析");
    writePdf("cost_list_by_category_with_cost_price.pdf");
}

}  // namespace
}  // namespace kelvora::reports::layouts
