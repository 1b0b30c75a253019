#include "excel/work_order_selection.h"

namespace kelvora::excel {

query::SqlText WorkOrderSelection(std::string_view orderBy)
{
    query::ClauseOptions options;
    options.capitalCodeAnd = true;
    query::SqlText sql;
    sql += "select * ";
    sql += "from [Kelvora] ";
    sql += query::CriteriaClause(options);
    sql += orderBy;
    return sql;
}

}  // namespace kelvora::excel
