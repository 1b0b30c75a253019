/*
 * Writes table five. Table5Export hands the run frame a fill step that calls start, then
 * addWorkOrder for each record from moveFirst until eof, then finish. Table5Writer holds the
 * LogicalPages position, the margin base and the resolved field indices. ExportState carries the
 * header rows, page number, count and totals that the header and footer routines read, so the
 * writer must update it before each of those calls.
 */
#include "excel/table_five.h"

#include "excel/cell_formats.h"
#include "excel/gross_margin.h"
#include "excel/sheet_header.h"
#include "excel/work_order_selection.h"
#include "platform/db/db_error.h"
#include "platform/failures/row_failure.h"
#include "platform/values/value_text.h"
#include "startup/roc_dates.h"

namespace kelvora::excel {

namespace {

// Each entry gives both the column's width and its caption, so the two cannot drift apart.
struct Table5Column {
    const char* letter;
    double width;
    const char* caption;
};

// "客　戶" holds one ideographic space; "總  價", "成  本" and "毛  利" two
// ASCII blanks; "印 件 名 稱" one blank between each two characters.
constexpr std::array<Table5Column, 8> Columns{{
    {"A", 10, "工單單號"},
    {"B", 9, "客　戶"},
    {"C", 27, "印 件 名 稱"},
    {"D", 9, "訂購數量"},
    {"E", 9, "總  價"},
    {"F", 9, "成  本"},
    {"G", 9, "毛  利"},
    {"H", 9, "毛利％"},
}};

constexpr const char* LastColumn = "H";

// FieldNames and Field must stay in the same order, because a Field value indexes both FieldNames
// and fields_.
constexpr std::array<const char*, 7> FieldNames{"PO", "SNAME", "DESC", "QTY", "AMT1", "SUM", "利潤"};
enum Field { Po, ShortName, Desc, Qty, Amount, Cost, Profit };

// Reads the setting anew on every call.
MarginBase sharedMarginBase() { return marginBase(startup::shared().ProfitPercentOption); }

}  // namespace

query::SqlText Table5Selection() { return WorkOrderSelection(" order by PO "); }

std::string Table5DateCaption(const query::QueryCriteria& criteria, const startup::SharedValues& settings)
{
    return PeriodCaption(criteria, settings);
}

void SetTable5Columns(sheet::Worksheet& excel)
{
    for (const Table5Column& column : Columns) {
        // A single-column range such as "C:C".
        const std::string letters = std::string(column.letter) + ":" + column.letter;
        excel.columns(letters).setColumnWidth(column.width);
    }
    setSheetRowFormats(excel);
}

void WriteTable5Header(sheet::Worksheet& excel, ExportState& state)
{
    // Raises PageNo and fills the five header addresses from state.HeaderRows.
    beginHeaderRows(state, kTable5HeaderRows, LastColumn);
    const startup::SharedValues& settings = startup::shared();
    const query::QueryCriteria& criteria = query::criteria();
    const auto& rows = state.HeaderRows;

    // Title: the company name, whether or not the printed reports leave it out.
    writeTitleRow(excel, state, settings.CompanyName);

    excel.range(state.HeaderRanges[1]).select();
    MergeCenter(excel);
    writePlainText(excel, state.HeaderCells[1], "成本分析簡表");
    setTitleFont(excel, state.HeaderCells[1], 18);

    // The page number sits in G:H, merged and left-aligned, on the third header row.
    excel.range(rowRangeAddress("G", "H", rows[2])).select();
    MergeLeft(excel);
    writePlainText(excel, cellAddress("G", rows[2]), "頁　　次：" + values::plainNumber(state.PageNo));

    writePlainText(excel, cellAddress("A", rows[3]), PeriodText(criteria, settings, " ～ "));
    // Unlike ProfitBoundsText, the caption is always 毛利％ and the separator is " ～ ".
    writePlainText(excel, cellAddress("D", rows[3]), "毛利％：" + criteria.ProfitFrom + " ～ " + criteria.ProfitTo);
    excel.range(rowRangeAddress("G", "H", rows[3])).select();
    MergeLeft(excel);
    writePlainText(excel, cellAddress("G", rows[3]), "印表日期：" + startup::GetRocTodayText());

    for (const Table5Column& column : Columns)
        writePlainText(excel, cellAddress(column.letter, rows[4]), column.caption);
    formatCaptionRow(excel, state.HeaderRanges[4]);
}

void WriteTable5Footer(sheet::Worksheet& excel, ExportState& state)
{
    const int t = state.TotalRow;
    // ExportedCount counts the rows actually written by addWorkOrder.
    writePlainText(excel, cellAddress("A", t), "合　　計：" + values::plainNumber(state.ExportedCount) + " 件");
    writeNumber(excel, cellAddress("E", t), state.TotalAmount);
    writeNumber(excel, cellAddress("F", t), state.TotalCost);
    writeNumber(excel, cellAddress("G", t), state.TotalProfit);
    // The total margin is recomputed from the summed sales and cost rather than averaged from the
    // rows. Example: rows (100, 80) and (50, 40) give 30 / 120 x 100 = 25.00 on cost. The base
    // comes from the setting as it reads now.
    writeNumber(excel, cellAddress("H", t), grossMarginPercent(state.TotalAmount, state.TotalCost, sharedMarginBase()));
    excel.range(rowRangeAddress("E", "H", t)).select();
    AlignRight(excel);
    excel.range(rowRangeAddress("A", LastColumn, t)).select();
    drawSelectionEdge(excel, sheet::BorderEdge::Bottom, sheet::BorderWeight::Medium);
}

Table5Writer::Table5Writer(sheet::Worksheet& excel, ExportState& state)
    : excel_(excel), state_(state), pages_(kTable5LinesPerPage, kTable5HeaderRows)
{
}

void Table5Writer::start()
{
    // Read once here, so every work-order row of the run uses the same base.
    marginBase_ = sharedMarginBase();
    state_.PageNo = 0;
    state_.ExportedCount = 0;
    state_.HeaderRows = {1, 2, 3, 4, 5};
    state_.TotalQty = state_.TotalAmount = state_.TotalCost = state_.TotalProfit = 0;
    state_.TotalRow = 0;
    pages_ = LogicalPages(kTable5LinesPerPage, kTable5HeaderRows);
    SetTable5Columns(excel_);
    WriteTable5Header(excel_, state_);
}

void Table5Writer::resolveFields(const db::Recordset& records)
{
    for (std::size_t i = 0; i < FieldNames.size(); ++i) {
        // A negative index means the column is missing; the throw names it before anything of that
        // record is written.
        fields_[i] = records.fieldIndex(FieldNames[i]);
        if (fields_[i] < 0)
            throw db::DbError("查詢結果中沒有欄位 " + std::string(FieldNames[i]));
    }
    fieldsResolved_ = true;
}

void Table5Writer::addWorkOrder(const db::Recordset& records)
{
    // Indices are resolved from the first record only, and later records are read with the same
    // indices.
    if (!fieldsResolved_) resolveFields(records);
    if (pages_.isFull()) {
        for (int i = 0; i < kTable5HeaderRows; ++i)
            state_.HeaderRows[i] = checkedRowSum(state_.HeaderRows[i], kTable5LinesPerPage);
        // The header is written from state.HeaderRows, which were already moved, so writing it
        // before beginNextPage does not change where it goes.
        WriteTable5Header(excel_, state_);
        pages_.beginNextPage();
    }
    pages_.advance();
    state_.ExportedCount += 1;
    const int row = pages_.currentRow();

    // Texts are trimmed of blanks; numbers come from the field's numeric value.
    auto text = [&](Field f) { return values::trimBlanks(records.field(fields_[f]).toText()); };
    auto number = [&](Field f) { return records.field(fields_[f]).toNumber(); };
    const double amount = number(Amount);
    const double cost = number(Cost);
    const double profit = number(Profit);

    auto textCell = [&](const char* column, Field f) {
        // Only the text cells run inside failures::inField with the field's name; the number cells
        // are written directly.
        failures::inField(FieldNames[f], [&] { writeTextCell(excel_, cellAddress(column, row), text(f)); });
    };
    textCell("A", Po);
    textCell("B", ShortName);
    textCell("C", Desc);
    writeNumber(excel_, cellAddress("D", row), number(Qty));
    writeNumber(excel_, cellAddress("E", row), amount);
    writeNumber(excel_, cellAddress("F", row), cost);
    writeNumber(excel_, cellAddress("G", row), profit);
    // The row's margin uses the base read at start.
    writeNumber(excel_, cellAddress("H", row), grossMarginPercent(amount, cost, marginBase_));

    state_.TotalAmount += amount;
    state_.TotalCost += cost;
    state_.TotalProfit += profit;

    // D to H, the numeric columns, are right-aligned before the record's border is drawn.
    excel_.range(rowRangeAddress("D", "H", row)).select();
    AlignRight(excel_);
    RecordBorder(excel_, row, LastColumn);
}

void Table5Writer::finish()
{
    // The total row follows the last work order directly, so after a full page it takes row 41k.
    // With no work orders it lands on row 6.
    state_.TotalRow = checkedRowSum(pages_.currentRow(), 1);
    WriteTable5Footer(excel_, state_);
}

TableExport Table5Export()
{
    TableExport table;
    table.errorTitle = kTable5ErrorTitle;
    table.selection = [] { return Table5Selection(); };
    table.fill = [](ExportRunContext& run) {
        Table5Writer writer(run.sheet, run.state);
        writer.start();
        for (run.records.moveFirst(); !run.records.eof(); run.records.moveNext()) {
            beforeNextRecord();
            // Each record is written inside failures::atRow with the work order taken from the
            // current record.
            failures::atRow(failedWorkOrder(run.records), [&] { writer.addWorkOrder(run.records); });
        }
        writer.finish();
    };
    return table;
}

ExportOutcome ExportTable5(ExportState& state) { return runExport(Table5Export(), state); }

}  // namespace kelvora::excel
