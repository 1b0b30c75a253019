/*
 * Writes table three from the shared table-three parts and adds only what is its own: last column
 * U, the 加工名稱 caption in the header, and the two-row layout of each work order. start resets the
 * state and pages, sets the columns and writes page 1's header. addWorkOrder opens a new page when
 * the current one is full, then writes the work-order row and the amounts row. finish places and
 * writes the two total rows. The category amounts of each work order come in with each call, next
 * to the recordset on its current record.
 */
#include "excel/table_three.h"

#include "excel/cell_formats.h"

namespace kelvora::excel {

namespace {

constexpr const char* LastColumn = "U";

}  // namespace

void SetTable3Columns(sheet::Worksheet& excel)
{
    setTable3ColumnWidths(excel);
    setTable3SheetFormats(excel);
}

void WriteTable3Header(sheet::Worksheet& excel, ExportState& state)
{
    beginTable3Header(state, LastColumn);
    writeTable3TitleAndRange(excel, state, "Q", "T", "U");
    writeTable3CaptionRowStart(excel, state, LastColumn);

    // 加, 工, 名, 稱 with 36 ASCII blanks between each two of them.
    const std::string gap(36, ' ');
    // The third header row; the caption is merged and centred across H to U, above the category
    // columns.
    const int h2 = state.HeaderRows[2];
    excel.range(rowRangeAddress("H", "U", h2)).select();
    MergeCenter(excel);
    writePlainText(excel, cellAddress("H", h2), "加" + gap + "工" + gap + "名" + gap + "稱");
}

void WriteTable3Footer(sheet::Worksheet& excel, ExportState& state) { writeTable3Footer(excel, state, LastColumn); }

Table3Writer::Table3Writer(sheet::Worksheet& excel, ExportState& state)
    : excel_(excel), state_(state), pages_(kTable3LinesPerPage, kTable3HeaderRows)
{
}

void Table3Writer::start()
{
    resetTable3State(state_, pages_);
    SetTable3Columns(excel_);
    WriteTable3Header(excel_, state_);
}

void Table3Writer::addWorkOrder(const db::Recordset& records, const query::CategoryAmounts* categoryAmounts)
{
    using F = Table3Fields;
    // Field indices are resolved on the first record and reused for every later one.
    if (!fields_.resolved()) fields_.resolve(records);
    // The header routine is passed in, so the shared page break writes this table's own header.
    beginPageWhenFull(excel_, state_, pages_, WriteTable3Header);
    const WorkOrderAmounts amounts = fields_.amounts(records);

    // Both rows of a work order must fit on the sheet before either is written.
    checkedRowSum(pages_.currentRow(), 2);

    // First row: the work order and the category names.
    pages_.advance();
    // Counted once per work order, not once per sheet row.
    state_.ExportedCount += 1;
    const int r = pages_.currentRow();
    writeWorkOrderColumns(excel_, r, fields_, records, amounts);
    // Category k's name goes in categoryColumn(k), for k from 0 to kCostCategoryCount - 1, in the
    // same columns that the amounts fill on the second row.
    for (int k = 0; k < query::kCostCategoryCount; ++k)
        writePlainText(excel_, cellAddress(categoryColumn(k), r), query::CostCategories[static_cast<std::size_t>(k)]);
    excel_.range(rowRangeAddress("H", "U", r)).select();
    AlignCenter(excel_);

    // Second row: product code and name, sales per unit, the category amounts.
    pages_.advance();
    const int r2 = pages_.currentRow();
    excel_.range(rowRangeAddress("A", "C", r2)).select();
    MergeLeft(excel_);
    writeFieldText(excel_, cellAddress("A", r2), fields_, records, F::Code, "產編:");
    excel_.range(rowRangeAddress("D", "F", r2)).select();
    MergeLeft(excel_);
    writeFieldText(excel_, cellAddress("D", r2), fields_, records, F::Desc);
    // A zero quantity writes 0 instead of dividing by it. Otherwise the sales per unit is written
    // as text in parentheses.
    if (amounts.qty == 0) writeNumber(excel_, cellAddress("G", r2), 0);
    else writeTextCell(excel_, cellAddress("G", r2), "(" + unitPriceText(amounts.amount, amounts.qty) + ")");
    excel_.range(cellAddress("G", r2)).select();
    AlignRight(excel_);
    writeCategoryAmounts(excel_, r2, categoryAmounts, state_);
    // The totals are added only after both rows are written.
    addToTotals(state_, amounts);

    excel_.range(rowRangeAddress("H", "U", r2)).select();
    AlignRight(excel_);
    // The record's border is drawn on the second row, r2.
    RecordBorder(excel_, r2, LastColumn);
}

void Table3Writer::finish()
{
    // The total rows are placed right after the last work order, from the page position.
    placeTable3FooterRows(state_, pages_);
    WriteTable3Footer(excel_, state_);
}

// Built by the shared table3Export template around this writer type and error title.
TableExport Table3Export() { return table3Export<Table3Writer>(kTable3ErrorTitle); }

ExportOutcome ExportTable3(ExportState& state) { return runExport(Table3Export(), state); }

}  // namespace kelvora::excel
