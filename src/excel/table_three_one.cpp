#include "excel/table_three_one.h"

#include "excel/cell_formats.h"

namespace kelvora::excel {

namespace {

constexpr const char* LastColumn = "AA";

}  // namespace

void SetTable3_1Columns(sheet::Worksheet& excel)
{
    excel.columns("A:A").setColumnWidth(2);
    excel.columns("B:C").setColumnWidth(7);
    excel.columns("D:U").setColumnWidth(6);
    excel.columns("V:AA").setColumnWidth(7);
    excel.cells().select();
    excel.selection().setRowHeight(20);
    excel.selection().setVerticalAlignment(sheet::VAlign::Center);
    excel.selection().font().setSize(10);
}

void WriteTable3_1Header(sheet::Worksheet& excel, ExportState& state)
{
    beginTable3Header(state, LastColumn);
    writeTable3TitleAndRange(excel, state, "W", "Z", "AA");
    writeTable3CaptionRowStart(excel, state, LastColumn);

    const int h2 = state.HeaderRows[2];
    for (int k = 0; k < static_cast<int>(kCostCategories.size()); ++k)
        writePlainText(excel, cellAddress(categoryColumn(k), h2), kCostCategories[k]);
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
    resetTable3State(state_);
    pages_ = LogicalPages(kTable3LinesPerPage, kTable3HeaderRows);
    SetTable3_1Columns(excel_);
    WriteTable3_1Header(excel_, state_);
}

void Table3_1Writer::addWorkOrder(const db::Recordset& records, const db::Recordset& categoryRows)
{
    using F = Table3Fields;
    if (!fields_.resolved()) fields_.resolve(records);
    if (pages_.isFull()) {
        for (int i = 0; i < kTable3HeaderRows; ++i)
            state_.HeaderRows[i] = checkedRowSum(state_.HeaderRows[i], kTable3LinesPerPage);
        WriteTable3_1Header(excel_, state_);
        pages_.beginNextPage();
    }
    pages_.advance();
    state_.ExportedCount += 1;
    const int r = pages_.currentRow();

    const double qty = fields_.number(records, F::Qty);
    const double amount = fields_.number(records, F::Amount);
    const double cost = fields_.number(records, F::Cost);
    const double profit = fields_.number(records, F::Profit);

    writePlainText(excel_, cellAddress("A", r), reprintMark(fields_.text(records, F::Kind)));
    writeTextCell(excel_, cellAddress("B", r), fields_.text(records, F::Po));
    writeTextCell(excel_, cellAddress("C", r), fields_.text(records, F::ShortName));
    writeTextCell(excel_, cellAddress("D", r), amountText(qty));
    writeTextCell(excel_, cellAddress("E", r), amountText(amount));
    writeTextCell(excel_, cellAddress("F", r), amountText(cost));
    writeTextCell(excel_, cellAddress("G", r), amountText(profit));
    excel_.range(rowRangeAddress("D", "G", r)).select();
    AlignRight(excel_);

    writeCategoryAmounts(excel_, r, categoryAmounts(categoryRows), state_);
    excel_.range(rowRangeAddress("H", "U", r)).select();
    AlignRight(excel_);

    excel_.range(rowRangeAddress("V", "W", r)).select();
    MergeLeft(excel_);
    writeTextCell(excel_, cellAddress("V", r), fields_.text(records, F::Code));
    excel_.range(rowRangeAddress("X", "Z", r)).select();
    MergeLeft(excel_);
    writeTextCell(excel_, cellAddress("X", r), fields_.text(records, F::Desc));
    // Sales per unit: AMT1, not the cost, over the quantity.
    if (qty == 0) writeNumber(excel_, cellAddress("AA", r), 0);
    else writeTextCell(excel_, cellAddress("AA", r), unitPriceText(amount, qty));
    excel_.range(cellAddress("AA", r)).select();
    AlignRight(excel_);

    state_.TotalQty += qty;
    state_.TotalAmount += amount;
    state_.TotalCost += cost;
    state_.TotalProfit += profit;

    RecordBorder(excel_, r, LastColumn);
}

void Table3_1Writer::finish()
{
    state_.FooterRows = {checkedRowSum(pages_.currentRow(), 1), checkedRowSum(pages_.currentRow(), 2)};
    WriteTable3_1Footer(excel_, state_);
}

TableExport Table3_1Export()
{
    TableExport table;
    table.errorTitle = kTable3_1ErrorTitle;
    table.selection = [] { return Table3Selection(); };
    table.fill = [](ExportRunContext& run) {
        CategoryCostQuery categories(run.connection);
        Table3Fields fields;
        fields.resolve(run.records);
        Table3_1Writer writer(run.sheet, run.state);
        writer.start();
        for (run.records.moveFirst(); !run.records.eof(); run.records.moveNext())
            writer.addWorkOrder(run.records, categories.rowsFor(fields.text(run.records, Table3Fields::Po)));
        writer.finish();
    };
    return table;
}

ExportOutcome ExportTable3_1(ExportState& state) { return runExport(Table3_1Export(), state); }

}  // namespace kelvora::excel
