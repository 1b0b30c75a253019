/*
 * Writes table three-one onto a worksheet: the shared table-three widths, formats, title, range
 * and caption rows, then per work order columns A to G, category amounts in H to U, and product
 * code, name and sales per unit in V to AA, then the two total rows. Table3_1Writer holds the
 * sheet, the run's ExportState and a LogicalPages position. start() must come first, since it
 * resets the state and writes page 1's header; addWorkOrder() follows for each record, and
 * finish() places and writes the totals. WriteTable3_1Header is also handed to beginPageWhenFull,
 * so every later page repeats the same header.
 */
#include "excel/table_three_one.h"

#include "excel/cell_formats.h"

namespace kelvora::excel {

namespace {

// The right edge used for the header ranges, the caption row's formatting, the footer's edges and
// each record's border.
constexpr const char* LastColumn = "AA";

}  // namespace

void SetTable3_1Columns(sheet::Worksheet& excel)
{
    setTable3ColumnWidths(excel);
    // Widens V to AA after the shared widths of A to U and before the sheet-wide formats.
    excel.columns("V:AA").setColumnWidth(7);
    setTable3SheetFormats(excel);
}

void WriteTable3_1Header(sheet::Worksheet& excel, ExportState& state)
{
    beginTable3Header(state, LastColumn);
    // Profit bounds go in W of the range row; the page number is merged over Z:AA.
    writeTable3TitleAndRange(excel, state, "W", "Z", "AA");
    writeTable3CaptionRowStart(excel, state, LastColumn);

    const int h2 = state.HeaderRows[2];
    // Category names fill H to U of the caption row, in query::CostCategories order.
    for (int k = 0; k < query::kCostCategoryCount; ++k)
        writePlainText(excel, cellAddress(categoryColumn(k), h2), query::CostCategories[static_cast<std::size_t>(k)]);
    excel.range(rowRangeAddress("V", "W", h2)).select();
    MergeCenter(excel);
    writePlainText(excel, cellAddress("V", h2), "產品編號");
    // One full-width blank between each two characters.
    excel.range(rowRangeAddress("X", "Z", h2)).select();
    MergeCenter(excel);
    writePlainText(excel, cellAddress("X", h2), "產　品　名　稱");
    writePlainText(excel, cellAddress("AA", h2), "成本單價");
}

void WriteTable3_1Footer(sheet::Worksheet& excel, ExportState& state) { writeTable3Footer(excel, state, LastColumn); }

Table3_1Writer::Table3_1Writer(sheet::Worksheet& excel, ExportState& state)
    : excel_(excel), state_(state), pages_(kTable3LinesPerPage, kTable3HeaderRows)
{
}

void Table3_1Writer::start()
{
    resetTable3State(state_, pages_);
    SetTable3_1Columns(excel_);
    WriteTable3_1Header(excel_, state_);
}

void Table3_1Writer::addWorkOrder(const db::Recordset& records, const query::CategoryAmounts* categoryAmounts)
{
    using F = Table3Fields;
    // Indices are looked up once, on the first record, and reused for every later one.
    if (!fields_.resolved()) fields_.resolve(records);
    // The page check runs before advance(), so a new page's header is written first and this row
    // lands below it.
    beginPageWhenFull(excel_, state_, pages_, WriteTable3_1Header);
    pages_.advance();
    state_.ExportedCount += 1;
    const int r = pages_.currentRow();
    const WorkOrderAmounts amounts = fields_.amounts(records);

    writeWorkOrderColumns(excel_, r, fields_, records, amounts);
    writeCategoryAmounts(excel_, r, categoryAmounts, state_);
    excel_.range(rowRangeAddress("H", "U", r)).select();
    AlignRight(excel_);

    excel_.range(rowRangeAddress("V", "W", r)).select();
    MergeLeft(excel_);
    writeFieldText(excel_, cellAddress("V", r), fields_, records, F::Code);
    excel_.range(rowRangeAddress("X", "Z", r)).select();
    MergeLeft(excel_);
    writeFieldText(excel_, cellAddress("X", r), fields_, records, F::Desc);
    // Sales per unit: AMT1, not the cost, over the quantity.
    if (amounts.qty == 0) writeNumber(excel_, cellAddress("AA", r), 0);
    else writeTextCell(excel_, cellAddress("AA", r), unitPriceText(amounts.amount, amounts.qty));
    // Both branches right-align AA; a zero quantity writes the number 0 instead of dividing,
    // because unitPriceText needs a nonzero quantity.
    excel_.range(cellAddress("AA", r)).select();
    AlignRight(excel_);

    // The footer reads these sums; writeCategoryAmounts has already added the category amounts.
    addToTotals(state_, amounts);
    RecordBorder(excel_, r, LastColumn);
}

void Table3_1Writer::finish()
{
    // The total rows are the two rows right after the last work order's row.
    placeTable3FooterRows(state_, pages_);
    WriteTable3_1Footer(excel_, state_);
}

TableExport Table3_1Export() { return table3Export<Table3_1Writer>(kTable3_1ErrorTitle); }

ExportOutcome ExportTable3_1(ExportState& state) { return runExport(Table3_1Export(), state); }

}  // namespace kelvora::excel
