#pragma once
// The work tables the output run refills just before the output that reads
// them: [Kelvora_tmp1] (choice 1, read by the vendor totals) and
// [Kelvora_tmp] (choice 5, the same-product check). Rows are keyed by the
// workstation, so workstations never touch each other's rows.
//
// Each refill is one transaction (the delete and one prepared insert): on
// an error it is rolled back and the workstation's old rows stay.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "query/criteria_clause.h"
#include "query/query_criteria.h"
#include "startup/shared_values.h"

#include <string>
#include <string_view>

namespace kelvora::query {

// The product key of [Kelvora_tmp].PKEY joins the salesperson code and the
// product code with this separator (a control character no code holds), so
// "A1" + "23" and "A12" + "3" are different products. A null code counts
// as empty text.
inline constexpr std::string_view kProductKeySeparator = "\x1f";
// The key as the refill writes it, for code that compares keys itself.
std::string productKey(std::string_view empNo, std::string_view code);

// Replaces this workstation's rows of [Kelvora_tmp1] by one row per work
// order of `workOrders` (the choice-1 check result): IDUSER, the PO as
// stored (the vendor totals join the payables by it) and the trimmed EMPNO
// ('' for a null).
void refillVendorTotalsTable(db::Connection& connection, const db::Recordset& workOrders,
                             const std::string& workstationId);

// Replaces this workstation's rows of [Kelvora_tmp] by the selected work
// orders of [Kelvora] (criteria pieces 1-6, 8, 10, 11), committed before
// the check runs, so the old rows are gone even when nothing is found.
void refillSameProductTable(db::Connection& connection, const QueryCriteria& criteria,
                            const startup::SharedValues& settings);

// This workstation's rows of [Kelvora_tmp] whose product key occurs more
// than once among them, ordered by product key (salesperson, then code)
// and PO: what the check of choice 5 looks for and what the same-product
// report prints. Each row also carries the keys the report groups on,
// SALESPERSON_KEY (EMPNO, a null as empty) and PRODUCT_KEY (PKEY), both
// upper-cased so that they compare as the count compares them.
SqlText sameProductSelection(const std::string& workstationId);

}  // namespace kelvora::query
