#pragma once
// The two statements of the turnover rebuild over [Kelvora]. They select
// differently on purpose and are kept apart:
//  - the zero rows: one row of zeros per year that has a work order, the
//    customer code matched exactly, no kind condition, and the closing date
//    required to be set when it is the year column;
//  - the monthly sums: per year and month, the customer code or a fragment
//    of the short name, the kind filter applied, months whose summed sales
//    and summed profit are both zero left out.
// Both take the own-records terms of a restricted user. Every value is a
// "?" parameter.
#include "query/criteria_clause.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"

namespace kelvora::turnover {

// "insert into [營業額總表_暫存] select distinct left(D,3) as 年度, 0 as P01, ..."
query::SqlText zeroRowsStatement(const query::QueryCriteria& criteria, const startup::SharedValues& settings);

// "select left(D,3) as 年度, left(D,5) as 年月, Sum(AMT1) as 金額, sum([SUM]) as 成本,
//  Sum(利潤) as 毛利 from Kelvora where ... group by ... having ..."
query::SqlText monthlySumsStatement(const query::QueryCriteria& criteria, const startup::SharedValues& settings);

// "select PO from Kelvora where <the conditions of the sums> and left(D,5) = ?
//  order by PO": the work orders counted in one 年月 of the sums.
query::SqlText workOrdersOfYearMonthStatement(const query::QueryCriteria& criteria,
                                              const startup::SharedValues& settings, const std::string& yearMonth);

}  // namespace kelvora::turnover
