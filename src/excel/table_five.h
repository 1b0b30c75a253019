#pragma once
// Table five (表五, 成本分析簡表), the workbook of report choice 4: one row
// per selected work order in columns A to H (work order, customer,
// product, quantity, sales, cost, gross profit, margin), on portrait
// logical pages of 41 rows that repeat five header rows, closed by one
// total row.
//
// Page k (from 1) has its header on rows 41(k-1)+1 to 41(k-1)+5 and up to
// 35 work orders on rows 41(k-1)+6 to 41(k-1)+40; its row 41k stays empty
// unless the total row falls there. A new page begins only when a further
// work order follows a full one.
#include "excel/export_run.h"
#include "excel/export_state.h"
#include "excel/gross_margin.h"
#include "excel/logical_pages.h"
#include "platform/db/recordset.h"
#include "platform/sheet/worksheet.h"
#include "query/criteria_clause.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"

#include <array>
#include <string>

namespace kelvora::excel {

inline constexpr const char* kTable5ErrorTitle = "表五轉Excel錯誤";
inline constexpr int kTable5LinesPerPage = 41;
inline constexpr int kTable5HeaderRows = 5;

// "select * from [Kelvora] <criteria clause> order by PO ", over the shared
// query criteria and settings.
query::SqlText Table5Selection();

// The caption of the period in the fourth header row: "完工日期：",
// "送貨日期：", "結案日期：" or "工單日期：".
std::string Table5DateCaption(const query::QueryCriteria& criteria, const startup::SharedValues& settings);

// Column widths, then the whole sheet's row height (20) and vertical
// alignment (centre).
void SetTable5Columns(sheet::Worksheet& excel);
// Raises PageNo and writes the five header rows at state.HeaderRows.
void WriteTable5Header(sheet::Worksheet& excel, ExportState& state);
// The total row at state.TotalRow.
void WriteTable5Footer(sheet::Worksheet& excel, ExportState& state);

// Writes the sheet one work order at a time: start(), addWorkOrder() for
// each record in order, finish().
class Table5Writer {
public:
    Table5Writer(sheet::Worksheet& excel, ExportState& state);

    // Starting state, columns and page 1's header.
    void start();
    // The current record of `records` on the next row (a new page first
    // when this one is full).
    void addWorkOrder(const db::Recordset& records);
    // The total row after the last work order.
    void finish();

    LogicalPages& pages() { return pages_; }

private:
    void resolveFields(const db::Recordset& records);

    sheet::Worksheet& excel_;
    ExportState& state_;
    LogicalPages pages_;
    MarginBase marginBase_ = MarginBase::Cost;
    // Field indices of PO, SNAME, DESC, QTY, AMT1, SUM, 利潤.
    std::array<int, 7> fields_{};
    bool fieldsResolved_ = false;
};

// The table for the run frame, and the whole run.
TableExport Table5Export();
ExportOutcome ExportTable5(ExportState& state);

}  // namespace kelvora::excel
