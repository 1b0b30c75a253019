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

}  // namespace kelvora::excel
