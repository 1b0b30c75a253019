// Table two on the workbook model: columns, the three header rows, a work
// order's first and second rows and vendor cells, the footer rows.
#include "excel/export_table_two.h"
#include "excel/table_two_fixture.h"
#include "excel/table_two_sheet.h"
#include "excel/table_two_texts.h"
#include "platform/os/clock.h"
#include "platform/sheet/workbook.h"

#include <gtest/gtest.h>

namespace kelvora::excel {
namespace {

using sheet::CellArea;
using sheet::CellValue;

class Table2Sheet : public ::testing::Test {
protected:
    void SetUp() override { test::resetForCostList1(); }
    void TearDown() override
    {
        query::resetCriteria();
        startup::resetShared();
    }
    // Forwards to writeTable2 with the fixture's sheet and state. Vendors are keyed by work order
    // number, as "W1" in VendorCellsAndConfirmedAmounts, and an empty map writes no vendor cells.
    void write(const std::vector<test::Order2>& orders, const std::map<std::string, std::vector<test::Vendor>>& vendors = {})
    {
        test::writeTable2(ws, state, orders, vendors);
    }
    // Builds an Order2 with only its work order number set; every other field keeps the Order2
    // default.
    static test::Order2 order(const char* po)
    {
        test::Order2 o;
        o.po = po;
        return o;
    }
    // Reads only the text of a cell, so a text cell and a non-text cell with the same text compare
    // alike here.
    std::string text(int row, int col) const { return ws.value(row, col).text; }

