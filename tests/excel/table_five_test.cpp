// Table five on the workbook model: header rows, work-order rows, the page
// rule, the total row and the margins.
#include "excel/table_five.h"
#include "excel/export_fixture.h"
#include "platform/os/clock.h"
#include "platform/sheet/sheet_error.h"
#include "platform/sheet/workbook.h"

#include <gtest/gtest.h>

namespace kelvora::excel {
namespace {

using sheet::CellArea;
using sheet::CellValue;

// Each test writes table five onto an in-memory workbook model; resetForBriefList readies the
// shared settings the table reads.
class TableFive : public ::testing::Test {
protected:
    void SetUp() override { test::resetForBriefList(); }
    void TearDown() override
    {
        query::resetCriteria();
        startup::resetShared();
    }

    // Writes table five of the orders onto the sheet.
    void write(const std::vector<test::WorkOrder>& orders)
    {
        // start() must come before any work order and finish() after the last, since finish()
        // writes the total row.
        db::Recordset records = test::workOrders(orders);
        Table5Writer writer(ws, state);
        writer.start();
        for (records.moveFirst(); !records.eof(); records.moveNext()) writer.addWorkOrder(records);
        writer.finish();
    }
    std::string text(int row, int col) const { return ws.value(row, col).text; }
    // A cell that is not a number fails the check but still returns its number field, so the test
    // goes on.
    double number(int row, int col) const
    {
        const CellValue v = ws.value(row, col);
        EXPECT_TRUE(v.isNumber()) << row << "," << col;
        return v.number;
    }
    // The five header rows of the page whose first row is `top`.
    void expectHeader(int top, int pageNo)
    {
        // Checks the five header rows of a page from top: company name and title across A:H, page
        // number and print date across G:H, then the captions with a medium top border and a thin
        // bottom one.
        SCOPED_TRACE("header at row " + std::to_string(top));
        EXPECT_EQ(ws.value(top, 1), CellValue::ofText("宏遠印刷股份有限公司", false));
        EXPECT_EQ(ws.mergedAreaAt(top, 1), (CellArea{top, 1, top, 8}));
        EXPECT_EQ(ws.rowHeight(top), 23);
        EXPECT_EQ(ws.style(top, 1).fontName, "標楷體");
        EXPECT_EQ(ws.style(top, 1).fontSize, 20);
        EXPECT_TRUE(ws.style(top, 1).bold);
        EXPECT_EQ(ws.style(top, 1).horizontalAlignment, sheet::HAlign::Center);

        EXPECT_EQ(text(top + 1, 1), "成本分析簡表");
        EXPECT_EQ(ws.mergedAreaAt(top + 1, 1), (CellArea{top + 1, 1, top + 1, 8}));
        EXPECT_EQ(ws.rowHeight(top + 1), 20);
        EXPECT_EQ(ws.style(top + 1, 1).fontSize, 18);
        EXPECT_TRUE(ws.style(top + 1, 1).bold);

        EXPECT_EQ(text(top + 2, 7), "頁　　次：" + std::to_string(pageNo));
        EXPECT_EQ(ws.mergedAreaAt(top + 2, 7), (CellArea{top + 2, 7, top + 2, 8}));
        EXPECT_EQ(ws.style(top + 2, 7).horizontalAlignment, sheet::HAlign::Left);
        EXPECT_TRUE(ws.value(top + 2, 1).isEmpty());

        // 113/12/14 is the fixed clock's 2024-12-14 with the year counted as 2024 - 1911 = 113.
        EXPECT_EQ(text(top + 3, 7), "印表日期：113/12/14");
        EXPECT_EQ(ws.mergedAreaAt(top + 3, 7), (CellArea{top + 3, 7, top + 3, 8}));
        // Column A of this row holds the date-range caption, so it is not merged.
        EXPECT_FALSE(ws.mergedAreaAt(top + 3, 1).has_value());

        const char* captions[] = {"工單單號", "客　戶", "印 件 名 稱", "訂購數量", "總  價", "成  本", "毛  利", "毛利％"};
        for (int col = 1; col <= 8; ++col) {
            EXPECT_EQ(ws.value(top + 4, col), CellValue::ofText(captions[col - 1], false));
            const sheet::CellStyle& s = ws.style(top + 4, col);
            EXPECT_EQ(s.horizontalAlignment, sheet::HAlign::Center);
            EXPECT_EQ(s.top.weight, sheet::BorderWeight::Medium);
            EXPECT_EQ(s.top.lineStyle, sheet::LineStyle::Continuous);
            EXPECT_EQ(s.bottom.weight, sheet::BorderWeight::Thin);
            EXPECT_EQ(s.bottom.lineStyle, sheet::LineStyle::Continuous);
        }
    }

