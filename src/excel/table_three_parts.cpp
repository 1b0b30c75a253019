/*
 * Shared parts of tables three and three-one: cost-category columns, the category-cost read keyed
 * by PO, per-row category and work-order cells, the page state, the title, range and caption rows,
 * and the two total rows. ExportState is the state they share: resetTable3State zeroes it,
 * addToTotals and writeCategoryAmounts add each row to it, and writeTable3Footer writes the sums
 * and then clears them. Table3Fields must be resolved against the recordset before text(),
 * number(), value() or amounts() is used, since until then every index is 0.
 */
#include "excel/table_three_parts.h"

#include "excel/cell_formats.h"
#include "excel/sheet_header.h"
#include "excel/work_order_selection.h"
#include "platform/db/db_error.h"
#include "platform/failures/row_failure.h"
#include "platform/values/value_text.h"
#include "startup/format_amount.h"

namespace kelvora::excel {

namespace {

// Category amounts and their totals: number cells shown in whole units.
constexpr const char* AmountFormat = "#,##0";

// Converts a 1-based column number to letters: 1 gives "A" and 26 gives "Z". For 27, rest is 0,
// giving 'A', and column becomes 1; then 'A' again, giving "AA". Zero or a negative number gives
// "".
std::string columnLetters(int column)
{
    std::string letters;
    while (column > 0) {
        const int rest = (column - 1) % 26;
        letters.insert(letters.begin(), static_cast<char>('A' + rest));
        column = (column - 1) / 26;
    }
    return letters;
}

}  // namespace

// Column 8 is H, so k = 0 gives "H" and k = 13 gives column 21, "U".
std::string categoryColumn(int k) { return columnLetters(8 + k); }

query::SqlText Table3Selection() { return WorkOrderSelection(" order by PO "); }

query::RunCategoryCosts readTable3CategoryCosts(db::Connection& connection, const db::Recordset& records)
{
    std::vector<db::Value> keys;
    const int po = records.fieldIndex("PO");
    // Reads PO by row index from every record without moving the recordset's position; an empty
    // recordset gives no keys.
    for (int row = 0; row < records.recordCount(); ++row) keys.push_back(records.at(row, po));
    // The work-order source is passed to installedCategorySource, and the source it returns does
    // the reading.
    const std::unique_ptr<query::CategorySource> source = query::installedCategorySource(
        std::make_unique<query::WorkOrderCategorySource>(connection, WorkOrderCriteria()));
    return query::RunCategoryCosts::read(*source, keys);
}

void writeCategoryAmounts(sheet::Worksheet& excel, int row, const query::CategoryAmounts* amounts,
                          ExportState& state)
{
    sheet::Range cells = excel.range(rowRangeAddress("H", "U", row));
    // H to U are emptied and formatted before the null check, so a row without amounts still gets
    // blank, formatted cells.
    cells.clearContents();
    cells.setNumberFormat(AmountFormat);
    if (!amounts) return;
    for (int k = 0; k < query::kCostCategoryCount; ++k)
        if (amounts->has(k)) writeNumber(excel, cellAddress(categoryColumn(k), row), amounts->amount(k));
    // Category totals grow only for work orders whose amounts were read.
    amounts->addTo(state.CategoryTotals);
}

void setTable3ColumnWidths(sheet::Worksheet& excel)
{
    excel.columns("A:A").setColumnWidth(2);
    excel.columns("B:C").setColumnWidth(7);
    excel.columns("D:U").setColumnWidth(6);
}

void setTable3SheetFormats(sheet::Worksheet& excel)
{
    setSheetRowFormats(excel);
    excel.selection().font().setSize(10);
}

void resetTable3State(ExportState& state, LogicalPages& pages)
{
    // A fresh LogicalPages drops any position left from an earlier run.
    pages = LogicalPages(kTable3LinesPerPage, kTable3HeaderRows);
    state.PageNo = 0;
    state.ExportedCount = 0;
    // The first three entries are the title, range and caption rows of page 1; only those three
    // are moved by beginPageWhenFull.
    state.HeaderRows = {1, 2, 3, 0, 0};
    state.FooterRows = {0, 0};
    state.TotalQty = state.TotalAmount = state.TotalCost = state.TotalProfit = 0;
    state.CategoryTotals.fill(0);
}

void beginPageWhenFull(sheet::Worksheet& excel, ExportState& state, LogicalPages& pages,
                       Table3HeaderRoutine writeHeader)
{
    if (!pages.isFull()) return;
    for (int i = 0; i < kTable3HeaderRows; ++i)
        state.HeaderRows[i] = checkedRowSum(state.HeaderRows[i], kTable3LinesPerPage);
    // The header routine reads the already moved HeaderRows, so this must come after the loop and
    // before beginNextPage.
    writeHeader(excel, state);
    pages.beginNextPage();
}

void placeTable3FooterRows(ExportState& state, const LogicalPages& pages)
{
    // A last record on row 10 puts the totals on rows 11 and 12.
    state.FooterRows = {checkedRowSum(pages.currentRow(), 1), checkedRowSum(pages.currentRow(), 2)};
}

void addToTotals(ExportState& state, const WorkOrderAmounts& amounts)
{
    state.TotalQty += amounts.qty;
    state.TotalAmount += amounts.amount;
    state.TotalCost += amounts.cost;
    state.TotalProfit += amounts.profit;
}

void beginTable3Header(ExportState& state, std::string_view lastColumn)
{
    beginHeaderRows(state, kTable3HeaderRows, lastColumn);
}

std::string Table3Title(const query::QueryCriteria& criteria, const startup::SharedValues& settings)
{
    // PrintCompanyName alone picks between the two titles.
    return criteria.PrintCompanyName ? settings.CompanyName + " - 成本分析" : std::string("成本分析");
}

std::string Table3PeriodText(const query::QueryCriteria& criteria, const startup::SharedValues& settings)
{
    return PeriodText(criteria, settings, "～");
}

std::string Table3ProfitText(const query::QueryCriteria& criteria)
{
    return ProfitBoundsText(criteria);
}

std::string Table3PageText(int pageNo) { return PageNumberText(pageNo); }

void writeTable3TitleAndRange(sheet::Worksheet& excel, const ExportState& state, std::string_view profitColumn,
                              std::string_view pageFirstColumn, std::string_view pageLastColumn)
{
    const query::QueryCriteria& criteria = query::criteria();
    const startup::SharedValues& settings = startup::shared();
    const int h1 = state.HeaderRows[1];

    writeTitleRow(excel, state, Table3Title(criteria, settings));

    excel.range(rowRangeAddress("A", "D", h1)).select();
    MergeLeft(excel);
    // HeaderCells[1] is filled by beginTable3Header, so that must run before this routine.
    writePlainText(excel, state.HeaderCells[1], Table3PeriodText(criteria, settings));
    writePlainText(excel, cellAddress(profitColumn, h1), Table3ProfitText(criteria));
    excel.range(rowRangeAddress(pageFirstColumn, pageLastColumn, h1)).select();
    MergeLeft(excel);
    // PageNo as already raised by beginTable3Header for this page.
    writePlainText(excel, cellAddress(pageFirstColumn, h1), Table3PageText(state.PageNo));
}

void writeTable3CaptionRowStart(sheet::Worksheet& excel, const ExportState& state, std::string_view lastColumn)
{
    const int h2 = state.HeaderRows[2];
    // Formats the whole caption row up to the table's own last column; each table then writes its
    // remaining captions.
    formatCaptionRow(excel, rowRangeAddress("A", lastColumn, h2));

    // Two ASCII blanks between the characters of the first caption, four
    // between the two characters of the others.
    excel.range(rowRangeAddress("A", "B", h2)).select();
    MergeCenter(excel);
    writePlainText(excel, cellAddress("A", h2), "工  單  單  號");
    writePlainText(excel, cellAddress("C", h2), "客    戶");
    writePlainText(excel, cellAddress("D", h2), "數    量");
    writePlainText(excel, cellAddress("E", h2), "總    價");
    writePlainText(excel, cellAddress("F", h2), "成    本");
    writePlainText(excel, cellAddress("G", h2), "毛    利");
}

namespace {

// The order must match the Field enum, because name() and resolve() index this array by Field.
constexpr std::array<const char*, Table3Fields::Count> FieldNames{"KIND", "PO", "SNAME", "QTY", "AMT1",
                                                                  "SUM", "利潤", "CODE", "DESC"};

}  // namespace

const char* Table3Fields::name(Field field) { return FieldNames[field]; }

void writeFieldText(sheet::Worksheet& excel, std::string_view address, const Table3Fields& fields,
                    const db::Recordset& records, Table3Fields::Field field, std::string_view before)
{
    // Runs the write inside failures::inField, so a failure is reported with the field's name.
    failures::inField(Table3Fields::name(field), [&] {
        const std::string text = fields.text(records, field);
        // Without a prefix the text goes in as a text cell; with one, as plain text after the
        // prefix.
        if (before.empty()) writeTextCell(excel, address, text);
        else writePlainText(excel, address, std::string(before) + text);
    });
}

void Table3Fields::resolve(const db::Recordset& records)
{
    for (int i = 0; i < Count; ++i) {
        index_[i] = records.fieldIndex(FieldNames[i]);
        // Stops at the first missing field; resolved_ then stays false.
        if (index_[i] < 0) throw db::DbError("查詢結果中沒有欄位 " + std::string(FieldNames[i]));
    }
    resolved_ = true;
}

const db::Value& Table3Fields::value(const db::Recordset& records, Field field) const
{
    // Reads the recordset's current record at the resolved index.
    return records.field(index_[field]);
}

std::string Table3Fields::text(const db::Recordset& records, Field field) const
{
    return values::trimBlanks(records.field(index_[field]).toText());
}

double Table3Fields::number(const db::Recordset& records, Field field) const
{
    return records.field(index_[field]).toNumber();
}

WorkOrderAmounts Table3Fields::amounts(const db::Recordset& records) const
{
    // The order Qty, Amount, Cost, Profit matches the members of WorkOrderAmounts.
    return {number(records, Qty), number(records, Amount), number(records, Cost), number(records, Profit)};
}

void writeWorkOrderColumns(sheet::Worksheet& excel, int row, const Table3Fields& fields,
                           const db::Recordset& records, const WorkOrderAmounts& amounts)
{
    using F = Table3Fields;
    // Column A receives only the mark, never the KIND text itself.
    writePlainText(excel, cellAddress("A", row), reprintMark(fields.text(records, F::Kind)));
    writeFieldText(excel, cellAddress("B", row), fields, records, F::Po);
    writeFieldText(excel, cellAddress("C", row), fields, records, F::ShortName);
    // Unlike the category cells, these four amounts are written as formatted text, not as numbers.
    writeTextCell(excel, cellAddress("D", row), amountText(amounts.qty));
    writeTextCell(excel, cellAddress("E", row), amountText(amounts.amount));
    writeTextCell(excel, cellAddress("F", row), amountText(amounts.cost));
    writeTextCell(excel, cellAddress("G", row), amountText(amounts.profit));
    excel.range(rowRangeAddress("D", "G", row)).select();
    AlignRight(excel);
}

std::string reprintMark(std::string_view kind)
{
    // Any KIND that contains 重 anywhere yields "重"; any other KIND yields "".
    return values::trimBlanks(kind).find("重") != std::string::npos ? std::string("重") : std::string();
}

std::string amountText(double value) { return startup::FormatAmount(values::plainNumber(value)); }

std::string unitPriceText(double amount, double quantity)
{
    // Rounds by formatting to four decimals and parsing back: 12000 / 7 = 1714.285714… becomes
    // "1714.2857", then 1714.2857, then "1,714.2857".
    const double perUnit = values::numericValue(values::formatNumber(amount / quantity, "0.0000"));
    return amountText(perUnit);
}

void writeTable3Footer(sheet::Worksheet& excel, ExportState& state, std::string_view lastColumn)
{
    const int f0 = state.FooterRows[0];
    const int f1 = state.FooterRows[1];

    writePlainText(excel, cellAddress("A", f0), "加工合計：");
    // Every category gets a number cell here, zeros included, unlike the per-row cells.
    for (int k = 0; k < query::kCostCategoryCount; ++k)
        writeNumber(excel, cellAddress(categoryColumn(k), f0), state.CategoryTotals[static_cast<std::size_t>(k)]);
    excel.range(rowRangeAddress("H", "U", f0)).setNumberFormat(AmountFormat);
    excel.range(rowRangeAddress("A", lastColumn, f0)).select();
    // A thin bottom edge under the category-total row, across the full table width.
    drawSelectionEdge(excel, sheet::BorderEdge::Bottom, sheet::BorderWeight::Thin);

    struct Total {
        const char* first;
        const char* last;
        std::string text;
    };
    // Each total is merged left over its own span of the second row: A:B, D:F, H:K, M:P and R:U.
    const Total totals[] = {
        {"A", "B", "筆數： " + values::plainNumber(state.ExportedCount)},
        {"D", "F", "數量合計： " + amountText(state.TotalQty)},
        {"H", "K", "總價合計： " + amountText(state.TotalAmount)},
        {"M", "P", "成本合計： " + amountText(state.TotalCost)},
        {"R", "U", "利潤合計： " + amountText(state.TotalProfit)},
    };
    for (const Total& total : totals) {
        excel.range(rowRangeAddress(total.first, total.last, f1)).select();
        MergeLeft(excel);
        writePlainText(excel, cellAddress(total.first, f1), total.text);
    }
    excel.range(rowRangeAddress("A", lastColumn, f1)).select();
    drawSelectionEdge(excel, sheet::BorderEdge::Bottom, sheet::BorderWeight::Medium);
    // The selection is still A to lastColumn of the second total row, so only that row gets font
    // size 12.
    excel.selection().font().setSize(12);

    // Clearing here lets the next run start from zero; ExportedCount is left for the caller.
    state.TotalQty = state.TotalAmount = state.TotalCost = state.TotalProfit = 0;
    state.CategoryTotals.fill(0);
    state.PageNo = 0;
}

}  // namespace kelvora::excel
