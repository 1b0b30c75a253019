#pragma once
// Table three-one (表三之一), the workbook of report choice 2 for the
// company whose name begins with "渥岑": one sheet row per selected work
// order, with the 重 mark, work order, customer, quantity, sales, cost and
// gross profit in A to G, its payable cost in each of the fourteen cost
// categories in H to U under the category names of the caption row, and
// product code, product name and sales per unit in V to AA. Landscape
// logical pages of 28 rows repeat three header rows; two total rows close
// the sheet.
//
// Page k (from 1) has its header on rows 28(k-1)+1 to 28(k-1)+3 and up to
// 24 work orders on rows 28(k-1)+4 to 28(k-1)+27; row 28k stays empty. The
// total rows follow the last work order directly, as in table three.
#include "excel/export_run.h"
#include "excel/export_state.h"
#include "excel/logical_pages.h"
#include "excel/table_three_parts.h"
#include "platform/db/recordset.h"
#include "platform/sheet/worksheet.h"

namespace kelvora::excel {

inline constexpr const char* kTable3_1ErrorTitle = "表三之一轉Excel錯誤";

// Column widths, then the whole sheet's row height (20), vertical
// alignment (centre) and font size (10).
void SetTable3_1Columns(sheet::Worksheet& excel);
// Raises PageNo and writes the three header rows at state.HeaderRows.
void WriteTable3_1Header(sheet::Worksheet& excel, ExportState& state);
// The two total rows at state.FooterRows; the totals and PageNo go back to 0.
void WriteTable3_1Footer(sheet::Worksheet& excel, ExportState& state);

// Writes the sheet one work order at a time: start(), addWorkOrder() for
// each record in order, finish().
class Table3_1Writer {
public:
    Table3_1Writer(sheet::Worksheet& excel, ExportState& state);

    void start();
    // The current record of `records` on the next row (a new page first when
    // this one is full), with its category rows (PO, KIND, 金額).
    void addWorkOrder(const db::Recordset& records, const query::CategoryAmounts* categoryAmounts);
    void finish();

    LogicalPages& pages() { return pages_; }

private:
    sheet::Worksheet& excel_;
    ExportState& state_;
    LogicalPages pages_;
    Table3Fields fields_;
};

// The table for the run frame, and the whole run.
TableExport Table3_1Export();
ExportOutcome ExportTable3_1(ExportState& state);

}  // namespace kelvora::excel
