#pragma once
// Shared set-up of the table-two tests: the criteria and settings the main
// window leaves for report choice 1 (every work order matches), and work
// orders with their vendors for a writer that needs no database.
#include "excel/export_criteria.h"
#include "excel/export_table_two.h"
#include "platform/db/recordset.h"
#include "platform/sheet/workbook.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace kelvora::excel::test {

// An unrestricted run of report choice 1, not paged by salesperson, company
// name printed, invoices printed, remarks not printed; margins on cost.
inline void resetForCostList1()
{
    resetForExport(query::choice::CostList1, "宏遠印刷");
    query::QueryCriteria& c = query::criteria();
    c.PageBySalesperson = 1;
    c.PrintCompanyName = true;
    c.PrintInvoice = true;
    c.PrintRemarks = false;
}

// One work order as the selection gives it.
struct Order2 {
    db::Value po, kind = "一般", sname = "客戶甲", desc = "月曆", amt1 = 100.0, sum = 80.0, profit = 20.0;
    db::Value invoice = "AB0012", qty = 10.0, price = 10.0, empno = "E1", name = "業務一", rem = db::Value();
};

// A recordset with the fields table two reads (in another order than the
// view's, with a field it does not read).
inline db::Recordset ordersRecordset(const std::vector<Order2>& orders)
{
    std::vector<std::vector<db::Value>> rows;
    for (const Order2& o : orders)
        rows.push_back({o.name, o.empno, o.po, o.kind, "x", o.sname, o.desc, o.amt1, o.sum, o.profit, o.invoice,
                        o.qty, o.price, o.rem});
    return db::Recordset({"NAME", "EMPNO", "PO", "KIND", "CUST", "SNAME", "DESC", "AMT1", "SUM", "利潤", "發票號碼",
                          "QTY", "PRICE", "REM"},
                         std::move(rows));
}

struct Vendor {
    db::Value svender, sum, pdate;
};

inline db::Recordset vendorRecordset(const std::vector<Vendor>& vendors)
{
    std::vector<std::vector<db::Value>> rows;
    for (const Vendor& v : vendors) rows.push_back({"V", v.svender, v.sum, v.pdate, "PO"});
    return db::Recordset({"VENDER", "SVENDER", "SUM", "PDATE", "PO"}, std::move(rows));
}

// n vendors 廠1, 廠2 ... with amounts 1, 2 ..., none confirmed.
inline std::vector<Vendor> numberedVendors(int n)
{
    std::vector<Vendor> vendors;
    for (int i = 1; i <= n; ++i) vendors.push_back({"廠" + std::to_string(i), static_cast<double>(i), ""});
    return vendors;
}

inline std::string numberedPo(int i)
{
    char po[16];
    std::snprintf(po, sizeof po, "W%04d", i);
    return po;
}

// Writes table two of the orders onto the sheet, the vendors of each by PO.
inline void writeTable2(sheet::Worksheet& sheet, ExportState& state, const std::vector<Order2>& orders,
                        const std::map<std::string, std::vector<Vendor>>& vendors = {})
{
    db::Recordset records = ordersRecordset(orders);
    Table2Writer writer(sheet, state, [&vendors](const db::Value& po) {
        const auto it = vendors.find(po.toText());
        return vendorRecordset(it == vendors.end() ? std::vector<Vendor>{} : it->second);
    });
    records.moveFirst();
    writer.start(records);
    for (; !records.eof(); records.moveNext()) writer.addWorkOrder(records);
    writer.finish();
}

}  // namespace kelvora::excel::test
