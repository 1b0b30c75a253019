#pragma once
// Table three (表三), the workbook of report choice 2: two sheet rows per
// selected work order. The first carries the 重 mark, work order, customer,
// quantity, sales, cost and gross profit in A to G and the fourteen
// category names in H to U; the second the product code, product name and
// sales per unit in A to G and, under each category name, the work order's
// payable cost in that category. Landscape logical pages of 28 rows repeat
// three header rows; two total rows close the sheet.
//
// Page k (from 1) has its header on rows 28(k-1)+1 to 28(k-1)+3 and up to
// 12 work orders on rows 28(k-1)+4 to 28(k-1)+27; row 28k stays empty. A
// new page begins only when a further work order follows a full one; the
// total rows follow the last work order directly, so after a full last page
// they take that page's empty row and the next page's first row.
#include "excel/export_run.h"
#include "excel/export_state.h"
#include "excel/logical_pages.h"
#include "excel/table_three_parts.h"
#include "platform/db/recordset.h"
#include "platform/sheet/worksheet.h"


namespace kelvora::excel {

inline constexpr const char* kTable3ErrorTitle = "表三轉Excel錯誤";

// Column widths, then the whole sheet's row height (20), vertical
// alignment (centre) and font size (10).
void SetTable3Columns(sheet::Worksheet& excel);
// Raises PageNo and writes the three header rows at state.HeaderRows.
void WriteTable3Header(sheet::Worksheet& excel, ExportState& state);
// The two total rows at state.FooterRows; the totals and PageNo go back to 0.
void WriteTable3Footer(sheet::Worksheet& excel, ExportState& state);

// Writes the sheet one work order at a time: start(), addWorkOrder() for
// each record in order, finish().
class Table3Writer {
public:
    Table3Writer(sheet::Worksheet& excel, ExportState& state);

    // Starting state, columns and page 1's header.
    void start();
    // The current record of `records` on the next two rows (a new page first
    // when this one is full), with its category rows (PO, KIND, 金額).
    void addWorkOrder(const db::Recordset& records, const query::CategoryAmounts* categoryAmounts);
    // The two total rows after the last work order.
    void finish();

    LogicalPages& pages() { return pages_; }

private:
    sheet::Worksheet& excel_;
    ExportState& state_;
    LogicalPages pages_;
    Table3Fields fields_;
};

// The table for the run frame, and the whole run.
TableExport Table3Export();
ExportOutcome ExportTable3(ExportState& state);

}  // namespace kelvora::excel
