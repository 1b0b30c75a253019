#pragma once
// What tables three and three-one (the workbooks of report choice 2) have in
// common: the selection of work orders, the per-work-order query of payable
// cost by category, the fourteen cost categories, the texts of the title and
// range rows, the two total rows, and the small texts of a work-order row.
//
// Both tables cut the sheet into logical pages of 28 rows: three header
// rows (title, range, captions), 24 record rows, one empty row.
#include "excel/export_run.h"
#include "excel/export_state.h"
#include "excel/logical_pages.h"
#include "excel/work_order_selection.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/sheet/worksheet.h"
#include "query/category_costs.h"
#include "query/cost_categories.h"
#include "query/criteria_clause.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora::excel {

inline constexpr int kTable3LinesPerPage = 28;
inline constexpr int kTable3HeaderRows = 3;

// The sheet column of category k (0 to 13, in query::CostCategories
// order): "H" to "U".
std::string categoryColumn(int k);

// "select * from [Kelvora] <criteria clause> order by PO ", over the shared
// query criteria and settings.
query::SqlText Table3Selection();

// The category amounts of the run's work orders (`records`, by their PO as
// read), read with one grouped statement on the run's connection, or row by
// row when that fails.
query::RunCategoryCosts readTable3CategoryCosts(db::Connection& connection, const db::Recordset& records);

// Writes the category amounts of a work order into H to U of the row, each
// category with payables as a number cell of their sum shown "#,##0", and
// adds them to state.CategoryTotals. H to U are emptied first; they stay
// empty for a work order whose amounts could not be read (nullptr).
void writeCategoryAmounts(sheet::Worksheet& excel, int row, const query::CategoryAmounts* amounts,
                          ExportState& state);

// The widths of A to U: A 2, B and C 7, D to U 6.
void setTable3ColumnWidths(sheet::Worksheet& excel);
// Every cell of the sheet: row height 20, vertically centred, font size 10.
void setTable3SheetFormats(sheet::Worksheet& excel);

// The starting state of a run: page 0, nothing counted, header rows 1 to 3,
// every total 0, the position on page 1's last header row.
void resetTable3State(ExportState& state, LogicalPages& pages);

// The header routine of either table.
using Table3HeaderRoutine = void (*)(sheet::Worksheet& excel, ExportState& state);

// The page rule before a work order: when the page's record rows are used
// up, the header rows move one page lower, the header routine writes them
// there and the position moves to the new page's last header row.
void beginPageWhenFull(sheet::Worksheet& excel, ExportState& state, LogicalPages& pages,
                       Table3HeaderRoutine writeHeader);

// The two total rows follow the last work order directly.
void placeTable3FooterRows(ExportState& state, const LogicalPages& pages);

// Raises PageNo and rebuilds HeaderRanges and HeaderCells of the three
// header rows, with the table's last column.
void beginTable3Header(ExportState& state, std::string_view lastColumn);

// The title text: "<company> - 成本分析" when the company name is printed,
// else "成本分析".
std::string Table3Title(const query::QueryCriteria& criteria, const startup::SharedValues& settings);
// The range row's period: the date caption ("完工日期：", "送貨日期：",
// "結案日期：" or "工單日期：") and the two bounds "###/##/##" around "～".
std::string Table3PeriodText(const query::QueryCriteria& criteria, const startup::SharedValues& settings);
// The range row's profit bounds: "毛利金額：" or "毛利(％)：", then the two
// bounds as typed around "～".
std::string Table3ProfitText(const query::QueryCriteria& criteria);
// "頁       次：<page>".
std::string Table3PageText(int pageNo);

// The title row (merged and centred across A:lastColumn, row height 23,
// 標楷體 20 bold) and the range row: the period merged left over A:D, the
// profit bounds in profitCell, the page number merged left over pageRange.
void writeTable3TitleAndRange(sheet::Worksheet& excel, const ExportState& state, std::string_view profitColumn,
                              std::string_view pageFirstColumn, std::string_view pageLastColumn);

