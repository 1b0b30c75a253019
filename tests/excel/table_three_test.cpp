// Tables three and three-one on the workbook model, filled from a temporary
// database as the run frame fills them: header rows, the work-order rows
// with their fourteen category amounts, the page rule and the total rows.
#include "excel/table_three_fixture.h"
#include "platform/sheet/sheet_error.h"
#include "platform/values/value_text.h"

#include <gtest/gtest.h>

#include <optional>

namespace kelvora::excel {
namespace {

using sheet::BorderWeight;
using sheet::CellArea;
using sheet::CellValue;
using sheet::HAlign;

// `text` and `textCell` differ only in the flag passed to CellValue::ofText. The tests use
// textCell for a work order's own fields, and text for captions, category names and total labels.
CellValue text(const char* t) { return CellValue::ofText(t, false); }
CellValue text(std::string_view t) { return CellValue::ofText(std::string(t), false); }
CellValue textCell(const char* t) { return CellValue::ofText(t, true); }
// Category k sits in column 8 + k, so the 14 categories fill H (8) through U (21).
const std::string_view category(int k) { return query::CostCategories[static_cast<std::size_t>(k)]; }

class TableThree : public ::testing::Test {
protected:
    void SetUp() override { test::resetForCostList2(); }
    void TearDown() override
    {
        query::resetCriteria();
        startup::resetShared();
    }

    // Both helpers fill the fixture's sheet the way the run frame does: selection, first record,
    // then the table's fill.
    void fill3() { data.fill(Table3Export(), ws, state); }
    void fill31() { data.fill(Table3_1Export(), ws, state); }

    // The two work orders most tests use, sorted W0001, W0002:
    // W0001 a reprint with payables in three categories, kinds with
    // blanks round them, one purchase and one kind spaced differently;
    // W0002 with an empty kind, an unknown customer, QTY 0, no cost and
    // only a purchase among its payables.
    void addTwoOrders()
    {
        data.addOrder("W0001", "重印", "C1", "4", "1234", "1000", "P-01", "月曆");
        data.addPayable("W0001", "印 前", "100.4");
        data.addPayable("W0001", "印 前", "50");
        data.addPayable("W0001", "印 前 ", "9.6");   // trims to 印 前: adds up in its cell
        data.addPayable("W0001", " 紙 品 ", "2300.5");
        data.addPayable("W0001", "運 送", "1234567");
        data.addPayable("W0001", "採 購", "999");
        // Two blanks between the characters match no category name, so this amount is neither
        // shown nor totalled.
        data.addPayable("W0001", "印  刷", "77");
        // C9 has no CUST row, and cost, code and description are Null. This exercises the empty
        // and zero cases of the work-order row.
        data.addOrder("W0002", "", "C9", "0", "500.25", "null", nullptr, nullptr);
        data.addPayable("W0002", "採 購", "70");
    }

