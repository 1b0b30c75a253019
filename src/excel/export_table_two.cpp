#include "excel/export_table_two.h"

#include "excel/cell_formats.h"
#include "excel/gross_margin.h"
#include "excel/table_two_sheet.h"
#include "excel/table_two_texts.h"
#include "excel/work_order_selection.h"
#include "platform/db/db_error.h"
#include "platform/db/read_ahead.h"
#include "platform/failures/row_failure.h"
#include "platform/values/value_text.h"
#include "query/payable_confirmation.h"
#include "query/work_order_vendors.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"

#include <array>
#include <stdexcept>
#include <vector>

namespace kelvora::excel {

namespace {

constexpr std::array<const char*, 13> FieldNames{"KIND", "PO",  "SNAME", "DESC", "AMT1",  "SUM", "利潤",
                                                 "發票號碼", "QTY", "PRICE", "NAME", "EMPNO", "REM"};
enum Field { Kind, Po, ShortName, Desc, Amount, Cost, Profit, Invoice, Qty, Price, Name, EmpNo, Remark };

bool pagedBySalesperson() { return query::criteria().PageBySalesperson == 2; }

// The fields of a vendor row that a vendor pair shows.
constexpr std::array<const char*, 3> VendorFieldNames{"SVENDER", "SUM", "PDATE"};

struct VendorFields {
    int shortName, amount, pdate;
};

VendorFields vendorFields(const db::Recordset& vendors)
{
    const VendorFields f{vendors.fieldIndex(VendorFieldNames[0]), vendors.fieldIndex(VendorFieldNames[1]),
                         vendors.fieldIndex(VendorFieldNames[2])};
    if (f.shortName < 0 || f.amount < 0 || f.pdate < 0)
        throw db::DbError("the vendor rows lack SVENDER, SUM or PDATE");
    return f;
}

}  // namespace

query::SqlText Table2Selection()
{
    return WorkOrderSelection(pagedBySalesperson() ? " order by EMPNO, PO " : " order by PO ");
}

Table2Writer::Table2Writer(sheet::Worksheet& excel, ExportState& state, VendorSource vendors)
    : excel_(excel),
      state_(state),
      vendors_(std::move(vendors)),
      cursor_(pagedBySalesperson(),
              Table2Cursor::Listener{
                  [this](const std::array<int, 3>& rows, Table2Page why) { writeHeader(rows, why); },
                  [this](const std::array<int, 2>& rows, Table2Footer why) { writeFooter(rows, why); }})
{
}

void Table2Writer::resolveFields(const db::Recordset& records)
{
    for (std::size_t i = 0; i < FieldNames.size(); ++i) {
        fields_[i] = records.fieldIndex(FieldNames[i]);
        if (fields_[i] < 0) throw db::DbError("查詢結果中沒有欄位 " + std::string(FieldNames[i]));
    }
}

std::string Table2Writer::trimmed(const db::Recordset& records, int field) const
{
    return values::trimBlanks(records.field(fields_[field]).toText());
}

std::string Table2Writer::salespersonKey(const db::Recordset& records) const
{
    return db::keyOf(records.field(fields_[EmpNo]).trimmedBlanks());
}

void Table2Writer::writeHeader(const std::array<int, 3>& rows, Table2Page why)
{
    // A page begun for a work order shows that work order's salesperson; a
    // page begun inside a block or for a footer keeps the one shown before.
    if (why == Table2Page::WorkOrder) state_.GroupEmpName = pendingName_;
    for (int i = 0; i < kTable2HeaderRows; ++i) state_.HeaderRows[i] = rows[i];
    WriteTable2Header(excel_, state_);
}

void Table2Writer::writeFooter(const std::array<int, 2>& rows, Table2Footer why)
{
    state_.FooterRows = rows;
    WriteTable2Footer(excel_, state_);
    if (why == Table2Footer::GroupEnds) {
        // The next group starts afresh: its salesperson, page 1, its own
        // count and totals (the footer has cleared the totals and PageNo).
        state_.GroupEmpName = pendingName_;
        state_.PageNo = 0;
        state_.ExportedCount = 0;
        state_.TotalQty = state_.TotalAmount = state_.TotalCost = state_.TotalProfit = 0;
    }
}

void Table2Writer::start(const db::Recordset& records)
{
    resolveFields(records);
    const query::QueryCriteria& criteria = query::criteria();
    bySalesperson_ = criteria.PageBySalesperson == 2;
    printInvoice_ = criteria.PrintInvoice;
    printRemarks_ = criteria.PrintRemarks;
    marginBase_ = marginBase(startup::shared().ProfitPercentOption);

    state_.GroupEmpName = trimmed(records, Name);
    state_.PageNo = 0;
    state_.ExportedCount = 0;
    state_.HeaderRows = {1, 2, 3, 0, 0};
    state_.FooterRows = {0, 0};
    state_.TotalQty = state_.TotalAmount = state_.TotalCost = state_.TotalProfit = 0;
    SetTable2Columns(excel_);
    cursor_.start(salespersonKey(records));
}

void Table2Writer::addWorkOrder(const db::Recordset& records)
{
    const std::string remark = trimmed(records, Remark);
    const bool hasRemark = printRemarks_ && !remark.empty();
    const db::Recordset vendors = vendors_ ? vendors_(records.field(fields_[Po])) : db::Recordset();

    pendingName_ = trimmed(records, Name);
    const Table2Block block = cursor_.placeWorkOrder(salespersonKey(records), vendors.recordCount(), hasRemark);
    state_.ExportedCount += 1;
    const int r = block.firstRow;
    const int second = r + 1;

    auto number = [&](Field f) { return records.field(fields_[f]).toNumber(); };
    const double amount = number(Amount);
    const double cost = number(Cost);
    const double profit = number(Profit);
    const double quantity = number(Qty);

    // A text cell of a field of the work order; a failure names the field.
    auto textCell = [&](const char* column, int row, Field f) {
        failures::inField(FieldNames[f], [&] { writeTextCell(excel_, cellAddress(column, row), trimmed(records, f)); });
    };

    // The first row.
    textCell("A", r, Kind);
    textCell("B", r, Po);
    textCell("C", r, ShortName);
    textCell("D", r, Desc);
    writeNumber(excel_, cellAddress("E", r), amount);
    writeNumber(excel_, cellAddress("F", r), cost);
    writeNumber(excel_, cellAddress("G", r), profit);
    writeNumber(excel_, cellAddress("P", r), grossMarginPercent(amount, cost, marginBase_));

    // The second row. Its texts are text cells, so that an invoice number
    // such as 0012 or 1-2 stays as it was typed.
    if (printInvoice_) textCell("A", second, Invoice);
    if (!bySalesperson_) textCell("P", second, Name);
    excel_.range(rowRangeAddress("E", "G", r)).select();
    AlignRight(excel_);
    excel_.range(rowRangeAddress("P", "P", r)).select();
    AlignRight(excel_);
    writeTextCell(excel_, cellAddress("C", second), Table2QuantityPriceText(quantity, number(Price)));
    writeTextCell(excel_, cellAddress("E", second), Table2UnitCostText(cost, quantity));

    // The vendors: short name above, amount below.
    if (vendors.recordCount() > 0) {
        const VendorFields vf = vendorFields(vendors);
        for (int n = 1; n <= vendors.recordCount(); ++n) {
            const int row = block.vendorRows[static_cast<std::size_t>(n - 1)];
            const char* column = vendorColumn(n);
            const auto& vendor = vendors.rows()[static_cast<std::size_t>(n - 1)];
            failures::inField("SVENDER", [&] {
                writeTextCell(excel_, cellAddress(column, row),
                              values::trimBlanks(vendor[static_cast<std::size_t>(vf.shortName)].toText()));
            });
            writeTextCell(excel_, cellAddress(column, row + 1),
                          Table2VendorAmountText(vendor[static_cast<std::size_t>(vf.amount)].toNumber(),
                                                 query::isPayableConfirmed(vendor[static_cast<std::size_t>(vf.pdate)])));
        }
    }

    if (block.remarkRow != 0) {
        excel_.range(rowRangeAddress("A", "G", block.remarkRow)).select();
        MergeLeft(excel_);
        failures::inField(FieldNames[Remark],
                          [&] { writePlainText(excel_, cellAddress("A", block.remarkRow), "備註：" + remark); });
    }

    state_.TotalAmount += amount;
    state_.TotalCost += cost;
    state_.TotalProfit += profit;
    RecordBorder(excel_, block.lastRow, kTable2LastColumn);
}

void Table2Writer::finish() { cursor_.finish(); }

TableExport Table2Export()
{
    TableExport table;
    table.errorTitle = kTable2ErrorTitle;
    table.selection = [] { return Table2Selection(); };
    // 13 of the work order's 43 fields: the rows of a large run take a
    // third of the memory, and the selection a good deal less time.
    table.fields.assign(FieldNames.begin(), FieldNames.end());
    table.fill = [](ExportRunContext& run) {
        // The vendors of every work order, read ahead while the sheet is
        // written: each reading thread has its own connection and one
        // prepared statement for all the work orders it reads.
        // Each work order's vendors by its number as stored, as table
        // three and the category amounts bind it.
        const int poField = run.records.fieldIndex("PO");
        if (poField < 0) throw db::DbError("查詢結果中沒有欄位 PO");
        std::vector<db::Params> params;
        params.reserve(static_cast<std::size_t>(run.records.recordCount()));
        for (run.records.moveFirst(); !run.records.eof(); run.records.moveNext())
            params.push_back({run.records.field(poField)});
        const std::size_t count = params.size();
        // The vendor rows keep only the fields a vendor pair shows.
        db::ReadAhead vendors(startup::shared().ConnectionString, query::kWorkOrderVendorsStatement, std::move(params),
                              {VendorFieldNames.begin(), VendorFieldNames.end()});
        std::size_t taken = 0;
        Table2Writer writer(run.sheet, run.state, [&](const db::Value& po) {
            if (taken >= count || run.records.position() != static_cast<int>(taken))
                throw std::logic_error("the vendors of work order " + po.toText() + " were not read for it");
            ++taken;
            return vendors.next();
        });
        run.records.moveFirst();
        writer.start(run.records);
        for (; !run.records.eof(); run.records.moveNext()) {
            beforeNextRecord();
            failures::atRow(failedWorkOrder(run.records), [&] { writer.addWorkOrder(run.records); });
        }
        writer.finish();
    };
    return table;
}

ExportOutcome ExportTable2(ExportState& state) { return runExport(Table2Export(), state); }

}  // namespace kelvora::excel
