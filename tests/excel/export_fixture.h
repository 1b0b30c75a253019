#pragma once
// Shared set-up of the export tests: the program's criteria and settings
// as the main window leaves them for report choice 4 (every work order
// matches), and work-order rows for a recordset or a database.
#include "excel/export_criteria.h"
#include "platform/db/recordset.h"

#include <string>
#include <vector>

namespace kelvora::excel::test {

// Criteria of an unrestricted run of report choice 4; settings of an
// administrator, margins on cost.
inline void resetForBriefList() { resetForExport(query::choice::Brief, "宏遠印刷股份有限公司"); }

struct WorkOrder {
    db::Value po, sname, desc, qty, amt1, sum, profit;
};

// A recordset with the fields table five reads, in a different order from
// the view's and with an extra field, as a real selection has them.
inline db::Recordset workOrders(const std::vector<WorkOrder>& orders)
{
    std::vector<std::vector<db::Value>> rows;
    for (const WorkOrder& o : orders)
        rows.push_back({o.sname, o.po, "x", o.desc, o.qty, o.amt1, o.sum, o.profit});
    return db::Recordset({"SNAME", "PO", "KIND", "DESC", "QTY", "AMT1", "SUM", "利潤"}, std::move(rows));
}

// n plain work orders W0001, W0002 ...
inline std::vector<WorkOrder> numberedOrders(int n)
{
    std::vector<WorkOrder> orders;
    for (int i = 1; i <= n; ++i) {
        char po[16];
        std::snprintf(po, sizeof po, "W%04d", i);
        orders.push_back({std::string(po), "客戶", "品名", 10.0, 100.0, 60.0, 40.0});
    }
    return orders;
}

}  // namespace kelvora::excel::test
