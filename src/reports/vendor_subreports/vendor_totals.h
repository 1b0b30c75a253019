#pragma once
// srptKelvora_1 and its count: the vendor totals of the run's work orders,
// summed from VENDERAC over this workstation's rows of [Kelvora_tmp1]
// (every category but "採 購"), per vendor code and short name, as cells
// across the totals footer (13 columns, then further rows).
//
// The totals of a salesperson's group cover exactly the work orders of
// that group: the group's salesperson codes are given, an empty code being
// the work orders without one. Without codes the totals cover the whole run.
#include "platform/db/recordset.h"
#include "platform/report/report.h"
#include "query/criteria_clause.h"

#include <memory>
#include <optional>
#include <set>
#include <string>

namespace kelvora::reports {

// nullopt: the whole run; otherwise the (trimmed) salesperson codes, as
// stored.
using SalespersonCodes = std::optional<std::set<std::string>>;

query::SqlText vendorTotalsSelection(const std::string& workstationId, const SalespersonCodes& codes);

// CountVendorTotals: the rows the vendor totals would list, read on a
// connection of its own. A failure of any kind counts as no rows, without
// a message. The rows read are kept so the subreport lists what was counted.
struct VendorTotalsCount {
    int count = 0;
    db::Recordset rows;
};
VendorTotalsCount CountVendorTotals(const std::string& workstationId, const SalespersonCodes& codes);

class VendorTotals : public report::Report {
public:
    // Prints the rows given (those that were counted).
    explicit VendorTotals(db::Recordset rows);
};

std::unique_ptr<report::Report> makeVendorTotals(db::Recordset rows);

}  // namespace kelvora::reports