    // Checks each column from firstCol to lastCol. nullopt means that edge must not be drawn; a
    // weight means it must be drawn with that weight. A bottom edge must also be continuous.
    void expectEdges(int row, int firstCol, int lastCol, std::optional<BorderWeight> top,
                     std::optional<BorderWeight> bottom)
    {
        for (int col = firstCol; col <= lastCol; ++col) {
            SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(col));
            const sheet::CellStyle& s = ws.style(row, col);
            EXPECT_EQ(s.top.isDrawn(), top.has_value());
            if (top) {
                EXPECT_EQ(s.top.weight, *top);
            }
            EXPECT_EQ(s.bottom.isDrawn(), bottom.has_value());
            if (bottom) {
                EXPECT_EQ(s.bottom.weight, *bottom);
                EXPECT_EQ(s.bottom.lineStyle, sheet::LineStyle::Continuous);
            }
        }
    }
    // A category amount or total: a number cell holding the amount, shown "#,##0".
    void expectAmount(int row, int col, double amount)
    {
        EXPECT_EQ(ws.value(row, col), CellValue::ofNumber(amount)) << "row " << row << " column " << col;
        EXPECT_EQ(ws.style(row, col).numberFormat, "#,##0") << "row " << row << " column " << col;
    }
    void expectAlignment(int row, int firstCol, int lastCol, HAlign align)
    {
        for (int col = firstCol; col <= lastCol; ++col)
            EXPECT_EQ(ws.style(row, col).horizontalAlignment, align) << "row " << row << " column " << col;
    }
    // The title and range rows of the page whose first row is `top`.
    void expectTitleAndRange(int top, int lastCol, int profitCol, int pageCol, int pageNo)
    {
        SCOPED_TRACE("header at row " + std::to_string(top));
        EXPECT_EQ(ws.value(top, 1), text("宏遠印刷 - 成本分析"));
        EXPECT_EQ(ws.mergedAreaAt(top, 1), (CellArea{top, 1, top, lastCol}));
        EXPECT_EQ(ws.rowHeight(top), 23);
        EXPECT_EQ(ws.style(top, 1).fontName, "標楷體");
        EXPECT_EQ(ws.style(top, 1).fontSize, 20);
        EXPECT_TRUE(ws.style(top, 1).bold);
        EXPECT_EQ(ws.style(top, 1).horizontalAlignment, HAlign::Center);

        // RangeFrom "1130101" from criteriaOfTheRangeRow appears as 113/01/01. The test must call
        // criteriaOfTheRangeRow before this check.
        EXPECT_EQ(ws.value(top + 1, 1).text, "工單日期：113/01/01～999/99/99");
        EXPECT_EQ(ws.mergedAreaAt(top + 1, 1), (CellArea{top + 1, 1, top + 1, 4}));
        EXPECT_EQ(ws.style(top + 1, 1).horizontalAlignment, HAlign::Left);
        // The profit range cell is neither merged nor aligned. The page cell is merged over two
        // columns.
        EXPECT_EQ(ws.value(top + 1, profitCol), text("毛利(％)：-10～500.5"));
        EXPECT_FALSE(ws.mergedAreaAt(top + 1, profitCol).has_value());
        EXPECT_EQ(ws.style(top + 1, profitCol).horizontalAlignment, HAlign::General);
        EXPECT_EQ(ws.value(top + 1, pageCol), CellValue::ofText("頁       次：" + std::to_string(pageNo), false));
        EXPECT_EQ(ws.mergedAreaAt(top + 1, pageCol), (CellArea{top + 1, pageCol, top + 1, pageCol + 1}));
        EXPECT_EQ(ws.style(top + 1, pageCol).horizontalAlignment, HAlign::Left);
        EXPECT_EQ(ws.rowHeight(top + 1), 20);
        EXPECT_EQ(ws.rowHeight(top + 2), 20);

        const int h2 = top + 2;
        EXPECT_EQ(ws.value(h2, 1), text("工  單  單  號"));
        EXPECT_EQ(ws.mergedAreaAt(h2, 1), (CellArea{h2, 1, h2, 2}));
        const char* captions[] = {"客    戶", "數    量", "總    價", "成    本", "毛    利"};
        for (int col = 3; col <= 7; ++col) EXPECT_EQ(ws.value(h2, col), text(captions[col - 3]));
        expectAlignment(h2, 1, lastCol, HAlign::Center);
        expectEdges(h2, 1, lastCol, BorderWeight::Medium, BorderWeight::Thin);
    }
    // Sets the values that expectTitleAndRange expects, so it must run before the fill.
    void criteriaOfTheRangeRow()
    {
        query::criteria().RangeFrom = "1130101";
        query::criteria().ProfitFrom = "-10";   // every work order of the tests lies within
        query::criteria().ProfitTo = "500.5";
    }

