#pragma once
// The database steps of the output run, each on the run's connection:
// the cost repair of PWORK.COST, the check statement of a report choice,
// the company name, and the layout a choice and its switches open.
// The work-table refills are in output_run_work_tables.h.
#include "platform/db/connection.h"
#include "query/criteria_clause.h"
#include "query/query_criteria.h"
#include "query/screen_state.h"
#include "startup/shared_values.h"

#include <string>

namespace kelvora::query {

// Rewrites PWORK.COST wherever it differs from the summed payables of
// [Kelvora2], over the whole database (not only the selected work orders).
// A null COST or a work order without payables is left alone; each work
// order is updated by its number as stored (not trimmed). The sum is
// bound as a number, so a sum such as 0.1 + 0.2 is stored exactly as read
// and compares equal at the next run. The updates run in one transaction:
// a failure leaves every stored cost as it was (the next run repairs them).
// Returns the number of work orders rewritten.
int repairWorkOrderCosts(db::Connection& connection);

// The statement whose rows decide whether the choice has anything to print.
// Reads the criteria as written by writeCriteria and writeCheckCriteria.
// (Choice 0 has none: it checks the rows its rebuild wrote.)
//   1, 2, 4: the work orders of [Kelvora] (the full clause)
//   3: the per-customer sums
//   5: this workstation's repeated products in [Kelvora_tmp]
SqlText checkStatement(int reportChoice, const QueryCriteria& criteria,
                       const startup::SharedValues& settings);

// The trimmed COMPANY of the first row of [COMPANY]; an empty table is an
// error (there is no company to print).
std::string readCompanyName(db::Connection& connection);

// The layout the run opens for a report choice and the switches of the
// window: "rpt營業額總表", "rptKelvora" / "rptKelvora2" (依業務跳頁),
// "rptKelvora3" / "rptKelvora3_1" (不印成本單價), "rptKelvora6" /
// "rptKelvora13" (印分項成本), "rptKelvora11", "rptKelvora12".
std::string layoutFor(const ScreenState& screen);

}  // namespace kelvora::query