// The caption row's shared part at h2: the captions of A to G, centred over
// A:lastColumn with a medium top and a thin bottom edge.
void writeTable3CaptionRowStart(sheet::Worksheet& excel, const ExportState& state, std::string_view lastColumn);

// The quantity, sales, cost and gross profit of a work order, by their
// numeric values (a Null field as 0).
struct WorkOrderAmounts {
    double qty = 0;
    double amount = 0;
    double cost = 0;
    double profit = 0;
};

// Adds a work order's amounts to TotalQty, TotalAmount, TotalCost and
// TotalProfit.
void addToTotals(ExportState& state, const WorkOrderAmounts& amounts);

// The fields of a selected work order that both tables read, found by name
// in the selection's first use.
class Table3Fields {
public:
    enum Field { Kind, Po, ShortName, Qty, Amount, Cost, Profit, Code, Desc, Count };

    // The field's name in the selection ("DESC").
    static const char* name(Field field);
    // Throws DbError when the selection lacks one of them.
    void resolve(const db::Recordset& records);
    bool resolved() const { return resolved_; }
    // The trimmed text of a field (a Null field as ""), its numeric value
    // (a Null field as 0), and its value as read.
    std::string text(const db::Recordset& records, Field field) const;
    const db::Value& value(const db::Recordset& records, Field field) const;
    double number(const db::Recordset& records, Field field) const;
    WorkOrderAmounts amounts(const db::Recordset& records) const;

private:
    std::array<int, Count> index_{};
    bool resolved_ = false;
};

// Writes the trimmed text of a field as a text cell, or, with `before`, as
// plain text after it ("產編:" + CODE); a failure names the field.
void writeFieldText(sheet::Worksheet& excel, std::string_view address, const Table3Fields& fields,
                    const db::Recordset& records, Table3Fields::Field field, std::string_view before = {});

// Texts of a work-order row.
// "重" when the trimmed KIND holds 重, else empty.
std::string reprintMark(std::string_view kind);
// FormatAmount of the plain text of a number: 1234.5 -> "1,234.5".
std::string amountText(double value);
// Sales per unit: AMT1 / QTY rounded to four decimals, through FormatAmount
// (1234 over 4 -> "308.5", 12000 over 7 -> "1,714.2857"). QTY must not be 0.
std::string unitPriceText(double amount, double quantity);

// A to G of a work order's (first) row: the 重 mark; PO and SNAME as text
// cells; QTY, AMT1, [SUM] and 利潤 through FormatAmount as text cells, D:G
// right-aligned.
void writeWorkOrderColumns(sheet::Worksheet& excel, int row, const Table3Fields& fields,
                           const db::Recordset& records, const WorkOrderAmounts& amounts);

// The two total rows at state.FooterRows: the category totals on the first
// (number cells shown "#,##0"), the count and the four sums on the second;
// then the totals and PageNo go back to 0 (ExportedCount stays).
void writeTable3Footer(sheet::Worksheet& excel, ExportState& state, std::string_view lastColumn);

// The table for the run frame, written by Writer (Table3Writer or
// Table3_1Writer): the category amounts of the whole run read first, then
// each work order in the order of the selection. Work orders whose amounts
// could not be read are told under 印表錯誤 before the success message.
template <class Writer>
TableExport table3Export(const char* errorTitle)
{
    TableExport table;
    table.errorTitle = errorTitle;
    table.selection = [] { return Table3Selection(); };
    table.fill = [](ExportRunContext& run) {
        const query::RunCategoryCosts categories = readTable3CategoryCosts(run.connection, run.records);
        Table3Fields fields;
        fields.resolve(run.records);
        Writer writer(run.sheet, run.state);
        writer.start();
        for (run.records.moveFirst(); !run.records.eof(); run.records.moveNext()) {
            beforeNextRecord();
            failures::atRow(failedWorkOrder(run.records), [&] {
                writer.addWorkOrder(run.records, categories.find(fields.value(run.records, Table3Fields::Po)));
            });
        }
        writer.finish();
        run.beforeSuccessMessage = [failures = categories.failures()] {
            query::showCategoryReadFailures(failures, query::CategoryRows::WorkOrders);
        };
    };
    return table;
}

}  // namespace kelvora::excel
