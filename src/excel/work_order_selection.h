#pragma once
// The selection of work orders every table export reads: "select * " +
// "from [Kelvora] " + the criteria clause over the shared query criteria
// and settings (its product-code piece opened by " And (CODE between "),
// then the table's ordering.
#include "platform/db/recordset.h"
#include "platform/failures/row_failure.h"
#include "query/criteria_clause.h"

#include <string_view>

namespace kelvora::excel {

// orderBy is the tail as the table writes it, such as " order by PO ".
query::SqlText WorkOrderSelection(std::string_view orderBy);
// The criteria clause of that selection alone.
query::SqlText WorkOrderCriteria();

// The work order a failure while writing the current record names: its PO
// as stored.
failures::FailedRow failedWorkOrder(const db::Recordset& records);

}  // namespace kelvora::excel