    // Pins the clock to one fixed day for as long as the fixture lives.
    os::ScopedFixedClock clock{QDate(2024, 12, 14)};
    sheet::Workbook book;
    // Refers into book, so it must stay declared after book: members are initialised in
    // declaration order.
    sheet::Worksheet& ws = book.activeSheet();
    ExportState state;
};

TEST_F(Table2Sheet, ColumnsAndHeaderRows)
{
    // RangeFrom "1130101" comes out in row 2 as 113/01/01. The empty end of the range comes out as
    // 999/99/99.
    query::criteria().RangeFrom = "1130101";
    query::criteria().ProfitFrom = "10";
    query::criteria().ProfitTo = "50";
    write({order("W1")});

    // Widths for columns A to P; the loop reads widths[col - 1].
    const double widths[] = {3.5, 7.5, 8, 28, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 5};
    for (int col = 1; col <= 16; ++col) EXPECT_EQ(ws.columnWidth(col), widths[col - 1]) << col;
    EXPECT_EQ(ws.defaultRowHeight(), 20);
    EXPECT_EQ(ws.sheetStyle().verticalAlignment, sheet::VAlign::Center);
    EXPECT_EQ(ws.sheetStyle().fontSize, 10);

    // The title.
    EXPECT_EQ(ws.value(1, 1), CellValue::ofText("宏遠印刷 - 成本分析(含異常)", false));
    // The title spans A1:P1, the same range that HeaderRanges[0] records below.
    EXPECT_EQ(ws.mergedAreaAt(1, 1), (CellArea{1, 1, 1, 16}));
    EXPECT_EQ(ws.rowHeight(1), 23);
    EXPECT_EQ(ws.style(1, 1).fontName, "標楷體");
    EXPECT_EQ(ws.style(1, 1).fontSize, 20);
    EXPECT_TRUE(ws.style(1, 1).bold);
    EXPECT_EQ(ws.style(1, 1).horizontalAlignment, sheet::HAlign::Center);

    // Not paged by salesperson: the period in A, nothing merged over A:C.
    EXPECT_EQ(ws.value(2, 1), CellValue::ofText("工單日期：113/01/01～999/99/99", false));
    // Compare SecondHeaderRowVariants: when paged by salesperson, A2 holds the salesperson, merged
    // A2:C2, and the period moves to D2.
    EXPECT_FALSE(ws.mergedAreaAt(2, 1).has_value());
    EXPECT_TRUE(ws.value(2, 4).isEmpty());
    EXPECT_EQ(text(2, 12), "毛利(％)：10～50");
    EXPECT_FALSE(ws.mergedAreaAt(2, 12).has_value());
    EXPECT_EQ(text(2, 15), "頁       次：1");
    // The page number sits in O2, merged O2:P2 and aligned left.
    EXPECT_EQ(ws.mergedAreaAt(2, 15), (CellArea{2, 15, 2, 16}));
    EXPECT_EQ(ws.style(2, 15).horizontalAlignment, sheet::HAlign::Left);
    EXPECT_EQ(ws.rowHeight(2), 20);

    // The captions.
    const std::pair<int, const char*> captions[] = {
        {1, "工 單 單 號"},
        {3, "客　戶"},
        {4, "印         件         名         稱"},
        {5, "總   價"},
        {6, "成   本"},
        {7, "毛   利"},
        {8, "廠                              商                              名                              稱"},
        {16, "毛利％"},
    };
    // Columns 2 and 9 to 15 carry no caption because the merges A3:B3 and H3:O3 cover them.
    for (const auto& [col, caption] : captions) EXPECT_EQ(ws.value(3, col), CellValue::ofText(caption, false)) << col;
    EXPECT_EQ(ws.mergedAreaAt(3, 1), (CellArea{3, 1, 3, 2}));
    EXPECT_EQ(ws.mergedAreaAt(3, 8), (CellArea{3, 8, 3, 15}));
    // Every column gets the medium top and thin bottom border, the cells under a merge included.
    for (int col = 1; col <= 16; ++col) {
        const sheet::CellStyle& s = ws.style(3, col);
        EXPECT_EQ(s.horizontalAlignment, sheet::HAlign::Center) << col;
        EXPECT_EQ(s.top.lineStyle, sheet::LineStyle::Continuous) << col;
        EXPECT_EQ(s.top.weight, sheet::BorderWeight::Medium) << col;
        EXPECT_EQ(s.bottom.lineStyle, sheet::LineStyle::Continuous) << col;
        EXPECT_EQ(s.bottom.weight, sheet::BorderWeight::Thin) << col;
    }
    EXPECT_EQ(state.HeaderRanges[0], "A1:P1");
    // HeaderCells[2] is the third entry, the caption row's first cell.
    EXPECT_EQ(state.HeaderCells[2], "A3");
}

TEST_F(Table2Sheet, SecondHeaderRowVariants)
{
    struct Case {
        int bySalesperson;
        bool printCompany;
        const char* company;
        const char* name;
        int profitAsAmount;
        const char* completion;
        const char* delivery;
        int rangeOption;
        const char* title;
        const char* salesperson;   // A of row 2 (nullptr: not written)
        const char* dateText;
        const char* profitText;
    };
    // Case 1 uses rangeOption 2 and gets the work order date label. With rangeOption 1,
    // UseCompletionDate "1" (case 2) and UseDeliveryDate "1" (case 3) each pick their own label,
    // and neither flag (case 4) picks a fourth. ProfitAsAmount 1 gives the amount label and 0 the
    // percent label. An empty company still leaves the " - " prefix; printCompany false drops it.
    const Case cases[] = {
        {2, true, "宏遠", "業務一", 0, "", "", 2, "宏遠 - 成本分析(含異常)", "業　　務：業務一", "工單日期：～999/99/99",
         "毛利(％)：～"},
        {2, true, "", "", 1, "1", "", 1, " - 成本分析(含異常)", "業　　務：", "完工日期：～999/99/99", "毛利金額：～"},
        {1, false, "宏遠", "業務一", 0, "0", "1", 1, "成本分析(含異常)", nullptr, "送貨日期：～999/99/99", "毛利(％)：～"},
        {1, true, "宏遠", "業務一", 1, "", "", 1, "宏遠 - 成本分析(含異常)", nullptr, "結案日期：～999/99/99", "毛利金額：～"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case writes criteria and shared settings, so they are reset before the next case
        // sets its own.
        test::resetForCostList1();
        query::QueryCriteria& q = query::criteria();
        q.PageBySalesperson = c.bySalesperson;
        q.PrintCompanyName = c.printCompany;
        q.ProfitAsAmount = c.profitAsAmount;
        q.DateRangeOption = c.rangeOption;
        startup::shared().CompanyName = c.company;
        startup::shared().UseCompletionDate = c.completion;
        startup::shared().UseDeliveryDate = c.delivery;
        sheet::Workbook fresh;
        sheet::Worksheet& sheet = fresh.activeSheet();
        ExportState s;
        // Tells WriteTable2Header which rows hold the title, period and captions; the trailing
        // zeros are left unused by this call.
        s.HeaderRows = {1, 2, 3, 0, 0};
        s.GroupEmpName = c.name;
        WriteTable2Header(sheet, s);
        EXPECT_EQ(sheet.value(1, 1).text, c.title);
        if (c.salesperson) {
            EXPECT_EQ(sheet.value(2, 1).text, c.salesperson);
            EXPECT_EQ(sheet.mergedAreaAt(2, 1), (CellArea{2, 1, 2, 3}));
            EXPECT_EQ(sheet.style(2, 1).horizontalAlignment, sheet::HAlign::Left);
            EXPECT_EQ(sheet.value(2, 4).text, c.dateText);
        } else {
            EXPECT_EQ(sheet.value(2, 1).text, c.dateText);
        }
        EXPECT_EQ(sheet.value(2, 12).text, c.profitText);
    }
}

TEST_F(Table2Sheet, FirstAndSecondRowsOfAWorkOrder)
{
    test::Order2 o;
    o.po = " W0012 ";
    o.kind = " 急件 ";
    o.sname = " 客戶甲 ";
    o.desc = " 月曆 ";
    o.amt1 = 100.0;
    o.sum = 80.0;
    o.profit = 20.0;
    o.invoice = " 0012 ";
    o.qty = 5000.0;
    o.price = 1.25;
    o.name = " 業務一 ";
    // A copy of o with a Null invoice and a Null quantity; it becomes the second block, rows 6 and
    // 7.
    test::Order2 noInvoice = o;
    noInvoice.po = "W0013";
    noInvoice.invoice = db::Value();
    noInvoice.qty = db::Value();   // a Null quantity: 0
    // With remarks off each order takes two rows: the first order rows 4 and 5, the second rows 6
    // and 7.
    write({o, noInvoice});

    // First row: texts trimmed, as text cells; numbers; margin on cost.
    EXPECT_EQ(ws.value(4, 1), CellValue::ofText("急件", true));
    EXPECT_EQ(ws.value(4, 2), CellValue::ofText("W0012", true));
    EXPECT_EQ(ws.value(4, 3), CellValue::ofText("客戶甲", true));
    EXPECT_EQ(ws.value(4, 4), CellValue::ofText("月曆", true));
    EXPECT_EQ(ws.value(4, 5), CellValue::ofNumber(100));
    EXPECT_EQ(ws.value(4, 6), CellValue::ofNumber(80));
    EXPECT_EQ(ws.value(4, 7), CellValue::ofNumber(20));
    // 25 is profit 20 over cost 80, as the option "0" case of MarginOfAWorkOrder also gives.
    EXPECT_EQ(ws.value(4, 16), CellValue::ofNumber(25));
    for (int col = 1; col <= 16; ++col) {
        // Only E to G and P are aligned right; everything else stays General, and neither row has
        // a merge.
        const bool right = (col >= 5 && col <= 7) || col == 16;
        EXPECT_EQ(ws.style(4, col).horizontalAlignment, right ? sheet::HAlign::Right : sheet::HAlign::General) << col;
        EXPECT_FALSE(ws.mergedAreaAt(4, col).has_value()) << col;
        EXPECT_FALSE(ws.mergedAreaAt(5, col).has_value()) << col;
    }

    // Second row: the invoice number as typed, the quantity and price, the
    // cost per unit, the salesperson's name (not paged by salesperson).
    EXPECT_EQ(ws.value(5, 1), CellValue::ofText("0012", true));
    // "5,000" is 5 characters plus 25 blanks, padding the quantity to 30 characters before the
    // price; SecondLineTexts traces the other widths.
    EXPECT_EQ(ws.value(5, 3), CellValue::ofText("數量：5,000" + std::string(25, ' ') + "單價：1.25", true));
    // 80 / 5000 = 0.016, shown with at most three decimals.
    EXPECT_EQ(ws.value(5, 5), CellValue::ofText("成本單價：0.016", true));
    EXPECT_EQ(ws.value(5, 16), CellValue::ofText("業務一", true));
    EXPECT_TRUE(ws.value(5, 2).isEmpty());
    EXPECT_TRUE(ws.value(5, 4).isEmpty());

    // A Null invoice still writes a text cell holding "", not an empty cell.
    EXPECT_EQ(ws.value(7, 1), CellValue::ofText("", true));   // a Null invoice number
    // The Null quantity counts as 0: one character plus 29 blanks. The unit cost of a zero
    // quantity is written as 0 instead of being divided.
    EXPECT_EQ(ws.value(7, 3).text, "數量：0" + std::string(29, ' ') + "單價：1.25");
    EXPECT_EQ(ws.value(7, 5).text, "成本單價：0");

    // Invoices left out: A of the second row stays empty.
    query::criteria().PrintInvoice = false;
    sheet::Workbook fresh;
    sheet::Worksheet& sheet = fresh.activeSheet();
    ExportState s;
    test::writeTable2(sheet, s, {o});
    EXPECT_TRUE(sheet.value(5, 1).isEmpty());
}

TEST_F(Table2Sheet, MarginOfAWorkOrder)
{
    struct Case {
        const char* option;
        double amt1, sum;
        double expected;
    };
    // Margins are computed from amt1 less sum, not from the profit field. Option "1" divides by
    // the amount: 20 / 100 = 20. Option "0" divides by the cost: 20 / 80 = 25. 1 / 3 rounds to
    // 33.33. A zero base gives 0. A negative cost counts by its size: (50 + 200) / 200 = 125.
    for (const Case& c : {Case{"1", 100, 80, 20}, Case{"0", 100, 80, 25}, Case{"1", 3, 2, 33.33},
                          Case{"1", 0, 80, 0}, Case{"0", 100, 0, 0}, Case{"0", 50, -200, 125}}) {
        SCOPED_TRACE(std::string(c.option) + " " + std::to_string(c.amt1) + " " + std::to_string(c.sum));
        startup::shared().ProfitPercentOption = c.option;
        test::Order2 o = order("W1");
        o.amt1 = c.amt1;
        o.sum = c.sum;
        sheet::Workbook fresh;
        sheet::Worksheet& sheet = fresh.activeSheet();
        ExportState s;
        test::writeTable2(sheet, s, {o});
        EXPECT_EQ(sheet.value(4, 16), CellValue::ofNumber(c.expected));
    }
}

TEST_F(Table2Sheet, SecondLineTexts)
{
    struct QtyCase {
        double qty, price;
        const char* q;
        int blanks;
        const char* p;
    };
    // Every quantity text plus its blanks comes to 30 characters: "1,234,567.5" is 11 + 19, and
    // "-20" is 3 + 27. A text of 30 or more characters gets no blanks at all.
    const QtyCase qtyCases[] = {
        {5000, 1.25, "5,000", 25, "1.25"},
        {0, 0, "0", 29, "0"},
        {1234567.5, 1000, "1,234,567.5", 19, "1,000"},
        {-20, 3.5, "-20", 27, "3.5"},
        // 1e22 is 30 characters with its commas: no blank; 1e23, 31: none either.
        {1e22, 1, "10,000,000,000,000,000,000,000", 0, "1"},
        {1e23, 1, "100,000,000,000,000,000,000,000", 0, "1"},
    };
    for (const QtyCase& c : qtyCases)
        EXPECT_EQ(Table2QuantityPriceText(c.qty, c.price),
                  std::string("數量：") + c.q + std::string(static_cast<std::size_t>(c.blanks), ' ') + "單價：" + c.p)
            << c.q;

    struct UnitCase {
        double sum, qty;
        const char* expected;
    };
    // The quotient is rounded to three decimals with trailing zeros dropped and thousands
    // separated. 1000 / 3 gives 333.333 and 5 / 2000 = 0.0025 gives 0.003. A zero quantity gives
    // 0.
    const UnitCase unitCases[] = {
        {1000, 3, "成本單價：333.333"}, {1000, 4, "成本單價：250"},   {12345, 1, "成本單價：12,345"},
        {1000, 0, "成本單價：0"},       {0, 5, "成本單價：0"},         {2, 3, "成本單價：0.667"},
        {1, 8, "成本單價：0.125"},      {-1000, 3, "成本單價：-333.333"}, {5, 2000, "成本單價：0.003"},
    };
    for (const UnitCase& c : unitCases) EXPECT_EQ(Table2UnitCostText(c.sum, c.qty), c.expected) << c.expected;

    // Vendor amounts have no thousands separators, and a confirmed amount is wrapped in
    // parentheses. 0.1 + 0.2 shows as 0.3, so floating point noise does not reach the text.
    EXPECT_EQ(Table2VendorAmountText(1500, false), "1500");
    EXPECT_EQ(Table2VendorAmountText(1500, true), "(1500)");
    EXPECT_EQ(Table2VendorAmountText(1234.5, false), "1234.5");
    EXPECT_EQ(Table2VendorAmountText(0.1 + 0.2, false), "0.3");
}

TEST_F(Table2Sheet, VendorCellsAndConfirmedAmounts)
{
    // Each vendor is a name, an amount and a confirmation date. A date counts only when it is
    // non-blank after trimming. A Null amount of a confirmed vendor shows as (0), and an amount
    // given as text "7" shows as it is.
    const std::vector<test::Vendor> vendors = {
        {" 甲廠 ", 1500.0, "1131201"},   // confirmed: in parentheses
        {"乙廠", 1500.0, ""},
        {"丙廠", 1234.5, db::Value()},    // a Null date is not confirmed
        {"丁廠", 12000.0, "   "},         // blanks only: not confirmed
        {"0012", db::Value(), " 1131202 "},
        {"1-2", "7", ""},
    };
    write({order("W1")}, {{"W1", vendors}});
    const CellValue names[] = {CellValue::ofText("甲廠", true), CellValue::ofText("乙廠", true),
                               CellValue::ofText("丙廠", true), CellValue::ofText("丁廠", true),
                               CellValue::ofText("0012", true), CellValue::ofText("1-2", true)};
    const char* amounts[] = {"(1500)", "1500", "1234.5", "12000", "(0)", "7"};
    // The six vendors fill H to M, names in the first row and amounts in the second; N4 and O5
    // stay empty.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ws.value(4, 8 + i), names[i]) << i;
        EXPECT_EQ(ws.value(5, 8 + i), CellValue::ofText(amounts[i], true)) << i;
    }
    EXPECT_TRUE(ws.value(4, 14).isEmpty());
    EXPECT_TRUE(ws.value(5, 15).isEmpty());
    // The block's second row closes with a thin bottom border.
    EXPECT_EQ(ws.style(5, 8).bottom.weight, sheet::BorderWeight::Thin);
    EXPECT_TRUE(ws.style(5, 8).bottom.isDrawn());
}

TEST_F(Table2Sheet, RemarksOnlyWhenPrintedAndNotEmpty)
{
    // Three blanks trim to nothing, so this remark counts as empty.
    test::Order2 blank = order("W2");
    blank.rem = "   ";
    test::Order2 remark = order("W1");
    remark.rem = " 加急 ";
    write({remark, blank});
    // Remarks not printed: two-row blocks.
    EXPECT_EQ(text(6, 2), "W2");
    EXPECT_TRUE(ws.value(6, 1).isText());

    // With remarks printed, W1's remark takes row 6, merged A:G, and the block's bottom border
    // moves from row 5 to row 6. W2 then takes rows 7 and 8 with no remark row.
    query::criteria().PrintRemarks = true;
    sheet::Workbook fresh;
    sheet::Worksheet& sheet = fresh.activeSheet();
    ExportState s;
    test::writeTable2(sheet, s, {remark, blank});
    EXPECT_EQ(sheet.value(6, 1), CellValue::ofText("備註：加急", false));
    EXPECT_EQ(sheet.mergedAreaAt(6, 1), (CellArea{6, 1, 6, 7}));
    EXPECT_EQ(sheet.style(6, 1).horizontalAlignment, sheet::HAlign::Left);
    EXPECT_TRUE(sheet.style(6, 16).bottom.isDrawn());
    EXPECT_FALSE(sheet.style(5, 16).bottom.isDrawn());
    EXPECT_EQ(sheet.value(7, 2).text, "W2");   // a blank remark adds no row
    EXPECT_TRUE(sheet.style(8, 1).bottom.isDrawn());
}

TEST_F(Table2Sheet, FooterTotalsMarginAndNote)
{
    std::vector<test::Order2> orders;
    // Totals: amount 0.1 + 0.2 + 1000 = 1000.3, cost 0.05 + 1234.45 + 0 = 1234.5, profit 0.05 -
    // 1234.25 + 1000 = -234.2. The expected texts show no floating point noise.
    const double amounts[][3] = {{0.1, 0.05, 0.05}, {0.2, 1234.45, -1234.25}, {1000, 0, 1000}};
    for (int i = 0; i < 3; ++i) {
        test::Order2 o = order(("W" + std::to_string(i)).c_str());
        o.amt1 = amounts[i][0];
        o.sum = amounts[i][1];
        o.profit = amounts[i][2];
        orders.push_back(o);
    }
    write(orders);
    // Three orders of two rows each fill rows 4 to 9, so the footer takes rows 10 and 11.
    const int f = 10;
    EXPECT_EQ(state.FooterRows, (std::array<int, 2>{10, 11}));
    EXPECT_EQ(ws.value(f, 1), CellValue::ofText("筆數： 3", false));
    EXPECT_EQ(ws.mergedAreaAt(f, 1), (CellArea{f, 1, f, 2}));
    EXPECT_EQ(text(f, 4), "總價合計： 1000.3");
    EXPECT_FALSE(ws.mergedAreaAt(f, 4).has_value());
    EXPECT_EQ(text(f, 5), "成本合計： 1234.5");
    EXPECT_EQ(ws.mergedAreaAt(f, 5), (CellArea{f, 5, f, 8}));
    EXPECT_EQ(text(f, 9), "利潤合計： -234.2");
    EXPECT_EQ(ws.mergedAreaAt(f, 9), (CellArea{f, 9, f, 11}));
    EXPECT_TRUE(ws.value(f, 3).isEmpty());
    EXPECT_TRUE(ws.value(f, 12).isEmpty());
    EXPECT_EQ(text(f, 13), "毛利％合計： ");
    EXPECT_EQ(ws.mergedAreaAt(f, 13), (CellArea{f, 13, f, 14}));
    EXPECT_EQ(ws.style(f, 13).horizontalAlignment, sheet::HAlign::Right);
    // Profit over |cost|: -234.2 / 1234.5.
    EXPECT_EQ(ws.value(f, 15), CellValue::ofNumber(-18.97));
    // -234.2 / 1234.5 × 100 = -18.971…, rounded to two decimals.
    EXPECT_EQ(ws.mergedAreaAt(f, 15), (CellArea{f, 15, f, 16}));
    EXPECT_EQ(ws.style(f, 15).horizontalAlignment, sheet::HAlign::Right);
    // The totals row uses font 12 with a medium bottom border; the note row below keeps font 10
    // with no border.
    for (int col = 1; col <= 16; ++col) {
        EXPECT_EQ(ws.style(f, col).bottom.weight, sheet::BorderWeight::Medium) << col;
        EXPECT_TRUE(ws.style(f, col).bottom.isDrawn()) << col;
        EXPECT_EQ(ws.style(f, col).fontSize, 12) << col;
        EXPECT_EQ(ws.style(f + 1, col).fontSize, 10) << col;
        EXPECT_FALSE(ws.style(f + 1, col).bottom.isDrawn()) << col;
    }
    EXPECT_EQ(ws.value(f + 1, 1), CellValue::ofText("※說明：廠商名稱(    )代表已確認。", false));
    EXPECT_EQ(ws.mergedAreaAt(f + 1, 1), (CellArea{f + 1, 1, f + 1, 16}));
    // After the footer the running totals and page number read back as zero, while ExportedCount
    // keeps its 3.
    EXPECT_EQ(state.TotalAmount, 0);
    EXPECT_EQ(state.TotalCost, 0);
    EXPECT_EQ(state.TotalProfit, 0);
    EXPECT_EQ(state.PageNo, 0);
    EXPECT_EQ(state.ExportedCount, 3);   // the caller resets it
}

TEST_F(Table2Sheet, OverallMarginOfTheFooter)
{
    struct Case {
        const char* option;
        double amount, cost, profit;
        double expected;
    };
    // Option "0" divides the profit total by the cost's size, and "1" by the amount; a zero base
    // gives 0. For example 50 / 200 = 25, and 300 / 1000 = 30 rather than (1000 - 750) / 1000.
    const Case cases[] = {
        {"0", 0, 0, 100, 0},       // base 0
        {"1", 0, 500, 100, 0},
        {"0", 0, -200, 50, 25},    // negative base counts by its size
        {"1", 3, 0, 1, 33.33},
        {"0", 9, 3, 1, 33.33},
        {"1", 1000, 750, 300, 30}, // the profit total, not amount less cost
    };
    for (const Case& c : cases) {
        // The option is read through the settings passed in; TearDown resets them.
        startup::shared().ProfitPercentOption = c.option;
        EXPECT_EQ(Table2OverallMargin(c.amount, c.cost, c.profit, startup::shared()), c.expected)
            << c.option << " " << c.amount << " " << c.cost << " " << c.profit;
    }
}

}  // namespace
}  // namespace kelvora::excel
