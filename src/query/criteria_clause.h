#pragma once
// The WHERE text that every selection of work orders over [Kelvora] writes,
// built piece by piece from the shared query criteria, the settings and the
// signed-on user. One builder serves the output run's check and refills,
// every report and every export; each caller picks its variant with
// ClauseOptions and adds its own head and tail:
//
//   check of choices 1, 2, 4; rptKelvora3*:   {}                       (pieces 1-11)
//   rptKelvora, rptKelvora2, rptKelvora11 and
//   the exports that spell " And (CODE":     {.capitalCodeAnd = true}  (same selection)
//   refill of [Kelvora_tmp] (choice 5):       {.profitRange = false, .invoice = false}
//   per-customer sums (check of choice 3,
//   rptKelvora6, rptKelvora13):               {.form = ClauseForm::PerCustomer}
//
// Full form, in this order (c s i p1 p2 k r1 r2 a b n: the trimmed criteria):
//   1 "where (CUST like '%c%' or SNAME like '%c%') and ( "
//   2 "EMPNO like '%s%' or NAME like '%s%') And ( "
//   3 "[DESC] like '%i%' or CUSTNO like '%i%') And "
//   4 "PO between 'p1' And 'p2' and "
//   5 "KIND like '%k%' "
//   6 "  and <DateColumn> between 'r1' And 'r2' "
//   7 "  and (利潤|毛利百分比|毛利百分比1 between <from> and <to>) "   when a bound is given
//   8 " and (CODE between 'a' And 'b') "                              when CodeFrom is not empty
//   9 " and 發票號碼 like '%n%' "                                      when InvoiceFilter is not empty
//  10 " and (FDATE <> '') "                                            when OnlyCompleted is 2
//  11 OwnRecordsClause                                                 for a restricted user
// The per-customer form writes "where (CUST like '%c%' or SNAME like '%c%' ) And ",
// then 4, 5, 6 (never the closing date) and 11.
//
// Values enter as "?" parameters (the default) or, for a caller that needs
// plain text, as literals with their single quotes doubled. A "%" or "_"
// typed into a filter stays a wildcard of its pattern.
#include "platform/db/connection.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"

#include <string>
#include <string_view>

namespace kelvora::query {

enum class ClauseForm { Full, PerCustomer };
enum class ValueStyle { Parameters, Literals };

struct ClauseOptions {
    ClauseForm form = ClauseForm::Full;
    bool profitRange = true;      // piece 7 (left out by the choice-5 refill)
    bool invoice = true;          // piece 9 (left out by the choice-5 refill)
    bool capitalCodeAnd = false;  // piece 8 opens " And (CODE between '"
    ValueStyle values = ValueStyle::Parameters;
    // The object the statement selects from, named by the own-records group
    // terms ("Kelvora" exposes the salesperson's GROUP .. GROUP19).
    std::string ownRecordsTable = "Kelvora";
};

// SQL text with its "?" parameters in order (none in the Literals style).
struct SqlText {
    std::string text;
    db::Params params;

    SqlText& operator+=(const SqlText& other);
    SqlText& operator+=(std::string_view text);
};

// The column of [Kelvora] the period applies to: FDATE when
// UseCompletionDate is "1"; else 送貨日期 when UseDeliveryDate is "1"; else
// 結案日期 when DateRangeOption is 1 and the place has the closing-date case;
// else ODATE.
std::string DateColumn(const QueryCriteria& criteria, const startup::SharedValues& settings,
                       bool closingDateCase = true);

// The year column of the turnover summary (choice 0): the same precedence
// with YearDateOption 2 for the closing date.
std::string YearDateColumn(const QueryCriteria& criteria, const startup::SharedValues& settings);

// Pieces of the clause for the criteria, settings and user given.
SqlText CriteriaClause(const QueryCriteria& criteria, const startup::SharedValues& settings,
                       const ClauseOptions& options = {});
// The same over the program's one criteria record and shared values.
SqlText CriteriaClause(const ClauseOptions& options = {});

// " and (EMPNO = '<id>' or CUST in (select ID from [CUSTE] where EMPNO ='<id>'
// group by ID) <group terms over table> ) " when the user is restricted to
// own records (an empty id compared as null: see ownerId) (not the administrator, character 9 of CostRights "1" or the
// rights not loaded); empty otherwise. With nameTable, EMPNO and CUST are
// written as columns of the table ("Kelvora.EMPNO"), for statements that
// join it with another.
SqlText OwnRecordsClause(const startup::SharedValues& settings, std::string_view table = "Kelvora",
                         ValueStyle values = ValueStyle::Parameters, bool nameTable = false);

// The value an own-records term compares an EMPNO with: the employee id,
// or null for an empty (or blank) id, which equals no EMPNO at all. A user
// started without an id owns nothing, not the work orders and customers
// that have no salesperson ('').
db::Value ownerId(const std::string& employeeId);

// The plain decimal number a profit bound stands for: the leading numeric
// part of its text, 0 when empty or not numeric.
double profitBound(std::string_view text);

}  // namespace kelvora::query