    test::Table3Database data;
    sheet::Workbook book;
    sheet::Worksheet& ws = book.activeSheet();
    ExportState state;
};

TEST_F(TableThree, HeaderColumnsAndSheetFormats)
{
    criteriaOfTheRangeRow();
    data.addNumberedOrders(1);
    fill3();
    expectTitleAndRange(1, 21, 17, 20, 1);   // A:U, profit in Q, page in T:U
    // The caption is 加, 工, 名, 稱 with 36 blanks between each pair. Each of these characters is
    // three bytes in UTF-8, so the size is 4 × 3 + 3 × 36 = 120.
    const std::string gap(36, ' ');
    EXPECT_EQ(ws.value(3, 8).text, "加" + gap + "工" + gap + "名" + gap + "稱");
    EXPECT_EQ(ws.value(3, 8).text.size(), 4u * 3 + 3 * 36);
    EXPECT_EQ(ws.mergedAreaAt(3, 8), (CellArea{3, 8, 3, 21}));

    // Widths are A 2, B and C 7, D to U 6. Column V keeps the default.
    for (int col = 1; col <= 21; ++col)
        EXPECT_EQ(ws.columnWidth(col), col == 1 ? 2 : col <= 3 ? 7 : 6) << col;
    EXPECT_EQ(ws.columnWidth(22), ws.defaultColumnWidth());
    EXPECT_EQ(ws.defaultRowHeight(), 20);
    EXPECT_EQ(ws.sheetStyle().verticalAlignment, sheet::VAlign::Center);
    EXPECT_EQ(ws.sheetStyle().fontSize, 10);
}

TEST_F(TableThree, TwoRowsPerWorkOrderWithTheCategoryAmountsAndTheTotals)
{
    addTwoOrders();
    // A quote in the work-order number checks that payables are still matched to it.
    data.addOrder("X'01", "一般", "C1", "3", "100", "5", "P3", "書");
    data.addPayable("X'01", "其 它", "5");
    fill3();

    // W0001, first row: the mark, the work order as text cells, the names
    // of the categories.
    EXPECT_EQ(ws.value(4, 1), text("重"));
    // Profit 234 = 1234 − 1000. The work order's numbers are text cells with thousands separators.
    const char* first[] = {"W0001", "客戶甲", "4", "1,234", "1,000", "234"};
    for (int col = 2; col <= 7; ++col) EXPECT_EQ(ws.value(4, col), textCell(first[col - 2])) << col;
    for (int k = 0; k < 14; ++k) EXPECT_EQ(ws.value(4, 8 + k), text(category(k)));
    expectAlignment(4, 4, 7, HAlign::Right);
    expectAlignment(4, 8, 21, HAlign::Center);
    expectEdges(4, 1, 21, std::nullopt, std::nullopt);

    // Second row: code, name, sales per unit, the amounts under their names
    // (purchases and a kind spaced otherwise left out), the record border.
    EXPECT_EQ(ws.value(5, 1), text("產編:P-01"));
    EXPECT_EQ(ws.mergedAreaAt(5, 1), (CellArea{5, 1, 5, 3}));
    EXPECT_EQ(ws.style(5, 1).horizontalAlignment, HAlign::Left);
    EXPECT_EQ(ws.value(5, 4), textCell("月曆"));
    EXPECT_EQ(ws.mergedAreaAt(5, 4), (CellArea{5, 4, 5, 6}));
    // Sales per unit 1234 / 4 = 308.5.
    EXPECT_EQ(ws.value(5, 7), textCell("(308.5)"));
    EXPECT_EQ(ws.style(5, 7).horizontalAlignment, HAlign::Right);
    for (int k = 0; k < 14; ++k) {
        const int col = 8 + k;
        if (col == 8) expectAmount(5, col, 160);                // 印 前 100.4 + 50 + "印 前 " 9.6
        else if (col == 10) expectAmount(5, col, 2300.5);       // " 紙 品 ", shown 2,301
        else if (col == 20) expectAmount(5, col, 1234567);      // 運 送
        else EXPECT_TRUE(ws.value(5, col).isEmpty()) << col;
    }
    expectAlignment(5, 8, 21, HAlign::Right);
    expectEdges(5, 1, 21, std::nullopt, BorderWeight::Thin);

    // W0002: no mark, Null customer name and cost, QTY 0 gives the number 0,
    // nothing but a purchase among its payables.
    EXPECT_TRUE(ws.value(6, 1).isEmpty());
    const char* second[] = {"W0002", "", "0", "500.25", "0", "0"};
    for (int col = 2; col <= 7; ++col) EXPECT_EQ(ws.value(6, col), textCell(second[col - 2])) << col;
    for (int k = 0; k < 14; ++k) EXPECT_EQ(ws.value(6, 8 + k), text(category(k)));
    EXPECT_EQ(ws.value(7, 1), text("產編:"));
    EXPECT_EQ(ws.value(7, 4), textCell(""));
    EXPECT_EQ(ws.value(7, 7), CellValue::ofNumber(0));
    for (int col = 8; col <= 21; ++col) EXPECT_TRUE(ws.value(7, col).isEmpty()) << col;
    expectEdges(7, 1, 21, std::nullopt, BorderWeight::Thin);

    // A quote in the work-order number reaches its payables.
    EXPECT_EQ(ws.value(8, 2), textCell("X'01"));
    // 100 / 3 = 33.3333…, kept to four decimals.
    EXPECT_EQ(ws.value(9, 7), textCell("(33.3333)"));
    // 其 它 is the last category, so its 5 goes to column U (21).
    expectAmount(9, 21, 5);

    // The two total rows.
    EXPECT_EQ(state.FooterRows, (std::array<int, 2>{10, 11}));
    EXPECT_EQ(ws.value(10, 1), text("加工合計："));
    EXPECT_FALSE(ws.mergedAreaAt(10, 1).has_value());
    for (int k = 0; k < 14; ++k) {
        const int col = 8 + k;
        // Every category column of the total row gets a number, 0 included. The others are the
        // sums over the three orders: 印 前 160, 紙 品 2300.5, 運 送 1234567, 其 它 5.
        const double expected = col == 8 ? 160 : col == 10 ? 2300.5 : col == 20 ? 1234567 : col == 21 ? 5 : 0;
        expectAmount(10, col, expected);
        EXPECT_EQ(ws.style(10, col).horizontalAlignment, HAlign::General) << col;
    }
    expectEdges(10, 1, 21, std::nullopt, BorderWeight::Thin);
    EXPECT_EQ(ws.style(10, 1).fontSize, 10);

    struct Total {
        int first, last;
        const char* text;
    };
    // Count 3; quantity 4 + 0 + 3 = 7; total price 1234 + 500.25 + 100 = 1,834.25; cost 1000 + 0 +
    // 5 = 1,005; profit 234 + 0 + 95 = 329.
    for (const Total& t : {Total{1, 2, "筆數： 3"}, Total{4, 6, "數量合計： 7"}, Total{8, 11, "總價合計： 1,834.25"},
                           Total{13, 16, "成本合計： 1,005"}, Total{18, 21, "利潤合計： 329"}}) {
        EXPECT_EQ(ws.value(11, t.first), text(t.text));
        EXPECT_EQ(ws.mergedAreaAt(11, t.first), (CellArea{11, t.first, 11, t.last}));
        EXPECT_EQ(ws.style(11, t.first).horizontalAlignment, HAlign::Left);
    }
    // The last total row closes the table with a medium bottom edge, in 12-point type across A:U.
    expectEdges(11, 1, 21, std::nullopt, BorderWeight::Medium);
    for (int col = 1; col <= 21; ++col) EXPECT_EQ(ws.style(11, col).fontSize, 12) << col;
    EXPECT_EQ(ws.lastUsedRow(), 11);
    EXPECT_EQ(ws.lastUsedColumn(), 21);

    // The footer sets the sums and the page back; the count stays.
    EXPECT_EQ(state.PageNo, 0);
    EXPECT_EQ(state.ExportedCount, 3);
    EXPECT_EQ(state.TotalQty + state.TotalAmount + state.TotalCost + state.TotalProfit, 0);
    for (double total : state.CategoryTotals) EXPECT_EQ(total, 0);
}

TEST_F(TableThree, PageRuleTwelveWorkOrdersAPage)
{
    struct Case {
        int orders;
        int pages;
        int footer;
    };
    // A page is 28 rows: 3 header rows and 12 × 2 order rows, with row 28 left empty. For example,
    // 13 orders put page two's header on rows 29 to 31 and the 13th order on rows 32 and 33, so
    // the footer starts at 34. With 25 orders, page three starts at 57 and the footer at 62.
    for (const Case& c : {Case{12, 1, 28}, Case{13, 2, 34}, Case{24, 2, 56}, Case{25, 3, 62}}) {
        SCOPED_TRACE(c.orders);
        test::NumberedOrdersSheet run(Table3Export(), c.orders);
        const sheet::Worksheet& sheet = run.sheet;
        const ExportState& s = run.state;

        EXPECT_EQ(s.FooterRows, (std::array<int, 2>{c.footer, c.footer + 1}));
        EXPECT_EQ(sheet.value(c.footer + 1, 1).text, "筆數： " + std::to_string(c.orders));
        // addNumberedOrders gives each work order one 印 刷 payable of 60, so K totals 60 × orders.
        EXPECT_EQ(sheet.value(c.footer, 11), CellValue::ofNumber(60.0 * c.orders));   // 印 刷 in K
        EXPECT_EQ(sheet.lastUsedRow(), c.footer + 1);
        for (int k = 1; k <= c.pages; ++k) {
            const int top = 28 * (k - 1) + 1;
            EXPECT_EQ(sheet.value(top, 1).text, "宏遠印刷 - 成本分析") << k;
            EXPECT_EQ(sheet.value(top + 1, 20).text, "頁       次：" + std::to_string(k));
            // The first three bytes are the UTF-8 of 加, the start of the long caption.
            EXPECT_EQ(sheet.value(top + 2, 8).text.substr(0, 3), "加");
            if (k < c.pages) {
                // The last row of every full page stays empty.
                EXPECT_TRUE(sheet.value(28 * k, 1).isEmpty()) << k;
            }
        }
        // Work order i (from 1) on page (i-1)/12 + 1, its rows on the page's
        // even and odd lines from 4 to 27.
        for (int i = 1; i <= c.orders; ++i) {
            // Worked example: i = 13 gives 28 × 1 + 4 + 2 × 0 = 32.
            const int row = 28 * ((i - 1) / 12) + 4 + 2 * ((i - 1) % 12);
            char po[16];
            std::snprintf(po, sizeof po, "W%04d", i);
            EXPECT_EQ(sheet.value(row, 2).text, po);
            EXPECT_EQ(sheet.value(row + 1, 1).text, "產編:P-01");
        }
    }

    // 13 work orders: page 2's header on rows 29 to 31, the 13th on rows 32
    // and 33, the totals on rows 34 and 35.
    data.addNumberedOrders(13);
    criteriaOfTheRangeRow();
    fill3();
    expectTitleAndRange(29, 21, 17, 20, 2);
    EXPECT_EQ(ws.value(32, 2), textCell("W0013"));
    // After the fill, the header fields in the state describe the last page's header, rows 29 to
    // 31. Table three uses three header rows, so the last two entries are 0.
    EXPECT_EQ(state.HeaderRows, (std::array<int, 5>{29, 30, 31, 0, 0}));
    EXPECT_EQ(state.HeaderRanges[0], "A29:U29");
    EXPECT_EQ(state.HeaderCells[2], "A31");
}

TEST_F(TableThree, TextsOfTheTitleAndRangeRows)
{
    struct Case {
        const char* completion;
        const char* delivery;
        int rangeOption;
        const char* from;
        const char* expected;
    };
    // Completion "1" wins over delivery. Completion "0" with delivery "1" gives 送貨日期. With
    // neither, range option 1 gives 結案日期 and option 2 gives 工單日期. "0990503" appears as 99/05/03.
    const Case cases[] = {
        {"1", "1", 1, "1130101", "完工日期：113/01/01～999/99/99"},
        {"0", "1", 1, "", "送貨日期：～999/99/99"},
        {"", "", 1, "0990503", "結案日期：99/05/03～999/99/99"},
        {"", "", 2, "", "工單日期：～999/99/99"},
    };
    for (const Case& c : cases) {
        startup::shared().UseCompletionDate = c.completion;
        startup::shared().UseDeliveryDate = c.delivery;
        query::criteria().DateRangeOption = c.rangeOption;
        query::criteria().RangeFrom = c.from;
        EXPECT_EQ(Table3PeriodText(query::criteria(), startup::shared()), c.expected);
    }

    query::QueryCriteria& c = query::criteria();
    EXPECT_EQ(Table3ProfitText(c), "毛利(％)：～");
    // With ProfitAsAmount set, the caption switches to the amount wording. An unset upper bound
    // still leaves the side after ～ empty.
    c.ProfitAsAmount = 1;
    c.ProfitFrom = "1000";
    EXPECT_EQ(Table3ProfitText(c), "毛利金額：1000～");

    EXPECT_EQ(Table3Title(c, startup::shared()), "宏遠印刷 - 成本分析");
    // An empty company name still leaves the " - " separator. Only PrintCompanyName false drops
    // it.
    startup::shared().CompanyName = "";
    EXPECT_EQ(Table3Title(c, startup::shared()), " - 成本分析");
    c.PrintCompanyName = false;
    EXPECT_EQ(Table3Title(c, startup::shared()), "成本分析");
}

TEST_F(TableThree, CategoryRowsCountByTheirTrimmedKindAndAddUpInTheirCell)
{
    // The rows are built in memory, so writeCategoryAmounts is tested without a database.
    db::Recordset rows({"PO", "KIND", "金額"}, {{"W1", "印 前", 10.0},
                                                 {"W1", " 印 前 ", 5.0},   // same category: both add up
                                                 {"W1", "印  前", 7.0},    // other spacing: neither shown nor counted
                                                 {"W1", "印前", 7.0},
                                                 {"W1", "其 它", db::Value()},
                                                 {"W1", "採 購", 3.0}});
    query::CategoryAmounts amounts;
    amounts.addRows(rows);
    // Row 5 gets 印 前 10 + 5 = 15 in H. 其 它 gets 0 in U. 採 購 and the differently spaced kinds are
    // left out.
    writeCategoryAmounts(ws, 5, &amounts, state);
    expectAmount(5, 8, 15);
    expectAmount(5, 21, 0);   // a Null amount counts as 0 and is shown
    for (int col = 9; col < 21; ++col) EXPECT_TRUE(ws.value(5, col).isEmpty()) << col;
    EXPECT_EQ(state.CategoryTotals[0], 15);

    // Amounts that could not be read leave the cells empty and the totals as they were.
    writeCategoryAmounts(ws, 6, nullptr, state);
    for (int col = 8; col <= 21; ++col) EXPECT_TRUE(ws.value(6, col).isEmpty()) << col;
    EXPECT_EQ(state.CategoryTotals[0], 15);
}

TEST_F(TableThree, SalesPerUnitHasAtMostFourDecimals)
{
    struct Case {
        double amount, quantity;
        const char* expected;
    };
    // Quotients are rounded to four decimals, with trailing zeros dropped and thousands separated.
    // For example, 12000 / 7 = 1714.285714… gives 1,714.2857, 2 / 3 rounds up to 0.6667, and
    // 1234567 / 0.5 = 2469134 has no decimals.
    for (const Case& c : {Case{1234, 4, "308.5"}, Case{12000, 7, "1,714.2857"}, Case{5000, 4, "1,250"},
                          Case{1, 3, "0.3333"}, Case{2, 3, "0.6667"}, Case{-100, 3, "-33.3333"},
                          Case{1234567, 0.5, "2,469,134"}})
        EXPECT_EQ(unitPriceText(c.amount, c.quantity), c.expected) << c.amount << "/" << c.quantity;
}

TEST_F(TableThree, APageBreakPastTheSheetsLastRowFailsClearly)
{
    // The last page that fits whole ends on row 28 x 37449 = 1,048,572; a
    // work order after its 12th gets its header on rows 1,048,573 to
    // 1,048,575 but room for only one of its two rows, so neither is written.
    db::Recordset orders({"PO", "KIND", "SNAME", "QTY", "AMT1", "SUM", "利潤", "CODE", "DESC"},
                         {{"W1", "", "c", 1.0, 1.0, 1.0, 0.0, "P", "d"}});
    // An empty set of amounts, not a null pointer, so the rows are written as for a work order
    // without payables.
    const query::CategoryAmounts noPayables;
    Table3Writer writer(ws, state);
    writer.start();
    // 28 × 37448 + 1 = 1,048,545, the top of the last page that fits whole.
    const int lastPageTop = 28 * 37448 + 1;
    state.HeaderRows = {lastPageTop, lastPageTop + 1, lastPageTop + 2, 0, 0};
    writer.pages().setPosition(lastPageTop + 24, 25);
    writer.addWorkOrder(orders, &noPayables);   // the page's 12th work order
    EXPECT_EQ(ws.value(lastPageTop + 26, 1).text, "產編:P");
    try {
        // The next page's header takes rows 1,048,573 to 1,048,575. The order would need rows
        // 1,048,576 and 1,048,577, one past the sheet's last row 1,048,576.
        writer.addWorkOrder(orders, &noPayables);
        FAIL() << "wrote past the last row";
    } catch (const sheet::SheetError& e) {
        EXPECT_NE(e.description().find("1048576"), std::string::npos) << e.description();
    }
    // The header row of the new page was written before the failure. The order's first row,
    // 1,048,576, was not.
    EXPECT_EQ(ws.value(1048575, 1).text.substr(0, 3), "工");
    EXPECT_TRUE(ws.value(1048576, 2).isEmpty());
}

TEST_F(TableThree, ThreeOneHasOneRowPerWorkOrderAndItsOwnColumns)
{
    criteriaOfTheRangeRow();
    addTwoOrders();
    fill31();

    // criteriaOfTheRangeRow runs before the fill. The captions sit in W and Z:AA, so Q2 and T2,
    // which table three uses, stay empty.
    expectTitleAndRange(1, 27, 23, 26, 1);   // A:AA, profit in W, page in Z:AA
    EXPECT_TRUE(ws.value(2, 17).isEmpty());
    EXPECT_TRUE(ws.value(2, 20).isEmpty());
    for (int k = 0; k < 14; ++k) EXPECT_EQ(ws.value(3, 8 + k), text(category(k)));
    EXPECT_FALSE(ws.mergedAreaAt(3, 8).has_value());
    EXPECT_EQ(ws.value(3, 22), text("產品編號"));
    EXPECT_EQ(ws.mergedAreaAt(3, 22), (CellArea{3, 22, 3, 23}));
    EXPECT_EQ(ws.value(3, 24), text("產　品　名　稱"));
    EXPECT_EQ(ws.mergedAreaAt(3, 24), (CellArea{3, 24, 3, 26}));
    EXPECT_EQ(ws.value(3, 27), text("成本單價"));
    // As in table three up to U, then 7 for V to AA.
    for (int col = 1; col <= 27; ++col)
        EXPECT_EQ(ws.columnWidth(col), col == 1 ? 2 : col <= 3 ? 7 : col <= 21 ? 6 : 7) << col;
    EXPECT_EQ(ws.sheetStyle().fontSize, 10);

    // W0001 on row 4.
    EXPECT_EQ(ws.value(4, 1), text("重"));
    const char* first[] = {"W0001", "客戶甲", "4", "1,234", "1,000", "234"};
    for (int col = 2; col <= 7; ++col) EXPECT_EQ(ws.value(4, col), textCell(first[col - 2])) << col;
    // Three-one puts the category amounts on the order's only row, under the category names of the
    // header.
    for (int col = 8; col <= 21; ++col) {
        if (col == 8) expectAmount(4, col, 160);
        else if (col == 10) expectAmount(4, col, 2300.5);
        else if (col == 20) expectAmount(4, col, 1234567);
        else EXPECT_TRUE(ws.value(4, col).isEmpty()) << col;
    }
    expectAlignment(4, 4, 21, HAlign::Right);
    EXPECT_EQ(ws.value(4, 22), textCell("P-01"));
    EXPECT_EQ(ws.mergedAreaAt(4, 22), (CellArea{4, 22, 4, 23}));
    EXPECT_EQ(ws.style(4, 22).horizontalAlignment, HAlign::Left);
    EXPECT_EQ(ws.value(4, 24), textCell("月曆"));
    EXPECT_EQ(ws.mergedAreaAt(4, 24), (CellArea{4, 24, 4, 26}));
    EXPECT_EQ(ws.value(4, 27), textCell("308.5"));   // sales, not cost, per unit
    EXPECT_EQ(ws.style(4, 27).horizontalAlignment, HAlign::Right);
    expectEdges(4, 1, 27, std::nullopt, BorderWeight::Thin);

    // W0002 on row 5.
    EXPECT_TRUE(ws.value(5, 1).isEmpty());
    EXPECT_EQ(ws.value(5, 3), textCell(""));
    for (int col = 8; col <= 21; ++col) EXPECT_TRUE(ws.value(5, col).isEmpty()) << col;
    EXPECT_EQ(ws.value(5, 22), textCell(""));
    EXPECT_EQ(ws.value(5, 24), textCell(""));
    // QTY 0 gives the number 0, as in table three's sales-per-unit cell.
    EXPECT_EQ(ws.value(5, 27), CellValue::ofNumber(0));
    expectEdges(5, 1, 27, std::nullopt, BorderWeight::Thin);

    // Totals on rows 6 and 7, edges across A:AA.
    EXPECT_EQ(state.FooterRows, (std::array<int, 2>{6, 7}));
    EXPECT_EQ(ws.value(6, 1), text("加工合計："));
    expectAmount(6, 8, 160);
    expectAmount(6, 9, 0);
    expectEdges(6, 1, 27, std::nullopt, BorderWeight::Thin);
    EXPECT_EQ(ws.value(7, 1), text("筆數： 2"));
    // 1234 + 500.25 = 1,734.25. The profit total is 234 + 0 = 234, placed in R:U.
    EXPECT_EQ(ws.value(7, 8), text("總價合計： 1,734.25"));
    EXPECT_EQ(ws.value(7, 18), text("利潤合計： 234"));
    EXPECT_EQ(ws.mergedAreaAt(7, 18), (CellArea{7, 18, 7, 21}));
    expectEdges(7, 1, 27, std::nullopt, BorderWeight::Medium);
    EXPECT_EQ(ws.style(7, 27).fontSize, 12);
    EXPECT_EQ(ws.lastUsedRow(), 7);
    EXPECT_EQ(ws.lastUsedColumn(), 27);
}

TEST_F(TableThree, ThreeOnePageRuleTwentyFourWorkOrdersAPage)
{
    struct Case {
        int orders;
        int pages;
        int footer;
    };
    // One row per order, so 24 orders fill rows 4 to 27. The 25th starts page two and sits on row
    // 32, putting the footer on 33. 48 orders end page two on row 55, with the footer on 56.
    for (const Case& c : {Case{24, 1, 28}, Case{25, 2, 33}, Case{48, 2, 56}}) {
        SCOPED_TRACE(c.orders);
        test::NumberedOrdersSheet run(Table3_1Export(), c.orders);
        const sheet::Worksheet& sheet = run.sheet;
        const ExportState& s = run.state;
        EXPECT_EQ(s.FooterRows, (std::array<int, 2>{c.footer, c.footer + 1}));
        EXPECT_EQ(sheet.value(c.footer + 1, 1).text, "筆數： " + std::to_string(c.orders));
        for (int k = 1; k <= c.pages; ++k)
            EXPECT_EQ(sheet.value(28 * (k - 1) + 2, 26).text, "頁       次：" + std::to_string(k));
        for (int i = 1; i <= c.orders; ++i) {
            char po[16];
            std::snprintf(po, sizeof po, "W%04d", i);
            // Worked example: i = 25 gives 28 × 1 + 4 + 0 = 32.
            EXPECT_EQ(sheet.value(28 * ((i - 1) / 24) + 4 + (i - 1) % 24, 2).text, po);
        }
        EXPECT_EQ(sheet.lastUsedRow(), c.footer + 1);
    }
}

}  // namespace
}  // namespace kelvora::excel
