#pragma once
// Table two (表二), the workbook of report choice 1 (成本分析1): per work
// order a block of rows in columns A to P. Its first row: category, number,
// customer, product, sales, cost, gross profit, margin; its second: the
// invoice number, the quantity and unit price, the cost per unit and (when
// not paged by salesperson) the salesperson's name; its vendors' short
// names and payable amounts eight to a pair of rows in H to O; a remark row
// when remarks are printed. Logical pages of 28 rows with three header
// rows each (table_two_cursor.h says where every row goes); two footer rows
// after the run, or after each salesperson's group when paged by
// salesperson (依業務跳頁), whose pages are then numbered from 1.
#include "excel/export_run.h"
#include "excel/export_state.h"
#include "excel/gross_margin.h"
#include "excel/table_two_cursor.h"
#include "platform/db/recordset.h"
#include "platform/sheet/worksheet.h"
#include "query/criteria_clause.h"

#include <array>
#include <functional>
#include <string>

namespace kelvora::excel {

inline constexpr const char* kTable2ErrorTitle = "表二轉Excel錯誤";

// "select * from [Kelvora] <criteria clause>", then " order by PO " or, when
// paged by salesperson, " order by EMPNO, PO ".
query::SqlText Table2Selection();

// Writes the sheet one work order at a time: start() on the first record,
// addWorkOrder() for each record in order, finish().
class Table2Writer {
public:
    // The vendor rows of a work order, by its PO as stored.
    using VendorSource = std::function<db::Recordset(const db::Value& po)>;

    Table2Writer(sheet::Worksheet& excel, ExportState& state, VendorSource vendors);
    // The cursor calls back into the writer: it stays where it was made.
    Table2Writer(const Table2Writer&) = delete;
    Table2Writer& operator=(const Table2Writer&) = delete;

    // The starting state, the columns and page 1's header; `records` stands
    // on the first work order.
    void start(const db::Recordset& records);
    void addWorkOrder(const db::Recordset& records);
    // The footer after the last work order.
    void finish();

    Table2Cursor& cursor() { return cursor_; }

private:
    void resolveFields(const db::Recordset& records);
    std::string trimmed(const db::Recordset& records, int field) const;
    // The work order's salesperson as its groups compare it.
    std::string salespersonKey(const db::Recordset& records) const;
    void writeHeader(const std::array<int, 3>& rows, Table2Page why);
    void writeFooter(const std::array<int, 2>& rows, Table2Footer why);

    sheet::Worksheet& excel_;
    ExportState& state_;
    VendorSource vendors_;
    Table2Cursor cursor_;
    bool bySalesperson_ = false;
    bool printInvoice_ = false;
    bool printRemarks_ = false;
    MarginBase marginBase_ = MarginBase::Cost;
    // The NAME of the work order being placed: the salesperson a page or
    // group begun for it shows.
    std::string pendingName_;
    std::array<int, 13> fields_{};
};

// The table for the run frame, and the whole run. The run reads every
// work order's vendors ahead (query::kWorkOrderVendorsStatement on connections of its own)
// while it writes the sheet.
TableExport Table2Export();
ExportOutcome ExportTable2(ExportState& state);

}  // namespace kelvora::excel
