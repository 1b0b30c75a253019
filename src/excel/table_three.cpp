#include "excel/table_three.h"

#include "excel/cell_formats.h"

namespace kelvora::excel {

namespace {

constexpr const char* LastColumn = "U";

}  // namespace

void SetTable3Columns(sheet::Worksheet& excel)
{
    excel.columns("A:A").setColumnWidth(2);
    excel.columns("B:C").setColumnWidth(7);
    excel.columns("D:U").setColumnWidth(6);
    excel.cells().select();
    excel.selection().setRowHeight(20);
    excel.selection().setVerticalAlignment(sheet::VAlign::Center);
    excel.selection().font().setSize(10);
}

void WriteTable3Header(sheet::Worksheet& excel, ExportState& state)
{
    beginTable3Header(state, LastColumn);
    writeTable3TitleAndRange(excel, state, "Q", "T", "U");
    writeTable3CaptionRowStart(excel, state, LastColumn);

    // 加, 工, 名, 稱 with 36 ASCII blanks between each two of them.
    const std::string gap(36, ' ');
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
    resetTable3State(state_);
    pages_ = LogicalPages(kTable3LinesPerPage, kTable3HeaderRows);
    SetTable3Columns(excel_);
    WriteTable3Header(excel_, state_);
}

void Table3Writer::addWorkOrder(const db::Recordset& records, const db::Recordset& categoryRows)
{
    using F = Table3Fields;
    if (!fields_.resolved()) fields_.resolve(records);
    if (pages_.isFull()) {
        for (int i = 0; i < kTable3HeaderRows; ++i)
            state_.HeaderRows[i] = checkedRowSum(state_.HeaderRows[i], kTable3LinesPerPage);
        WriteTable3Header(excel_, state_);
        pages_.beginNextPage();
    }

    const double qty = fields_.number(records, F::Qty);
    const double amount = fields_.number(records, F::Amount);
    const double cost = fields_.number(records, F::Cost);
    const double profit = fields_.number(records, F::Profit);

    // Both rows of a work order must fit on the sheet before either is written.
    checkedRowSum(pages_.currentRow(), 2);

    // First row: the work order and the category names.
    pages_.advance();
    state_.ExportedCount += 1;
    const int r = pages_.currentRow();
    writePlainText(excel_, cellAddress("A", r), reprintMark(fields_.text(records, F::Kind)));
    writeTextCell(excel_, cellAddress("B", r), fields_.text(records, F::Po));
    writeTextCell(excel_, cellAddress("C", r), fields_.text(records, F::ShortName));
    writeTextCell(excel_, cellAddress("D", r), amountText(qty));
    writeTextCell(excel_, cellAddress("E", r), amountText(amount));
    writeTextCell(excel_, cellAddress("F", r), amountText(cost));
    writeTextCell(excel_, cellAddress("G", r), amountText(profit));
    for (int k = 0; k < static_cast<int>(kCostCategories.size()); ++k)
        writePlainText(excel_, cellAddress(categoryColumn(k), r), kCostCategories[k]);
    excel_.range(rowRangeAddress("D", "G", r)).select();
    AlignRight(excel_);
    excel_.range(rowRangeAddress("H", "U", r)).select();
    AlignCenter(excel_);

    // Second row: product code and name, sales per unit, the category amounts.
    pages_.advance();
    const int r2 = pages_.currentRow();
    excel_.range(rowRangeAddress("A", "C", r2)).select();
    MergeLeft(excel_);
    writePlainText(excel_, cellAddress("A", r2), "產編:" + fields_.text(records, F::Code));
    excel_.range(rowRangeAddress("D", "F", r2)).select();
    MergeLeft(excel_);
    writeTextCell(excel_, cellAddress("D", r2), fields_.text(records, F::Desc));
    if (qty == 0) writeNumber(excel_, cellAddress("G", r2), 0);
    else writeTextCell(excel_, cellAddress("G", r2), "(" + unitPriceText(amount, qty) + ")");
    excel_.range(cellAddress("G", r2)).select();
    AlignRight(excel_);
    writeCategoryAmounts(excel_, r2, categoryAmounts(categoryRows), state_);

    state_.TotalQty += qty;
    state_.TotalAmount += amount;
    state_.TotalCost += cost;
    state_.TotalProfit += profit;

    excel_.range(rowRangeAddress("H", "U", r2)).select();
    AlignRight(excel_);
    RecordBorder(excel_, r2, LastColumn);
}

void Table3Writer::finish()
{
    state_.FooterRows = {checkedRowSum(pages_.currentRow(), 1), checkedRowSum(pages_.currentRow(), 2)};
    WriteTable3Footer(excel_, state_);
}

TableExport Table3Export()
{
    TableExport table;
    table.errorTitle = kTable3ErrorTitle;
    table.selection = [] { return Table3Selection(); };
    table.fill = [](ExportRunContext& run) {
        CategoryCostQuery categories(run.connection);
        Table3Fields fields;
        fields.resolve(run.records);
        Table3Writer writer(run.sheet, run.state);
        writer.start();
        for (run.records.moveFirst(); !run.records.eof(); run.records.moveNext())
            writer.addWorkOrder(run.records, categories.rowsFor(fields.text(run.records, Table3Fields::Po)));
        writer.finish();
    };
    return table;
}

ExportOutcome ExportTable3(ExportState& state) { return runExport(Table3Export(), state); }

}  // namespace kelvora::excel