    os::ScopedFixedClock clock{QDate(2024, 12, 14)};
    sheet::Workbook book;
    // Bound to book's sheet, which works only because book is declared, and thus built, before ws.
    sheet::Worksheet& ws = book.activeSheet();
    ExportState state;
};

TEST_F(TableFive, OneWorkOrderHeaderRecordAndTotal)
{
    query::criteria().RangeFrom = "1130101";
    query::criteria().ProfitFrom = "10";
    query::criteria().ProfitTo = "50.5";
    // Leading and trailing spaces must be trimmed from all three texts.
    write({{"  W0001 ", " 客戶甲 ", " 月曆 ", 500.0, 1000.0, 750.0, 250.0}});

    expectHeader(1, 1);
    // The RangeFrom 1130101 shows as 113/01/01; with no end date set, 999/99/99 is printed.
    EXPECT_EQ(text(4, 1), "工單日期：113/01/01 ～ 999/99/99");
    EXPECT_EQ(text(4, 4), "毛利％：10 ～ 50.5");

    // Column widths, the sheet's row height and vertical alignment.
    const double widths[] = {10, 9, 27, 9, 9, 9, 9, 9};
    for (int col = 1; col <= 8; ++col) EXPECT_EQ(ws.columnWidth(col), widths[col - 1]) << col;
    EXPECT_EQ(ws.defaultRowHeight(), 20);
    EXPECT_EQ(ws.sheetStyle().verticalAlignment, sheet::VAlign::Center);
    EXPECT_EQ(ws.sheetStyle().fontName, sheet::kDefaultFontName);   // no font set for the sheet

    // Row 6: trimmed texts with the text prefix, numbers, margin on cost.
    EXPECT_EQ(ws.value(6, 1), CellValue::ofText("W0001", true));
    EXPECT_EQ(ws.value(6, 2), CellValue::ofText("客戶甲", true));
    EXPECT_EQ(ws.value(6, 3), CellValue::ofText("月曆", true));
    EXPECT_EQ(number(6, 4), 500);
    EXPECT_EQ(number(6, 5), 1000);
    EXPECT_EQ(number(6, 6), 750);
    EXPECT_EQ(number(6, 7), 250);
    // The default setting takes the margin on cost: 250 / 750 = 33.333, rounded to 33.33; on sales
    // it would be 25.
    EXPECT_EQ(number(6, 8), 33.33);
    for (int col = 1; col <= 8; ++col) {
        EXPECT_EQ(ws.style(6, col).bottom.weight, sheet::BorderWeight::Thin) << col;
        EXPECT_TRUE(ws.style(6, col).bottom.isDrawn()) << col;
        EXPECT_EQ(ws.style(6, col).horizontalAlignment, col >= 4 ? sheet::HAlign::Right : sheet::HAlign::General);
    }

    // Row 7: the total row.
    EXPECT_EQ(state.TotalRow, 7);
    EXPECT_EQ(ws.value(7, 1), CellValue::ofText("合　　計：1 件", false));
    EXPECT_TRUE(ws.value(7, 4).isEmpty());   // no quantity total
    EXPECT_EQ(number(7, 5), 1000);
    EXPECT_EQ(number(7, 6), 750);
    EXPECT_EQ(number(7, 7), 250);
    EXPECT_EQ(number(7, 8), 33.33);
    for (int col = 1; col <= 8; ++col) {
        EXPECT_EQ(ws.style(7, col).bottom.weight, sheet::BorderWeight::Medium) << col;
        EXPECT_TRUE(ws.style(7, col).bottom.isDrawn());
        EXPECT_EQ(ws.style(7, col).horizontalAlignment, col >= 5 ? sheet::HAlign::Right : sheet::HAlign::General);
    }
    EXPECT_EQ(ws.lastUsedRow(), 7);
    // Four merges: A:H on rows 1 and 2, G:H on rows 3 and 4.
    EXPECT_EQ(ws.mergedAreas().size(), 4u);
}

// A page is 41 rows: 5 header rows, 35 work orders and row 41, left empty unless the total falls
// there.
TEST_F(TableFive, PageRuleThirtyFiveOrdersAPage)
{
    struct Case {
        int orders;
        int totalRow;
        int pages;
    };
    // 35 orders end on row 40, total on 41; 36 start page two at row 42, the 36th on 47, total 48;
    // 70 end on 81, total 82; 71 open page three at 83, the 71st on 88, total 89.
    for (const Case& c : {Case{35, 41, 1}, Case{36, 48, 2}, Case{70, 82, 2}, Case{71, 89, 3}}) {
        SCOPED_TRACE(c.orders);
        sheet::Workbook fresh;
        sheet::Worksheet& sheet = fresh.activeSheet();
        ExportState s;
        db::Recordset records = test::workOrders(test::numberedOrders(c.orders));
        Table5Writer writer(sheet, s);
        writer.start();
        for (; !records.eof(); records.moveNext()) writer.addWorkOrder(records);
        writer.finish();
        EXPECT_EQ(s.TotalRow, c.totalRow);
        EXPECT_EQ(s.PageNo, c.pages);
        EXPECT_EQ(sheet.value(c.totalRow, 1).text, "合　　計：" + std::to_string(c.orders) + " 件");
        // Each numbered order sells 100, so the sales total is 100 times the count.
        EXPECT_EQ(sheet.value(c.totalRow, 5).number, 100.0 * c.orders);
        EXPECT_EQ(sheet.lastUsedRow(), c.totalRow);
        // Every page's header stands at its top; its rows 41k stay empty
        // unless the total falls there.
        for (int k = 1; k <= c.pages; ++k) {
            // Page k begins at row 41(k-1)+1, so its page number is two rows below and its
            // captions four.
            EXPECT_EQ(sheet.value(41 * (k - 1) + 3, 7).text, "頁　　次：" + std::to_string(k));
            EXPECT_EQ(sheet.value(41 * (k - 1) + 5, 1).text, "工單單號");
        }
        EXPECT_TRUE(sheet.value(41 * (c.pages) + 2, 1).isEmpty());   // no further page begun
    }

    // 36 work orders: page 2's header on rows 42 to 46, the 36th on row 47.
    write(test::numberedOrders(36));
    expectHeader(42, 2);
    EXPECT_EQ(ws.value(40, 1).text, "W0035");
    EXPECT_TRUE(ws.value(41, 1).isEmpty());
    EXPECT_EQ(ws.value(47, 1).text, "W0036");
    // HeaderRows, HeaderRanges and HeaderCells describe the header of the page begun last.
    EXPECT_EQ(state.HeaderRows, (std::array<int, 5>{42, 43, 44, 45, 46}));
    EXPECT_EQ(state.HeaderRanges[0], "A42:H42");
    EXPECT_EQ(state.HeaderCells[4], "A46");
}

// W1 to W4 are rows 6 to 9 and the total is row 10.
TEST_F(TableFive, NullFieldsCountAsZeroAndMarginsFollowTheSetting)
{
    startup::shared().ProfitPercentOption = "1";   // margins on sales
    write({
        {"W1", db::Value(), db::Value(), db::Value(), 1000.0, 750.0, 250.0},   // 25 on sales
        {"W2", "c", "d", 5.0, 0.0, 300.0, 123.0},                             // zero base: 0, G as stored
        {"W3", "c", "d", 1.0, db::Value(), db::Value(), db::Value()},         // Null amounts
        {"W4", "c", "d", "12abc", "3", "1", "2"},                             // texts read by their numbers
    });
    EXPECT_EQ(ws.value(6, 2), CellValue::ofText("", true));
    EXPECT_EQ(number(6, 4), 0);
    // 250 / 1000 = 25, on sales with option 1.
    EXPECT_EQ(number(6, 8), 25);
    // W2's profit stays the 123 stored, not its sales less cost; with sales 0 the margin is 0.
    EXPECT_EQ(number(7, 7), 123);
    EXPECT_EQ(number(7, 8), 0);
    for (int col = 5; col <= 8; ++col) EXPECT_EQ(number(8, col), 0) << col;
    EXPECT_EQ(number(9, 4), 12);
    // 12abc counts as 12; W4's margin is 2 / 3 = 66.67 on sales of 3.
    EXPECT_EQ(number(9, 8), 66.67);

    // Totals: 1003 sales, 1051 cost, 375 profit; margin on sales -4.79.
    EXPECT_EQ(number(10, 5), 1003);
    EXPECT_EQ(number(10, 6), 1051);
    EXPECT_EQ(number(10, 7), 375);
    // Computed from the totals' sales less cost: (1003 - 1051) / 1003 = -4.79, not from the profit
    // total of 375.
    EXPECT_EQ(number(10, 8), -4.79);
}

// The total row's margin is computed from summed sales and cost, whatever each row's own margin.
TEST_F(TableFive, OverallMarginOfTheTotalRow)
{
    struct Case {
        const char* option;
        double sales, cost;
        double expected;
    };
    // The negative base is divided by its magnitude: (100 - (-50)) / 50 = 300.
    for (const Case& c : {Case{"0", 1000, 0, 0},      // base 0
                          Case{"1", 0, 500, 0},
                          Case{"0", 100, -50, 300},   // negative base
                          Case{"0", 4, 3, 33.33},     // 1 on 3
                          Case{"1", 1000, 750, 25}}) {
        SCOPED_TRACE(std::string(c.option) + " " + std::to_string(c.sales) + " " + std::to_string(c.cost));
        startup::shared().ProfitPercentOption = c.option;
        sheet::Workbook fresh;
        sheet::Worksheet& sheet = fresh.activeSheet();
        ExportState s;
        // Two orders splitting the amounts, so the total is a sum.
        db::Recordset records = test::workOrders({{"A", "c", "d", 1.0, c.sales / 2, c.cost / 2, 0.0},
                                                  {"B", "c", "d", 1.0, c.sales / 2, c.cost / 2, 0.0}});
        Table5Writer writer(sheet, s);
        writer.start();
        for (; !records.eof(); records.moveNext()) writer.addWorkOrder(records);
        writer.finish();
        // Orders A and B fill rows 6 and 7, so the total is on row 8.
        EXPECT_EQ(sheet.value(8, 8), CellValue::ofNumber(c.expected));
    }
}

// The caption's label follows the settings, and RangeFrom is shown as year/month/day.
TEST_F(TableFive, HeaderCaptionsOfThePeriodAndProfit)
{
    struct Case {
        const char* completion;
        const char* delivery;
        int rangeOption;
        const char* from;
        const char* expected;
    };
    // UseCompletionDate "1" wins over delivery; then delivery "1"; with neither the label is 結案日期
    // for option 1, and option 2 gives 工單日期 regardless; 0990503 loses its leading zero as
    // 99/05/03.
    const Case cases[] = {
        {"1", "1", 1, "1130101", "完工日期：113/01/01 ～ 999/99/99"},
        {"0", "1", 1, "", "送貨日期： ～ 999/99/99"},
        {"", "", 1, "0990503", "結案日期：99/05/03 ～ 999/99/99"},
        {"", "", 2, "", "工單日期： ～ 999/99/99"},
    };
    for (const Case& c : cases) {
        startup::shared().UseCompletionDate = c.completion;
        startup::shared().UseDeliveryDate = c.delivery;
        query::criteria().DateRangeOption = c.rangeOption;
        query::criteria().RangeFrom = c.from;
        sheet::Workbook fresh;
        sheet::Worksheet& sheet = fresh.activeSheet();
        ExportState s;
        // WriteTable5Header writes to the rows named in HeaderRows, which start() would otherwise
        // set.
        s.HeaderRows = {1, 2, 3, 4, 5};
        WriteTable5Header(sheet, s);
        EXPECT_EQ(sheet.value(4, 1).text, c.expected);
        // Empty profit bounds: the caption, then " ～ " and nothing after it.
        EXPECT_EQ(sheet.value(4, 4).text, "毛利％： ～ ");
    }
    // The company name heads the page whether or not the reports print it.
    query::criteria().PrintCompanyName = false;
    ExportState s;
    s.HeaderRows = {1, 2, 3, 4, 5};
    WriteTable5Header(ws, s);
    EXPECT_EQ(text(1, 1), "宏遠印刷股份有限公司");
}

TEST_F(TableFive, APageBreakPastTheSheetsLastRowFailsClearly)
{
    // The last page that fits ends on row 41 x 25575 = 1,048,575: a work
    // order after its 35th needs a header past the last row.
    db::Recordset records = test::workOrders(test::numberedOrders(2));
    Table5Writer writer(ws, state);
    writer.start();
    // 41 x 25574 + 1 = 1,048,535, the top of the last page that fits.
    const int lastPageTop = 41 * 25574 + 1;
    state.HeaderRows = {lastPageTop, lastPageTop + 1, lastPageTop + 2, lastPageTop + 3, lastPageTop + 4};
    writer.pages().setPosition(lastPageTop + 38, 39);
    writer.addWorkOrder(records);   // the page's 35th work order
    EXPECT_EQ(ws.value(lastPageTop + 39, 1).text, "W0001");
    records.moveNext();
    try {
        writer.addWorkOrder(records);
        FAIL() << "wrote past the last row";
    } catch (const sheet::SheetError& e) {
        EXPECT_NE(e.description().find("1048576"), std::string::npos) << e.description();
    }
}

}  // namespace
}  // namespace kelvora::excel
