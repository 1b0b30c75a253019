#pragma once
// FillTurnoverTable: rebuilds the work table 營業額總表_暫存 for the chosen
// ROC years, all in one transaction that takes the write lock when it
// begins. The table is one table for every workstation; each rebuild
// replaces it whole:
//  1. empty it;
//  2. insert a row of zeros for every year that has a work order;
//  3. read every monthly sum (sales, cost, profit) before writing anything;
//  4. write each month's whole thousands into its year's row, adding the
//     row when only the sums found that year (its other months keep the
//     table's default 0).
// The month column is named from the data only after its month was found
// to be 01 to 12; a 年月 that is not five characters long or names no month
// fails the rebuild.
#include "platform/db/connection.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"

#include <optional>
#include <string>

namespace kelvora::turnover {

inline constexpr const char* kRebuildErrorTitle = "處理資料錯誤";

// The table's rows as the summary prints them.
inline constexpr const char* kTurnoverRowsStatement = "select * from 營業額總表_暫存 order by 年度";

// Steps 1 to 4 on a connection whose transaction the caller holds. Throws
// on any failure (the caller rolls back).
void rebuildTurnoverTable(db::Connection& connection, const query::QueryCriteria& criteria,
                          const startup::SharedValues& settings);

// The month column suffix ("01" .. "12") of a 年月 text, trimmed; throws
// std::runtime_error naming the text when it is not five characters long
// or its last two are not a month.
std::string monthSuffix(const std::string& yearMonth);

// The whole rebuild with the hourglass pointer: opens its own connection
// and begins the transaction, which throw to the caller when they fail
// (nothing was changed); a failure after that rolls back (the table keeps
// its previous contents), shows the error under "處理資料錯誤" and returns
// false. Returns true once committed.
bool FillTurnoverTable(const query::QueryCriteria& criteria, const startup::SharedValues& settings);

// The whole rebuild as FillTurnoverTable runs it, which also reads the
// table's rows (kTurnoverRowsStatement) inside its transaction, before the
// commit: the rows this rebuild built, whatever another workstation
// rebuilds afterwards. Empty when the rebuild failed (rolled back, shown).
std::optional<db::Recordset> RebuildTurnoverRows(const query::QueryCriteria& criteria,
                                                 const startup::SharedValues& settings);

}  // namespace kelvora::turnover
