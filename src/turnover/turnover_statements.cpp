/*
 * Builds the parameterized SQL texts of the turnover rebuild over [Kelvora]: the zero-row insert,
 * the monthly sums, and the list of work orders behind one year-month. Each statement starts from
 * the year column that query::YearDateColumn picks and from the shared year-range condition in
 * yearRange. The monthly sums and the work-order list share monthlySumsConditions, so the orders
 * listed for a 年月 are exactly the rows that month's sums counted. Each parameter is appended to
 * sql.params in the order its "?" appears in the text, so moving a fragment means moving its
 * emplace_back with it.
 */
#include "turnover/turnover_statements.h"

#include "platform/values/value_text.h"

#include <string>

namespace kelvora::turnover {

namespace {

std::string trimmed(const std::string& text) { return values::trimBlanks(text); }

// "left(D,3) between ? <and> ? ": the year range on the year column.
query::SqlText yearRange(const std::string& column, const query::QueryCriteria& c, const char* andWord)
{
    query::SqlText sql;
    // The column is spliced into the text because a parameter cannot name a column. left(...,3)
    // takes the ROC year, so 1140315 gives 114, which is compared as text between the trimmed
    // RangeFrom and RangeTo.
    sql += "where left(" + column + ",3) between ? " + andWord + " ? ";
    sql.params.emplace_back(trimmed(c.RangeFrom));
    sql.params.emplace_back(trimmed(c.RangeTo));
    return sql;
}

}  // namespace

query::SqlText zeroRowsStatement(const query::QueryCriteria& criteria, const startup::SharedValues& settings)
{
    const std::string column = query::YearDateColumn(criteria, settings);
    query::SqlText sql;
    sql += "insert into [營業額總表_暫存] ";
    sql += "select distinct left(" + column + ",3) as 年度, ";
    sql += "0 as P01, 0 as P02, 0 as P03, 0 as P04, 0 as P05, 0 as P06, ";
    sql += "0 as P07, 0 as P08, 0 as P09, 0 as P10, 0 as P11, 0 as P12, ";
    sql += "0 as Q01, 0 as Q02, 0 as Q03, 0 as Q04, 0 as Q05, 0 as Q06, ";
    sql += "0 as Q07, 0 as Q08, 0 as Q09, 0 as Q10, 0 as Q11, 0 as Q12, ";
    sql += "0 as C01, 0 as C02, 0 as C03, 0 as C04, 0 as C05, 0 as C06, ";
    sql += "0 as C07, 0 as C08, 0 as C09, 0 as C10, 0 as C11, 0 as C12 ";
    sql += "from Kelvora ";
    sql += yearRange(column, criteria, "And");
    // When the closing date is the year column, orders with an empty closing date give no year row
    // here.
    if (column == "結案日期") sql += " and 結案日期 <> '' ";
    const std::string customer = trimmed(criteria.CustomerFilter);
    if (!customer.empty()) {
        // The customer code must match exactly here.
        sql += "and CUST = ? ";
        // Only the exact code is matched here, unlike the sums, so a customer typed as a name
        // fragment adds no zero rows.
        sql.params.emplace_back(customer);
    }
    sql += query::OwnRecordsClause(settings);
    return sql;
}

namespace {

// The conditions of the monthly sums, from "where" to the own-records terms.
query::SqlText monthlySumsConditions(const std::string& column, const query::QueryCriteria& criteria,
                                     const startup::SharedValues& settings)
{
    query::SqlText sql = yearRange(column, criteria, "and");
    sql += "and KIND like ? ";
    // An empty KindFilter gives the pattern "%%", which matches any non-null KIND.
    sql.params.emplace_back("%" + trimmed(criteria.KindFilter) + "%");
    const std::string customer = trimmed(criteria.CustomerFilter);
    if (!customer.empty()) {
        // The customer code, or a fragment of the customer's short name.
        sql += " and (CUST = ? or SNAME like ?) ";
        sql.params.emplace_back(customer);
        // The same trimmed text is bound twice: once as the exact code and once wrapped in % to
        // match anywhere in SNAME.
        sql.params.emplace_back("%" + customer + "%");
    }
    sql += query::OwnRecordsClause(settings);
    return sql;
}

}  // namespace

query::SqlText monthlySumsStatement(const query::QueryCriteria& criteria, const startup::SharedValues& settings)
{
    const std::string column = query::YearDateColumn(criteria, settings);
    query::SqlText sql;
    sql += "select left(" + column + ",3) as 年度, left(" + column + ",5) as 年月, "
           "Sum(AMT1) as 金額, sum([SUM]) as 成本, ";
    sql += "Sum(利潤) as 毛利 ";
    sql += "from Kelvora ";
    sql += monthlySumsConditions(column, criteria, settings);
    sql += " ";
    sql += " group by left(" + column + ",3), left(" + column + ",5) ";
    // A month with zero sales but nonzero profit is still kept. A year whose months are all
    // dropped keeps only its zero row.
    sql += " having Sum(AMT1) <> 0 or Sum(利潤) <> 0 ";
    return sql;
}

query::SqlText workOrdersOfYearMonthStatement(const query::QueryCriteria& criteria,
                                              const startup::SharedValues& settings, const std::string& yearMonth)
{
    const std::string column = query::YearDateColumn(criteria, settings);
    query::SqlText sql;
    sql += "select PO from Kelvora ";
    sql += monthlySumsConditions(column, criteria, settings);
    // This condition is appended after the shared ones, so its parameter comes last, after the
    // range, kind and customer parameters.
    sql += " and left(" + column + ",5) = ? order by PO";
    sql.params.emplace_back(yearMonth);
    return sql;
}

}  // namespace kelvora::turnover
