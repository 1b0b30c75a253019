/*
 * Builds the fixed frame of table two's sheet. SetTable2Columns sets the widths and the sheet-wide
 * formats. WriteTable2Header fills the three header rows and WriteTable2Footer the two footer
 * rows, reading their row numbers from state.HeaderRows and state.FooterRows. The footer then
 * zeroes the running totals and the page number in the shared ExportState. Every merge acts on the
 * current selection, so each range is selected before it is merged and written into.
 */
#include "excel/table_two_sheet.h"

#include "excel/cell_formats.h"
#include "excel/sheet_header.h"
#include "excel/table_two_cursor.h"
#include "platform/values/value_text.h"

#include <array>
#include <cmath>

namespace kelvora::excel {

namespace {

// A column range in sheet letters and the width SetTable2Columns gives it; column P is set apart
// from this table.
struct ColumnWidth {
    const char* letters;
    double width;
};

constexpr std::array<ColumnWidth, 5> Widths{{
    {"A:A", 3.5},
    {"B:B", 7.5},
    {"C:C", 8},
    {"D:D", 28},
    {"E:O", 7},
}};

// A caption text and the column it is written into. A and H are the left cells of the merged A:B
// and H:O ranges.
struct Caption {
    const char* column;
    const char* text;
};

// "客　戶" holds one ideographic space; every other blank is ASCII: one in
// "工 單 單 號", nine in the product caption, three in the amounts, thirty
// in the vendor caption.
constexpr std::array<Caption, 8> Captions{{
    {"A", "工 單 單 號"},
    {"C", "客　戶"},
    {"D", "印         件         名         稱"},
    {"E", "總   價"},
    {"F", "成   本"},
    {"G", "毛   利"},
    {"H", "廠                              商                              名                              稱"},
    {"P", "毛利％"},
}};

// merge receives only the sheet and acts on the current selection, so the range must be selected
// first; reversing the two steps would merge whatever was selected before.
void selectAndMerge(sheet::Worksheet& excel, const char* first, const char* last, int row,
                    void (*merge)(sheet::Worksheet&))
{
    excel.range(rowRangeAddress(first, last, row)).select();
    merge(excel);
}

}  // namespace

std::string Table2Title(const query::QueryCriteria& criteria, const startup::SharedValues& settings)
{
    if (criteria.PrintCompanyName) return settings.CompanyName + " - 成本分析(含異常)";
    return "成本分析(含異常)";
}

std::string Table2DateText(const query::QueryCriteria& criteria, const startup::SharedValues& settings)
{
    return PeriodText(criteria, settings, "～");
}

std::string Table2ProfitText(const query::QueryCriteria& criteria)
{
    return ProfitBoundsText(criteria);
}

double Table2OverallMargin(double totalAmount, double totalCost, double totalProfit,
                           const startup::SharedValues& settings)
{
    // With amount 1000, cost 800 and profit 200, the margin is 20 when the option is non-zero and
    // 25 when it is zero. Dividing by |base| keeps the sign of the profit.
    const double base = values::numericValue(settings.ProfitPercentOption) != 0 ? totalAmount : totalCost;
    // A zero base returns 0 instead of dividing by zero.
    if (base == 0) return 0;
    return values::roundHalfAway(totalProfit / std::fabs(base) * 100, 2);
}

void SetTable2Columns(sheet::Worksheet& excel)
{
    for (const ColumnWidth& w : Widths) excel.columns(w.letters).setColumnWidth(w.width);
    excel.columns("P:P").setColumnWidth(5);
    // The font size applies to whatever setSheetRowFormats leaves selected.
    setSheetRowFormats(excel);
    excel.selection().font().setSize(10);
}

void WriteTable2Header(sheet::Worksheet& excel, ExportState& state)
{
    beginHeaderRows(state, kTable2HeaderRows, kTable2LastColumn);
    const startup::SharedValues& settings = startup::shared();
    const query::QueryCriteria& criteria = query::criteria();

    // The title.
    writeTitleRow(excel, state, Table2Title(criteria, settings));

    // Salesperson, period, profit range, page number.
    const int second = state.HeaderRows[1];
    // When paging by salesperson, A:C holds the salesperson and the period moves to D; otherwise
    // the period starts at A.
    const bool bySalesperson = criteria.PageBySalesperson == 2;
    if (bySalesperson) {
        selectAndMerge(excel, "A", "C", second, MergeLeft);
        writePlainText(excel, cellAddress("A", second), "業　　務：" + state.GroupEmpName);
    }
    writePlainText(excel, cellAddress(bySalesperson ? "D" : "A", second), Table2DateText(criteria, settings));
    writePlainText(excel, cellAddress("L", second), Table2ProfitText(criteria));
    // O:P is merged before the page number is written, so the text spans both cells.
    selectAndMerge(excel, "O", "P", second, MergeLeft);
    writePlainText(excel, cellAddress("O", second), PageNumberText(state.PageNo));

    // The column captions.
    const int captions = state.HeaderRows[2];
    formatCaptionRow(excel, state.HeaderRanges[2]);
    // These merges come before the captions are written. The work-order caption spans A:B and the
    // vendor caption spans H:O; every other caption sits in one cell.
    selectAndMerge(excel, "A", "B", captions, MergeCenter);
    selectAndMerge(excel, "H", "O", captions, MergeCenter);
    for (const Caption& c : Captions) writePlainText(excel, cellAddress(c.column, captions), c.text);
}

void WriteTable2Footer(sheet::Worksheet& excel, ExportState& state)
{
    const int f = state.FooterRows[0];
    // Each label goes into the left cell of its merge: the count in A:B, the amount total in D
    // alone, the cost in E:H and the profit in I:K.
    selectAndMerge(excel, "A", "B", f, MergeLeft);
    writePlainText(excel, cellAddress("A", f), "筆數： " + values::plainNumber(state.ExportedCount));
    writePlainText(excel, cellAddress("D", f), "總價合計： " + values::plainNumber(state.TotalAmount));
    selectAndMerge(excel, "E", "H", f, MergeLeft);
    writePlainText(excel, cellAddress("E", f), "成本合計： " + values::plainNumber(state.TotalCost));
    selectAndMerge(excel, "I", "K", f, MergeLeft);
    writePlainText(excel, cellAddress("I", f), "利潤合計： " + values::plainNumber(state.TotalProfit));
    selectAndMerge(excel, "M", "N", f, MergeRight);
    writePlainText(excel, cellAddress("M", f), "毛利％合計： ");
    selectAndMerge(excel, "O", "P", f, MergeRight);
    // The margin is written as a number, not as text, from the running totals before they are
    // cleared.
    writeNumber(excel, cellAddress("O", f),
                Table2OverallMargin(state.TotalAmount, state.TotalCost, state.TotalProfit, startup::shared()));
    // The whole A:P row is selected again, so the medium bottom edge and font size 12 cover every
    // footer cell, merged ones included.
    excel.range(rowRangeAddress("A", kTable2LastColumn, f)).select();
    drawSelectionEdge(excel, sheet::BorderEdge::Bottom, sheet::BorderWeight::Medium);
    excel.selection().font().setSize(12);

    const int g = state.FooterRows[1];
    selectAndMerge(excel, "A", kTable2LastColumn, g, MergeLeft);
    writePlainText(excel, cellAddress("A", g), kTable2ConfirmedNote);

    // TotalQty is zeroed with the other totals although this footer never writes it.
    state.TotalQty = state.TotalAmount = state.TotalCost = state.TotalProfit = 0;
    state.PageNo = 0;
}

}  // namespace kelvora::excel
