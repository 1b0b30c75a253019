/*
 * Builds the work-order SQL from the shared criteria clause, and names a failing row by its PO.
 */
#include "excel/work_order_selection.h"

namespace kelvora::excel {

query::SqlText WorkOrderCriteria()
{
    query::ClauseOptions options;
    options.capitalCodeAnd = true;
    return query::CriteriaClause(options);
}

query::SqlText WorkOrderSelection(std::string_view orderBy)
{
    query::SqlText sql;
    sql += "select * ";
    sql += "from [Kelvora] ";
    sql += WorkOrderCriteria();
    sql += orderBy;
    return sql;
}

failures::FailedRow failedWorkOrder(const db::Recordset& records)
{
    const int po = records.fieldIndex("PO");
    // The PO is empty when the recordset has no PO field or is past its last row.
    return {failures::RowKind::WorkOrder, po < 0 || records.eof() ? std::string() : records.field(po).toStoredText(), {}};
}

}  // namespace kelvora::excel
