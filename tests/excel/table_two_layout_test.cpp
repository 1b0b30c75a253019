// Where table two's rows go: one table of layout scenarios, checked on the
// layout cursor alone and then on the sheet the writer fills (blocks, their
// borders, vendor cells and remark rows, header rows with their page numbers
// and salesperson, footer rows with their counts).
#include "excel/export_table_two.h"
#include "excel/table_two_cursor.h"
#include "excel/table_two_fixture.h"
#include "excel/table_two_sheet.h"
#include "platform/os/clock.h"
#include "platform/sheet/sheet_error.h"
#include "platform/sheet/workbook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace kelvora::excel {
namespace {

using sheet::CellArea;
using sheet::CellValue;

// One work order as the layout sees it: its salesperson code, how many vendors it has, and whether
// it carries a remark. The defaults give a plain E1 order with no vendors and no remark.
struct Shape {
    std::string emp = "E1";
    int vendors = 0;
    bool remark = false;
};

// Repeats one shape n times, so scenarios read as counts: times(6) + times(2, {"E2"}) is six E1
// orders followed by two E2 orders.
std::vector<Shape> times(int n, Shape shape = {}) { return std::vector<Shape>(static_cast<std::size_t>(n), shape); }
std::vector<Shape> operator+(std::vector<Shape> a, const std::vector<Shape>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Where one work order's block is expected, from its first to its last sheet row inclusive, both
// 1-based.
struct BlockAt {
    int order;   // from 0
    int first, last;
    // The remark row, or 0 when the block has none; it is compared directly with
    // Table2Block::remarkRow.
    int remark = 0;
};
// A header fills this row and the two after it: the title, then the page number in column O with
// the salesperson in A, then the column headings.
struct HeaderAt {
    int row;    // the title row
    int page;
    // A null value skips the salesperson check, so unpaged scenarios leave it out.
    const char* emp = nullptr;   // the salesperson shown, when paged by salesperson
};
// count is the number of work orders the footer reports: the whole run when unpaged, or one
// salesperson's group when paged.
struct FooterAt {
    int row;    // the first footer row
    int count;
};
struct VendorAt {
    int order, n, row;   // the n-th vendor's short name on `row`
};

// One layout case shared by both tests below. The cursor test compares the exact header and footer
// rows and the listed blocks; the sheet test checks the cells and borders at those rows.
struct Scenario {
    const char* name;
    bool bySalesperson;
    std::vector<Shape> orders;
    std::vector<BlockAt> blocks;
    std::vector<HeaderAt> headers;   // every header of the sheet
    std::vector<FooterAt> footers;   // every footer of the sheet
    std::vector<VendorAt> vendors = {};
};

// A work order with a remark and no vendors; the remark gives its block a third row.
const Shape Remark{"E1", 0, true};

const std::vector<Scenario>& scenarios()
{
    static const std::vector<Scenario> all = {
        {"thirteen two-row blocks", false, times(13),
         {{0, 4, 5}, {1, 6, 7}, {11, 26, 27}, {12, 32, 33}},
         {{1, 1}, {29, 2}},
         {{34, 13}}},
        {"no vendors", false, times(1), {{0, 4, 5}}, {{1, 1}}, {{6, 1}}},
        {"eight vendors fill H to O of the first two rows", false, times(1, {"E1", 8}),
         {{0, 4, 5}}, {{1, 1}}, {{6, 1}},
         {{0, 1, 4}, {0, 8, 4}}},
        {"a ninth vendor adds a pair of rows", false, times(1, {"E1", 9}),
         {{0, 4, 7}}, {{1, 1}}, {{8, 1}},
         {{0, 8, 4}, {0, 9, 6}}},
        {"25 vendors from line 20: the fourth pair moves to the next page", false,
         times(8) + times(1, {"E1", 25}) + times(1),
         {{7, 18, 19}, {8, 20, 33}, {9, 34, 35}},
         {{1, 1}, {29, 2}},
         {{36, 10}},
         {{8, 1, 20}, {8, 9, 22}, {8, 17, 24}, {8, 24, 24}, {8, 25, 32}}},
        {"a remark on a two-row block", false, times(1, Remark) + times(1),
         {{0, 4, 6, 6}, {1, 7, 8}}, {{1, 1}}, {{9, 2}}},
        {"nine vendors and a remark", false, times(1, {"E1", 9, true}) + times(1),
         {{0, 4, 8, 6}, {1, 9, 10}}, {{1, 1}}, {{11, 2}},
         {{0, 9, 6}}},
        {"a remark after vendor pairs that moved to a new page", false,
         times(10) + times(1, {"E1", 9, true}) + times(1),
         {{9, 22, 23}, {10, 24, 34, 26}, {11, 35, 36}},
         {{1, 1}, {29, 2}},
         {{37, 12}},
         {{10, 8, 24}, {10, 9, 32}}},
        {"a salesperson change mid-page", true, times(6) + times(2, {"E2"}),
         {{5, 14, 15}, {6, 32, 33}, {7, 34, 35}},
         {{1, 1, "E1"}, {29, 1, "E2"}},
         {{16, 6}, {36, 2}}},
        {"a salesperson change after a block on line 27", true, times(12) + times(1, {"E2"}),
         {{11, 26, 27}, {12, 60, 61}},
         {{1, 1, "E1"}, {29, 2, "E1"}, {57, 1, "E2"}},
         {{32, 12}, {62, 1}}},
        {"no salesperson change when not paged by salesperson", false, times(6) + times(2, {"E2"}),
         {{5, 14, 15}, {6, 16, 17}, {7, 18, 19}}, {{1, 1}}, {{20, 8}}},
        {"the run ending on line 28", false, times(11) + times(1, Remark),
         {{10, 24, 25}, {11, 26, 28, 28}},
         {{1, 1}, {29, 2}},
         {{32, 12}}},
        {"the run ending on line 27: the footer runs on without a header", false, times(12),
         {{11, 26, 27}}, {{1, 1}}, {{28, 12}}},
    };
    return all;
}

// Drives the cursor alone, records the rows it hands to the header and footer callbacks, and
// compares them and the returned blocks with the scenario.
TEST(Table2Cursor, LayoutScenarios)
{
    for (const Scenario& s : scenarios()) {
        SCOPED_TRACE(s.name);
        std::vector<int> headers;
        std::vector<int> footers;
        Table2Cursor cursor(s.bySalesperson,
                            {[&](const std::array<int, 3>& rows, Table2Page) {
                                 EXPECT_EQ(rows[1], rows[0] + 1);
                                 EXPECT_EQ(rows[2], rows[0] + 2);
                                 EXPECT_EQ((rows[0] - 1) % kTable2LinesPerPage, 0) << rows[0];
                                 headers.push_back(rows[0]);
                             },
                             [&](const std::array<int, 2>& rows, Table2Footer) {
                                 EXPECT_EQ(rows[1], rows[0] + 1);
                                 footers.push_back(rows[0]);
                             }});
        // start takes the first order's salesperson, so every scenario lists at least one order,
        // as front() requires.
        cursor.start(s.orders.front().emp);
        std::vector<Table2Block> blocks;
        // Blocks are kept in input order, so the index in BlockAt or VendorAt picks the block of
        // that work order.
        for (const Shape& o : s.orders) blocks.push_back(cursor.placeWorkOrder(o.emp, o.vendors, o.remark));
        cursor.finish();

        std::vector<int> expectedHeaders, expectedFooters;
        for (const HeaderAt& h : s.headers) expectedHeaders.push_back(h.row);
        for (const FooterAt& f : s.footers) expectedFooters.push_back(f.row);
        EXPECT_EQ(headers, expectedHeaders);
        EXPECT_EQ(footers, expectedFooters);
        // Only the listed blocks are checked exactly; the loop below checks every block against
        // the placement rules.
        for (const BlockAt& b : s.blocks) {
            SCOPED_TRACE("order " + std::to_string(b.order));
            const Table2Block& got = blocks[static_cast<std::size_t>(b.order)];
            EXPECT_EQ(got.firstRow, b.first);
            EXPECT_EQ(got.lastRow, b.last);
            EXPECT_EQ(got.remarkRow, b.remark);
        }
        for (const VendorAt& v : s.vendors)
            EXPECT_EQ(blocks[static_cast<std::size_t>(v.order)].vendorRows[static_cast<std::size_t>(v.n - 1)], v.row)
                << "order " << v.order << " vendor " << v.n;
        // Every block begins on a work-order line of its page, below the
        // block before it.
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            // Turns a sheet row into its 1-based line on the page: row 32 gives 31 % 28 + 1 = 4.
            const int line = (blocks[i].firstRow - 1) % kTable2LinesPerPage + 1;
            EXPECT_GE(line, 4);
            EXPECT_LE(line, 26);
            if (i > 0) {
                EXPECT_GT(blocks[i].firstRow, blocks[i - 1].lastRow);
            }
        }
    }
}

// Resets the global criteria to report choice 1 before each test and clears them afterwards,
// because the sheet tests change PageBySalesperson and PrintRemarks in place. The clock pins the
// date for the writer.
class Table2Layout : public ::testing::Test {
protected:
    void SetUp() override { test::resetForCostList1(); }
    void TearDown() override
    {
        query::resetCriteria();
        startup::resetShared();
    }
    os::ScopedFixedClock clock{QDate(2024, 12, 14)};
};

// Feeds the same scenarios through the real writer, with vendors looked up from a map instead of a
// database. It then checks the sheet at the rows each scenario names.
TEST_F(Table2Layout, ScenariosOnTheSheet)
{
    query::criteria().PrintRemarks = true;
    for (const Scenario& s : scenarios()) {
        SCOPED_TRACE(s.name);
        // A criteria value of 2 turns on paging by salesperson and 1 leaves it off, matching the
        // scenario's flag.
        query::criteria().PageBySalesperson = s.bySalesperson ? 2 : 1;
        std::vector<test::Order2> orders;
        std::map<std::string, std::vector<test::Vendor>> vendors;
        for (std::size_t i = 0; i < s.orders.size(); ++i) {
            test::Order2 o;
            o.po = test::numberedPo(static_cast<int>(i) + 1);
            o.empno = s.orders[i].emp;
            o.name = "業務" + s.orders[i].emp;
            // The remark is padded with blanks, and the expected cell text "備註：備註i" shows the
            // writer trims it.
            if (s.orders[i].remark) o.rem = " 備註" + std::to_string(i) + " ";
            vendors[o.po.text()] = test::numberedVendors(s.orders[i].vendors);
            orders.push_back(o);
        }
        sheet::Workbook book;
        sheet::Worksheet& ws = book.activeSheet();
        ExportState state;
        test::writeTable2(ws, state, orders, vendors);

        std::set<int> headerRows;
        for (const HeaderAt& h : s.headers) {
            SCOPED_TRACE("header at " + std::to_string(h.row));
            // Collects all three rows of each header so the border check below can skip them,
            // since a block that crosses a page boundary spans header rows.
            headerRows.insert({h.row, h.row + 1, h.row + 2});
            EXPECT_EQ(ws.value(h.row, 1).text, "宏遠印刷 - 成本分析(含異常)");
            EXPECT_EQ(ws.value(h.row + 1, 15).text, "頁       次：" + std::to_string(h.page));
            EXPECT_EQ(ws.value(h.row + 2, 1).text, "工 單 單 號");
            if (h.emp) {
                EXPECT_EQ(ws.value(h.row + 1, 1).text, std::string("業　　務：業務") + h.emp);
            }
        }
        // Counting titles down the whole sheet also proves the writer added no header that the
        // scenario does not list.
        int titles = 0;
        for (int row = 1; row <= ws.lastUsedRow(); ++row)
            titles += ws.value(row, 1).text == "宏遠印刷 - 成本分析(含異常)";
        EXPECT_EQ(titles, static_cast<int>(s.headers.size()));

        for (const BlockAt& b : s.blocks) {
            SCOPED_TRACE("order " + std::to_string(b.order));
            EXPECT_EQ(ws.value(b.first, 2), CellValue::ofText(test::numberedPo(b.order + 1), true));
            for (int col = 1; col <= 16; ++col) {
                // The last row of a block carries a thin continuous bottom border across columns A
                // to P, the line that separates work orders.
                EXPECT_EQ(ws.style(b.last, col).bottom.lineStyle, sheet::LineStyle::Continuous) << col;
                EXPECT_EQ(ws.style(b.last, col).bottom.weight, sheet::BorderWeight::Thin) << col;
            }
            // No other row of the block has a bottom border in column D, except header rows, so
            // the separator appears only under the block.
            for (int row = b.first; row < b.last; ++row)
                if (!headerRows.count(row)) {
                    EXPECT_FALSE(ws.style(row, 4).bottom.isDrawn()) << row;
                }
            if (b.remark) {
                EXPECT_EQ(ws.value(b.remark, 1).text, "備註：備註" + std::to_string(b.order));
                EXPECT_EQ(ws.mergedAreaAt(b.remark, 1), (CellArea{b.remark, 1, b.remark, 7}));
            }
            if (s.orders[static_cast<std::size_t>(b.order)].vendors == 0)
                for (int col = 8; col <= 15; ++col) {
                    EXPECT_TRUE(ws.value(b.first, col).isEmpty()) << col;
                    EXPECT_TRUE(ws.value(b.first + 1, col).isEmpty()) << col;
                }
        }
        for (const VendorAt& v : s.vendors) {
            // Eight vendor columns per row pair. Vendor 9 gives 8 + 8 % 8 = 8, column H; vendor 16
            // gives 8 + 15 % 8 = 15, column O. The name sits on the row and the amount, as text,
            // on the row below.
            const int col = 8 + (v.n - 1) % 8;
            EXPECT_EQ(ws.value(v.row, col), CellValue::ofText("廠" + std::to_string(v.n), true)) << v.n;
            EXPECT_EQ(ws.value(v.row + 1, col), CellValue::ofText(std::to_string(v.n), true)) << v.n;
        }
        for (const FooterAt& f : s.footers) {
            SCOPED_TRACE("footer at " + std::to_string(f.row));
            EXPECT_EQ(ws.value(f.row, 1).text, "筆數： " + std::to_string(f.count));
            EXPECT_EQ(ws.value(f.row + 1, 1).text, kTable2ConfirmedNote);
        }
        EXPECT_EQ(ws.lastUsedRow(), s.footers.back().row + 1);
    }
}

// Paged by salesperson, each group's footer counts and totals only its own work orders.
TEST_F(Table2Layout, GroupsCountAndTotalTheirOwnWorkOrders)
{
    query::criteria().PageBySalesperson = 2;
    std::vector<test::Order2> orders;
    for (int i = 1; i <= 3; ++i) {
        test::Order2 o;
        o.po = test::numberedPo(i);
        if (i == 3) {
            // Trimmed, this is E2, so it still starts a second group after the two E1 orders.
            o.empno = " E2 ";   // compared trimmed
            o.name = "業務二";
            o.amt1 = 50.0;
            o.sum = 100.0;
            o.profit = -50.0;
        }
        orders.push_back(o);
    }
    sheet::Workbook book;
    sheet::Worksheet& ws = book.activeSheet();
    ExportState state;
    test::writeTable2(ws, state, orders);
    // Group E1: two work orders on rows 4 to 7, footer on rows 8 and 9.
    EXPECT_EQ(ws.value(8, 1).text, "筆數： 2");
    // Each default order has AMT1 100, SUM 80 and profit 20, so two of them total 200, 160 and 40.
    EXPECT_EQ(ws.value(8, 4).text, "總價合計： 200");
    EXPECT_EQ(ws.value(8, 5).text, "成本合計： 160");
    EXPECT_EQ(ws.value(8, 9).text, "利潤合計： 40");
    // The margin is on cost: 40 / 160 * 100 = 25.
    EXPECT_EQ(ws.value(8, 15), CellValue::ofNumber(25));
    // Group E2 on page 2 of the sheet, its own page 1, count and totals.
    EXPECT_EQ(ws.value(30, 1).text, "業　　務：業務二");
    EXPECT_EQ(ws.value(30, 15).text, "頁       次：1");
    EXPECT_EQ(ws.value(32, 2).text, "W0003");
    EXPECT_EQ(ws.value(34, 1).text, "筆數： 1");
    EXPECT_EQ(ws.value(34, 4).text, "總價合計： 50");
    // The group's own profit over its own cost: -50 / 100 * 100 = -50.
    EXPECT_EQ(ws.value(34, 15), CellValue::ofNumber(-50));
    // Paged by salesperson, P of the second row stays empty.
    EXPECT_TRUE(ws.value(5, 16).isEmpty());
    EXPECT_EQ(state.PageNo, 0);   // cleared by the last footer
}

// Jumps near the sheet's last row with setPosition instead of placing thousands of blocks. The
// callbacks are empty because no header or footer output is checked here.
TEST(Table2CursorLimits, ARowPastTheSheetsLastRowFailsClearly)
{
    Table2Cursor cursor(false, {});
    cursor.start("E1");
    // A page from row 1,048,545: a block on its lines 26 and 27; the next
    // block goes to the following page, whose lines 4 and 5 would be rows
    // 1,048,576 and 1,048,577.
    const int top = 28 * 37448 + 1;
    cursor.setPosition(top + 24, 25, {top, top + 1, top + 2});
    const Table2Block block = cursor.placeWorkOrder("E1", 0, false);
    EXPECT_EQ(block.lastRow, top + 26);
    try {
        // The following page's title row would be top + 28 = 1,048,573, so no block can fit on it.
        cursor.placeWorkOrder("E1", 0, false);
        FAIL() << "placed past the last row";
    } catch (const sheet::SheetError& e) {
        // The message must name the sheet's row limit, 1048576.
        EXPECT_NE(e.description().find("1048576"), std::string::npos) << e.description();
    }
}

// vendorColumn maps a 1-based vendor number to a column letter, repeating every eight: 9 and 17
// return to H, and 16 ends on O.
TEST(Table2CursorLimits, VendorColumnsRunHToO)
{
    const char* expected[] = {"H", "I", "J", "K", "L", "M", "N", "O", "H", "O", "H"};
    const int n[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17};
    for (std::size_t i = 0; i < std::size(n); ++i) EXPECT_STREQ(vendorColumn(n[i]), expected[i]) << n[i];
}

}  // namespace
}  // namespace kelvora::excel
